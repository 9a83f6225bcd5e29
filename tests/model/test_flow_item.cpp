// The flow item base: neighbours from the container's flows (through the
// container's index or by a scan, with the same answers), adding and
// removing flows, look-ups after ids and flow ends change, Initialize
// coming back through the object's own identity, and the auto-mapping flag.

#include <gtest/gtest.h>

#include <string>

#include "VORWflCMMFlowItemBase.h"
#include "test_flow_item_doubles.h"

namespace
{
enum class Flows
{
  Library,    // the library's class: indexed, its ends kept in the index
  Reporting,  // a double reporting end changes: indexed
  Scanned     // a double reporting nothing: scanned
};

// A step, for its container: A -> B, A -> C, B -> D, C -> D and A -> (no target).
struct Diamond
{
  VORTestFlowScope scope;
  VORIWflCMMFlowItem_var P = VORTestItem("VORWflCMMProcessStep", "P");
  VORIWflCMMFlowItemContainer_var container = P;
  VORIWflCMMFlowItem_var A = VORTestItem("VORWflCMMFunctionStep", "A");
  VORIWflCMMFlowItem_var B = VORTestItem("VORWflCMMGateway", "B");
  VORIWflCMMFlowItem_var C = VORTestItem("VORWflCMMRunSubFlowStep", "C");
  VORIWflCMMFlowItem_var D = VORTestItem("VORWflCMMProcessStep", "D");

  explicit Diamond(Flows flows) : scope(flows != Flows::Scanned, flows == Flows::Library)
  {
    for (VORIWflCMMFlowItem_var* item : {&A, &B, &C, &D}) container->AddChild(*item);
    A->AddSequenceFlow(B);
    A->AddSequenceFlow(C);
    B->AddSequenceFlow(D);
    C->AddSequenceFlow(D);
    VORIWflCMMSequenceFlow_var open = VORTestNew<VORIWflCMMSequenceFlow>("VORWflCMMSequenceFlow");
    open->SetFromFlowItem(A);
    container->AddSequenceFlow(open);
  }
  static std::string Out(VORIWflCMMFlowItem* item)
  {
    DUNListValVORIWflCMMFlowItem list;
    const HRESULT hr = item->GetOutgoingSequenceFlows(list);
    return (hr == S_FALSE ? "none" : VORTestIds(list));
  }
  static std::string In(VORIWflCMMFlowItem* item)
  {
    DUNListValVORIWflCMMFlowItem list;
    const HRESULT hr = item->GetIncomingSequenceFlows(list);
    return (hr == S_FALSE ? "none" : VORTestIds(list));
  }
  VORIWflCMMSequenceFlow_var FlowAt(int position) const
  {
    DUNListValVORIWflCMMSequenceFlow flows;
    container->GetSequenceFlows(flows);
    return flows[position];
  }
};

class Neighbours : public ::testing::TestWithParam<Flows>
{
};
}  // namespace

TEST_P(Neighbours, AnswersInFlowOrderAndSkipOpenEnds)
{
  Diamond d(GetParam());
  EXPECT_EQ("B C", Diamond::Out(d.A));
  EXPECT_EQ("none", Diamond::In(d.A));
  EXPECT_EQ("B C", Diamond::In(d.D));
  EXPECT_EQ("none", Diamond::Out(d.D));
  EXPECT_EQ("none", Diamond::Out(d.P)) << "no container";
}

TEST_P(Neighbours, FollowFlowEndsSetDirectly)
{
  Diamond d(GetParam());
  VORIWflCMMFlowItem_var target = d.D;
  d.FlowAt(1)->SetToFlowItem(target);  // A -> B becomes A -> D
  VORIWflCMMFlowItem_var source = d.C;
  d.FlowAt(2)->SetFromFlowItem(source);  // A -> C becomes C -> C
  EXPECT_EQ("D", Diamond::Out(d.A));
  EXPECT_EQ("none", Diamond::In(d.B));
  EXPECT_EQ("C D", Diamond::Out(d.C));
  EXPECT_EQ("A B C", Diamond::In(d.D));
  // An end that died reads as no end.
  VORIWflCMMFlowItemContainer_var(d.P)->RemoveChild(d.B);
  d.B = nullptr;
  EXPECT_EQ("A C", Diamond::In(d.D));
}

// A flow another container took over keeps its place in the first one's list,
// but reports its end changes to its new container only: the first answers
// as its list reads (the kept end no longer holds, so the ends are read).
TEST_P(Neighbours, FollowAFlowWhoseEndChangedUnreported)
{
  Diamond d(GetParam());
  VORIWflCMMFlowItem_var other = VORTestItem("VORWflCMMProcessStep", "Q");
  VORIWflCMMSequenceFlow_var moved = d.FlowAt(1);  // A -> B
  VORIWflCMMFlowItemContainer_var(other)->AddSequenceFlow(moved);
  VORIWflCMMFlowItem_var target = d.D;
  moved->SetToFlowItem(target);
  EXPECT_EQ("D C", Diamond::Out(d.A));
}

INSTANTIATE_TEST_SUITE_P(FlowItem, Neighbours, ::testing::Values(Flows::Library, Flows::Reporting, Flows::Scanned),
                         [](const auto& info) {
                           return info.param == Flows::Library     ? "LibraryFlows"
                                  : info.param == Flows::Reporting ? "IndexedFlows"
                                                                   : "ScannedFlows";
                         });

TEST(FlowItem, AddAndRemoveSequenceFlows)
{
  Diamond d(Flows::Reporting);
  VORIWflCMMFlowItem_var none;
  int count = 0;
  d.container->GetSequenceFlowCount(count);
  ASSERT_EQ(5, count);
  EXPECT_EQ(E_INVALIDARG, d.A->AddSequenceFlow(none));
  EXPECT_EQ(S_FALSE, d.A->AddSequenceFlow(d.B)) << "one exists already";
  d.container->GetSequenceFlowCount(count);
  EXPECT_EQ(5, count);

  // A second flow A -> B made directly: one RemoveSequenceFlow takes both.
  VORIWflCMMSequenceFlow_var twin = VORTestNew<VORIWflCMMSequenceFlow>("VORWflCMMSequenceFlow");
  twin->SetFromFlowItem(d.A);
  twin->SetToFlowItem(d.B);
  d.container->AddSequenceFlow(twin);
  EXPECT_EQ("B C B", Diamond::Out(d.A));
  EXPECT_EQ(S_OK, d.A->RemoveSequenceFlow(d.B));
  EXPECT_EQ("C", Diamond::Out(d.A));
  EXPECT_EQ(S_OK, d.A->RemoveSequenceFlow(d.D)) << "no flow matched";

  VORIWflCMMFlowItem_var loose = VORTestItem("VORWflCMMFunctionStep", "L");
  EXPECT_EQ(E_FAIL, loose->AddSequenceFlow(d.A));
  EXPECT_EQ(E_FAIL, loose->RemoveSequenceFlow(d.A));
}

TEST(FlowItem, ChildLookUpsFollowIdChanges)
{
  Diamond d(Flows::Reporting);
  VORWflCMMFlowIndex* index = VORWflCMMFlowIndex::Of(d.P);
  ASSERT_NE(nullptr, index);
  DUNListValVORIWflCMMFlowItem children;
  d.container->GetChildren(children);
  VORIWflCMMFlowItem_var found;
  ASSERT_EQ(S_OK, index->FindChild(children, "C", found));
  EXPECT_TRUE(found == d.C);
  d.A->Initialize("C");  // now the first "C" in list order
  ASSERT_EQ(S_OK, index->FindChild(children, "C", found));
  EXPECT_TRUE(found == d.A);
  EXPECT_EQ(S_FALSE, index->FindChild(children, "A", found));
  EXPECT_FALSE(found);
}

namespace
{
// A flow item whose identity initialisation is the flow item's own.
class Looping final : public VORWflCMMFlowItemBase
{
  VOR_TEST_CLASS(Looping, VORIWflCMMFlowItem::MetaObject())
public:
  HRESULT GetId(DUNUnicodeString&) { return E_NOTIMPL; }
  HRESULT GetName(DUNUnicodeString&) { return E_NOTIMPL; }
  HRESULT SetName(const DUNUnicodeString&) { return E_NOTIMPL; }
  HRESULT GetDescription(DUNUnicodeString&) { return E_NOTIMPL; }
  HRESULT SetDescription(const DUNUnicodeString&) { return E_NOTIMPL; }
};

const bool g_looping = [] {
  VORTestOfferTie<Looping, TIE_VORIWflCMMObject, VORIWflCMMObject>();
  return true;
}();
}  // namespace

TEST(FlowItem, InitializeComingBackAnswersNotImplemented)
{
  auto item = VORTestMake<Looping>();
  EXPECT_EQ(E_FAIL, item->Initialize(""));
  EXPECT_EQ(E_NOTIMPL, item->Initialize("id"));
  bool mapping = false;
  EXPECT_EQ(S_OK, item->GetAutoMapping(mapping));
  EXPECT_TRUE(mapping);
  EXPECT_EQ(S_OK, item->SetAutoMapping(false));
  item->GetAutoMapping(mapping);
  EXPECT_FALSE(mapping);
  DUNListValVORIWflCMMDataFlow flows;
  EXPECT_EQ(E_NOTIMPL, item->FindDataFlows(flows));
}
