/*
 * Forwards events to the one publisher set last; with none set, Relay answers S_FALSE, not
 * failure.
 */
#include "VORWflCMMEventMediator.h"

HRESULT VORWflCMMEventMediator::SetEventPublisher(VORIWflCMMEventPublisher* publisher)
{
  _publisher = publisher;
  return S_OK;
}

HRESULT VORWflCMMEventMediator::Relay(VORWflCMMEvent* event) const
{
  if (!event) return E_INVALIDARG;
  if (!_publisher) return S_FALSE;
  return _publisher->Publish(event);
}
