#ifndef DUNCallback_H
#define DUNCallback_H

// Callback notifications. A callback is (publisher, subscriber, exact event
// class name, member function, data). Publishers and subscribers are
// identified by implementation object, so a subscription made through an
// adapter or an extension is the same subscription. The table holds neither
// side strongly; an object's entries die with it. A subscriber may release
// itself, or add and remove callbacks, from inside a callback and from its
// destructor. The table is meant for one thread at a time, like the model.

#include <atomic>
#include <cstring>

#include "DUNBaseUnknown.h"

using DUNCallbackThunk = void (*)(DUNBaseUnknown* subscriber, const void* member, DUNBaseUnknown* publisher,
                                  void* event, void* data);

// Opaque storage for a pointer to member function of any class.
struct DUNMemberStorage
{
  alignas(void*) unsigned char bytes[2 * sizeof(void*)];
};

// Untyped form; AddCallback below is what callers use. Answers an id (> 0), or 0
// when publisher or subscriber is null.
unsigned long DUNAddCallbackRaw(DUNBaseUnknown* publisher, DUNBaseUnknown* subscriberIdentity,
                                DUNBaseUnknown* subscriberTarget, const char* eventClassName,
                                DUNCallbackThunk thunk, const DUNMemberStorage& member, void* data);

template <class S, class E>
unsigned long AddCallback(DUNBaseUnknown* publisher, S* subscriber, const char* eventClassName,
                          void (S::*member)(DUNBaseUnknown*, E*, void*), void* data)
{
  static_assert(sizeof(member) <= sizeof(DUNMemberStorage), "member pointer too large");
  if (!subscriber || !member) return 0;
  DUNMemberStorage storage{};
  std::memcpy(storage.bytes, &member, sizeof(member));
  DUNCallbackThunk thunk = [](DUNBaseUnknown* target, const void* m, DUNBaseUnknown* pub, void* event,
                              void* d) {
    void (S::*fn)(DUNBaseUnknown*, E*, void*);
    std::memcpy(&fn, m, sizeof(fn));
    (static_cast<S*>(target)->*fn)(pub, static_cast<E*>(event), d);
  };
  DUNBaseUnknown* base = subscriber;
  return DUNAddCallbackRaw(publisher, base->GetImpl(0), base, eventClassName, thunk, storage, data);
}

// Removes every callback of subscriber on publisher; answers how many.
int RemoveSubscriberCallbacks(DUNBaseUnknown* publisher, DUNBaseUnknown* subscriber);
// Removes one callback by the id AddCallback answered; 1 when removed.
int RemoveCallback(DUNBaseUnknown* publisher, unsigned long id);

// The number of callbacks registered in the process. Read inline, so that the
// check firing code makes before anything else is one load. These counters are
// written by the callback table only.
extern std::atomic<long> DUNCallbackCount;

// How many objects have callbacks registered on them, and how often that set
// has changed. A walk that has passed as many of them as there are, with no
// change since it began, has passed them all and can stop.
extern std::atomic<long> DUNCallbackPublisherCount;
extern std::atomic<unsigned long> DUNCallbackPublisherChanges;

// Whether any callback is registered anywhere in the process: firing code asks
// first and skips all work when nobody listens.
inline bool DUNHasAnyCallback() { return DUNCallbackCount.load(std::memory_order_relaxed) > 0; }
// Whether any callback is registered on this publisher (by implementation object).
bool DUNHasCallbacks(DUNBaseUnknown* publisher);

// What DUNDispatchCallbacks calls once some callback exists in the process.
void DUNDispatchRegisteredCallbacks(DUNBaseUnknown* publisher, const char* eventClassName, void* event);

// Calls, in registration order, every callback on publisher for exactly this
// event class name. Callbacks added meanwhile are not called by this dispatch;
// callbacks removed meanwhile are not called any more.
inline void DUNDispatchCallbacks(DUNBaseUnknown* publisher, const char* eventClassName, void* event)
{
  if (DUNHasAnyCallback()) DUNDispatchRegisteredCallbacks(publisher, eventClassName, event);
}

// The object has died: its entries, as publisher or subscriber, go.
void DUNPurgeCallbacks(DUNBaseUnknown* identity);

#endif
