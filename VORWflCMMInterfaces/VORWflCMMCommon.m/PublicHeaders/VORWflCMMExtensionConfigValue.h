#ifndef VORWflCMMExtensionConfigValue_H
#define VORWflCMMExtensionConfigValue_H

// A value whose content is an extension configuration instead of a text: a
// parameter can carry, for example, the settings of a data handler.
//
// In the model the configuration is kept in the value element either as an
// "ExtensionConfig" child or as a text the extension's "XMLTransformer"
// makes from it and turns back into it (a CDATA section). Writing uses the
// transformer when the extension has one, else the "ExtensionConfig" child,
// which reads back as a configuration value. A read that fails keeps the
// configuration held before.
//
// Exported as a base: part of the work needs the process factory, which
// GetFactory gives; this class answers 0x80004001 there and has no creation
// function. The host derives and supplies the factory.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMExtensionConfig.h"
#include "VORIWflCMMFactory.h"
#include "VORWflCMMValueBase.h"

class VORWflCMMExtensionConfigValue : public VORWflCMMValueBase
{
  DUNDeclareClass
public:
  VORWflCMMExtensionConfigValue();
  ~VORWflCMMExtensionConfigValue() override;

  // The configuration as the text of its "ExtensionConfig" element; S_OK and
  // the out-argument untouched without a configuration.
  HRESULT GetValue(DUNUnicodeString& value) override;
  // The other forms have no meaning for a configuration: 0x80004001.
  HRESULT GetValue(boolean& value) override;
  HRESULT GetValue(double& value) override;
  HRESULT GetValue(int& value) override;
  HRESULT SetValue(const DUNUnicodeString& value) override;
  HRESULT SetValue(const boolean& value) override;
  HRESULT SetValue(double value) override;
  HRESULT SetValue(int value) override;
  HRESULT SetValue(bool value) = delete;

  // ---- VORIWflCMMEditExtensionConfigValue (through the adapter) ----
  // S_FALSE without a configuration.
  HRESULT GetValue(VORIWflCMMExtensionConfig_var& configuration);
  // Lock check, store (null clears; the configuration's parent is left as
  // it is), value change event kind 4 with the configurations as the
  // states' objects. 0x80070057 for a configuration that holds this value
  // (it lies above it), since writing would recurse.
  HRESULT SetValue(VORIWflCMMExtensionConfig* configuration);

  // The text forms as non-virtual members.
  HRESULT GetString(DUNUnicodeString& value) { return GetValue(value); }
  HRESULT SetString(const DUNUnicodeString& value) { return SetValue(value); }

protected:
  HRESULT ReadValue(VORIWflCMMFactory* factory, DUNIDOMElement* element) override;
  HRESULT WriteValue(DUNIDOMDocument* document, DUNIDOMElement_var& element) override;

  // The process factory; 0x80004001 here, derived classes supply it.
  virtual HRESULT GetFactory(VORIWflCMMFactory_var& factory);

private:
  // Reads the configuration from the transformer's text.
  HRESULT ReadTransformed(VORIWflCMMFactory* factory, const DUNUnicodeString& text,
                          VORIWflCMMExtensionConfig* configuration);
  // Copies one persistent object into another through a "DUMMY" element.
  HRESULT CopyObject(DUNBaseUnknown* source, DUNBaseUnknown* target);

  VORIWflCMMExtensionConfig_var _configuration;
};

#endif
