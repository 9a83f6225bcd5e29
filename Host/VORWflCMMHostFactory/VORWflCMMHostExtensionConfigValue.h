#ifndef VORWflCMMHostExtensionConfigValue_H
#define VORWflCMMHostExtensionConfigValue_H

// The host's configuration value: the library's, with the process factory.
// What the host factory's CreateExtensionConfigValue makes.

#include "VORWflCMMExtensionConfigValue.h"

class VORWflCMMHostExtensionConfigValue : public VORWflCMMExtensionConfigValue
{
  DUNDeclareClass

protected:
  HRESULT GetFactory(VORIWflCMMFactory_var& factory) override;
};

#endif
