/*
 * Builds a synthetic workflow document in two passes and parses the options that shape it. Tree
 * first lays out the items depth first in one flat vector, linked by index, and settles which
 * leaves become gateways. Writer then walks the finished tree and appends XML to a single string,
 * drawing property values from a seeded sequence as it goes. The seed has no effect on the shape,
 * but the values depend on the order in which steps are written. Tree keeps a reference to the
 * options and Writer one to the tree, so each must outlive its user.
 */
#include "VORBenchModelGenerator.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace
{
enum class Kind { Process, Function, Gateway };

struct Node
{
  Kind kind;
  long number;
  // Indexes into Tree::nodes rather than pointers, because that vector reallocates while the tree
  // grows.
  std::vector<long> children;
};

class Tree
{
public:
  // Make uses up at least one item per call, so the loop ends. Fanout does not limit the top
  // level, and zero or negative items leave it empty.
  explicit Tree(const VORBenchModelOptions& o) : _o(o), _remaining(o.items > 0 ? o.items : 0)
  {
    _fanout = o.fanout > 0 ? o.fanout : AutoFanout();
    while (_remaining > 0) top.push_back(Make(1));
  }

  std::vector<Node> nodes;
  std::vector<long> top;

private:
  // The smallest fanout >= 2 whose full tree of that depth holds every item.
  int AutoFanout() const
  {
    // A full tree has nesting + 1 factors of f: 1000 items at nesting 2 need f * f * f >= 1000,
    // which gives 10. The inner loop stops once the capacity suffices, so deep nesting does not
    // inflate it further.
    for (int f = 2;; ++f)
    {
      double capacity = 1;
      for (int level = 0; level <= _o.nesting && capacity < static_cast<double>(_o.items); ++level) capacity *= f;
      if (capacity >= static_cast<double>(_o.items)) return f;
    }
  }

  // Picks a leaf whenever the running share _leaves * g / n reaches a new whole number. Flat, with
  // 10 items and 3 gateways, the shares step up at leaves 4, 7 and 10. Call it exactly once per
  // leaf, since it advances the count.
  bool NextLeafIsGateway()
  {
    ++_leaves;
    const long n = _o.items;
    const long g = _o.gateways < 0 ? 0 : (_o.gateways > n ? n : _o.gateways);
    return n > 0 && (_leaves * g) / n > ((_leaves - 1) * g) / n;
  }

  // Takes its own item before its children, so numbers follow document order. With 8 items,
  // nesting 2 and fanout 2, process 1 holds processes 2 (steps 3, 4) and 5 (steps 6, 7), and item
  // 8 becomes a second top process without children.
  long Make(int level)
  {
    --_remaining;
    const long index = static_cast<long>(nodes.size());
    Kind kind = Kind::Process;
    if (level > _o.nesting) kind = NextLeafIsGateway() ? Kind::Gateway : Kind::Function;
    nodes.push_back(Node{kind, index + 1, {}});
    if (kind == Kind::Process)
      for (int k = 0; k < _fanout && _remaining > 0; ++k)
      {
        // Kept in a local because the recursion can reallocate nodes; nodes[index] must be looked
        // up only after it returns.
        const long child = Make(level + 1);
        nodes[index].children.push_back(child);
      }
    return index;
  }

  const VORBenchModelOptions& _o;
  long _remaining;
  long _leaves = 0;
  int _fanout = 2;
};

class Writer
{
public:
  Writer(const Tree& tree, std::uint32_t seed) : _tree(tree), _state(seed * 2654435761u + 1u) {}

  std::string Run()
  {
    _out.reserve(_tree.nodes.size() * 420 + 512);
    _out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    _out += "<wfcmm:Process xmlns:wfcmm=\"http://www.nortavel.com/VORWflXMLModelNoTypesUQ\" "
            "xmlns:wfext=\"http://www.nortavel.com/VORExeExtensionsNoTypesUQ\" "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n";
    Indent(1);
    _out += "<Workflow domain=\"Physical\"";
    if (!_tree.top.empty()) Attribute("firstChildID", Id(_tree.top.front()));
    Attribute("id", "Workflow0");
    Attribute("mainFlowItemID", _tree.top.empty() ? std::string() : Id(_tree.top.front()));
    Attribute("name", "Generated model");
    _out += ">\n";
    Indent(2);
    _out += "<WorkflowConfig/>\n";
    Container(_tree.top, 2);
    Indent(1);
    _out += "</Workflow>\n</wfcmm:Process>\n";
    // A member is not moved implicitly on return. The move avoids copying the whole text but gives
    // it away, so Run serves one call per Writer.
    return std::move(_out);
  }

private:
  static const char* Prefix(Kind kind)
  {
    return kind == Kind::Process ? "ProcessStep" : kind == Kind::Function ? "FunctionStep" : "Gateway";
  }
  std::string Id(long index) const
  {
    const Node& node = _tree.nodes[static_cast<size_t>(index)];
    return Prefix(node.kind) + std::to_string(node.number);
  }
  // The XML layer stops indenting deeper than this many levels.
  void Indent(int level) { _out.append(static_cast<size_t>(level < kMaxIndent ? level : kMaxIndent) * 4, ' '); }
  // Caps a line's indentation at 64 * 4 = 256 spaces, so the text does not grow with the square of
  // a very deep nesting.
  static constexpr int kMaxIndent = 64;
  // The value goes out unescaped, so it must not contain quotes, ampersands or angle brackets.
  void Attribute(const char* name, const std::string& value)
  {
    _out += ' ';
    _out += name;
    _out += "=\"";
    _out += value;
    _out += '"';
  }
  // A quarter, so that the library's "%.17g" writes it back as it is here.
  std::string NextValue()
  {
    _state = _state * 1664525u + 1013904223u;
    // Drops the low bits, which repeat soonest in a sequence of this kind. The result is 0 to
    // 39999 quarters: 4003 becomes "1000.75" and 8 becomes "2".
    const std::uint32_t quarters = (_state >> 8) % 40000u;
    static const char* const fractions[] = {"", ".25", ".5", ".75"};
    return std::to_string(quarters / 4) + fractions[quarters % 4];
  }

  void Container(const std::vector<long>& children, int level)
  {
    // Chaining n children takes n - 1 flows, so a single child gets no SequenceFlows element.
    if (children.size() > 1)
    {
      Indent(level);
      _out += "<SequenceFlows>\n";
      for (size_t i = 1; i < children.size(); ++i)
      {
        Indent(level + 1);
        _out += "<SequenceFlow executionMode=\"Always\"";
        Attribute("fromFlowItemID", Id(children[i - 1]));
        Attribute("toFlowItemID", Id(children[i]));
        _out += "/>\n";
      }
      Indent(level);
      _out += "</SequenceFlows>\n";
    }
    if (children.empty()) return;
    Indent(level);
    _out += "<Children>\n";
    for (long child : children) Item(child, level + 1);
    Indent(level);
    _out += "</Children>\n";
  }

  void Item(long index, int level)
  {
    const Node& node = _tree.nodes[static_cast<size_t>(index)];
    const std::string number = std::to_string(node.number);
    Indent(level);
    _out += "<FlowItem description=\"\"";
    if (node.kind == Kind::Process && !node.children.empty()) Attribute("firstChildID", Id(node.children.front()));
    Attribute("id", Id(index));
    Attribute("name", (node.kind == Kind::Gateway ? "Gateway " : "Step ") + number);
    switch (node.kind)
    {
      case Kind::Process:
        Attribute("xsi:type", "wfcmm:processStepType");
        // A process that ran out of items closes itself here and must return, or the shared end
        // tag below would follow it.
        if (node.children.empty())
        {
          _out += "/>\n";
          return;
        }
        _out += ">\n";
        Container(node.children, level + 1);
        break;
      case Kind::Gateway:
        Attribute("xsi:type", "wfcmm:gatewayType");
        _out += ">\n";
        Indent(level + 1);
        _out += "<GatewayConfig/>\n";
        break;
      case Kind::Function:
        Attribute("xsi:type", "wfcmm:functionStepType");
        _out += ">\n";
        StepConfig(level + 1);
        break;
    }
    Indent(level);
    _out += "</FlowItem>\n";
  }

  void StepConfig(int level)
  {
    Indent(level);
    _out += "<StepConfig extensionLoadVersion=\"\" extensionName=\"Generated\" extensionWrittenVersion=\"1.0\">\n";
    Indent(level + 1);
    _out += "<Properties>\n";
    // Each function step draws two values, Length before Load; another order would assign
    // different numbers for the same seed.
    for (const char* name : {"Length", "Load"})
    {
      Indent(level + 2);
      _out += "<Property";
      Attribute("name", name);
      Attribute("type", "Real");
      _out += ">\n";
      Indent(level + 3);
      _out += "<Value>" + NextValue() + "</Value>\n";
      Indent(level + 2);
      _out += "</Property>\n";
    }
    Indent(level + 1);
    _out += "</Properties>\n";
    Indent(level);
    _out += "</StepConfig>\n";
  }

  const Tree& _tree;
  std::uint32_t _state;
  std::string _out;
};

bool ParseNumber(const char* text, long low, long high, long& value)
{
  if (!text || !*text) return false;
  // strtoll sets errno on overflow but does not clear it on success, so an old error would reject
  // a good number. The value is stored only once all checks pass.
  errno = 0;
  char* end = nullptr;
  const long long parsed = std::strtoll(text, &end, 10);
  if (errno != 0 || *end != '\0' || parsed < low || parsed > high) return false;
  value = static_cast<long>(parsed);
  return true;
}
}  // namespace

std::string VORBenchGenerateModel(const VORBenchModelOptions& options)
{
  const Tree tree(options);
  return Writer(tree, options.seed).Run();
}

bool VORBenchParseModelOptions(int argc, const char* const* argv, VORBenchModelOptions& options,
                               std::string& output, std::string& error)
{
  for (int i = 1; i < argc; i += 2)
  {
    const std::string flag = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    long number = 0;
    // A failed parse makes its branch false and falls through the chain. The last condition lists
    // the known flags again so that "--items x" ends as a bad value, not as an unknown option.
    bool ok = true;
    if (flag == "-o")
    {
      ok = value != nullptr;
      if (ok) output = value;
    }
    else if (flag == "--items" && (ok = ParseNumber(value, 0, 100000000, number)))
      options.items = number;
    else if (flag == "--nesting" && (ok = ParseNumber(value, 0, 100000, number)))
      options.nesting = static_cast<int>(number);
    else if (flag == "--fanout" && (ok = ParseNumber(value, 0, 1000000, number)))
      options.fanout = static_cast<int>(number);
    else if (flag == "--gateways" && (ok = ParseNumber(value, 0, 100000000, number)))
      options.gateways = number;
    else if (flag == "--seed" && (ok = ParseNumber(value, 0, 4294967295L, number)))
      options.seed = static_cast<std::uint32_t>(number);
    else if (flag != "--items" && flag != "--nesting" && flag != "--fanout" && flag != "--gateways" && flag != "--seed")
    {
      error = "unknown option " + flag;
      return false;
    }
    if (!ok)
    {
      error = value ? "bad value for " + flag + ": " + value : "missing value for " + flag;
      return false;
    }
  }
  return true;
}
