#include "DUNCallback.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace
{
struct Entry
{
  unsigned long id;
  DUNBaseUnknown* subscriber;  // identity
  DUNBaseUnknown* target;      // what the member function is called on
  std::string eventClass;
  DUNCallbackThunk thunk;
  DUNMemberStorage member;
  void* data;
  bool alive = true;
};

using EntryPtr = std::shared_ptr<Entry>;

struct Table
{
  std::unordered_map<DUNBaseUnknown*, std::vector<EntryPtr>> byPublisher;
  // subscriber -> the publishers it has entries on
  std::unordered_map<DUNBaseUnknown*, std::unordered_set<DUNBaseUnknown*>> bySubscriber;
  unsigned long nextId = 1;
};

Table& TheTable()
{
  static Table* const table = new Table;
  return *table;
}

std::atomic<long> g_count{0};

DUNBaseUnknown* Identity(DUNBaseUnknown* o) { return o ? o->GetImpl(0) : nullptr; }

void Kill(const EntryPtr& e)
{
  if (e->alive)
  {
    e->alive = false;
    g_count.fetch_sub(1, std::memory_order_relaxed);
  }
}

void ForgetSubscription(Table& t, DUNBaseUnknown* subscriber, DUNBaseUnknown* publisher)
{
  auto pubIt = t.byPublisher.find(publisher);
  bool still = false;
  if (pubIt != t.byPublisher.end())
    for (const EntryPtr& e : pubIt->second) still = still || e->subscriber == subscriber;
  if (still) return;
  auto subIt = t.bySubscriber.find(subscriber);
  if (subIt == t.bySubscriber.end()) return;
  subIt->second.erase(publisher);
  if (subIt->second.empty()) t.bySubscriber.erase(subIt);
}
}  // namespace

unsigned long DUNAddCallbackRaw(DUNBaseUnknown* publisher, DUNBaseUnknown* subscriberIdentity,
                                DUNBaseUnknown* subscriberTarget, const char* eventClassName, DUNCallbackThunk thunk,
                                const DUNMemberStorage& member, void* data)
{
  DUNBaseUnknown* pub = Identity(publisher);
  DUNBaseUnknown* sub = Identity(subscriberIdentity);
  if (!pub || !sub || !subscriberTarget || !thunk || !eventClassName) return 0;
  Table& t = TheTable();
  auto e = std::make_shared<Entry>();
  e->id = t.nextId++;
  e->subscriber = sub;
  e->target = subscriberTarget;
  e->eventClass = eventClassName;
  e->thunk = thunk;
  e->member = member;
  e->data = data;
  t.byPublisher[pub].push_back(e);
  t.bySubscriber[sub].insert(pub);
  pub->DUNMarkInCallbackTable();
  sub->DUNMarkInCallbackTable();
  g_count.fetch_add(1, std::memory_order_relaxed);
  return e->id;
}

int RemoveSubscriberCallbacks(DUNBaseUnknown* publisher, DUNBaseUnknown* subscriber)
{
  DUNBaseUnknown* pub = Identity(publisher);
  DUNBaseUnknown* sub = Identity(subscriber);
  if (!pub || !sub) return 0;
  Table& t = TheTable();
  auto it = t.byPublisher.find(pub);
  if (it == t.byPublisher.end()) return 0;
  int removed = 0;
  std::vector<EntryPtr>& list = it->second;
  for (const EntryPtr& e : list)
    if (e->subscriber == sub)
    {
      Kill(e);
      ++removed;
    }
  list.erase(std::remove_if(list.begin(), list.end(), [sub](const EntryPtr& e) { return e->subscriber == sub; }),
             list.end());
  if (list.empty()) t.byPublisher.erase(it);
  ForgetSubscription(t, sub, pub);
  return removed;
}

int RemoveCallback(DUNBaseUnknown* publisher, unsigned long id)
{
  DUNBaseUnknown* pub = Identity(publisher);
  if (!pub) return 0;
  Table& t = TheTable();
  auto it = t.byPublisher.find(pub);
  if (it == t.byPublisher.end()) return 0;
  std::vector<EntryPtr>& list = it->second;
  for (auto e = list.begin(); e != list.end(); ++e)
    if ((*e)->id == id)
    {
      DUNBaseUnknown* sub = (*e)->subscriber;
      Kill(*e);
      list.erase(e);
      if (list.empty()) t.byPublisher.erase(it);
      ForgetSubscription(t, sub, pub);
      return 1;
    }
  return 0;
}

bool DUNHasAnyCallback() { return g_count.load(std::memory_order_relaxed) > 0; }

bool DUNHasCallbacks(DUNBaseUnknown* publisher)
{
  if (!DUNHasAnyCallback()) return false;
  DUNBaseUnknown* pub = Identity(publisher);
  Table& t = TheTable();
  return pub && t.byPublisher.count(pub) != 0;
}

void DUNDispatchCallbacks(DUNBaseUnknown* publisher, const char* eventClassName, void* event)
{
  if (!DUNHasAnyCallback() || !eventClassName) return;
  DUNBaseUnknown* pub = Identity(publisher);
  if (!pub) return;
  Table& t = TheTable();
  auto it = t.byPublisher.find(pub);
  if (it == t.byPublisher.end()) return;
  // A snapshot: callbacks may add, remove, or destroy anything while we run.
  std::vector<EntryPtr> due;
  for (const EntryPtr& e : it->second)
    if (e->alive && e->eventClass == eventClassName) due.push_back(e);
  for (const EntryPtr& e : due)
    if (e->alive) e->thunk(e->target, e->member.bytes, pub, event, e->data);
}

void DUNPurgeCallbacks(DUNBaseUnknown* identity)
{
  if (!identity) return;
  Table& t = TheTable();
  auto pubIt = t.byPublisher.find(identity);
  if (pubIt != t.byPublisher.end())
  {
    std::vector<EntryPtr> list;
    list.swap(pubIt->second);
    t.byPublisher.erase(pubIt);
    for (const EntryPtr& e : list)
    {
      Kill(e);
      ForgetSubscription(t, e->subscriber, identity);
    }
  }
  auto subIt = t.bySubscriber.find(identity);
  if (subIt != t.bySubscriber.end())
  {
    std::unordered_set<DUNBaseUnknown*> pubs;
    pubs.swap(subIt->second);
    t.bySubscriber.erase(subIt);
    for (DUNBaseUnknown* p : pubs)
    {
      auto it = t.byPublisher.find(p);
      if (it == t.byPublisher.end()) continue;
      std::vector<EntryPtr>& list = it->second;
      for (const EntryPtr& e : list)
        if (e->subscriber == identity) Kill(e);
      list.erase(std::remove_if(list.begin(), list.end(),
                                [identity](const EntryPtr& e) { return e->subscriber == identity; }),
                 list.end());
      if (list.empty()) t.byPublisher.erase(it);
    }
  }
}
