#ifndef VOREWflCMMEventPublisher_H
#define VOREWflCMMEventPublisher_H

// The event-publisher extension. A registry attaches it to a model class with
//   DUNFillDictionary(VOREWflCMMEventPublisher::MetaObject(), VORIWflCMMEventPublisher::MetaObject(),
//                     "ClassName", &CreateTIEVORIWflCMMEventPublisherVOREWflCMMEventPublisher,
//                     &VOREWflCMMEventPublisher::CreateInstance);
// Objects of that class (and of classes whose record names it as base) then
// answer VORIWflCMMEventPublisher. The instance is made on the first query,
// kept by the object and shares its identity, so callbacks registered on the
// publisher are callbacks on the object.

#include "DUNInterface.h"
#include "VORIWflCMMEventPublisher.h"

class VOREWflCMMEventPublisher : public DUNBaseUnknown
{
  DUNDeclareClass
public:
  VOREWflCMMEventPublisher() = default;

  // The object this publisher extends (itself when it extends nothing); S_OK.
  HRESULT GetPublishingObject(DUNBaseUnknown_var& object) const;
  // Whether any callback is registered on the object; S_OK.
  HRESULT HasSubscribers(boolean& any) const;
  // Calls the callbacks registered on the object for the event's class, and
  // only those: no walk to the objects above. S_OK; E_INVALIDARG for null.
  HRESULT Publish(VORWflCMMEvent* event);

  // Makes the instance for an object being extended.
  static DUNBaseUnknown* CreateInstance(DUNBaseUnknown* extended);
};

// The adapter that serves VORIWflCMMEventPublisher for the extension.
DUNBaseUnknown* CreateTIEVORIWflCMMEventPublisherVOREWflCMMEventPublisher(DUNBaseUnknown* impl);

#endif
