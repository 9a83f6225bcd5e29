#ifndef VORWflCMMEventMediator_H
#define VORWflCMMEventMediator_H

// Relays events to the callbacks registered on one publisher. A model object
// keeps a mediator as a member and gives it its own publisher extension; the
// mediator does not hold the publisher, which would keep the object alive
// through its own member. The owner clears the publisher before it goes.

#include "DUNResult.h"
#include "VORIWflCMMEventPublisher.h"

class VORWflCMMEvent;

class VORWflCMMEventMediator
{
public:
  VORWflCMMEventMediator() = default;

  // Null clears it. S_OK.
  HRESULT SetEventPublisher(VORIWflCMMEventPublisher* publisher);
  VORIWflCMMEventPublisher* GetEventPublisher() const { return _publisher; }

  // Hands the event to the publisher's callbacks (Publish). S_FALSE without
  // publisher, E_INVALIDARG for a null event.
  HRESULT Relay(VORWflCMMEvent* event) const;

private:
  VORIWflCMMEventPublisher* _publisher = nullptr;
};

#endif
