#ifndef VORWflCMMChildIds_H
#define VORWflCMMChildIds_H

// The children of one container by id, first match in list order, so that
// reading N flows resolves their ends in constant time each instead of
// scanning the child list per flow.
//
// A container that reads its flows publishes its index for the time of the
// read; a flow asks for its own container's index and scans when there is
// none:
//
//   VORWflCMMChildIds ids;  ... ids.Add(id, child) ...
//   VORWflCMMChildIds::Scope scope(containerImpl, ids);
//   flow->Read(factory, element);   // VORWflCMMChildIds::For(parentImpl)

#include <string>
#include <unordered_map>

#include "DUNBaseUnknown.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMFlowItem.h"

class VORWflCMMChildIds
{
public:
  // False when the id is taken by an earlier child (which keeps it).
  bool Add(const DUNUnicodeString& id, VORIWflCMMFlowItem* child) { return _ids.emplace(id.str(), child).second; }
  // The first child with the id, or null.
  VORIWflCMMFlowItem* Find(const DUNUnicodeString& id) const
  {
    const auto found = _ids.find(id.str());
    return found == _ids.end() ? nullptr : found->second;
  }
  void Clear() { _ids.clear(); }

  class Scope
  {
  public:
    Scope(DUNBaseUnknown* container, const VORWflCMMChildIds& ids) : _container(container), _ids(&ids), _outer(Innermost())
    {
      Innermost() = this;
    }
    ~Scope() { Innermost() = _outer; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

  private:
    friend class VORWflCMMChildIds;
    DUNBaseUnknown* _container;
    const VORWflCMMChildIds* _ids;
    Scope* _outer;
  };

  // The index a read in progress on this thread published for `container`
  // (an implementation object), or null.
  static const VORWflCMMChildIds* For(const DUNBaseUnknown* container)
  {
    for (const Scope* scope = Innermost(); scope; scope = scope->_outer)
      if (scope->_container == container) return scope->_ids;
    return nullptr;
  }

private:
  static Scope*& Innermost()
  {
    static thread_local Scope* innermost = nullptr;
    return innermost;
  }

  // Children stay alive in their container while the index is used.
  std::unordered_map<std::string, VORIWflCMMFlowItem*> _ids;
};

#endif
