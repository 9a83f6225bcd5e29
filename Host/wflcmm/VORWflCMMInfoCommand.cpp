/*
 * Counts what a loaded model holds and writes the totals as one block of text. The figures come
 * from different sources: the DOM for elements, the workflow's registered items for the kinds, a
 * recursive descent through the containers for flows, nesting and size, and VORWflCMMNotReached
 * for the last line. The kinds and the container figures therefore need not add up to each other.
 * The result of the write is the exit code.
 */
#include "VORWflCMMInfoCommand.h"

#include "VORWflCMMCliMessage.h"
#include "VORWflCMMCliOutput.h"

#include "VORIWflCMMFlowItemContainer.h"
#include "VORWflCMMEnumConversions.h"

#include <map>
#include <vector>

namespace
{
// Elements of the document, counted without recursion.
unsigned long long CountElements(const DUNIDOMDocument_var& document)
{
  unsigned long long count = 0;
  DUNIDOMElement_var root;
  document->GetDocumentElement(root);
  // The pending nodes live on the heap, so a deeply nested document does not use up the call
  // stack. An element is pushed once, by its parent, and counted when popped.
  std::vector<DUNIDOMNode_var> pending;
  if (root) pending.emplace_back(root);
  while (!pending.empty())
  {
    DUNIDOMNode_var node = pending.back();
    pending.pop_back();
    ++count;
    DUNIDOMNode_var child;
    for (node->GetFirstChild(child); child;)
    {
      int type = 0;
      child->GetNodeType(type);
      // Text and comment nodes are passed over: a root holding some text and one childless element
      // counts 2.
      if (type == DUNDOM_ELEMENT_NODE) pending.push_back(child);
      DUNIDOMNode_var sibling;
      child->GetNextSibling(sibling);
      child = sibling;
    }
  }
  return count;
}

struct Containers
{
  int count = 0;
  int flows = 0;
  int deepest = 0;
  // Below every real size, so the first container visited becomes the largest even with 0
  // children; -1 survives only when none was visited.
  int largest = -1;
  std::string largestId;

  void Visit(DUNBaseUnknown* container, int depth)
  {
    const DUNListValVORIWflCMMFlowItem children = VORWflCMMChildrenOf(container);
    ++count;
    int flowCount = 0;
    if (const VORIWflCMMFlowItemContainer_var holder = container) holder->GetSequenceFlowCount(flowCount);
    flows += flowCount;
    // Strictly greater: of equally large containers the first one visited, parents before
    // children, keeps the place.
    if (children.Size() > largest)
    {
      largest = children.Size();
      largestId = VORWflCMMIdOf(container);
    }
    // An empty container adds no level: a step at depth 1 raises this to 1 only if it has
    // children.
    if (!children.IsEmpty() && depth > deepest) deepest = depth;
    for (const VORIWflCMMFlowItem_var& child : children)
      if (child && VORWflCMMIsContainer(child)) Visit(child, depth + 1);
  }
};
}  // namespace

VORWflCMMInfoCommand::VORWflCMMInfoCommand(CLI::App& program)
  : VORWflCMMModelCommand(program, "info", "Show what a model file holds")
{
}

int VORWflCMMInfoCommand::Use(const VORWflCMMModelFile& model, std::FILE* out, std::ostream& err) const
{
  DUNListValVORIWflCMMFlowItem items;
  model.workflow->GetFlowItems(items);
  std::map<std::string, int> kinds;
  for (const VORIWflCMMFlowItem_var& item : items) ++kinds[VORWflCMMKindOf(item)];
  Containers containers;
  if (VORWflCMMIsContainer(model.workflow)) containers.Visit(model.workflow, 0);
  HRESULT walked = S_OK;
  const int notReached = VORWflCMMNotReached(model.workflow, walked).Size();
  VORIWflCMMWorkflow::Domain domain = VORIWflCMMWorkflow::DomainUndefined;
  model.workflow->GetDomain(domain);
  DUNUnicodeString domainText;
  EnumToString(domain, domainText);

  std::string text;
  // The parentheses make the first sum a std::string; key + ": " would add two pointers and not
  // compile.
  const auto line = [&text](const char* key, const std::string& value) { text += key + (": " + value) + '\n'; };
  line("file", VORWflCMMCliMessage::Escape(model.shownPath));
  line("bytes", std::to_string(model.bytes));
  line("elements", std::to_string(CountElements(model.document)));
  line("workflow", VORWflCMMCliMessage::Escape(VORWflCMMIdOf(model.workflow)));
  line("domain", domainText.str());
  line("flow items", std::to_string(items.Size()));
  // Looking up a kind that did not occur inserts it with 0, so its line is still printed.
  line("function steps", std::to_string(kinds["function"]));
  line("process steps", std::to_string(kinds["process"]));
  line("run-subflow steps", std::to_string(kinds["subflow"]));
  line("gateways", std::to_string(kinds["gateway"]));
  line("activities", std::to_string(kinds["activity"]));
  line("other flow items", std::to_string(kinds["item"]));
  line("sequence flows", std::to_string(containers.flows));
  line("containers", std::to_string(containers.count));
  line("deepest nesting", std::to_string(containers.deepest));
  line("largest container", containers.largest < 0 ? std::string("none")
                                                      : std::to_string(containers.largest) + " children (" +
                                                            VORWflCMMCliMessage::Escape(containers.largestId) + ")");
  line("not reached", std::to_string(notReached));
  return VORWflCMMWriteOut(out, text, err);
}
