#ifndef VORIWflCMMStep_H
#define VORIWflCMMStep_H

// A step of a flow: its type, its step configuration (which extension runs it
// and how), its execution configuration and free-form attributes.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"

DUN_FORWARD_INTERFACE(VORIWflCMMExtensionConfig)
DUN_FORWARD_INTERFACE(VORIWflCMMPropertySet)

// Step types: 1 function step, 2 process step, 3 run-subflow step (0 until the
// creating class sets it). The configuration getters answer S_FALSE when none
// is set. The attribute editors notify the activity that owns the step's
// workflow, but fire no event. The configuration setters take the pointer by
// reference, like the other setters of flow items; null clears.
#define DUN_OPS_VORIWflCMMStep(OP)                                                                           \
  OP(VIRTUAL, HRESULT, GetStepType, (unsigned int& type), (type), )                                         \
  OP(VIRTUAL, HRESULT, GetStepConfig, (VORIWflCMMExtensionConfig_var & config), (config), )                 \
  OP(VIRTUAL, HRESULT, SetStepConfig, (VORIWflCMMExtensionConfig_var & config), (config), )                 \
  OP(VIRTUAL, HRESULT, GetExecutionConfig, (VORIWflCMMPropertySet_var & config), (config), )                \
  OP(VIRTUAL, HRESULT, SetExecutionConfig, (VORIWflCMMPropertySet_var & config), (config), )                \
  OP(VIRTUAL, HRESULT, SetAttribute, (const DUNUnicodeString& key, const DUNUnicodeString& value), (key, value), ) \
  OP(VIRTUAL, HRESULT, GetAttribute, (const DUNUnicodeString& key, DUNUnicodeString& value), (key, value), ) \
  OP(VIRTUAL, HRESULT, RemoveAttribute, (const DUNUnicodeString& key), (key), )
DUN_DECLARE_INTERFACE(VORIWflCMMStep, DUNBaseUnknown)

#endif
