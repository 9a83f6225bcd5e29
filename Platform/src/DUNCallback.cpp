/*
 * Registers member-function callbacks on publishers and calls them when an event of the matching
 * class name is dispatched. Each publisher's record carries its list of entries, while one table
 * leads from a subscriber back to its publishers, so that either side can be cleared when it dies;
 * the two must change together. Entries hold plain pointers and keep neither object alive, so
 * teardown in DUNBaseUnknown has to call DUNPurgeCallbacks. Dispatch runs over held entries, which
 * lets a callback change the registrations.
 */
#include "DUNCallback.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "DUNObjectData.h"

std::atomic<long> DUNCallbackCount{0};
std::atomic<long> DUNCallbackPublisherCount{0};
// Goes up both when a list is hung on a publisher and when it is freed: adding one and removing it
// again leaves the publisher count as it was, but this value 2 higher.
std::atomic<unsigned long> DUNCallbackPublisherChanges{0};

// One registration. The table holds it while registered; each running dispatch
// that picked it holds it too, so that removal meanwhile cannot free it under
// the dispatch. Plain counts: the table is used by one thread at a time.
struct DUNCallbackEntry
{
  unsigned long id;
  DUNBaseUnknown* subscriber;  // identity
  DUNBaseUnknown* target;      // what the member function is called on
  std::string eventClass;
  DUNCallbackThunk thunk;
  DUNMemberStorage member;
  void* data;
  // Cleared on removal, while a running dispatch may still hold the entry; the first of the holds
  // below is the list's own.
  bool alive = true;
  unsigned holds = 1;
};

// A publisher's entries in registration order, hung on the publisher itself so
// that finding them costs no table look-up.
struct DUNCallbackList
{
  std::vector<DUNCallbackEntry*> entries;
};

namespace
{
using Entry = DUNCallbackEntry;

struct Table
{
  // subscriber -> the publishers it has entries on
  std::unordered_map<DUNBaseUnknown*, std::unordered_set<DUNBaseUnknown*>> bySubscriber;
  // Starts at 1 because DUNAddCallbackRaw answers 0 for a refused registration.
  unsigned long nextId = 1;
};

Table& TheTable()
{
  // Never deleted, so that objects destroyed during program exit can still purge their entries.
  static Table* const table = new Table;
  return *table;
}

DUNBaseUnknown* Identity(DUNBaseUnknown* o) { return o ? o->GetImpl(0) : nullptr; }

DUNCallbackList* ListOf(DUNBaseUnknown* identity)
{
  DUNObjectData* d = DUNObjectData::Find(identity);
  return d ? d->callbacks : nullptr;
}

void FreeList(DUNBaseUnknown* identity)
{
  // Frees the list but not the entries in it, so callers empty it first; their pointer to the list
  // dangles afterwards.
  DUNObjectData* d = DUNObjectData::Find(identity);
  if (!d || !d->callbacks) return;
  delete d->callbacks;
  DUNObjectData::SetCallbacks(identity, nullptr);
  DUNCallbackPublisherCount.fetch_sub(1, std::memory_order_relaxed);
  DUNCallbackPublisherChanges.fetch_add(1, std::memory_order_relaxed);
}

void Kill(Entry* e)
{
  // A second call changes nothing, so an entry is taken off the global count only once.
  if (e->alive)
  {
    e->alive = false;
    DUNCallbackCount.fetch_sub(1, std::memory_order_relaxed);
  }
}

void Drop(Entry* e)
{
  if (--e->holds == 0) delete e;
}

// Takes the entries of `subscriber` out of the publisher's list; answers how many.
int RemoveWhere(DUNBaseUnknown* publisher, DUNCallbackList* list, DUNBaseUnknown* subscriber)
{
  int removed = 0;
  std::vector<Entry*>& entries = list->entries;
  // Compacts in place and keeps the order: from A, B, A, removing A leaves B with kept 1 and
  // removed 2. The list may be freed at the end, and the subscriber table is left to the caller.
  size_t kept = 0;
  for (Entry* e : entries)
  {
    if (e->subscriber == subscriber)
    {
      Kill(e);
      Drop(e);
      ++removed;
    }
    else
      entries[kept++] = e;
  }
  entries.resize(kept);
  if (entries.empty()) FreeList(publisher);
  return removed;
}

void ForgetSubscription(Table& t, DUNBaseUnknown* subscriber, DUNBaseUnknown* publisher)
{
  // Call this after the entry has left the list: the publisher is forgotten only when no other
  // entry of the subscriber remains on it.
  bool still = false;
  if (DUNCallbackList* list = ListOf(publisher))
    for (const Entry* e : list->entries) still = still || e->subscriber == subscriber;
  if (still) return;
  auto subIt = t.bySubscriber.find(subscriber);
  if (subIt == t.bySubscriber.end()) return;
  subIt->second.erase(publisher);
  if (subIt->second.empty()) t.bySubscriber.erase(subIt);
}

// Holds the entries a dispatch picked until it ends, however it ends.
class Snapshot
{
public:
  // n is an upper bound, since Add does not check for room. Up to 8 entries need no allocation; 9
  // go to the heap.
  explicit Snapshot(size_t n) : _p(n <= kInline ? _inline : new Entry*[n]) {}
  ~Snapshot()
  {
    for (size_t i = 0; i < _n; ++i) Drop(_p[i]);
    if (_p != _inline) delete[] _p;
  }
  Snapshot(const Snapshot&) = delete;
  Snapshot& operator=(const Snapshot&) = delete;

  void Add(Entry* e)
  {
    ++e->holds;
    _p[_n++] = e;
  }
  Entry* const* begin() const { return _p; }
  Entry* const* end() const { return _p + _n; }

private:
  static constexpr size_t kInline = 8;
  Entry** _p;
  size_t _n = 0;
  Entry* _inline[kInline];
};

bool Named(const Entry* e, const char* name, size_t length)
{
  return e->eventClass.size() == length && std::memcmp(e->eventClass.data(), name, length) == 0;
}
}  // namespace

unsigned long DUNAddCallbackRaw(DUNBaseUnknown* publisher, DUNBaseUnknown* subscriberIdentity,
                                DUNBaseUnknown* subscriberTarget, const char* eventClassName, DUNCallbackThunk thunk,
                                const DUNMemberStorage& member, void* data)
{
  DUNBaseUnknown* pub = Identity(publisher);
  DUNBaseUnknown* sub = Identity(subscriberIdentity);
  // Refused before anything is allocated or an id is used up.
  if (!pub || !sub || !subscriberTarget || !thunk || !eventClassName) return 0;
  Table& t = TheTable();
  auto e = std::make_unique<Entry>();
  e->id = t.nextId++;
  e->subscriber = sub;
  // Kept as given, since the thunk is called on it; removal goes by the subscriber's identity
  // instead.
  e->target = subscriberTarget;
  e->eventClass = eventClassName;
  e->thunk = thunk;
  e->member = member;
  e->data = data;
  DUNCallbackList* list = ListOf(pub);
  if (!list)
  {
    list = new DUNCallbackList;
    DUNObjectData::SetCallbacks(pub, list);
    DUNCallbackPublisherCount.fetch_add(1, std::memory_order_relaxed);
    DUNCallbackPublisherChanges.fetch_add(1, std::memory_order_relaxed);
  }
  list->entries.push_back(e.get());
  // Ownership passes to the list only after push_back succeeded; if that throws, the unique_ptr
  // still frees the entry.
  const unsigned long id = e.release()->id;
  t.bySubscriber[sub].insert(pub);
  // Both sides are marked because teardown purges only marked objects; an unmarked one would leave
  // its pointer behind in an entry.
  pub->DUNMarkInCallbackTable();
  sub->DUNMarkInCallbackTable();
  DUNCallbackCount.fetch_add(1, std::memory_order_relaxed);
  return id;
}

int RemoveSubscriberCallbacks(DUNBaseUnknown* publisher, DUNBaseUnknown* subscriber)
{
  DUNBaseUnknown* pub = Identity(publisher);
  DUNBaseUnknown* sub = Identity(subscriber);
  if (!pub || !sub) return 0;
  DUNCallbackList* list = ListOf(pub);
  if (!list) return 0;
  int removed = RemoveWhere(pub, list, sub);
  ForgetSubscription(TheTable(), sub, pub);
  return removed;
}

int RemoveCallback(DUNBaseUnknown* publisher, unsigned long id)
{
  DUNBaseUnknown* pub = Identity(publisher);
  if (!pub) return 0;
  DUNCallbackList* list = ListOf(pub);
  if (!list) return 0;
  std::vector<Entry*>& entries = list->entries;
  for (auto it = entries.begin(); it != entries.end(); ++it)
    if ((*it)->id == id)
    {
      Entry* e = *it;
      // Copied now, because Drop may delete the entry before ForgetSubscription needs the
      // subscriber.
      DUNBaseUnknown* sub = e->subscriber;
      entries.erase(it);
      Kill(e);
      Drop(e);
      if (entries.empty()) FreeList(pub);
      ForgetSubscription(TheTable(), sub, pub);
      return 1;
    }
  return 0;
}

bool DUNHasCallbacks(DUNBaseUnknown* publisher)
{
  if (!DUNHasAnyCallback()) return false;
  DUNBaseUnknown* pub = Identity(publisher);
  return pub && pub->DUNIsPublisher();
}

void DUNDispatchRegisteredCallbacks(DUNBaseUnknown* publisher, const char* eventClassName, void* event)
{
  if (!DUNHasAnyCallback() || !eventClassName) return;
  DUNBaseUnknown* pub = Identity(publisher);
  if (!pub) return;
  DUNCallbackList* list = ListOf(pub);
  if (!list) return;
  const size_t length = std::strlen(eventClassName);
  // A snapshot: callbacks may add, remove, or destroy anything while we run,
  // the list and the publisher included.
  Snapshot snapshot(list->entries.size());
  // The whole list's size was reserved, though only entries of this event class are taken. One
  // added by a callback is first heard at the next dispatch.
  for (Entry* e : list->entries)
    if (e->alive && Named(e, eventClassName, length)) snapshot.Add(e);
  for (Entry* e : snapshot)
  {
    // An earlier callback may have removed this entry or destroyed its subscriber: if the first
    // callback removes the second, the second is not called.
    if (!e->alive) continue;
    // A subscriber that throws must not break the edit that fired, nor keep
    // the others from hearing of it.
    try
    {
      e->thunk(e->target, e->member.bytes, pub, event, e->data);
    }
    catch (...)
    {
    }
  }
}

void DUNPurgeCallbacks(DUNBaseUnknown* identity)
{
  if (!identity) return;
  Table& t = TheTable();
  if (DUNCallbackList* list = ListOf(identity))
  {
    std::vector<Entry*> entries;
    // Emptying and freeing the list first lets ForgetSubscription find no entries left here, so it
    // drops this publisher from each subscriber's set.
    entries.swap(list->entries);
    FreeList(identity);
    for (Entry* e : entries)
    {
      Kill(e);
      ForgetSubscription(t, e->subscriber, identity);
      Drop(e);
    }
  }
  auto subIt = t.bySubscriber.find(identity);
  if (subIt != t.bySubscriber.end())
  {
    // Now the object as a subscriber. Its set is taken out of the table before the publishers'
    // lists are changed, so RemoveWhere needs no ForgetSubscription after it.
    std::unordered_set<DUNBaseUnknown*> pubs;
    pubs.swap(subIt->second);
    t.bySubscriber.erase(subIt);
    for (DUNBaseUnknown* p : pubs)
      if (DUNCallbackList* list = ListOf(p)) RemoveWhere(p, list, identity);
  }
}
