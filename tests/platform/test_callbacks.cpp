// Callback notifications: identity by implementation object, exact class
// names, a table that owns nobody, and changes made from inside a callback.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DUNCallback.h"
#include "DUNInterface.h"

// The interface needs just one operation. It exists so that a Publisher can be reached through an
// adapter whose address differs from the object's, which the identity test depends on.
#define DUN_OPS_ICbTest(OP) OP(VIRTUAL, int, Ping, (), (), )
DUN_DECLARE_INTERFACE(ICbTest, DUNBaseUnknown)

namespace
{
struct FakeEvent
{
  int kind;
};

// Publishers and subscribers share this count, so a test that ends by expecting 0 shows that
// neither kind of object was leaked. An object left over from an earlier test would make such a
// check fail too.
int g_alive = 0;

class Publisher : public DUNBaseUnknown
{
  DUNDeclareClass
public:
  Publisher() { ++g_alive; }
  ~Publisher() override { --g_alive; }
  int Ping() { return 1; }
};

class Subscriber : public DUNBaseUnknown
{
  DUNDeclareClass
public:
  Subscriber() { ++g_alive; }
  // The removal runs while the object is being destroyed, with its last reference already gone.
  // The publisher is held as a plain pointer, so it must outlive this subscriber.
  ~Subscriber() override
  {
    --g_alive;
    if (removeInDestructor) RemoveSubscriberCallbacks(removeInDestructor, this);
  }

  // Records the call first, then runs whichever actions the test has armed. Three actions wait for
  // a matching kind, while removeOther acts on every call it is set for. The release has to stay
  // last because the members are gone once it destroys the object.
  void OnEvent(DUNBaseUnknown* publisher, FakeEvent* event, void* data)
  {
    seen.push_back(event->kind);
    lastPublisher = publisher;
    lastData = data;
    if (removeSelfOn == event->kind) RemoveSubscriberCallbacks(publisher, this);
    if (addOn == event->kind) AddCallback(publisher, this, "FakeEvent", &Subscriber::OnEvent, nullptr);
    if (removeOther) RemoveSubscriberCallbacks(publisher, removeOther);
    if (releaseSelfOn == event->kind) Release();  // last: this object is gone after it
  }

  std::vector<int> seen;
  DUNBaseUnknown* lastPublisher = nullptr;
  void* lastData = nullptr;
  // The value -1 leaves an action disarmed, since the tests fire kinds from 1 upward.
  int removeSelfOn = -1;
  int addOn = -1;
  int releaseSelfOn = -1;
  DUNBaseUnknown* removeOther = nullptr;
  DUNBaseUnknown* removeInDestructor = nullptr;
};
}  // namespace

DUNImplementClass(Publisher, 1, nullptr, "DUNNull")
DUNImplementClass(Subscriber, 1, nullptr, "DUNNull")

namespace
{
const bool g_registered = [] {
  // Runs during static initialisation, before any test. Without this entry a Publisher would have
  // no ICbTest adapter to hand out.
  DUNFillDictionary(Publisher::MetaObject(), ICbTest::MetaObject(), &DUNCreateTie<Publisher, TIE_ICbTest>, nullptr,
                    1);
  return true;
}();

// The event lives on this stack frame and ends with the call, so a callback has to copy what it
// wants to keep, as OnEvent does with the kind.
void Fire(DUNBaseUnknown* pub, int kind, const char* name = "FakeEvent")
{
  FakeEvent e{kind};
  DUNDispatchCallbacks(pub, name, &e);
}
}  // namespace

TEST(Callbacks, ExactClassNameAndIdentityThroughAdapters)
{
  ASSERT_TRUE(g_registered);
  DUNBaseUnknown_var pub = DUNBaseUnknown_var::Adopt(new Publisher);
  ICbTest_var adapter = pub;
  // Guards the test itself: if adapter and object had the same address, the identity checks below
  // would prove nothing.
  ASSERT_NE(static_cast<DUNBaseUnknown*>(adapter.get()), pub.get());
  Subscriber* sub = new Subscriber;
  int data = 0;
  EXPECT_FALSE(DUNHasAnyCallback());
  EXPECT_NE(0u, AddCallback(adapter, sub, "FakeEvent", &Subscriber::OnEvent, &data));
  EXPECT_TRUE(DUNHasAnyCallback());
  EXPECT_TRUE(DUNHasCallbacks(pub));
  Fire(pub, 1);
  Fire(adapter, 2);
  // One name extends the subscribed name and the next is a prefix of it. Neither matches, so kinds
  // 3 and 4 are absent from seen.
  Fire(pub, 3, "FakeEventDerived");
  Fire(pub, 4, "Fake");
  EXPECT_EQ((std::vector<int>{1, 2}), sub->seen);
  EXPECT_EQ(pub.get(), sub->lastPublisher) << "callbacks see the implementation object";
  EXPECT_EQ(&data, sub->lastData);
  EXPECT_EQ(1, RemoveSubscriberCallbacks(adapter, sub)) << "removal through the adapter is the same subscription";
  Fire(pub, 5);
  EXPECT_EQ(2u, sub->seen.size());
  EXPECT_FALSE(DUNHasAnyCallback());
  sub->Release();
}

TEST(Callbacks, TableHoldsNoReferenceAndEntriesDieWithEither)
{
  Publisher* pub = new Publisher;
  Subscriber* sub = new Subscriber;
  AddCallback(pub, sub, "FakeEvent", &Subscriber::OnEvent, nullptr);
  EXPECT_EQ(1u, pub->GetRefCount());
  EXPECT_EQ(1u, sub->GetRefCount());
  sub->Release();  // the subscriber dies first
  EXPECT_FALSE(DUNHasAnyCallback());
  Fire(pub, 1);  // nobody to call, no dangling call

  Subscriber* second = new Subscriber;
  AddCallback(pub, second, "FakeEvent", &Subscriber::OnEvent, nullptr);
  pub->Release();  // now the publisher dies first
  EXPECT_FALSE(DUNHasAnyCallback());
  second->Release();
  EXPECT_EQ(0, g_alive);
}

TEST(Callbacks, ChangesFromInsideACallback)
{
  DUNBaseUnknown_var pub = DUNBaseUnknown_var::Adopt(new Publisher);
  Subscriber* a = new Subscriber;
  Subscriber* b = new Subscriber;
  Subscriber* c = new Subscriber;
  AddCallback(pub, a, "FakeEvent", &Subscriber::OnEvent, nullptr);
  AddCallback(pub, b, "FakeEvent", &Subscriber::OnEvent, nullptr);
  AddCallback(pub, c, "FakeEvent", &Subscriber::OnEvent, nullptr);

  // The subscriptions were added in the order a, b, c, and the check relies on a being called
  // before b. The field stays set, but a also drops its own entry on kind 1 and is not called
  // again.
  a->removeOther = b;  // a removes b before b's turn: b is not called
  a->removeSelfOn = 1;
  c->addOn = 1;        // an added callback waits for the next dispatch
  Fire(pub, 1);
  EXPECT_EQ((std::vector<int>{1}), a->seen);
  EXPECT_TRUE(b->seen.empty());
  EXPECT_EQ((std::vector<int>{1}), c->seen);
  Fire(pub, 2);
  EXPECT_EQ((std::vector<int>{1}), a->seen);
  // Kind 1 reaches c once and adds its second entry, then kind 2 reaches both entries, giving 1,
  // 2, 2.
  EXPECT_EQ((std::vector<int>{1, 2, 2}), c->seen) << "c now has two callbacks";

  c->releaseSelfOn = 3;  // c releases its last reference inside its own callback
  // Two entries still point at c when this starts. The first call destroys c, so the dispatch must
  // skip the second, and the test must not touch c afterwards.
  Fire(pub, 3);
  EXPECT_FALSE(DUNHasCallbacks(pub)) << "c's entries died with it";

  b->removeInDestructor = pub;
  // Subscribes b afresh, because a removed its first entry during the kind 1 dispatch.
  AddCallback(pub, b, "FakeEvent", &Subscriber::OnEvent, nullptr);
  b->Release();  // removes its callbacks from its own destructor
  a->Release();
  EXPECT_FALSE(DUNHasAnyCallback());
  pub = nullptr;
  EXPECT_EQ(0, g_alive);
}

TEST(Callbacks, BadArgumentsAreRefused)
{
  Publisher* pub = new Publisher;
  Subscriber* sub = new Subscriber;
  EXPECT_EQ(0u, AddCallback(nullptr, sub, "FakeEvent", &Subscriber::OnEvent, nullptr));
  EXPECT_EQ(0u, AddCallback(pub, static_cast<Subscriber*>(nullptr), "FakeEvent", &Subscriber::OnEvent, nullptr));
  EXPECT_EQ(0u, AddCallback(pub, sub, nullptr, &Subscriber::OnEvent, nullptr));
  EXPECT_EQ(0, RemoveSubscriberCallbacks(nullptr, sub));
  DUNDispatchCallbacks(nullptr, "FakeEvent", nullptr);
  unsigned long id = AddCallback(pub, sub, "FakeEvent", &Subscriber::OnEvent, nullptr);
  // No subscription here has this id, so the removal reports 0 and leaves the real entry for the
  // next line to remove.
  EXPECT_EQ(0, RemoveCallback(pub, id + 1));
  EXPECT_EQ(1, RemoveCallback(pub, id));
  EXPECT_FALSE(DUNHasAnyCallback());
  pub->Release();
  sub->Release();
}
