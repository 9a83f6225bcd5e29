/*
 * Lets a model object publish events through an extension that keeps no subscriber list of its
 * own. Querying for subscribers and publishing both go to the extended object, GetImpl(0), where
 * the callbacks are registered. The metaclass is set up on the first MetaObject call and creates
 * the extension through CreateInstance.
 */
#include "VOREWflCMMEventPublisher.h"

#include <new>

#include "DUNCallback.h"
#include "VORWflCMMEvent.h"

DUNMetaClass* VOREWflCMMEventPublisher::MetaObject()
{
  // The extended class names come with each registration.
  static DUNMetaClass* const meta = [] {
    DUNMetaClass* m = fct_RetrieveMetaObject("VOREWflCMMEventPublisher", DUNMetaClass::Extension,
                                             VORIWflCMMEventPublisher::MetaObject(), "DUNNull",
                                             "VORWflCMMInterfaces", sizeof(VOREWflCMMEventPublisher));
    m->SetExtensionCreation(&VOREWflCMMEventPublisher::CreateInstance);
    return m;
  }();
  return meta;
}

HRESULT VOREWflCMMEventPublisher::GetPublishingObject(DUNBaseUnknown_var& object) const
{
  object = GetImpl(0);
  return S_OK;
}

HRESULT VOREWflCMMEventPublisher::HasSubscribers(boolean& any) const
{
  any = DUNHasCallbacks(GetImpl(0)) ? 1 : 0;
  return S_OK;
}

HRESULT VOREWflCMMEventPublisher::Publish(VORWflCMMEvent* event)
{
  if (!event) return E_INVALIDARG;
  // The event's class name selects the callbacks; S_OK does not tell whether one ran.
  DUNDispatchCallbacks(GetImpl(0), event->GetClassName(), event);
  return S_OK;
}

DUNBaseUnknown* VOREWflCMMEventPublisher::CreateInstance(DUNBaseUnknown*)
{
  // Out of memory gives null, not an exception.
  return new (std::nothrow) VOREWflCMMEventPublisher();
}

DUNBaseUnknown* CreateTIEVORIWflCMMEventPublisherVOREWflCMMEventPublisher(DUNBaseUnknown* impl)
{
  return DUNCreateTie<VOREWflCMMEventPublisher, TIE_VORIWflCMMEventPublisher>(impl);
}
