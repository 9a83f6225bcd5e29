#ifndef VORIWflCMMActivity_H
#define VORIWflCMMActivity_H

// An activity as the libraries that define activity classes serve it. This
// library only calls it, so every operation answers E_NOTIMPL until an
// implementation (or a test stand-in) overrides it. It does not derive from
// the flow item: the activity's workflow here is its own inner workflow, not
// the workflow that owns it as a flow item.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"

DUN_FORWARD_INTERFACE(VORIWflCMMWorkflow)
DUN_FORWARD_INTERFACE(VORIWflCMMContentReference)

// SetModified(true) is called after the activity's attributes, or those of a
// step in its workflow, changed.
// Operations 2 to 5 are the activity's content-reference operations.
// provisional: the reserved positions 6 to 15.
#define DUN_OPS_VORIWflCMMActivity(OP)                                                                         \
  OP(DEFAULT, HRESULT, GetWorkflow, (VORIWflCMMWorkflow_var & workflow), (workflow), )                        \
  OP(DEFAULT, HRESULT, GetContentReferences, (DUNListValVORIWflCMMContentReference & references), (references), ) \
  OP(DEFAULT, HRESULT, AddContentReference, (VORIWflCMMContentReference_var & reference), (reference), )      \
  OP(DEFAULT, HRESULT, RemoveContentReference, (VORIWflCMMContentReference_var & reference), (reference), )   \
  OP(DEFAULT, HRESULT, SetContentReferences, (const DUNListValVORIWflCMMContentReference& references),        \
     (references), )                                                                                           \
  OP(DEFAULT, HRESULT, Reserved06, (), (), )                                                                   \
  OP(DEFAULT, HRESULT, Reserved07, (), (), )                                                                   \
  OP(DEFAULT, HRESULT, Reserved08, (), (), )                                                                   \
  OP(DEFAULT, HRESULT, Reserved09, (), (), )                                                                   \
  OP(DEFAULT, HRESULT, Reserved10, (), (), )                                                                   \
  OP(DEFAULT, HRESULT, Reserved11, (), (), )                                                                   \
  OP(DEFAULT, HRESULT, Reserved12, (), (), )                                                                   \
  OP(DEFAULT, HRESULT, Reserved13, (), (), )                                                                   \
  OP(DEFAULT, HRESULT, Reserved14, (), (), )                                                                   \
  OP(DEFAULT, HRESULT, Reserved15, (), (), )                                                                   \
  OP(DEFAULT, HRESULT, SetModified, (boolean modified), (modified), )
DUN_DECLARE_INTERFACE(VORIWflCMMActivity, DUNBaseUnknown)

#endif
