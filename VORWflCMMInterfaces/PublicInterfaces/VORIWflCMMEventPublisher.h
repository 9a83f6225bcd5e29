#ifndef VORIWflCMMEventPublisher_H
#define VORIWflCMMEventPublisher_H

// The change-event face of a model object, served by the event library's
// publisher extension. The publisher shares the identity of the object it
// extends, so a callback registered on the publisher, on the object or on any
// of its adapters is one subscription (AddCallback in DUNCallback.h).

#include "DUNInterface.h"

class VORWflCMMEvent;

#define DUN_OPS_VORIWflCMMEventPublisher(OP)                                              \
  OP(VIRTUAL, HRESULT, GetPublishingObject, (DUNBaseUnknown_var & object), (object), const) \
  OP(VIRTUAL, HRESULT, HasSubscribers, (boolean & any), (any), const)                       \
  OP(VIRTUAL, HRESULT, Publish, (VORWflCMMEvent * event), (event), )
DUN_DECLARE_INTERFACE(VORIWflCMMEventPublisher, DUNBaseUnknown)

#endif
