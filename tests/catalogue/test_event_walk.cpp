// The walk of an event up its owners takes three short cuts: what a class
// answers to the parent interfaces is remembered per class record, a class
// may step up by itself without queries, and the walk ends once it has passed
// every object that has callbacks. None may lose a delivery: a registration
// made later is seen, and a callback that adds a listener above during the
// event is reached by that same event.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DUNCallback.h"
#include "DUNInterface.h"
#include "VORIWflCMMValue.h"
#include "VORWflCMMOwnerStep.h"
#include "VORWflCMMValueChangeEvent.h"

#define WALK_STUB(kind, ret, name, params, args, cv) WALK_STUB_##kind(ret, name, params, args, cv)
#define WALK_STUB_VIRTUAL(ret, name, params, args, cv) \
  ret name params cv override                          \
  {                                                    \
    DUNIgnore args;                                    \
    return ret();                                      \
  }
#define WALK_STUB_DEFAULT(ret, name, params, args, cv)
#define WALK_STUB_DELETED(ret, name, params, args, cv)

namespace
{
int g_queries = 0;  // queries made on the value doubles below

class WalkValueOps : public VORIWflCMMValue
{
public:
  DUN_OPS_VORIWflCMMValue(WALK_STUB)
};

class WalkValueStub : public WalkValueOps
{
public:
  using VORIWflCMMValue::QueryInterface;
  HRESULT QueryInterface(const DUNIID& iid, void** out) override
  {
    ++g_queries;
    ++asked;
    return VORIWflCMMValue::QueryInterface(iid, out);
  }
  int asked = 0;
  HRESULT GetParent(DUNBaseUnknown_var& p) override
  {
    p = parent;
    return S_OK;
  }
  DUNBaseUnknown_var parent;
};

// A value: its record's base is the interface, so it answers it itself.
class WalkValue final : public WalkValueStub
{
  DUNDeclareClass
};

// Has a value's operations but offers the interface only when a registration
// says so.
class WalkMaybeValue final : public WalkValueStub
{
  DUNDeclareClass
};

// A value whose class reads its parent link itself.
class WalkSteppingValue final : public WalkValueStub, public VORWflCMMOwnerStep
{
  DUNDeclareClass
public:
  DUNBaseUnknown* PeekObjectAbove() const noexcept override { return parent.get(); }
  bool LockGoesAbove() const noexcept override { return true; }
};

class WalkTop : public DUNBaseUnknown
{
  DUNDeclareClass
};

class WalkListener : public DUNBaseUnknown
{
  DUNDeclareClass
public:
  void OnEvent(DUNBaseUnknown* publisher, VORWflCMMEvent* event, void*)
  {
    seen.push_back(publisher);
    if (log) log->push_back(tag);
    if (addOn) AddCallback(addOn, addWho, event->GetClassName(), &WalkListener::OnEvent, nullptr);
    if (removeSelf) RemoveSubscriberCallbacks(publisher, this);
  }
  std::vector<DUNBaseUnknown*> seen;
  std::vector<std::string>* log = nullptr;
  std::string tag;
  DUNBaseUnknown* addOn = nullptr;  // registers addWho there during the event
  WalkListener* addWho = nullptr;
  bool removeSelf = false;
};
}  // namespace

DUNImplementClass(WalkValue, 1, VORIWflCMMValue::MetaObject(), "DUNNull")
DUNImplementClass(WalkMaybeValue, 1, nullptr, "DUNNull")
DUNImplementClass(WalkSteppingValue, 1, VORIWflCMMValue::MetaObject(), "DUNNull")
DUNImplementClass(WalkTop, 1, nullptr, "DUNNull")
DUNImplementClass(WalkListener, 1, nullptr, "DUNNull")

namespace
{
template <class T>
DUNVar<T> Make()
{
  return DUNVar<T>::Adopt(new T);
}

DUNVar<WalkListener> Listen(DUNBaseUnknown* publisher)
{
  DUNVar<WalkListener> l = Make<WalkListener>();
  AddCallback(publisher, l.get(), VORWflCMMValueChangeEvent::ClassName(), &WalkListener::OnEvent, nullptr);
  return l;
}

void Fire(DUNBaseUnknown* source)
{
  VORWflCMMValueChangeEvent::State none;
  EXPECT_EQ(S_OK, VORWflCMMValueChangeEvent::FireEvent(source, 1, source, nullptr, none, none));
}

// value -> middle -> top
struct WalkChain
{
  DUNVar<WalkValue> value = Make<WalkValue>();
  DUNVar<WalkValue> middle = Make<WalkValue>();
  DUNVar<WalkTop> top = Make<WalkTop>();
  WalkChain()
  {
    value->parent = middle.get();
    middle->parent = top.get();
  }
};
}  // namespace

TEST(EventWalk, AParentInterfaceRegisteredAfterTheClassWasWalkedIsFollowed)
{
  DUNVar<WalkValue> value = Make<WalkValue>();
  DUNVar<WalkMaybeValue> maybe = Make<WalkMaybeValue>();
  DUNVar<WalkTop> top = Make<WalkTop>();
  value->parent = maybe.get();
  maybe->parent = top.get();
  DUNVar<WalkListener> onTop = Listen(top);

  Fire(value);
  Fire(value);
  EXPECT_TRUE(onTop->seen.empty()) << "the middle object offers no way up";
  {
    DUNRegistrationScope scope;
    DUNRegistry::AddInterface(WalkMaybeValue::MetaObject(), IID_VORIWflCMMValue,
                              &DUNCreateBoa<WalkMaybeValue, VORIWflCMMValue>);
    Fire(value);
    EXPECT_EQ(1u, onTop->seen.size()) << "now it does";
    DUNVar<WalkMaybeValue> another = Make<WalkMaybeValue>();
    another->parent = top.get();
    Fire(another);
    EXPECT_EQ(2u, onTop->seen.size());
  }
  Fire(value);
  EXPECT_EQ(3u, onTop->seen.size()) << "the middle object keeps the interface it answered";
  DUNVar<WalkValue> below = Make<WalkValue>();
  DUNVar<WalkMaybeValue> fresh = Make<WalkMaybeValue>();
  below->parent = fresh.get();
  fresh->parent = top.get();
  Fire(below);
  EXPECT_EQ(3u, onTop->seen.size()) << "a new one offers nothing once the registration is gone";
}

TEST(EventWalk, AListenerAddedAboveDuringTheEventHearsIt)
{
  WalkChain chain;
  std::vector<std::string> log;
  DUNVar<WalkListener> onValue = Listen(chain.value);
  DUNVar<WalkListener> late = Make<WalkListener>();
  late->log = onValue->log = &log;
  onValue->tag = "value";
  late->tag = "top";
  onValue->addOn = chain.top.get();
  onValue->addWho = late.get();
  Fire(chain.value);
  EXPECT_EQ((std::vector<std::string>{"value", "top"}), log);
}

TEST(EventWalk, AListenerMovingAboveDuringTheEventHearsItAgainThere)
{
  // The number of objects with callbacks stays one, but it is another object.
  WalkChain chain;
  std::vector<std::string> log;
  DUNVar<WalkListener> mover = Listen(chain.value);
  mover->log = &log;
  mover->tag = "mover";
  mover->removeSelf = true;
  mover->addOn = chain.top.get();
  mover->addWho = mover.get();
  Fire(chain.value);
  EXPECT_EQ((std::vector<std::string>{"mover", "mover"}), log);
  ASSERT_EQ(2u, mover->seen.size());
  EXPECT_EQ(chain.value.get(), mover->seen[0]);
  EXPECT_EQ(chain.top.get(), mover->seen[1]);
}

TEST(EventWalk, AfterTheLastObjectWithCallbacksNothingAboveIsAsked)
{
  WalkChain chain;
  DUNVar<WalkListener> onValue = Listen(chain.value);
  g_queries = 0;
  Fire(chain.value);
  EXPECT_EQ(1u, onValue->seen.size());
  EXPECT_EQ(0, g_queries) << "the only listener was on the source";

  DUNVar<WalkTop> elsewhere = Make<WalkTop>();
  DUNVar<WalkListener> onElsewhere = Listen(elsewhere);
  Fire(chain.value);
  EXPECT_EQ(2u, onValue->seen.size());
  EXPECT_LT(0, g_queries) << "another object has callbacks: the walk goes on";
  EXPECT_TRUE(onElsewhere->seen.empty());
}

TEST(EventWalk, AClassThatStepsUpByItselfIsFollowedWithoutQueries)
{
  // low (steps itself) -> middle (catalogue) -> high (steps itself) -> top
  DUNVar<WalkSteppingValue> low = Make<WalkSteppingValue>();
  DUNVar<WalkValue> middle = Make<WalkValue>();
  DUNVar<WalkSteppingValue> high = Make<WalkSteppingValue>();
  DUNVar<WalkTop> top = Make<WalkTop>();
  low->parent = middle.get();
  middle->parent = high.get();
  high->parent = top.get();
  DUNVar<WalkListener> onTop = Listen(top);
  DUNVar<WalkListener> onHigh = Listen(high);
  DUNVar<WalkTop> elsewhere = Make<WalkTop>();
  DUNVar<WalkListener> onElsewhere = Listen(elsewhere);

  Fire(low);
  EXPECT_EQ(1u, onHigh->seen.size());
  ASSERT_EQ(1u, onTop->seen.size());
  EXPECT_EQ(top.get(), onTop->seen[0]);
  EXPECT_TRUE(onElsewhere->seen.empty());
  EXPECT_EQ(0, low->asked);
  EXPECT_EQ(0, high->asked);
  EXPECT_LT(0, middle->asked);

  EXPECT_TRUE(VORWflCMMEvent::IsOnOwnerChain(top, low));
  EXPECT_TRUE(VORWflCMMEvent::IsOnOwnerChain(high, low));
  EXPECT_FALSE(VORWflCMMEvent::IsOnOwnerChain(elsewhere, low));
  EXPECT_TRUE(DUNSameObject(middle.get(), VORWflCMMEvent::GetObjectAbove(low).get()));
  EXPECT_TRUE(DUNSameObject(high.get(), VORWflCMMEvent::GetObjectAbove(middle).get()));

  // A cycle through both kinds of step ends the walk.
  high->parent = low.get();
  Fire(low);
  EXPECT_EQ(1u, onTop->seen.size()) << "the top is no longer above";
  EXPECT_EQ(2u, onHigh->seen.size());
  EXPECT_FALSE(VORWflCMMEvent::IsOnOwnerChain(top, low));
  EXPECT_TRUE(VORWflCMMEvent::IsOnOwnerChain(high, low));
  high->parent = nullptr;
}
