// The read report: entries go to the innermost scope on the thread, nothing
// without one, element paths with sibling positions where tags repeat.

#include <gtest/gtest.h>

#include <string>

#include "VORWflCMMReadReport.h"
#include "VORWflCMMXMLUtils.h"

namespace
{
// The document is handed back to the caller, who keeps it for as long as the elements are in use.
// A parse error is recorded, but the function carries on.
DUNIDOMElement_var Parse(const char* text, DUNIDOMDocument_var& document)
{
  EXPECT_EQ(S_OK, VORWflCMMXMLUtils::CreateDOMDocumentFromStringBuffer(text, document));
  DUNIDOMElement_var root;
  document->GetDocumentElement(root);
  return root;
}

// `k` counts from 1 among the children with this tag, not among all children. It must not exceed
// their number, as there is no check here.
DUNIDOMElement_var Child(DUNIDOMElement* parent, const char* tag, int k)
{
  DUNListValDUNBaseUnknown_var nodes;
  VORWflCMMXMLUtils::GetChildNodesByTagName(DUNIDOMNode_var(parent), tag, nodes);
  return DUNIDOMElement_var(nodes[k]);
}

TEST(ReadReport, PathsCountSameTagSiblingsOnlyWhereTheyRepeat)
{
  DUNIDOMDocument_var document;
  DUNIDOMElement_var root = Parse("<wfcmm:Process><Workflow><Children><X/><FlowItem/><FlowItem/><FlowItem>"
                                  "<Only/></FlowItem></Children></Workflow></wfcmm:Process>",
                                  document);
  DUNIDOMElement_var children = Child(Child(root, "Workflow", 1), "Children", 1);
  DUNIDOMElement_var third = Child(children, "FlowItem", 3);
  // The element is the fourth child of Children, after X and two other FlowItems, but the third
  // with its tag, hence [3]. Workflow and Children have no siblings of the same tag and get no
  // number.
  EXPECT_EQ("/wfcmm:Process/Workflow/Children/FlowItem[3]", VORWflCMMReadReport::GetElementPath(third).str());
  EXPECT_EQ("/wfcmm:Process/Workflow/Children/FlowItem[3]/Only",
            VORWflCMMReadReport::GetElementPath(Child(third, "Only", 1)).str());
  EXPECT_EQ("/wfcmm:Process", VORWflCMMReadReport::GetElementPath(root).str());
  EXPECT_EQ("/", VORWflCMMReadReport::GetElementPath(nullptr).str());
}

TEST(ReadReport, EntriesGoToTheInnermostScopeAndNowhereWithout)
{
  DUNIDOMDocument_var document;
  DUNIDOMElement_var root = Parse("<R/>", document);
  VORWflCMMReadReport::Add(root, E_FAIL, "lost");  // no scope: nothing, no failure
  EXPECT_FALSE(VORWflCMMReadReport::Active());
  // With no scope open the mark is 0, so code that takes marks need not ask first whether anyone
  // is listening.
  EXPECT_EQ(0u, VORWflCMMReadReport::Mark());

  VORWflCMMReadReport outer;
  VORWflCMMReadReport::Add(root, S_FALSE, "tolerated");
  {
    VORWflCMMReadReport inner;
    VORWflCMMReadReport::Add(root, E_FAIL, "inner");
    ASSERT_EQ(1u, inner.GetEntries().size());
    EXPECT_TRUE(inner.HasErrors());
  }
  VORWflCMMReadReport::Add(root, S_FALSE, "after");
  ASSERT_EQ(2u, outer.GetEntries().size());
  // The E_FAIL entry went to the inner scope and ended with it; nothing is passed on to the outer
  // one. The outer scope holds two S_FALSE entries, which do not count as errors.
  EXPECT_FALSE(outer.HasErrors());
  EXPECT_EQ("/R", outer.GetEntries()[0].path.str());
  EXPECT_EQ(S_FALSE, outer.GetEntries()[0].code);
  EXPECT_EQ("after", outer.GetEntries()[1].reason.str());
}

// A failure is reported once, where it arises.
TEST(ReadReport, CouldNotBeReadOnlyWhenNothingWasAddedSinceTheMark)
{
  DUNIDOMDocument_var document;
  DUNIDOMElement_var root = Parse("<R/>", document);
  VORWflCMMReadReport report;
  // The mark is taken before the work. It is 0 here, and the entry added next makes AddIfNoneSince
  // stay silent, so the cause is not covered by a general message.
  size_t mark = VORWflCMMReadReport::Mark();
  VORWflCMMReadReport::Add(root, E_FAIL, "the cause");
  VORWflCMMReadReport::AddIfNoneSince(mark, root, E_FAIL);
  // A new mark, taken after the first entry. Nothing is added before the next call, so this time
  // the general entry appears, with the code that was passed in.
  mark = VORWflCMMReadReport::Mark();
  VORWflCMMReadReport::AddIfNoneSince(mark, root, E_NOTIMPL);
  ASSERT_EQ(2u, report.GetEntries().size());
  EXPECT_EQ("the cause", report.GetEntries()[0].reason.str());
  EXPECT_EQ("could not be read", report.GetEntries()[1].reason.str());
  EXPECT_EQ(E_NOTIMPL, report.GetEntries()[1].code);
}
}  // namespace
