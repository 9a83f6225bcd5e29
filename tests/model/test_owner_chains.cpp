// Owner chains have no small cap: an edit far below the process still asks
// its lock and still reaches a subscriber at the top; a cycle of owners ends.

#include <gtest/gtest.h>

#include <vector>

#include "../common/doubles/VORTestModelDoubles.h"
#include "../common/doubles/VORTestProcessDoubles.h"
#include "../common/doubles/VORTestValueOwners.h"
#include "VORIWflCMMEditValue.h"
#include "VORWflCMMCommonUtils.h"
#include "test_workflow_helpers.h"

namespace
{
constexpr int kAwaitingReload = 4;
// Deeper than the caps the walks once had (64 objects, 256 owners).
constexpr int kDepth = 300;

// A value under kDepth nested variables, under the parameter of an activity
// whose workflow belongs to the process.
struct DeepValue
{
  VORTestModel<VORTestProcess> model;
  std::vector<VORTestVariable_var> owners;  // held here: parents are weak
  VORIWflCMMEditValue_var value = VORTestNewValue();

  explicit DeepValue(int lockState) : model(VORTestMake<VORTestProcess>(lockState))
  {
    DUNBaseUnknown* above = model.variable.get();
    for (int i = 0; i < kDepth; ++i)
    {
      owners.push_back(VORTestMake<VORTestVariable>("nested"));
      owners.back()->parent = above;
      above = owners.back().get();
    }
    VORTestSetOwner(value, above);
  }
};

std::string IndexOf(VORIWflCMMValue* value)
{
  DUNUnicodeString index;
  value->GetIndex(index);
  return index.str();
}

TEST(OwnerChains, AnEditFarBelowALockedProcessIsRefused)
{
  VORTestHostScope host;
  DeepValue deep(kAwaitingReload);
  ASSERT_TRUE(deep.value);
  EXPECT_EQ(static_cast<HRESULT>(0x80004004u), deep.value->SetIndex("i"));
  EXPECT_EQ("", IndexOf(deep.value));
}

TEST(OwnerChains, AnEditFarBelowReachesASubscriberOnTheProcess)
{
  VORTestHostScope host;
  DeepValue deep(0);
  ASSERT_TRUE(deep.value);
  auto log = VORTestMake<VORTestValueEventLog>();
  log->Listen(deep.model.process.get());

  EXPECT_EQ(S_OK, deep.value->SetIndex("i"));
  ASSERT_EQ(1u, log->seen.size());
  EXPECT_EQ(deep.model.process->GetImpl(0), log->seen[0].publisher);
  EXPECT_EQ(deep.value->GetImpl(0), log->seen[0].source);
}

TEST(OwnerChains, ACycleOfOwnersEnds)
{
  VORTestHostScope host;
  VORTestVariable_var a = VORTestMake<VORTestVariable>("a");
  VORTestVariable_var b = VORTestMake<VORTestVariable>("b");
  a->parent = b.get();
  b->parent = a.get();
  VORIWflCMMEditValue_var value = VORTestNewValue();
  ASSERT_TRUE(value);
  VORTestSetOwner(value, a);
  auto log = VORTestMake<VORTestValueEventLog>();
  log->Listen(b.get());

  // No process above: the lock lets the edit pass, and each owner hears it once.
  EXPECT_EQ(S_OK, value->SetIndex("i"));
  EXPECT_EQ("i", IndexOf(value));
  EXPECT_EQ(1u, log->seen.size());
}

// The library's workflows and flow items are passed without asking the
// catalogue; the lock still finds (or misses) the process exactly where the
// catalogue's answers lead: a flow item belongs to the activity owning its
// workflow, a physical workflow to its parent activity, a logical one to its
// process.
struct LibraryChain
{
  VORTestProcess_var process = VORTestMake<VORTestProcess>(kAwaitingReload);
  VORIWflCMMEditWorkflow_var logical = VORTestNewWorkflow("VORWflCMMWorkflowLogical");
  VORTestActivity_var activity = VORTestMake<VORTestActivity>("A");
  VORIWflCMMEditWorkflow_var physical = VORTestNewWorkflow();
  VORTestWorkflow_var foreign = VORTestMake<VORTestWorkflow>(VORIWflCMMWorkflow::DomainPhysical);

  LibraryChain()
  {
    logical->SetParentOfWorkflow(process.get());
    activity->workflow = logical.get();
    physical->SetParentOfWorkflow(activity.get());
    foreign->parent = activity.get();
  }
};

VORIWflCMMFlowItem_var ItemIn(const char* className, DUNBaseUnknown* workflow)
{
  VORIWflCMMFlowItem_var item;
  EXPECT_EQ(S_OK, DUNInstantiateComponent(className, IID_VORIWflCMMFlowItem, item.OutPtr()));
  VORIWflCMMWorkflow_var owner = DUNBaseUnknown_var(workflow);
  if (item && workflow)
  {
    EXPECT_LE(0, item->SetWorkflow(owner));
  }
  return item;
}

struct LibraryChainCase
{
  const char* name;
  void (*shape)(LibraryChain& c);  // before the edit
  DUNBaseUnknown_var (*pick)(LibraryChain& c);
  HRESULT result;
};

TEST(OwnerChains, TheLibrarysWorkflowsAndFlowItemsLeadToTheirProcess)
{
  VORTestHostScope host;
  const auto same = [](LibraryChain&) {};
  const LibraryChainCase cases[] = {
      {"logical workflow", same, [](LibraryChain& c) { return DUNBaseUnknown_var(c.logical.get()); }, E_ABORT},
      {"physical workflow", same, [](LibraryChain& c) { return DUNBaseUnknown_var(c.physical.get()); }, E_ABORT},
      {"step", same, [](LibraryChain& c) { return DUNBaseUnknown_var(ItemIn("VORWflCMMFunctionStep", c.physical)); },
       E_ABORT},
      {"gateway", same, [](LibraryChain& c) { return DUNBaseUnknown_var(ItemIn("VORWflCMMGateway", c.physical)); },
       E_ABORT},
      {"step of a foreign workflow", same,
       [](LibraryChain& c) { return DUNBaseUnknown_var(ItemIn("VORWflCMMProcessStep", c.foreign.get())); }, E_ABORT},
      {"step without workflow", same,
       [](LibraryChain&) { return DUNBaseUnknown_var(ItemIn("VORWflCMMFunctionStep", nullptr)); }, S_FALSE},
      {"step of the logical workflow: no activity above", same,
       [](LibraryChain& c) { return DUNBaseUnknown_var(ItemIn("VORWflCMMFunctionStep", c.logical)); }, S_FALSE},
      {"physical workflow of a process: no activity above",
       [](LibraryChain& c) { c.physical->SetParentOfWorkflow(c.process.get()); },
       [](LibraryChain& c) { return DUNBaseUnknown_var(ItemIn("VORWflCMMFunctionStep", c.physical)); }, S_FALSE},
      {"logical workflow of an activity: no process above",
       [](LibraryChain& c) { c.logical->SetParentOfWorkflow(c.activity.get()); },
       [](LibraryChain& c) { return DUNBaseUnknown_var(c.logical.get()); }, S_FALSE},
      {"workflow of no domain", [](LibraryChain& c) { c.physical->SetDomain(VORIWflCMMWorkflow::DomainUndefined); },
       [](LibraryChain& c) { return DUNBaseUnknown_var(c.physical.get()); }, S_FALSE},
      {"step under a workflow of no domain: its activity decides",
       [](LibraryChain& c) { c.physical->SetDomain(VORIWflCMMWorkflow::DomainUndefined); },
       [](LibraryChain& c) { return DUNBaseUnknown_var(ItemIn("VORWflCMMFunctionStep", c.physical)); }, E_ABORT},
      {"activity outside any workflow", [](LibraryChain& c) { c.activity->workflow.Clear(); },
       [](LibraryChain& c) { return DUNBaseUnknown_var(ItemIn("VORWflCMMFunctionStep", c.physical)); }, S_FALSE},
  };
  for (const LibraryChainCase& c : cases)
  {
    SCOPED_TRACE(c.name);
    LibraryChain chain;
    chain.process->lockState = 0;
    c.shape(chain);
    DUNBaseUnknown_var object = c.pick(chain);
    ASSERT_TRUE(object);
    chain.process->lockState = kAwaitingReload;
    EXPECT_EQ(c.result, VORWflCMMCommonUtils::CheckProcessLock(object));
    chain.process->lockState = 0;
    EXPECT_EQ(c.result == E_ABORT ? S_OK : S_FALSE, VORWflCMMCommonUtils::CheckProcessLock(object));
  }
}
}  // namespace
