/*
 * Turns a loaded model into the text of one Graphviz graph and writes it out in one go. Drawing
 * works in two passes: Number walks the container tree and gives the items it meets a number, then
 * DrawContent walks it again and emits nodes, clusters and flows. Both passes share the _nodes
 * map, so a flow can be tied to items anywhere in the model. Numbering must be complete before
 * drawing starts, because items and flow ends missing from the map are left out.
 */
#include "VORWflCMMDotCommand.h"

#include "VORWflCMMCliOutput.h"

#include "VORIWflCMMExpression.h"
#include "VORIWflCMMFlowItemContainer.h"
#include "VORIWflCMMSequenceFlow.h"
#include "VORWflCMMEnumConversions.h"

#include <cstdio>
#include <unordered_map>
#include <vector>

namespace
{
// A DOT string: quotes and backslashes escaped; control characters shown as
// the text \xNN.
std::string DotString(const std::string& text)
{
  std::string quoted = "\"";
  for (const char c : text)
  {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\')
    {
      quoted += '\\';
      quoted += c;
    }
    else if (u < 0x20 || u == 0x7F)
    {
      char code[8];
      // The format yields two backslashes, which DOT shows as one: a line feed becomes \\x0A in
      // the file and \x0A in the picture. Six bytes with the terminator fit the buffer.
      std::snprintf(code, sizeof code, "\\\\x%02X", u);
      quoted += code;
    }
    else
      quoted += c;
  }
  return quoted + "\"";
}

class Drawing
{
public:
  explicit Drawing(const VORWflCMMModelFile& model)
  {
    Number(model.workflow, 0);
    const std::string id = VORWflCMMIdOf(model.workflow);
    text = "digraph " + DotString(id) + " {\n";
    text += "  graph [label=" + DotString(VORWflCMMNameOf(model.workflow)) + ", compound=true];\n";
    text += "  node [shape=box];\n";
    DrawContent(model.workflow, 1);
    text += "}\n";
  }

  std::string text;

private:
  struct Node
  {
    int number;
    int parent;  // the number of its container's node, 0 for the workflow's
    bool cluster;
  };

  // Map key of an object. Child lists and flow ends are both looked up through it, so they must
  // yield the same pointer for the same item.
  static const DUNBaseUnknown* Identity(DUNBaseUnknown* object) { return object ? object->GetImpl(0) : nullptr; }

  // Pre-order numbers of the container tree.
  void Number(DUNBaseUnknown* container, int parent)
  {
    for (const VORIWflCMMFlowItem_var& child : VORWflCMMChildrenOf(container))
    {
      // An item met again keeps its first number and parent.
      if (!child || _nodes.count(Identity(child))) continue;
      // Numbers start at 1 because 0 stands for the workflow. _parents is indexed by number, so
      // the first item makes it two long, with slot 0 unused by items.
      const int number = static_cast<int>(_nodes.size()) + 1;
      const bool cluster = std::string(VORWflCMMKindOf(child)) == "process";
      _nodes.emplace(Identity(child), Node{number, parent, cluster});
      _parents.resize(static_cast<size_t>(number) + 1, 0);
      _parents[static_cast<size_t>(number)] = parent;
      if (VORWflCMMIsContainer(child)) Number(child, number);
    }
  }

  bool Inside(int node, int cluster) const
  {
    // Climbs from the node to the workflow, counting the node itself as inside. It ends because a
    // parent is numbered before its children. With node 3 in 2 and 2 in 1, Inside(3, 1) is true
    // and Inside(1, 3) is false.
    for (int n = node; n != 0; n = _parents[static_cast<size_t>(n)])
      if (n == cluster) return true;
    return false;
  }

  static std::string Label(DUNBaseUnknown* item)
  {
    const std::string name = VORWflCMMNameOf(item);
    return DotString(name.empty() ? VORWflCMMIdOf(item) : name);
  }

  void DrawContent(DUNBaseUnknown* container, int level)
  {
    const std::string indent(2 * static_cast<size_t>(level), ' ');
    for (const VORIWflCMMFlowItem_var& child : VORWflCMMChildrenOf(container))
    {
      const auto found = child ? _nodes.find(Identity(child)) : _nodes.end();
      if (found == _nodes.end()) continue;
      const std::string n = "n" + std::to_string(found->second.number);
      const std::string kind = VORWflCMMKindOf(child);
      if (found->second.cluster)
      {
        text += indent + "subgraph \"cluster_" + n + "\" {\n";
        text += indent + "  label=" + Label(child) + ";\n";
        // DOT edges join nodes, not clusters, so this hidden point serves as the end of flows to
        // or from the step.
        text += indent + "  " + n + " [shape=point, style=invis];\n";
        DrawContent(child, level + 1);
        text += indent + "}\n";
        continue;
      }
      std::string look = "shape=ellipse";
      if (kind == "gateway") look = "shape=diamond";
      else if (kind == "subflow") look = "peripheries=2";
      else if (kind == "activity") look = "style=rounded";
      text += indent + n + " [label=" + Label(child) + ", " + look + "];\n";
      // Items that hold a flow of their own but are not process steps.
      if (VORWflCMMIsContainer(child)) DrawContent(child, level);
    }
    // Flows come after the children because DOT places a node in the subgraph that first mentions
    // it; an earlier edge would pull nodes out of their own cluster.
    DUNListValVORIWflCMMSequenceFlow flows;
    if (const VORIWflCMMFlowItemContainer_var holder = container) holder->GetSequenceFlows(flows);
    for (const VORIWflCMMSequenceFlow_var& flow : flows)
      if (flow) DrawFlow(flow, indent);
  }

  void DrawFlow(const VORIWflCMMSequenceFlow_var& flow, const std::string& indent)
  {
    VORIWflCMMFlowItem_var from, to;
    flow->GetFromFlowItem(from);
    flow->GetToFlowItem(to);
    const auto a = from ? _nodes.find(Identity(from)) : _nodes.end();
    const auto b = to ? _nodes.find(Identity(to)) : _nodes.end();
    if (a == _nodes.end() || b == _nodes.end()) return;
    std::vector<std::string> attributes;
    // This value stands if the getter sets nothing, and then no mode is shown.
    VORIWflCMMSequenceFlow::ExecutionMode mode = VORIWflCMMSequenceFlow::ExecutionAlways;
    flow->GetExecutionMode(mode);
    std::string label;
    if (mode != VORIWflCMMSequenceFlow::ExecutionAlways)
    {
      DUNUnicodeString modeText;
      EnumToString(mode, modeText);
      label = modeText.str();
    }
    VORIWflCMMExpression_var expression;
    flow->GetExpression(expression);
    DUNUnicodeString condition;
    if (expression) expression->GetExpression(condition);
    // Mode text M with condition x > 1 gives "M: x > 1"; either one alone appears without the
    // colon.
    if (!condition.IsEmpty()) label += (label.empty() ? "" : ": ") + condition.str();
    if (!label.empty()) attributes.push_back("label=" + DotString(label));
    const Node& tail = a->second;
    const Node& head = b->second;
    // Graphviz cuts an edge at a cluster border only if the other end lies outside. A flow from
    // step 1 to its own child 2 therefore gets no ltail and starts at the hidden point.
    if (tail.cluster && !Inside(head.number, tail.number))
      attributes.push_back("ltail=\"cluster_n" + std::to_string(tail.number) + "\"");
    if (head.cluster && !Inside(tail.number, head.number))
      attributes.push_back("lhead=\"cluster_n" + std::to_string(head.number) + "\"");
    text += indent + "n" + std::to_string(tail.number) + " -> n" + std::to_string(head.number);
    // The first attribute opens the bracket, later ones follow a comma, and a flow without
    // attributes gets no bracket at all.
    for (size_t i = 0; i < attributes.size(); ++i) text += (i == 0 ? " [" : ", ") + attributes[i];
    text += attributes.empty() ? ";\n" : "];\n";
  }

  std::unordered_map<const DUNBaseUnknown*, Node> _nodes;
  std::vector<int> _parents{0};
};
}  // namespace

VORWflCMMDotCommand::VORWflCMMDotCommand(CLI::App& program)
  : VORWflCMMModelCommand(program, "dot", "Draw a model as a Graphviz graph")
{
  _command->footer("Process steps are clusters; render with, for example, dot -Tsvg.");
}

int VORWflCMMDotCommand::Use(const VORWflCMMModelFile& model, std::FILE* out, std::ostream& err) const
{
  return VORWflCMMWriteOut(out, Drawing(model).text, err);
}
