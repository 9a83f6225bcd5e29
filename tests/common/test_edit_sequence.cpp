// The one edit sequence, the nesting count and navigation from flow items
// that are not steps.

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "VORWflCMMCommonUtils.h"
#include "VORWflCMMEditSequence.h"
#include "VORWflCMMLimitChangeEvent.h"
#include "VORWflCMMNesting.h"
#include "doubles/VORTestModelDoubles.h"
#include "doubles/VORTestProcessDoubles.h"

namespace
{
using State = VORWflCMMLimitChangeEvent::State;

// A subscriber that records what it hears.
class Listener : public DUNBaseUnknown
{
  VOR_TEST_CLASS(Listener, nullptr)
public:
  void OnEvent(DUNBaseUnknown*, VORWflCMMEvent* event, void*)
  {
    const auto* limit = VORWflCMMLimitChangeEvent::Cast(event);
    // The kind is recorded before the cast is looked at, so an event of another class would still
    // show up in the list.
    kinds.push_back(event->GetKind());
    if (limit) texts.push_back(limit->GetOldState().limitString.str() + ">" + limit->GetNewState().limitString.str());
  }
  std::vector<int> kinds;
  std::vector<std::string> texts;
};

// Runs one edit on `self` that sets `text`, recording what the change saw.
struct Edit
{
  DUNBaseUnknown* self;
  std::string text;
  bool sawStates = false;
  int changes = 0;

  // `early` is the answer of the checks: VORWflCMMGoOn leads on to the change, while a result code
  // ends the edit and is returned. `result` is what the change itself returns.
  HRESULT Run(VORWflCMMLock lock, std::optional<HRESULT> early = VORWflCMMGoOn, HRESULT result = S_OK,
              bool silence = false)
  {
    return VORWflCMMEdit<VORWflCMMLimitChangeEvent>(
        "Test::Edit", self, 2, lock, [&]() { return early; },
        [&](VORWflCMMEditStates<State>& s) -> HRESULT {
          ++changes;
          // Without a subscriber there is no state to record into, and Before() is null. Record is
          // still called below, so a change need not ask first.
          sawStates = s.Before() != nullptr;
          s.Record(&State::limitString, DUNUnicodeString("old"), DUNUnicodeString(text.c_str()));
          if (silence) s.Silence();
          return result;
        });
  }
};
}  // namespace

TEST(EditSequence, StatesAreBuiltOnlyWhenSomebodyListens)
{
  DUNBaseUnknown_var object = DUNBaseUnknown_var::Adopt(new DUNObject("EditTarget", nullptr));
  Edit edit{object.get(), "new"};
  EXPECT_EQ(S_OK, edit.Run(VORWflCMMLock::Skip));
  EXPECT_FALSE(edit.sawStates);

  DUNVar<Listener> listener = VORTestMake<Listener>();
  AddCallback(object.get(), listener.get(), VORWflCMMLimitChangeEvent::ClassName(), &Listener::OnEvent, nullptr);
  // The same edit as above, now with a subscriber: only the subscription differs between the two
  // runs.
  EXPECT_EQ(S_OK, edit.Run(VORWflCMMLock::Skip));
  EXPECT_TRUE(edit.sawStates);
  // The kind is the number that Edit::Run passes as its third argument.
  EXPECT_EQ((std::vector<int>{2}), listener->kinds);
  EXPECT_EQ((std::vector<std::string>{"old>new"}), listener->texts);
}

TEST(EditSequence, ShortCutsFailuresAndSilenceFireNothing)
{
  DUNBaseUnknown_var object = DUNBaseUnknown_var::Adopt(new DUNObject("EditTarget", nullptr));
  DUNVar<Listener> listener = VORTestMake<Listener>();
  AddCallback(object.get(), listener.get(), VORWflCMMLimitChangeEvent::ClassName(), &Listener::OnEvent, nullptr);
  Edit edit{object.get(), "x"};
  EXPECT_EQ(E_INVALIDARG, edit.Run(VORWflCMMLock::Skip, E_INVALIDARG));
  // S_FALSE is a success code, yet it ends the edit just as an error does: what counts is that the
  // checks gave an answer.
  EXPECT_EQ(S_FALSE, edit.Run(VORWflCMMLock::Skip, S_FALSE));
  EXPECT_EQ(0, edit.changes) << "checks that answer end the edit before the change";
  // Here the change does run, but its failure keeps the event from being sent.
  EXPECT_EQ(E_FAIL, edit.Run(VORWflCMMLock::Skip, VORWflCMMGoOn, E_FAIL));
  // The change succeeds and asks for silence, and its own result still reaches the caller.
  EXPECT_EQ(S_FALSE, edit.Run(VORWflCMMLock::Skip, VORWflCMMGoOn, S_FALSE, true));
  EXPECT_TRUE(listener->kinds.empty());
}

TEST(EditSequence, ExceptionsInsideBecomeResultCodes)
{
  DUNBaseUnknown_var object = DUNBaseUnknown_var::Adopt(new DUNObject("EditTarget", nullptr));
  // A generic lambda, so that each call can pass a thrower of its own type. This form of the edit
  // takes no checks and goes straight to the change.
  auto run = [&](auto thrower) {
    return VORWflCMMEdit<VORWflCMMLimitChangeEvent>("Test::Throw", object.get(), 1, VORWflCMMLock::Skip,
                                                    [&](VORWflCMMEditStates<State>&) -> HRESULT {
                                                      thrower();
                                                      return S_OK;
                                                    });
  };
  EXPECT_EQ(E_OUTOFMEMORY, run([] { throw std::bad_alloc(); }));
  EXPECT_EQ(E_FAIL, run([] { throw std::runtime_error("x"); }));
  // An int does not derive from std::exception, so only a catch-all handler can turn it into a
  // result code.
  EXPECT_EQ(E_FAIL, VORWflCMMOperation("Test::Get", []() -> HRESULT { throw 1; }));
}

TEST(EditSequence, ALockedProcessRefusesBeforeTheChange)
{
  // Declared before the model, so that it is destroyed after it.
  VORTestHostScope host;
  // A process waiting for its reload refuses every edit.
  VORTestModel<VORTestProcess> model(VORTestMake<VORTestProcess>(4));
  Edit edit{model.value.get(), "x"};
  EXPECT_EQ(E_ABORT, edit.Run(VORWflCMMLock::Check));
  // Refusing is not enough: the change must not have run at all, or the object would be altered
  // despite E_ABORT.
  EXPECT_EQ(0, edit.changes);
  EXPECT_EQ(S_OK, edit.Run(VORWflCMMLock::Skip)) << "edits that skip the lock go on";
}

TEST(NestingLevel, EntersUpToTheBoundAndAlwaysCloses)
{
  // The count follows the lifetime of the objects. Held by pointer, they stay in place when the
  // vector grows, and no level is copied or moved.
  std::vector<std::unique_ptr<VORWflCMMNestingLevel>> levels;
  for (int i = 0; i < VORWflCMMNestingLevel::kMaxLevels; ++i)
  {
    levels.push_back(std::make_unique<VORWflCMMNestingLevel>());
    ASSERT_TRUE(levels.back()->Entered()) << i;
  }
  {
    VORWflCMMNestingLevel beyond;
    EXPECT_FALSE(beyond.Entered());
    // A refused level is counted too, so its destructor must also take one off. If it did not, the
    // count would stand at 1 instead of 0 after the clear below.
    EXPECT_EQ(VORWflCMMNestingLevel::kMaxLevels + 1, VORWflCMMNestingLevel::Current());
  }
  levels.clear();
  EXPECT_EQ(0, VORWflCMMNestingLevel::Current());
  // Shows that reaching the bound leaves no lasting effect once the levels are closed.
  VORWflCMMNestingLevel again;
  EXPECT_TRUE(again.Entered());
}

// A flow item that is no step, as a gateway.
class VORTestGatewayItem : public VORTestFlowItemBase
{
  VOR_TEST_CLASS(VORTestGatewayItem, VORIWflCMMFlowItem::MetaObject())
public:
  VORTestGatewayItem() : VORTestFlowItemBase(DUNUnicodeString("G")) {}
};

TEST(CommonUtilsGetActivity, AFlowItemThatIsNoStepBelongsToTheOwnerOfItsWorkflow)
{
  VORTestModel<VORTestProcess> model(VORTestMake<VORTestProcess>());
  DUNVar<VORTestGatewayItem> gateway = VORTestMake<VORTestGatewayItem>();
  // The gateway is given nothing but its workflow, so the activity can only be found through the
  // owner of that workflow.
  gateway->workflow = model.innerWorkflow.get();
  VORIWflCMMActivity_var activity;
  EXPECT_EQ(S_OK, VORWflCMMCommonUtils::GetActivity(gateway.get(), activity));
  EXPECT_TRUE(activity == model.activity.get());
}
