#ifndef VORIWflCMMDataFlow_H
#define VORIWflCMMDataFlow_H

// Maps the value of one parameter of a flow item onto a parameter of another
// (or of the holding composite activity). Either end may address one element
// of an array parameter through a slice such as "[0,2]"; an empty slice is the
// whole value. All references are weak: a data flow keeps nothing alive.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"

DUN_FORWARD_INTERFACE(VORIWflCMMFlowItem)
DUN_FORWARD_INTERFACE(VORIWflCMMParameter)

#define DUN_OPS_VORIWflCMMDataFlow(OP)                                                                   \
  OP(VIRTUAL, HRESULT, GetParent, (DUNBaseUnknown_var & parent), (parent), )                             \
  OP(VIRTUAL, HRESULT, SetParent, (DUNBaseUnknown_var & parent), (parent), )                             \
  OP(VIRTUAL, HRESULT, GetFromFlowItem, (VORIWflCMMFlowItem_var & item), (item), )                       \
  OP(VIRTUAL, HRESULT, SetFromFlowItem, (VORIWflCMMFlowItem_var & item), (item), )                       \
  OP(VIRTUAL, HRESULT, GetFromParameter, (VORIWflCMMParameter_var & parameter), (parameter), )           \
  OP(VIRTUAL, HRESULT, SetFromParameter, (VORIWflCMMParameter_var & parameter), (parameter), )           \
  OP(VIRTUAL, HRESULT, GetFromSlice, (DUNUnicodeString & slice), (slice), )                              \
  OP(VIRTUAL, HRESULT, SetFromSlice, (const DUNUnicodeString& slice), (slice), )                         \
  OP(VIRTUAL, HRESULT, GetToFlowItem, (VORIWflCMMFlowItem_var & item), (item), )                         \
  OP(VIRTUAL, HRESULT, SetToFlowItem, (VORIWflCMMFlowItem_var & item), (item), )                         \
  OP(VIRTUAL, HRESULT, GetToParameter, (VORIWflCMMParameter_var & parameter), (parameter), )             \
  OP(VIRTUAL, HRESULT, SetToParameter, (VORIWflCMMParameter_var & parameter), (parameter), )             \
  OP(VIRTUAL, HRESULT, GetToSlice, (DUNUnicodeString & slice), (slice), )                                \
  OP(VIRTUAL, HRESULT, SetToSlice, (const DUNUnicodeString& slice), (slice), )
DUN_DECLARE_INTERFACE(VORIWflCMMDataFlow, DUNBaseUnknown)

#endif
