/*
 * Implements a command that loads a model document, prints one line per problem and turns the
 * outcome into an exit code. Run gathers the entries of the read, then the findings of Linter if a
 * model was loaded, then the repairs of the XML parser, and writes them in one go. Linter first
 * maps model objects to the elements they came from, so that a warning can name a path in the
 * document. It then goes through the containers recursively and looks at flows, cycles and
 * gateways.
 */
#include "VORWflCMMCheckCommand.h"

#include "VORWflCMMCliMessage.h"
#include "VORWflCMMCliOutput.h"

#include "VORIWflCMMExpression.h"
#include "VORIWflCMMFlowItemContainer.h"
#include "VORIWflCMMGateway.h"
#include "VORIWflCMMSequenceFlow.h"
#include "VORWflCMMXMLDefs.h"
#include "VORWflCMMXMLUtils.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
using Elements = std::unordered_map<const DUNBaseUnknown*, DUNIDOMElement_var>;

// Used as the key of the maps below, so an object is found whichever of its interfaces the caller
// holds.
const DUNBaseUnknown* Identity(DUNBaseUnknown* object) { return object ? object->GetImpl(0) : nullptr; }

std::vector<DUNIDOMElement_var> ChildElements(const DUNIDOMElement_var& element, const DUNUnicodeString& list,
                                              const DUNUnicodeString& tag)
{
  std::vector<DUNIDOMElement_var> elements;
  const DUNIDOMNode_var holder = VORWflCMMXMLUtils::GetChildWithTagName(element, list);
  DUNListValDUNBaseUnknown_var nodes;
  // A missing list and a failed lookup both give an empty result, which MapElements then compares
  // with the model's count.
  if (!holder || FAILED(VORWflCMMXMLUtils::GetChildNodesByTagName(holder, tag, nodes))) return elements;
  for (const DUNBaseUnknown_var& node : nodes)
    if (DUNIDOMElement_var child = node) elements.push_back(child);
  return elements;
}

DUNListValVORIWflCMMSequenceFlow FlowsOf(DUNBaseUnknown* object)
{
  DUNListValVORIWflCMMSequenceFlow flows;
  if (const VORIWflCMMFlowItemContainer_var container = object) container->GetSequenceFlows(flows);
  return flows;
}

// Which element each child and flow was read from: the model keeps the
// document's order, so positions match whenever the counts do.
void MapElements(DUNBaseUnknown* container, const DUNIDOMElement_var& element, Elements& elements)
{
  const DUNListValVORIWflCMMFlowItem children = VORWflCMMChildrenOf(container);
  const std::vector<DUNIDOMElement_var> items =
      ChildElements(element, VORWflCMMXMLDefs::ELEMNAME_CHILDREN, VORWflCMMXMLDefs::ELEMNAME_FLOWITEM);
  // With 3 children and 2 elements, no child at this level or below is mapped, since the recursion
  // is inside the loop; Warn then falls back to the workflow element. The lists count from 1 and
  // the vector from 0, hence i - 1.
  if (static_cast<size_t>(children.Size()) == items.size())
    for (int i = 1; i <= children.Size(); ++i)
    {
      elements[Identity(children[i])] = items[static_cast<size_t>(i - 1)];
      if (VORWflCMMIsContainer(children[i])) MapElements(children[i], items[static_cast<size_t>(i - 1)], elements);
    }
  const DUNListValVORIWflCMMSequenceFlow flows = FlowsOf(container);
  const std::vector<DUNIDOMElement_var> flowElements =
      ChildElements(element, VORWflCMMXMLDefs::ELEMNAME_SEQUENCEFLOWS, VORWflCMMXMLDefs::ELEMNAME_SEQUENCEFLOW);
  if (static_cast<size_t>(flows.Size()) == flowElements.size())
    for (int i = 1; i <= flows.Size(); ++i) elements[Identity(flows[i])] = flowElements[static_cast<size_t>(i - 1)];
}

// Keeps a reference to the model, which must outlive it. Run moves the collected lines out, so an
// instance serves for one run.
class Linter
{
public:
  Linter(const VORWflCMMModelFile& model) : _model(model)
  {
    _elements[Identity(model.workflow)] = model.workflowElement;
    MapElements(model.workflow, model.workflowElement, _elements);
  }

  std::vector<std::string> Run()
  {
    HRESULT walked = S_OK;
    for (const VORIWflCMMFlowItem_var& item : VORWflCMMNotReached(_model.workflow, walked))
      Warn(item, "flow item not reached by the walk");
    if (VORWflCMMIsContainer(_model.workflow)) LintContainer(_model.workflow);
    return std::move(_lines);
  }

private:
  void Warn(DUNBaseUnknown* object, const char* reason)
  {
    const auto found = _elements.find(Identity(object));
    // An object that could not be mapped is reported at the workflow element, so the warning is
    // still printed, with a less exact path.
    DUNIDOMElement_var element = found != _elements.end() ? found->second : _model.workflowElement;
    _lines.push_back(VORWflCMMEntryLine({VORWflCMMReadReport::GetElementPath(element), 1, reason}));
  }

  void LintContainer(DUNBaseUnknown* container)
  {
    const DUNListValVORIWflCMMFlowItem children = VORWflCMMChildrenOf(container);
    const DUNListValVORIWflCMMSequenceFlow flows = FlowsOf(container);
    std::unordered_map<const DUNBaseUnknown*, int> position;
    // Maps each child to its index in next, counted from 0. If an object is listed twice, emplace
    // keeps the first position.
    for (int i = 1; i <= children.Size(); ++i) position.emplace(Identity(children[i]), i - 1);

    // The edges among the children, by flow.
    std::vector<std::vector<std::pair<int, int>>> next(static_cast<size_t>(children.Size()));
    for (int f = 1; f <= flows.Size(); ++f)
    {
      if (!flows[f]) continue;
      VORIWflCMMFlowItem_var from, to;
      flows[f]->GetFromFlowItem(from);
      flows[f]->GetToFlowItem(to);
      const auto a = position.find(Identity(from));
      const auto b = position.find(Identity(to));
      // A flow with an end outside this container's children adds no edge. It still goes through
      // the checks of the second loop.
      if (a != position.end() && b != position.end()) next[static_cast<size_t>(a->second)].emplace_back(b->second, f);
    }
    // Flows are numbered from 1, as in the list; the extra element lets f be the index directly
    // and leaves slot 0 unused.
    std::vector<bool> closing(static_cast<size_t>(flows.Size()) + 1, false);
    FindCycles(next, closing);

    for (int f = 1; f <= flows.Size(); ++f)
    {
      if (!flows[f]) continue;
      if (closing[static_cast<size_t>(f)]) Warn(flows[f], "sequence flow closes a cycle");
      VORIWflCMMSequenceFlow::ExecutionMode mode = VORIWflCMMSequenceFlow::ExecutionAlways;
      flows[f]->GetExecutionMode(mode);
      VORIWflCMMExpression_var expression;
      flows[f]->GetExpression(expression);
      DUNUnicodeString condition;
      if (expression) expression->GetExpression(condition);
      // The expression may be missing or have an empty text; condition is empty in both cases, so
      // one test covers them.
      if (mode == VORIWflCMMSequenceFlow::ExecutionConditional && condition.IsEmpty())
        Warn(flows[f], "conditional sequence flow without a condition");
    }
    for (const VORIWflCMMFlowItem_var& child : children)
    {
      if (!child) continue;
      if (VORIWflCMMGateway_var(child))
      {
        DUNListValVORIWflCMMFlowItem in, out;
        child->GetIncomingSequenceFlows(in);
        child->GetOutgoingSequenceFlows(out);
        // Only exactly one flow in and one out is reported. A gateway with 1 in and 2 out splits,
        // and one with 0 in and 1 out is not reported here.
        if (in.Size() == 1 && out.Size() == 1) Warn(child, "gateway neither splits nor joins");
      }
      if (VORWflCMMIsContainer(child)) LintContainer(child);
    }
  }

  // Marks the flows that close a cycle (the back edges of a depth-first
  // search), without recursion: containers may hold many children.
  static void FindCycles(const std::vector<std::vector<std::pair<int, int>>>& next, std::vector<bool>& closing)
  {
    // kOnPath marks nodes on the path being explored, kDone those whose edges are all used up. An
    // edge to a kOnPath node closes a cycle; one to a kDone node merely meets an explored branch.
    // For flow 1 from A to B and flow 2 from B to A, starting at A marks flow 2; with B first in
    // the list it would be flow 1.
    enum : char { kNew, kOnPath, kDone };
    std::vector<char> state(next.size(), kNew);
    std::vector<std::pair<int, size_t>> path;
    // Each node is tried as a start, since parts of the graph may not be connected to the first
    // child.
    for (size_t start = 0; start < next.size(); ++start)
    {
      if (state[start] != kNew) continue;
      state[start] = kOnPath;
      path.emplace_back(static_cast<int>(start), 0);
      while (!path.empty())
      {
        // These are references into path, and edge++ below advances the stored position. The
        // emplace_back further down may move the vector's contents, so node, edge and edges must
        // not be used after it; target and flow are copies.
        auto& [node, edge] = path.back();
        const auto& edges = next[static_cast<size_t>(node)];
        if (edge == edges.size())
        {
          state[static_cast<size_t>(node)] = kDone;
          path.pop_back();
          continue;
        }
        const auto [target, flow] = edges[edge++];
        if (state[static_cast<size_t>(target)] == kOnPath)
          closing[static_cast<size_t>(flow)] = true;
        else if (state[static_cast<size_t>(target)] == kNew)
        {
          state[static_cast<size_t>(target)] = kOnPath;
          path.emplace_back(target, 0);
        }
      }
    }
  }

  const VORWflCMMModelFile& _model;
  Elements _elements;
  std::vector<std::string> _lines;
};
}  // namespace

VORWflCMMCheckCommand::VORWflCMMCheckCommand(CLI::App& program)
  : VORWflCMMModelCommand(program, "check", "Check a model document as a host reads it, and lint the model")
{
  _command->footer(
      "One line per problem on standard output: \"PATH: error 0x80004005 REASON\" or \"PATH: warning 0x00000001 "
      "REASON\"; what the XML parser repaired as \"FILE:LINE:COLUMN: warning 0x00000001 REASON\". Exit 1 when "
      "any line is printed.");
}

int VORWflCMMCheckCommand::Run(std::FILE* out, std::ostream& err) const
{
  VORWflCMMModelFile model;
  VORWflCMMLoadModelFile(_input, model);
  // A document that could not be parsed gives only the failure text on err, and nothing is written
  // to out.
  if (!model.Parsed())
  {
    err << model.failure << '\n' << std::flush;
    return 1;
  }
  std::vector<std::string> lines;
  for (const VORWflCMMReadReport::Entry& entry : model.entries) lines.push_back(VORWflCMMEntryLine(entry));
  // Entries of the read are printed even if no model came out of it, but there is something to
  // lint only when one did. Run returns its vector by value, so the lines outlive the temporary
  // Linter.
  if (model.Loaded())
    for (std::string& line : Linter(model).Run()) lines.push_back(std::move(line));
  // The parser reports some repairs late; the user reads them top down.
  std::vector<DUNXMLProblem> repairs = model.parse.repairs;
  // Repairs at 7:3, 2:9 and 2:4 come out as 2:4, 2:9, 7:3. The sort is stable, so several repairs
  // at one position keep the parser's order.
  std::stable_sort(repairs.begin(), repairs.end(), [](const DUNXMLProblem& a, const DUNXMLProblem& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
  });
  for (const DUNXMLProblem& repair : repairs)
    lines.push_back(VORWflCMMCliMessage::Escape(model.shownPath) + ":" + std::to_string(repair.line) + ":" +
                    std::to_string(repair.column) + ": warning 0x00000001 " +
                    VORWflCMMCliMessage::Escape(repair.reason));
  std::string text;
  for (const std::string& line : lines) text += line + '\n';
  // A failed write gives 1 even when there were no problems, so 0 means that the check found
  // nothing and the output went through.
  if (VORWflCMMWriteOut(out, text, err) != 0) return 1;
  return lines.empty() ? 0 : 1;
}
