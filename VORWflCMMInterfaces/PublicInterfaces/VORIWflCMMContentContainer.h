#ifndef VORIWflCMMContentContainer_H
#define VORIWflCMMContentContainer_H

// A content item that holds others and can be searched by a wildcard
// pattern (FindChildren appends to what the list already holds).
// LoadChildren and slots 4 to 9 (AddChild to FindChild) are given by the
// deriving libraries.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"

DUN_FORWARD_INTERFACE(VORIWflCMMContent)

#define DUN_OPS_VORIWflCMMContentContainer(OP) \
  OP(VIRTUAL, HRESULT, LoadChildren, (), (), ) \
  OP(VIRTUAL, HRESULT, GetChildren, (DUNListValVORIWflCMMContent& children), (children), ) \
  OP(VIRTUAL, HRESULT, FindChildren, (const DUNUnicodeString& pattern, DUNListValVORIWflCMMContent& found, boolean recursive), (pattern, found, recursive), ) \
  OP(VIRTUAL, HRESULT, AddChild, (VORIWflCMMContent* child), (child), ) \
  OP(VIRTUAL, HRESULT, RemoveChild, (VORIWflCMMContent* child), (child), ) \
  OP(VIRTUAL, HRESULT, RemoveAllChildren, (), (), ) \
  OP(VIRTUAL, HRESULT, GetChildCount, (int& count), (count), ) \
  OP(VIRTUAL, HRESULT, GetChild, (int position, VORIWflCMMContent_var& child), (position, child), ) \
  OP(VIRTUAL, HRESULT, FindChild, (const DUNUnicodeString& name, VORIWflCMMContent_var& child), (name, child), )
DUN_DECLARE_INTERFACE(VORIWflCMMContentContainer, DUNBaseUnknown)

#endif
