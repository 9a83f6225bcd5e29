/*
 * Collects problems met while reading XML, each with the path of its element, a code and a reason.
 * Reports form a per-thread stack: constructing one makes it the target of the static functions,
 * and destroying it brings back the outer one. Without a report those calls do nothing, so readers
 * can call them freely.
 */
#include "VORWflCMMReadReport.h"

#include <string>
#include <vector>

namespace
{
thread_local VORWflCMMReadReport* t_innermost = nullptr;
constexpr int kElementNode = 1;

bool IsElement(DUNIDOMNode* node)
{
  int type = 0;
  return node && node->GetNodeType(type) >= 0 && type == kElementNode;
}

DUNUnicodeString NameOf(DUNIDOMNode* node)
{
  DUNUnicodeString name;
  node->GetNodeName(name);
  return name;
}

// "[k]" when the element has same-tag siblings, else empty.
std::string SiblingIndex(DUNIDOMNode* node, DUNIDOMNode* parent, const DUNUnicodeString& name)
{
  int position = 0;
  int count = 0;
  DUNIDOMNode_var child;
  parent->GetFirstChild(child);
  while (child)
  {
    if (IsElement(child) && NameOf(child) == name)
    {
      ++count;
      boolean same = 0;
      if (child->IsSameNode(node, same) >= 0 && same) position = count;
    }
    DUNIDOMNode_var next;
    child->GetNextSibling(next);
    child = next;
  }
  if (count < 2 || position == 0) return std::string();
  std::string index = "[";
  index += std::to_string(position);
  index += ']';
  return index;
}
}  // namespace

// Reports must be destroyed in reverse order of construction, on the same thread, or t_innermost
// would point at the wrong one.
VORWflCMMReadReport::VORWflCMMReadReport() : _outer(t_innermost) { t_innermost = this; }

VORWflCMMReadReport::~VORWflCMMReadReport() { t_innermost = _outer; }

// Entries with a success code such as S_FALSE are only notes and do not count.
bool VORWflCMMReadReport::HasErrors() const
{
  for (const Entry& entry : _entries)
    if (FAILED(entry.code)) return true;
  return false;
}

bool VORWflCMMReadReport::Active() { return t_innermost != nullptr; }

void VORWflCMMReadReport::Add(DUNIDOMNode* element, HRESULT code, const char* reason)
{
  VORWflCMMReadReport* report = t_innermost;
  if (!report) return;
  try
  {
    report->_entries.push_back(Entry{GetElementPath(element), code, DUNUnicodeString(reason ? reason : "")});
  }
  catch (...)
  {
    // A report that cannot grow loses the entry, not the read.
  }
}

void VORWflCMMReadReport::AddLocated(const DUNUnicodeString& location, HRESULT code, const char* reason)
{
  VORWflCMMReadReport* report = t_innermost;
  if (!report) return;
  try
  {
    report->_entries.push_back(Entry{location, code, DUNUnicodeString(reason ? reason : "")});
  }
  catch (...)
  {
  }
}

size_t VORWflCMMReadReport::Mark() { return t_innermost ? t_innermost->_entries.size() : 0; }

// The mark must come from the report that is still innermost.
void VORWflCMMReadReport::AddIfNoneSince(size_t mark, DUNIDOMNode* element, HRESULT code)
{
  if (t_innermost && t_innermost->_entries.size() == mark) Add(element, code, "could not be read");
}

// Walks up to the first non-element, then joins the steps from the root down, as in "/a/b[2]" for
// the second of two b children. A null or non-element node gives "/".
DUNUnicodeString VORWflCMMReadReport::GetElementPath(DUNIDOMNode* element)
{
  std::vector<std::string> steps;
  DUNIDOMNode_var node = element;
  while (IsElement(node))
  {
    const DUNUnicodeString name = NameOf(node);
    DUNIDOMNode_var parent;
    node->GetParentNode(parent);
    std::string step = name.str();
    if (parent) step += SiblingIndex(node, parent, name);
    steps.push_back(std::move(step));
    node = parent;
  }
  std::string path;
  for (auto it = steps.rbegin(); it != steps.rend(); ++it)
  {
    path += '/';
    path += *it;
  }
  if (path.empty()) path.push_back('/');
  return DUNUnicodeString(std::move(path));
}
