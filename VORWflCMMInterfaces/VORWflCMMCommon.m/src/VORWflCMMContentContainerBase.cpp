/*
 * Keeps a list of child contents and searches it by name or external ID, going down into nested
 * containers on request. FindChildren guards each level and Search walks the children, calling
 * FindChildren again on those that are containers. The levels share one state per thread: the path
 * of open containers, which stops cycles, and an overflow flag, which makes the outermost call
 * undo the whole search.
 */
#include "VORWflCMMContentContainerBase.h"

#include <algorithm>
#include <string>
#include <vector>

#include "DUNToken.h"
#include "VORWflCMMEditSequence.h"
#include "VORWflCMMNesting.h"

namespace
{
// The containers a search on this thread is inside, outermost first, and
// whether one of its levels hit the nesting limit.
struct SearchState
{
  std::vector<const DUNBaseUnknown*> path;
  bool overflow = false;
};

SearchState& State()
{
  static thread_local SearchState state;
  return state;
}

bool OnPath(const DUNBaseUnknown* container)
{
  const std::vector<const DUNBaseUnknown*>& path = State().path;
  return std::find(path.begin(), path.end(), container) != path.end();
}

// Keeps a container on the path for the lifetime of the object, so that every way out of a search
// takes it off again.
class PathEntry
{
public:
  explicit PathEntry(const DUNBaseUnknown* container) { State().path.push_back(container); }
  ~PathEntry() { State().path.pop_back(); }
  PathEntry(const PathEntry&) = delete;
  PathEntry& operator=(const PathEntry&) = delete;
};
}  // namespace

VORWflCMMContentContainerBase::~VORWflCMMContentContainerBase() = default;

HRESULT VORWflCMMContentContainerBase::GetChildren(DUNListValVORIWflCMMContent& children)
{
  return VORWflCMMOperation("VORWflCMMContentContainerBase::GetChildren", [&]() -> HRESULT {
    children = _children;
    return S_OK;
  });
}

bool VORWflCMMContentContainerBase::IsSelectableInSearch(const DUNUnicodeString& name, const DUNUnicodeString& pattern)
{
  // Tested before the empty check, so "*" also selects contents without a name.
  if (pattern == DUNUnicodeString("*")) return true;
  if (pattern.IsEmpty() || name.IsEmpty()) return false;
  DUNUnicodeString lowerName(name), lowerPattern(pattern);
  lowerName.ToLower();
  lowerPattern.ToLower();
  const std::string& text = lowerName.str();
  const std::string& wanted = lowerPattern.str();
  // A pattern matches as a prefix, without regard to case: "ab" selects "Abc".
  if (text.compare(0, wanted.size(), wanted) == 0) return true;
  if (wanted.find('*') == std::string::npos) return false;

  // The tokeniser yields no empty pieces, so "*a" and "a**b" still match.
  const bool anchored = wanted.front() != '*';
  // Each piece must occur after the end of the previous one, and text left over at the end is
  // accepted. For "a*c" and "abcd", "a" is found at 0 and leaves "bcd", then "c" is found at 1 and
  // leaves "d", a match. "b*d" fails on the same name, since "b" must stand at 0. A pattern such
  // as "**" has no pieces and matches nothing.
  std::string rest = text;
  bool matched = false;
  bool first = true;
  DUNToken pieces(lowerPattern, "*");
  for (DUNUnicodeString piece = pieces.NextToken(); !piece.IsEmpty(); piece = pieces.NextToken())
  {
    const size_t at = rest.find(piece.str());
    if (at == std::string::npos) return false;
    if (first && anchored && at != 0) return false;
    rest.erase(0, at + piece.str().size());
    matched = true;
    first = false;
  }
  return matched;
}

void VORWflCMMContentContainerBase::Search(const DUNUnicodeString& pattern, DUNListValVORIWflCMMContent& found,
                                           boolean recursive)
{
  for (const VORIWflCMMContent_var& child : _children)
  {
    if (!child) continue;
    DUNUnicodeString name;
    child->GetName(name);
    if (IsSelectableInSearch(name, pattern))
    {
      found.Append(child);
    }
    else
    {
      // The external ID is tried just when the name did not match, so one child is not added twice
      // here. The call's result is ignored because an empty ID already means there is nothing to
      // compare.
      DUNUnicodeString externalId;
      child->GetAttributeValue("PLM_ExternalID", externalId);
      if (!externalId.IsEmpty() && IsSelectableInSearch(externalId, pattern)) found.Append(child);
    }
    if (recursive != 1) continue;
    VORIWflCMMContentContainer_var inner = child;
    // A container already open further up would lead back into itself. One that is reachable by
    // two separate routes is still searched on each.
    if (!inner || OnPath(inner->GetImpl(0))) continue;
    // The result is not used, because E_FAIL also means that nothing was found. A level that ran
    // too deep shows in the overflow flag instead.
    inner->FindChildren(pattern, found, 1);
    if (State().overflow) return;
  }
}

HRESULT VORWflCMMContentContainerBase::FindChildren(const DUNUnicodeString& pattern,
                                                    DUNListValVORIWflCMMContent& found, boolean recursive)
{
  return VORWflCMMOperation("VORWflCMMContentContainerBase::FindChildren", [&]() -> HRESULT {
    SearchState& state = State();
    const DUNBaseUnknown* self = GetImpl(0);
    if (OnPath(self)) return E_FAIL;
    const bool outermost = state.path.empty();
    VORWflCMMNestingLevel level;
    if (!level.Entered())
    {
      // The flag is for the levels above. The outermost call has none, so its own E_FAIL is
      // enough.
      if (!outermost) state.overflow = true;
      return E_FAIL;
    }
    if (!outermost)
    {
      PathEntry entry(self);
      Search(pattern, found, recursive);
      return found.IsEmpty() ? E_FAIL : S_OK;
    }

    // Copied so that a search cut short by the nesting limit can give back the caller's list
    // without partial matches.
    const DUNListValVORIWflCMMContent onEntry = found;
    state.overflow = false;
    {
      PathEntry entry(self);
      Search(pattern, found, recursive);
    }
    if (state.overflow)
    {
      state.overflow = false;
      found = onEntry;
      return E_FAIL;
    }
    // The test covers the whole list, including entries the caller had in it before the call.
    return found.IsEmpty() ? E_FAIL : S_OK;
  });
}
