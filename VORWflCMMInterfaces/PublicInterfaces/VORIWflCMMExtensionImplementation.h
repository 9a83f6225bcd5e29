#ifndef VORIWflCMMExtensionImplementation_H
#define VORIWflCMMExtensionImplementation_H

// One implementation of an interface kind for a language, platform and
// locale, naming the component class and the streams it needs.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"

DUN_FORWARD_INTERFACE(VORIWflCMMExtensionStreamReference)

#define DUN_OPS_VORIWflCMMExtensionImplementation(OP) \
  OP(VIRTUAL, HRESULT, GetName, (DUNUnicodeString& name), (name), ) \
  OP(VIRTUAL, HRESULT, GetLanguage, (DUNUnicodeString& language), (language), ) \
  OP(VIRTUAL, HRESULT, GetPlatform, (DUNUnicodeString& platform), (platform), ) \
  OP(VIRTUAL, HRESULT, GetLocale, (DUNUnicodeString& locale), (locale), ) \
  OP(VIRTUAL, HRESULT, GetClassName, (DUNUnicodeString& className), (className), ) \
  OP(VIRTUAL, HRESULT, GetStreamReferences, (DUNListValVORIWflCMMExtensionStreamReference& references), (references), )
DUN_DECLARE_INTERFACE(VORIWflCMMExtensionImplementation, DUNBaseUnknown)

#endif
