#ifndef VORIExeXMLTransformer_H
#define VORIExeXMLTransformer_H

// Implemented by extensions: turns a configuration into the text stored in a
// configuration value and back. The operations answer E_NOTIMPL until
// overridden.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"

DUN_FORWARD_INTERFACE(VORIWflCMMExtensionConfig)

#define DUN_OPS_VORIExeXMLTransformer(OP) \
  OP(DEFAULT, HRESULT, ConfigToText, (VORIWflCMMExtensionConfig* configuration, DUNUnicodeString& text), (configuration, text), ) \
  OP(DEFAULT, HRESULT, TextToConfig, (const DUNUnicodeString& text, VORIWflCMMExtensionConfig* configuration), (text, configuration), )
DUN_DECLARE_INTERFACE(VORIExeXMLTransformer, DUNBaseUnknown)

#endif
