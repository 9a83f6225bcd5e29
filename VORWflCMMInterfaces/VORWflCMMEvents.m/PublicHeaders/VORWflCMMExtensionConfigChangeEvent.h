#ifndef VORWflCMMExtensionConfigChangeEvent_H
#define VORWflCMMExtensionConfigChangeEvent_H

// Changes of the lists of an extension configuration. Source and subject
// are the configuration, the member is null.

#include "DUNList.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMExtensionConfig.h"
#include "VORIWflCMMParameter.h"
#include "VORIWflCMMProperty.h"
#include "VORWflCMMEvent.h"

// Each change fills only the members its kind names; the others stay empty,
// false or null.
struct VORWflCMMExtensionConfigChangeState
{
  DUNListValVORIWflCMMParameter parameters;
  DUNListValVORIWflCMMProperty properties;
  DUNListValVORIWflCMMExtensionConfig childConfigurations;
};

class VORWflCMMExtensionConfigChangeEvent final
    : public VORWflCMMEventOf<VORWflCMMExtensionConfigChangeEvent, VORWflCMMExtensionConfigChangeState>
{
public:
  using State = VORWflCMMExtensionConfigChangeState;

  // Change kinds, and the state member each one fills.
  enum Kind : int
  {
    KindParameters = 1,  // parameters
    KindProperties = 2,  // properties
    KindChildConfigurations = 3  // childConfigurations
  };

  static const char* ClassName();

private:
  friend class VORWflCMMEventOf<VORWflCMMExtensionConfigChangeEvent, VORWflCMMExtensionConfigChangeState>;
  using VORWflCMMEventOf::VORWflCMMEventOf;
};

#endif
