#ifndef VORWflCMMHostFactory_H
#define VORWflCMMHostFactory_H

// The host's concrete factory. It is the extension, offered as
// VORIWflCMMFactory, of the late type "VORWflCMMHostFactoryType", so that a
// host that links it obtains the process-wide factory with
//
//   VORWflCMMCommonUtils::GetFactoryCreate(VORWflCMMHostFactory::TypeName());
//
// It adds the operations the factory base leaves to the host: CreateActivity
// makes the host's activity (VORWflCMMHostActivity), CreateExtensionConfigValue
// the host's configuration value; the others answer 0x80004001 until the host
// has classes for them, leaving `object` untouched.

#include "DUNInterface.h"
#include "DUNMetaClass.h"
#include "VORWflCMMFactoryBase.h"

class VORWflCMMHostFactory : public VORWflCMMFactoryBase
{
  DUNDeclareClass
public:
  // The late type this factory extends.
  static const char* TypeName() { return "VORWflCMMHostFactoryType"; }

  HRESULT CreateActivity(DUNBaseUnknown_var& object) override;
  HRESULT CreateProcess(DUNBaseUnknown_var& object) override;
  HRESULT CreateExtensionConfigValue(DUNBaseUnknown_var& object) override;
  HRESULT CreatePLMObjectValue(DUNBaseUnknown_var& object) override;
};

#endif
