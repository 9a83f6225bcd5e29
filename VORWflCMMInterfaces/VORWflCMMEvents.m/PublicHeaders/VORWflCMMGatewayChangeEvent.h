#ifndef VORWflCMMGatewayChangeEvent_H
#define VORWflCMMGatewayChangeEvent_H

// Changes of a gateway. Source and subject are the gateway, the member is
// null.

#include "DUNList.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMPropertySet.h"
#include "VORWflCMMEvent.h"

// Each change fills only the members its kind names; the others stay empty,
// false or null.
struct VORWflCMMGatewayChangeState
{
  DUNUnicodeString name;
  DUNUnicodeString description;
  VORIWflCMMPropertySet_var gatewayConfig;
};

class VORWflCMMGatewayChangeEvent final
    : public VORWflCMMEventOf<VORWflCMMGatewayChangeEvent, VORWflCMMGatewayChangeState>
{
public:
  using State = VORWflCMMGatewayChangeState;

  // Change kinds, and the state member each one fills.
  enum Kind : int
  {
    KindName = 1,  // name
    KindDescription = 2,  // description
    KindGatewayConfig = 3,  // gatewayConfig
    KindBranchExpression = 4  // nothing: both states empty
  };

  static const char* ClassName();

private:
  friend class VORWflCMMEventOf<VORWflCMMGatewayChangeEvent, VORWflCMMGatewayChangeState>;
  using VORWflCMMEventOf::VORWflCMMEventOf;
};

#endif
