/*
 * Implements what the activities of a workflow share: holding parameters, flows, configurations,
 * implementations, content references and attributes, searching them, and writing and reading them
 * as XML. State sits in a private Data record, in which Slots keep members in order and Keys find
 * parameters by name or id. Member changes run through VORWflCMMEdit, whose body alters Data and
 * records the before and after states for the event; attributes instead check the process lock and
 * mark the activity modified. Persistence code asks the object for its own container interface,
 * and some read methods only return what they read, leaving the caller to attach it.
 */
#include "VORWflCMMActivityBase.h"

#include "VORWflCMMDataFlow.h"
#include "VORWflCMMMemberList.h"
#include "VORWflCMMWorkflow.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "DUNIdentitySet.h"
#include "VORIWflCMMActivity.h"
#include "VORIWflCMMObject.h"
#include "VORIWflCMMPLMObjectValue.h"
#include "VORIWflCMMParser.h"
#include "VORIWflCMMScalarVariable.h"
#include "VORIWflCMMViewData.h"
#include "VORIWflCMMViewObject.h"
#include "VORWflCMMActivityChangeEvent.h"
#include "VORWflCMMEditSequence.h"
#include "VORWflCMMEnumConversions.h"
#include "VORWflCMMFlowItemContainerChangeEvent.h"
#include "VORWflCMMXMLDefs.h"
#include "VORWflCMMXMLUtils.h"

namespace
{
using Event = VORWflCMMActivityChangeEvent;
using State = Event::State;
using States = VORWflCMMEditStates<State>;
using ContainerEvent = VORWflCMMFlowItemContainerChangeEvent;
using ContainerState = ContainerEvent::State;
using ContainerStates = VORWflCMMEditStates<ContainerState>;
using D = VORWflCMMXMLDefs;

// One object can be reached through several interface pointers, so pointers are compared only
// after GetImpl(0) has led them to the same implementation. Null stays null. The result is used
// for comparing and as a map key.
const DUNBaseUnknown* Identity(DUNBaseUnknown* object) { return object ? object->GetImpl(0) : nullptr; }

// Members in list order with holes where members left: removal neither scans
// nor shifts, and holes are compacted once they outnumber the members. The
// tables are made with the first member: most activities hold no flows, and
// creating and releasing many activities then touches little memory.
template <class Var, class Extra>
class Slots
{
public:
  using List = DUNListVal<Var>;
  // An entry whose object is null is a hole. Code that walks the entries has to test the object
  // before using the extra, which is reset together with it.
  struct Entry
  {
    Var object;
    Extra extra;
  };

  // A null object answers false, and so does a container whose tables were not made yet; the Drop
  // methods count on this to ignore an empty handle.
  bool Holds(DUNBaseUnknown* object) const { return object && _t && _t->at.count(Identity(object)) != 0; }
  int Size() const { return _t ? static_cast<int>(_t->live) : 0; }
  // The position counts from 0 and includes holes. It stays valid while other members are added or
  // removed, but not past a CompactIfSparse that returned true or a Replace, so callers look it up
  // afresh instead of storing it.
  std::optional<size_t> Position(DUNBaseUnknown* object) const
  {
    if (!_t) return std::nullopt;
    const auto found = _t->at.find(Identity(object));
    if (found == _t->at.end()) return std::nullopt;
    return found->second;
  }
  // Needs existing tables and a position obtained from Append, Position or Keys; nothing is
  // checked here.
  Entry& At(size_t position) { return _t->entries[position]; }
  // Holes are part of the result. Without tables a shared empty vector is returned, so a loop over
  // it needs no special case.
  const std::vector<Entry>& Entries() const
  {
    static const std::vector<Entry> none;
    return _t ? _t->entries : none;
  }

  // The caller has made sure that the object is neither null nor held already. The new position is
  // the end of the vector, holes included: with four entries of which one is a hole, the member
  // gets position 4 and the live count goes from 3 to 4.
  size_t Append(const Var& object, Extra extra = Extra())
  {
    Tables& t = Made();
    const size_t position = t.entries.size();
    t.entries.push_back(Entry{object, std::move(extra)});
    t.at.emplace(Identity(object.get()), position);
    ++t.live;
    // A list that was already built grows along, so repeated additions do not force a rebuild. If
    // there is none, AsList builds it when asked.
    if (t.list) t.list->Append(object);
    return position;
  }
  // Leaves a hole, so the positions of all other members, and whatever is filed under them, stay
  // right. The position must belong to a live member.
  void Remove(size_t position)
  {
    Tables& t = *_t;
    // The identity is taken from the object itself, so the map entry has to go before the slot is
    // cleared.
    t.at.erase(Identity(t.entries[position].object.get()));
    t.entries[position] = Entry();
    ++t.holes;
    --t.live;
    // The list is dropped instead of edited: a run of removals then costs one rebuild at the next
    // AsList, not one shift for each removal.
    t.list.reset();
  }
  // True when positions changed.
  bool CompactIfSparse()
  {
    // Both limits must be met. With 100 members, the 64th removal leaves 36 live and compacts;
    // with 200, 64 holes against 136 live are not enough, and it happens at the 100th removal,
    // when 100 holes meet 100 members. Small containers thus never compact.
    if (!_t || _t->holes < 64 || _t->holes < _t->live) return false;
    Tables& t = *_t;
    std::vector<Entry> kept;
    kept.reserve(t.live);
    t.at.clear();
    for (Entry& entry : t.entries)
    {
      if (!entry.object) continue;
      // The size before the push is the new position, and the identity is read before the entry is
      // moved away. For A, hole, C this keeps A at 0 and brings C from 2 to 1.
      t.at.emplace(Identity(entry.object.get()), kept.size());
      kept.push_back(std::move(entry));
    }
    t.entries.swap(kept);
    // The live count and the order of members have not changed, only positions. Whoever files
    // positions elsewhere, as Data does for parameters, must rebuild that index when true is
    // returned.
    t.holes = 0;
    return true;
  }
  // Takes over a whole list, numbering its members from 0 without holes. Nulls and repeats are for
  // the caller to refuse beforehand, since a null would be counted as live yet look like a hole.
  // The argument must not be the reference AsList returned from this same object, because that
  // list is discarded before the argument is read.
  void Replace(const List& list)
  {
    if (list.IsEmpty())
    {
      // An empty list releases the tables, which puts the container back in the state it had
      // before its first member.
      _t.reset();
      return;
    }
    Tables& t = Made();
    t.entries.clear();
    t.at.clear();
    t.holes = 0;
    t.live = 0;
    // With no list present, Append fills only the entries and the map; the given list is then
    // stored as a whole after the loop.
    t.list.reset();
    for (const Var& object : list) Append(object);
    t.list = list;
  }
  // Builds the list on demand and keeps it, so this const method may still write to the tables.
  // The reference is good until the next Remove or Replace; a caller that changes members while
  // using the old list needs a copy.
  const List& AsList() const
  {
    static const List none;
    if (!_t) return none;
    Tables& t = *_t;
    if (!t.list)
    {
      List list(static_cast<int>(t.live));
      for (const Entry& entry : t.entries)
        if (entry.object) list.Append(entry.object);
      t.list = list;
    }
    return *t.list;
  }

private:
  // Between calls, the number of entries equals live plus holes, and the map has one key for each
  // live member. The list is either absent or holds exactly the live members in order.
  struct Tables
  {
    std::vector<Entry> entries;
    std::unordered_map<const DUNBaseUnknown*, size_t> at;
    size_t live = 0;
    size_t holes = 0;
    std::optional<List> list;
  };
  Tables& Made()
  {
    if (!_t) _t = std::make_unique<Tables>();
    return *_t;
  }
  std::unique_ptr<Tables> _t;
};

// Flows carry nothing besides themselves and no other index stores their positions, which is why
// their compaction needs no follow-up.
struct NoExtra
{
};

// Where a parameter is filed, so that its entries are found by identity.
struct Filing
{
  // These are the keys as they were filed. They are kept apart from the parameter because its own
  // name or id may already have changed when it has to be unfiled.
  std::string name;
  std::string id;
  std::string lower;
};

// Key to the positions filed under it, ascending (first match first); the
// table is made with the first key. The first position sits in the entry
// itself: keys are nearly always unique, and a look-up then reads no list.
class Keys
{
public:
  // Keeps the lowest position in `first` and the others sorted behind it. Filing 5, 2, 9 and 7
  // under one key gives first 5; then first 2 with 5 behind; then 5, 9 behind; and the binary
  // search finally places 7 between them.
  void File(const std::string& key, size_t position)
  {
    if (!_map) _map = std::make_unique<Map>();
    // An existing key is left untouched by try_emplace, and `found` then refers to the positions
    // already there, which the rest of the method extends.
    const auto [found, added] = _map->try_emplace(key, Positions{position, {}});
    if (added) return;
    Positions& at = found->second;
    if (position < at.first)
    {
      at.more.insert(at.more.begin(), at.first);
      at.first = position;
    }
    else if (at.more.empty() || at.more.back() < position)
    {
      at.more.push_back(position);
    }
    else
    {
      at.more.insert(std::lower_bound(at.more.begin(), at.more.end(), position), position);
    }
  }
  // An unknown key or position is ignored. AddParameter relies on that when it takes back a filing
  // that may have got only halfway.
  void Unfile(const std::string& key, size_t position)
  {
    if (!_map) return;
    const auto found = _map->find(key);
    if (found == _map->end()) return;
    Positions& at = found->second;
    if (at.first == position)
    {
      if (at.more.empty())
      {
        // The key leaves with its last position, so Has never answers true for a key under which
        // nothing is filed.
        _map->erase(found);
        return;
      }
      // The next lowest position moves up: removing 2 from first 2 with 5, 7, 9 behind leaves
      // first 5 with 7, 9 behind.
      at.first = at.more.front();
      at.more.erase(at.more.begin());
      return;
    }
    at.more.erase(std::remove(at.more.begin(), at.more.end(), position), at.more.end());
  }
  std::optional<size_t> First(const std::string& key) const
  {
    if (!_map) return std::nullopt;
    const auto found = _map->find(key);
    if (found == _map->end()) return std::nullopt;
    return found->second.first;
  }
  bool Has(const std::string& key) const { return _map && _map->count(key) != 0; }
  void Clear() { _map.reset(); }

private:
  struct Positions
  {
    size_t first;
    std::vector<size_t> more;  // ascending, all after `first`
  };
  using Map = std::unordered_map<std::string, Positions>;
  std::unique_ptr<Map> _map;
};

// Works on a copy because ToLower changes the string in place. Filing and look-up both go through
// this function, so that their keys agree.
std::string Lower(const DUNUnicodeString& text)
{
  DUNUnicodeString lower = text;
  lower.ToLower();
  return lower.str();
}

// The id of a data flow end's parameter; empty without one.
DUNUnicodeString EndParameterId(VORIWflCMMDataFlow* flow, bool from)
{
  // A getter that fails is treated like an end without a parameter, so a search passes over that
  // flow instead of stopping with an error.
  VORIWflCMMParameter_var parameter;
  if (from ? flow->GetFromParameter(parameter) < 0 : flow->GetToParameter(parameter) < 0) return {};
  DUNUnicodeString id;
  if (parameter) parameter->GetId(id);
  return id;
}

// Answers null for an end that has no item or cannot be read. The local handle is gone on return,
// so the pointer is only for comparing with another identity.
const DUNBaseUnknown* EndItem(VORIWflCMMDataFlow* flow, bool from)
{
  VORIWflCMMFlowItem_var item;
  if (from ? flow->GetFromFlowItem(item) < 0 : flow->GetToFlowItem(item) < 0) return nullptr;
  return Identity(item.get());
}

template <class List>
bool HasNull(const List& list)
{
  for (const auto& entry : list)
    if (!entry) return true;
  return false;
}

// Repeats are found by identity, so the same object counts as twice even when it is listed through
// different interfaces. Insert answering false means that the identity was seen before. The flow
// setters need this because the map in Slots holds an object once.
template <class List>
bool HasNullOrTwice(const List& list)
{
  DUNIdentitySet seen;
  for (const auto& entry : list)
    if (!entry || !seen.Insert(Identity(entry.get()))) return true;
  return false;
}

// The lists count from 1, which leaves 0 free for "not found". The result fits RemovePosition
// directly. It is a linear scan, used for implementations and content references, which are held
// as plain lists.
template <class List>
int PositionByIdentity(const List& list, DUNBaseUnknown* object)
{
  const DUNBaseUnknown* target = Identity(object);
  for (int i = 1; i <= list.Size(); ++i)
    if (Identity(list[i].get()) == target) return i;
  return 0;
}

// Creates `tag`, appends it to `parent`; E_FAIL for a creation without element.
HRESULT AppendElement(DUNIDOMDocument* document, DUNIDOMElement* parent, const DUNUnicodeString& tag,
                      DUNIDOMElement_var& element)
{
  // The element is part of the document as soon as this succeeds, before its content is written; a
  // later failure in the caller therefore leaves it there. CreateElement below does not attach,
  // for callers that want to fill the element first.
  HRESULT hr = document->CreateElement(tag, element);
  if (FAILED(hr)) return hr;
  if (!element) return E_FAIL;
  return parent->AppendChild(element);
}

HRESULT CreateElement(DUNIDOMDocument* document, const DUNUnicodeString& tag, DUNIDOMElement_var& element)
{
  const HRESULT hr = document->CreateElement(tag, element);
  if (FAILED(hr)) return hr;
  return element ? S_OK : E_FAIL;
}

// The direct child elements of that tag; non-elements are left out.
HRESULT ChildElements(const DUNIDOMElement_var& element, const DUNUnicodeString& tag,
                      std::vector<DUNIDOMElement_var>& elements)
{
  // Matches are added behind whatever the vector already holds. A node that is no element yields a
  // null handle in the conversion and is passed over without an error.
  DUNListValDUNBaseUnknown_var nodes;
  const HRESULT hr = VORWflCMMXMLUtils::GetChildNodesByTagName(DUNIDOMNode_var(element), tag, nodes);
  if (FAILED(hr)) return hr;
  for (const DUNBaseUnknown_var& node : nodes)
    if (DUNIDOMElement_var child = node) elements.push_back(child);
  return S_OK;
}
}  // namespace

// All state of the activity. The const methods reach it through a pointer, so they can still fill
// caches here, such as the flow index, the member lists and the lower-case keys.
struct VORWflCMMActivityBase::Data
{
  VORWflCMMParentLink firstChild;
  // Sequence flows held, and the children of a composite; made on first use.
  std::unique_ptr<VORWflCMMFlowIndex> index;
  Slots<VORIWflCMMSequenceFlow_var, NoExtra> sequenceFlows;
  Slots<VORIWflCMMParameter_var, Filing> parameters;
  Slots<VORIWflCMMDataFlow_var, NoExtra> dataFlows;
  VORIWflCMMPropertySet_var activityConfig;
  VORIWflCMMPropertySet_var executionConfig;
  VORWflCMMParentLink activeImplementation;
  // Implementations and content references are plain lists without holes or map; their look-ups go
  // through PositionByIdentity.
  DUNListValVORIWflCMMWorkflow implementations;
  DUNListValVORIWflCMMContentReference contentReferences;
  // Keys and values are parallel lists: the value of the key at position n is at position n. Each
  // change has to touch both, and the attribute methods refuse to work when the sizes differ.
  DUNListValDUNUnicodeString keys;
  DUNListValDUNUnicodeString values;
  Keys byName;
  Keys byId;
  Keys byLowerName;  // built on the first look-up ignoring case
  bool lowerBuilt = false;

  // Reads the keys from the entry, so the entry and its Filing must be in place first. The
  // lower-case index is only served once it exists; before that, BuildLower will pick the entry
  // up.
  void File(size_t position)
  {
    const Filing& f = parameters.At(position).extra;
    byName.File(f.name, position);
    byId.File(f.id, position);
    if (lowerBuilt) byLowerName.File(f.lower, position);
  }
  // Counterpart of File. It has to run while the entry still holds the keys it was filed under:
  // before the Filing is changed and before the slot is cleared.
  void Unfile(size_t position)
  {
    const Filing& f = parameters.At(position).extra;
    byName.Unfile(f.name, position);
    byId.Unfile(f.id, position);
    if (lowerBuilt) byLowerName.Unfile(f.lower, position);
  }
  // Needed after a compaction, which renumbers the entries. The lower-case index is filled again
  // only if it had been built, since File looks at the same flag.
  void Refile()
  {
    byName.Clear();
    byId.Clear();
    byLowerName.Clear();
    const auto& entries = parameters.Entries();
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i].object) File(i);
  }
  // Entries are filed in rising position, so of several names that differ only in case the first
  // in the list is the one found. The flag is set at the end, and from then on File and Unfile
  // keep the index up to date.
  void BuildLower()
  {
    if (lowerBuilt) return;
    const auto& entries = parameters.Entries();
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i].object) byLowerName.File(entries[i].extra.lower, i);
    lowerBuilt = true;
  }
  // Makes the index on the first request, even if that request is only a search.
  VORWflCMMFlowIndex& Index()
  {
    if (!index) index = std::make_unique<VORWflCMMFlowIndex>();
    return *index;
  }
  // Turns "not found" into a null handle, so the Find methods can derive their result from the
  // handle alone.
  VORIWflCMMParameter_var ParameterAt(std::optional<size_t> position)
  {
    return position ? parameters.At(*position).object : VORIWflCMMParameter_var();
  }
};

VORWflCMMActivityBase::VORWflCMMActivityBase() : _d(std::make_unique<Data>())
{
  VORWflCMMTraceCall("VORWflCMMActivityBase::VORWflCMMActivityBase");
}

// Stays in this source file because Data is complete only here, and the unique_ptr needs the
// complete type to delete it.
VORWflCMMActivityBase::~VORWflCMMActivityBase()
{
  VORWflCMMTraceCall("VORWflCMMActivityBase::~VORWflCMMActivityBase");
}

int VORWflCMMActivityBase::RegisteredFlowItemCount(VORIWflCMMWorkflow* workflow)
{
  return VORWflCMMWorkflow::RegisteredCount(workflow);
}

void VORWflCMMActivityBase::UnregisterFlowItemsSince(VORIWflCMMWorkflow* workflow, int count)
{
  VORWflCMMWorkflow::UnregisterSince(workflow, count);
}

// An activity without children of its own answers the shared empty list; being static, it outlives
// the call and the reference stays valid.
const DUNListValVORIWflCMMFlowItem& VORWflCMMActivityBase::GetIndexedChildren() const
{
  static const DUNListValVORIWflCMMFlowItem none;
  return none;
}

VORWflCMMFlowIndex& VORWflCMMActivityBase::GetFlowIndex() { return _d->Index(); }

// ---- parameters ---------------------------------------------------------------------------

int VORWflCMMActivityBase::GetNumberOfParameters() const { return _d->parameters.Size(); }

// The first call after a removal pays for rebuilding the list; further calls reuse it.
HRESULT VORWflCMMActivityBase::GetParameters(DUNListValVORIWflCMMParameter& parameters) const
{
  return VORWflCMMOperation("VORWflCMMActivityBase::GetParameters",
                            [&]() { return VORWflCMMCopyOut(parameters, _d->parameters.AsList()); });
}

// Names and ids are unique within one activity, with names compared by case. A clash gives E_FAIL
// and changes nothing. Adding a parameter that is already held clashes with its own keys and fails
// too, whereas the flow methods answer S_OK for a flow they already hold.
HRESULT VORWflCMMActivityBase::AddParameter(VORIWflCMMParameter_var& parameter)
{
  return VORWflCMMEdit<Event>(
      "VORWflCMMActivityBase::AddParameter", this, Event::KindParameterAdded, VORWflCMMLock::Check,
      [&]() -> std::optional<HRESULT> {
        if (!parameter) return E_INVALIDARG;
        return VORWflCMMGoOn;
      },
      [&](States& s) -> HRESULT {
        DUNUnicodeString name, id;
        if (parameter->GetName(name) < 0 || parameter->GetId(id) < 0) return E_FAIL;
        // Both tested before either is filed.
        if (_d->byName.Has(name.str()) || _d->byId.Has(id.str())) return E_FAIL;
        // The lists are copied into the event states only when somebody listens. The first copy
        // must be taken before Append, which also extends the cached list.
        if (s.Listening()) s.Before()->parameters = _d->parameters.AsList();
        // The entry goes in first, since File reads its keys from there.
        const size_t position = _d->parameters.Append(parameter, Filing{name.str(), id.str(), Lower(name)});
        try
        {
          _d->File(position);
        }
        catch (...)
        {
          // Filing can run out of memory after the name but before the id. Unfile ignores what was
          // not filed, and the slot is emptied, so no parameter remains that a search by name
          // would miss. The exception then travels on.
          _d->Unfile(position);
          _d->parameters.Remove(position);
          throw;
        }
        // The parent is set only after the parameter is stored and filed, so a failure up to here
        // leaves the parameter without this activity as owner.
        DUNBaseUnknown_var self = GetImpl(0);
        parameter->SetParent(self);
        if (s.Listening()) s.After()->parameters = _d->parameters.AsList();
        s.SetMember(parameter.get());
        return S_OK;
      });
}

// Works in two stages: the edit takes the parameter out, and afterwards the data flows attached to
// it are detached. A parameter that is not held gives S_FALSE without a change.
HRESULT VORWflCMMActivityBase::RemoveParameter(VORIWflCMMParameter_var& parameter)
{
  // Both are filled inside the edit and needed after it: the id to find the data flows, the flag
  // to tell a real removal from a refusal or an S_FALSE.
  DUNUnicodeString id;
  bool removed = false;
  const HRESULT hr = VORWflCMMEdit<Event>(
      "VORWflCMMActivityBase::RemoveParameter", this, Event::KindParameterRemoved, VORWflCMMLock::Check,
      [&]() -> std::optional<HRESULT> {
        if (!parameter) return E_INVALIDARG;
        if (!_d->parameters.Holds(parameter)) return S_FALSE;
        return VORWflCMMGoOn;
      },
      [&](States& s) -> HRESULT {
        const size_t position = *_d->parameters.Position(parameter);
        DUNUnicodeString name;
        if (parameter->GetName(name) < 0 || parameter->GetId(id) < 0) return E_FAIL;
        // Refuses when the current name or id is filed for a different parameter. A key that is
        // filed nowhere is accepted, because Unfile works from the stored keys and not from what
        // the parameter says now.
        const auto byName = _d->byName.First(name.str());
        const auto byId = _d->byId.First(id.str());
        if ((byName && *byName != position) || (byId && *byId != position)) return E_FAIL;

        // A product-data value tells the derived activity which record goes.
        VORIWflCMMVariable_var variable;
        parameter->GetVariable(variable);
        if (VORIWflCMMScalarVariable_var scalar = variable)
        {
          VORIWflCMMValue_var value;
          scalar->GetValue(value);
          if (VORIWflCMMPLMObjectValue_var plm = value)
          {
            DUNUnicodeString identifier;
            plm->GetIdentifier(identifier);
            // The result is dropped on purpose: the version in this class answers E_NOTIMPL, and
            // that must not keep the parameter from being removed.
            if (!identifier.IsEmpty()) (void)RemoveSimulationData(identifier);
          }
        }

        if (s.Listening()) s.Before()->parameters = _d->parameters.AsList();
        // Unfile has to come before Remove, which clears the slot together with the keys that
        // Unfile reads.
        _d->Unfile(position);
        _d->parameters.Remove(position);
        // After a compaction the filed positions point to the wrong entries, so the indexes are
        // rebuilt at once, before anything looks up a parameter.
        if (_d->parameters.CompactIfSparse()) _d->Refile();
        // Releases the table of an emptied index. The flag may stay set, because an empty index is
        // the right one for an empty list.
        if (_d->lowerBuilt && _d->parameters.Size() == 0) _d->byLowerName.Clear();
        DUNBaseUnknown_var none;
        parameter->SetParent(none);
        if (s.Listening()) s.After()->parameters = _d->parameters.AsList();
        s.SetMember(parameter.get());
        removed = true;
        return S_OK;
      });
  // Beyond this point the parameter is gone. The flows are then cleaned up even if the edit's own
  // result is a failure, and nothing that happens during the clean-up changes the result returned.
  if (!removed) return hr;
  DUNGuarded([&]() -> HRESULT {
    DUNListValVORIWflCMMDataFlow flows;
    // The search reads the ends of the flows, not the parameter list, so it still finds them now
    // that the parameter has left. It returns a separate list, which removing flows from their
    // containers does not disturb.
    if (FindDataFlows(id, flows) < 0) return S_OK;
    for (const VORIWflCMMDataFlow_var& flow : flows)
    {
      VORIWflCMMDataFlow_var held = flow;
      DUNBaseUnknown_var parent;
      held->GetParent(parent);
      // The flow may be held by this activity or by the one around it, so its parent is asked
      // which container has to let it go. Both ends are cleared afterwards, also the one at
      // another activity.
      if (VORIWflCMMFlowItemContainer_var container = parent) container->RemoveDataFlow(held);
      VORIWflCMMFlowItem_var noItem;
      VORIWflCMMParameter_var noParameter;
      held->SetFromFlowItem(noItem);
      held->SetFromParameter(noParameter);
      held->SetToFlowItem(noItem);
      held->SetToParameter(noParameter);
    }
    return S_OK;
  });
  return hr;
}

// Checks the whole new list before touching the old one: a null gives E_INVALIDARG, and an
// unreadable or repeated name or id gives E_FAIL, in each case with the activity unchanged.
HRESULT VORWflCMMActivityBase::SetParameters(const DUNListValVORIWflCMMParameter& parameters)
{
  return VORWflCMMEdit<Event>(
      "VORWflCMMActivityBase::SetParameters", this, Event::KindParameters, VORWflCMMLock::Check,
      [&]() -> std::optional<HRESULT> {
        if (HasNull(parameters)) return E_INVALIDARG;
        return VORWflCMMGoOn;
      },
      [&](States& s) -> HRESULT {
        std::vector<Filing> filings;
        filings.reserve(static_cast<size_t>(parameters.Size()));
        // The new indexes are built on the side while testing for repeats. Their positions count
        // from 0 without holes, just as Replace will number the entries, so they can be moved in
        // afterwards as they are.
        Keys names, ids;
        size_t position = 0;
        for (const VORIWflCMMParameter_var& parameter : parameters)
        {
          DUNUnicodeString name, id;
          if (parameter->GetName(name) < 0 || parameter->GetId(id) < 0) return E_FAIL;
          if (names.Has(name.str()) || ids.Has(id.str())) return E_FAIL;
          names.File(name.str(), position);
          ids.File(id.str(), position++);
          filings.push_back(Filing{name.str(), id.str(), Lower(name)});
        }
        // A copy, not a reference: Replace discards the cached list, and the old members are still
        // needed.
        const DUNListValVORIWflCMMParameter old = _d->parameters.AsList();
        s.Record(&State::parameters, old, parameters);
        DUNBaseUnknown_var none;
        // Old members lose their parent before the new ones receive it. A parameter found in both
        // lists therefore ends up owned by this activity.
        for (const VORIWflCMMParameter_var& parameter : old) parameter->SetParent(none);
        _d->parameters.Replace(parameters);
        // Replace leaves the keys of each entry blank; they are filled in here by position. For an
        // empty list there are no tables and the loop does not run.
        for (size_t i = 0; i < filings.size(); ++i) _d->parameters.At(i).extra = std::move(filings[i]);
        _d->byName = std::move(names);
        _d->byId = std::move(ids);
        // The lower-case index still describes the old list. It is emptied and marked as not
        // built, and the next look-up ignoring case makes it anew.
        _d->byLowerName.Clear();
        _d->lowerBuilt = false;
        DUNBaseUnknown_var self = GetImpl(0);
        for (const VORIWflCMMParameter_var& parameter : parameters) parameter->SetParent(self);
        return S_OK;
      });
}

// A missing id is no error: the result is S_FALSE with a null handle, so testing only for failure
// does not tell whether something was found.
HRESULT VORWflCMMActivityBase::FindParameter(const DUNUnicodeString& id, VORIWflCMMParameter_var& parameter) const
{
  return VORWflCMMOperation("VORWflCMMActivityBase::FindParameter(id)", [&]() -> HRESULT {
    parameter = _d->ParameterAt(_d->byId.First(id.str()));
    return parameter ? S_OK : S_FALSE;
  });
}

HRESULT VORWflCMMActivityBase::FindParameter(const DUNUnicodeString& name, VORIWflCMMParameter::Mode mode,
                                             VORIWflCMMParameter_var& parameter) const
{
  return VORWflCMMOperation("VORWflCMMActivityBase::FindParameter(name, mode)", [&]() -> HRESULT {
    parameter = nullptr;
    // A name belongs to at most one parameter, so there is a single candidate. If its mode differs
    // or cannot be read, the answer is S_FALSE with a null handle, the same as for an unknown
    // name.
    VORIWflCMMParameter_var found = _d->ParameterAt(_d->byName.First(name.str()));
    VORIWflCMMParameter::Mode actual{};
    if (found && found->GetMode(actual) >= 0 && actual == mode) parameter = found;
    return parameter ? S_OK : S_FALSE;
  });
}

// Names are kept unique by exact case only, so "Speed" and "SPEED" can both exist. Ignoring case,
// a search for "speed" then answers whichever stands first in the list; with exact case it finds
// neither.
HRESULT VORWflCMMActivityBase::FindParameterByName(const DUNUnicodeString& name, bool caseSensitive,
                                                   VORIWflCMMParameter_var& parameter) const
{
  return VORWflCMMOperation("VORWflCMMActivityBase::FindParameterByName", [&]() -> HRESULT {
    if (caseSensitive)
    {
      parameter = _d->ParameterAt(_d->byName.First(name.str()));
    }
    else
    {
      _d->BuildLower();
      parameter = _d->ParameterAt(_d->byLowerName.First(Lower(name)));
    }
    return parameter ? S_OK : S_FALSE;
  });
}

// Refreshes the indexes for a new name and sets nothing on the parameter itself. E_FAIL means that
// the new name is already taken or the old one is not filed, and nothing has changed then.
// Renaming "speed" to "Speed" is allowed, since the clash test respects case.
HRESULT VORWflCMMActivityBase::ParameterIsRenamed(const DUNUnicodeString& oldName,
                                                  const DUNUnicodeString& newName) const
{
  return DUNGuarded([&]() -> HRESULT {
    if (newName.Compare(oldName) == 2) return S_OK;
    if (_d->byName.Has(newName.str())) return E_FAIL;
    const auto position = _d->byName.First(oldName.str());
    if (!position) return E_FAIL;
    // The order is fixed: take the entry out under its old keys, change the stored keys, file it
    // again. Changing the keys first would leave the old name in the index for good.
    _d->Unfile(*position);
    Filing& filing = _d->parameters.At(*position).extra;
    filing.name = newName.str();
    filing.lower = Lower(newName);
    _d->File(*position);
    return S_OK;
  });
}

// Finds the entry by the object, so the old id need not be given, and a parameter that is not held
// is ignored. The new id is not tested for a clash; should two entries share one, Keys holds both
// positions and the look-up answers the lower.
void VORWflCMMActivityBase::ParameterIdChanged(DUNBaseUnknown* parameter, const DUNUnicodeString& newId)
{
  const auto position = _d->parameters.Position(parameter);
  if (!position) return;
  _d->Unfile(*position);
  _d->parameters.At(*position).extra.id = newId.str();
  _d->File(*position);
}

// ---- data-flow searches ------------------------------------------------------------------------

HRESULT VORWflCMMActivityBase::FindDataFlows(DUNListValVORIWflCMMDataFlow& flows) const
{
  // A flow that touches this activity can lie in the container around it or, if the activity is a
  // container itself, inside it. Both are gathered and then filtered by their ends. A container
  // that fails to answer contributes nothing, without an error.
  return VORWflCMMOperation("VORWflCMMActivityBase::FindDataFlows", [&]() -> HRESULT {
    flows = DUNListValVORIWflCMMDataFlow();
    DUNListValVORIWflCMMDataFlow candidates;
    if (VORIWflCMMFlowItemContainer_var parent = ParentObject())
    {
      DUNListValVORIWflCMMDataFlow outer;
      if (parent->GetDataFlows(outer) >= 0) candidates.Append(outer);
    }
    DUNBaseUnknown* self = const_cast<VORWflCMMActivityBase*>(this)->GetImpl(0);
    if (VORIWflCMMFlowItemContainer_var own = self)
    {
      DUNListValVORIWflCMMDataFlow inner;
      if (own->GetDataFlows(inner) >= 0) candidates.Append(inner);
    }
    for (const VORIWflCMMDataFlow_var& flow : candidates)
    {
      if (!flow) continue;
      // Both ends are tested on their own, so a flow that starts and ends at this activity is
      // listed twice. The search by parameter id below drops the repeat.
      if (EndItem(flow, true) == self) flows.Append(flow);
      if (EndItem(flow, false) == self) flows.Append(flow);
    }
    // S_FALSE is a success code; the searches built on this one carry on with an empty list.
    return flows.IsEmpty() ? S_FALSE : S_OK;
  });
}

HRESULT VORWflCMMActivityBase::FindDataFlows(const DUNUnicodeString& parameterId,
                                             DUNListValVORIWflCMMDataFlow& flows) const
{
  return VORWflCMMOperation("VORWflCMMActivityBase::FindDataFlows(parameter ID)", [&]() -> HRESULT {
    flows = DUNListValVORIWflCMMDataFlow();
    DUNListValVORIWflCMMDataFlow found;
    const HRESULT hr = FindDataFlows(found);
    if (FAILED(hr)) return hr;
    const DUNBaseUnknown* self = const_cast<VORWflCMMActivityBase*>(this)->GetImpl(0);
    // Needed because the general search may list one flow two times; here each flow is answered
    // once.
    DUNIdentitySet seen;
    for (const VORIWflCMMDataFlow_var& flow : found)
    {
      // The item is tested together with the id, because ids are unique only within one activity
      // and the far end may use the same id for a parameter of its own.
      const bool from = EndItem(flow, true) == self && EndParameterId(flow, true) == parameterId;
      const bool to = EndItem(flow, false) == self && EndParameterId(flow, false) == parameterId;
      if ((from || to) && seen.Insert(Identity(flow.get()))) flows.Append(flow);
    }
    return flows.IsEmpty() ? S_FALSE : S_OK;
  });
}

HRESULT VORWflCMMActivityBase::FindDataFlow(const DUNUnicodeString& fromParameterId,
                                            const DUNUnicodeString& toParameterId, VORIWflCMMDataFlow_var& flow) const
{
  return VORWflCMMOperation("VORWflCMMActivityBase::FindDataFlow", [&]() -> HRESULT {
    flow = nullptr;
    DUNListValVORIWflCMMDataFlow found;
    const HRESULT hr = FindDataFlows(found);
    if (FAILED(hr)) return hr;
    for (const VORIWflCMMDataFlow_var& candidate : found)
    {
      // The candidates already touch this activity with at least one end; here only the two ids
      // are compared, not which item each belongs to. The first match in search order wins.
      if (EndParameterId(candidate, true) == fromParameterId && EndParameterId(candidate, false) == toParameterId)
      {
        flow = candidate;
        return S_OK;
      }
    }
    return S_FALSE;
  });
}

// ---- first child and sequence flows ----------------------------------------------------------------

HRESULT VORWflCMMActivityBase::GetFirstChild(VORIWflCMMFlowItem_var& item) const
{
  // Answers S_OK even when no first child is set, so the caller has to test the handle.
  return VORWflCMMOperation("VORWflCMMActivityBase::GetFirstChild", [&]() -> HRESULT {
    item = _d->firstChild.Get();
    return S_OK;
  });
}

// There is no check for null: an empty handle clears the first child. Whether the item is among
// the children is not tested here either.
HRESULT VORWflCMMActivityBase::SetFirstChild(VORIWflCMMFlowItem_var& item)
{
  return VORWflCMMEdit<ContainerEvent>(
      "VORWflCMMActivityBase::SetFirstChild", this, ContainerEvent::KindFirstChild, VORWflCMMLock::Check,
      [&](ContainerStates& s) -> HRESULT {
        s.Record(&ContainerState::firstChild, VORIWflCMMFlowItem_var(_d->firstChild.Get()), item);
        _d->firstChild.Set(item.get());
        s.SetMember(item.get());
        return S_OK;
      });
}

HRESULT VORWflCMMActivityBase::GetSequenceFlows(DUNListValVORIWflCMMSequenceFlow& flows) const
{
  return VORWflCMMOperation("VORWflCMMActivityBase::GetSequenceFlows", [&]() -> HRESULT {
    // Adds to the caller's list instead of replacing it. A caller that wants only these flows
    // passes an empty list, as WriteSequenceFlows does.
    flows.Append(_d->sequenceFlows.AsList());
    return S_OK;
  });
}

HRESULT VORWflCMMActivityBase::GetSequenceFlowCount(int& count) const
{
  // Zero flows still give S_OK here, while GetDataFlowCount answers S_FALSE for zero.
  return VORWflCMMOperation("VORWflCMMActivityBase::GetSequenceFlowCount", [&]() -> HRESULT {
    count = _d->sequenceFlows.Size();
    return S_OK;
  });
}

// Adding a flow that is already held is answered with S_OK and leaves its place in the order
// alone.
HRESULT VORWflCMMActivityBase::AddSequenceFlow(VORIWflCMMSequenceFlow_var& flow)
{
  return VORWflCMMEdit<ContainerEvent>(
      "VORWflCMMActivityBase::AddSequenceFlow", this, ContainerEvent::KindSequenceFlowAdded, VORWflCMMLock::Check,
      [&]() -> std::optional<HRESULT> {
        if (!flow) return E_INVALIDARG;
        if (_d->sequenceFlows.Holds(flow)) return S_OK;
        return VORWflCMMGoOn;
      },
      [&](ContainerStates& s) -> HRESULT {
        // An activity that does not offer the container interface takes no flows. The call then
        // succeeds without storing anything, and silencing the edit keeps an event from reporting
        // a change that did not happen.
        VORIWflCMMFlowItemContainer_var container = static_cast<DUNBaseUnknown*>(this);
        if (!container)
        {
          s.Silence();
          return S_OK;
        }
        DUNBaseUnknown_var self = GetImpl(0);
        // The flow can refuse its new parent, so this comes before anything is stored; on failure
        // there is nothing to take back.
        const HRESULT hr = flow->SetParent(self);
        if (FAILED(hr)) return hr;
        if (s.Listening()) s.Before()->sequenceFlows = _d->sequenceFlows.AsList();
        _d->sequenceFlows.Append(flow);
        // The flow index mirrors the held flows, so each place that adds, removes or replaces them
        // has to tell it.
        _d->Index().FlowAdded(flow);
        if (s.Listening()) s.After()->sequenceFlows = _d->sequenceFlows.AsList();
        s.SetMember(flow.get());
        return S_OK;
      });
}

HRESULT VORWflCMMActivityBase::RemoveSequenceFlow(VORIWflCMMSequenceFlow_var& flow)
{
  return VORWflCMMEdit<ContainerEvent>(
      "VORWflCMMActivityBase::RemoveSequenceFlow", this, ContainerEvent::KindSequenceFlowRemoved,
      VORWflCMMLock::Check,
      [&]() -> std::optional<HRESULT> {
        if (!flow) return E_INVALIDARG;
        if (!_d->sequenceFlows.Holds(flow)) return S_FALSE;
        return VORWflCMMGoOn;
      },
      [&](ContainerStates& s) -> HRESULT {
        if (s.Listening()) s.Before()->sequenceFlows = _d->sequenceFlows.AsList();
        // The check has confirmed that the flow is held, so the position can be taken without a
        // test. Compaction may follow freely, as no other index stores flow positions.
        _d->sequenceFlows.Remove(*_d->sequenceFlows.Position(flow));
        _d->sequenceFlows.CompactIfSparse();
        _d->Index().FlowRemoved(flow);
        if (s.Listening()) s.After()->sequenceFlows = _d->sequenceFlows.AsList();
        DUNBaseUnknown_var parent;
        flow->GetParent(parent);
        // The flow may have been given to another container in the meantime. Its parent is cleared
        // only if it is still this activity; otherwise it would lose its rightful owner.
        if (Identity(parent) == GetImpl(0))
        {
          DUNBaseUnknown_var none;
          flow->SetParent(none);
        }
        s.SetMember(flow.get());
        return S_OK;
      });
}

// Nulls and repeats are refused as a whole with E_INVALIDARG before the old list is touched,
// because Slots can map each flow to one position only.
HRESULT VORWflCMMActivityBase::SetSequenceFlows(const DUNListValVORIWflCMMSequenceFlow& flows)
{
  return VORWflCMMEdit<ContainerEvent>(
      "VORWflCMMActivityBase::SetSequenceFlows", this, ContainerEvent::KindSequenceFlows, VORWflCMMLock::Check,
      [&]() -> std::optional<HRESULT> {
        if (HasNullOrTwice(flows)) return E_INVALIDARG;
        return VORWflCMMGoOn;
      },
      [&](ContainerStates& s) -> HRESULT {
        s.Record(&ContainerState::sequenceFlows, _d->sequenceFlows.AsList(), flows);
        _d->sequenceFlows.Replace(flows);
        if (VORIWflCMMFlowItemContainer_var container = static_cast<DUNBaseUnknown*>(this))
        {
          DUNBaseUnknown_var self = GetImpl(0);
          for (const VORIWflCMMSequenceFlow_var& flow : flows) flow->SetParent(self);
        }
        // One call refreshes the whole index, in place of one FlowRemoved or FlowAdded for each
        // flow.
        _d->Index().FlowsReplaced(flows);
        return S_OK;
      });
}

// Removal without the lock check and without a trace name, for taking back a flow that was just
// added. ReadSequenceFlow uses it so that a failed read can be undone even where
// RemoveSequenceFlow would be refused. A flow that is not held, or a null one, is ignored.
void VORWflCMMActivityBase::DropSequenceFlow(VORIWflCMMSequenceFlow_var& flow)
{
  if (!_d->sequenceFlows.Holds(flow)) return;
  VORWflCMMEdit<ContainerEvent>(nullptr, this, ContainerEvent::KindSequenceFlowRemoved, VORWflCMMLock::Skip,
                                [&](ContainerStates& s) -> HRESULT {
                                  if (s.Listening()) s.Before()->sequenceFlows = _d->sequenceFlows.AsList();
                                  _d->sequenceFlows.Remove(*_d->sequenceFlows.Position(flow));
                                  _d->Index().FlowRemoved(flow);
                                  if (s.Listening()) s.After()->sequenceFlows = _d->sequenceFlows.AsList();
                                  DUNBaseUnknown_var none;
                                  flow->SetParent(none);
                                  s.SetMember(flow.get());
                                  return S_OK;
                                });
}

// ---- data flows held ------------------------------------------------------------------------------

HRESULT VORWflCMMActivityBase::GetDataFlows(DUNListValVORIWflCMMDataFlow& flows) const
{
  return VORWflCMMOperation("VORWflCMMActivityBase::GetDataFlows",
                            [&]() { return VORWflCMMCopyOut(flows, _d->dataFlows.AsList()); });
}

// Returns S_FALSE for zero, yet the count is written in that case too.
HRESULT VORWflCMMActivityBase::GetDataFlowCount(int& count) const
{
  return VORWflCMMOperation("VORWflCMMActivityBase::GetDataFlows", [&]() -> HRESULT {
    count = _d->dataFlows.Size();
    return count == 0 ? S_FALSE : S_OK;
  });
}

// Follows AddSequenceFlow step for step: S_OK for a flow already held, silence for an activity
// that is no container, parent first and storage second. Data flows have no entry in the flow
// index, so nothing is reported there.
HRESULT VORWflCMMActivityBase::AddDataFlow(VORIWflCMMDataFlow_var& flow)
{
  return VORWflCMMEdit<Event>(
      "VORWflCMMActivityBase::AddDataFlow", this, Event::KindDataFlowAdded, VORWflCMMLock::Check,
      [&]() -> std::optional<HRESULT> {
        if (!flow) return E_INVALIDARG;
        if (_d->dataFlows.Holds(flow)) return S_OK;
        return VORWflCMMGoOn;
      },
      [&](States& s) -> HRESULT {
        VORIWflCMMFlowItemContainer_var container = static_cast<DUNBaseUnknown*>(this);
        if (!container)
        {
          s.Silence();
          return S_OK;
        }
        DUNBaseUnknown_var self = GetImpl(0);
        const HRESULT hr = flow->SetParent(self);
        if (FAILED(hr)) return hr;
        if (s.Listening()) s.Before()->dataFlows = _d->dataFlows.AsList();
        _d->dataFlows.Append(flow);
        if (s.Listening()) s.After()->dataFlows = _d->dataFlows.AsList();
        s.SetMember(flow.get());
        return S_OK;
      });
}

// As with sequence flows, a flow that is not held gives S_FALSE, and the parent is cleared only
// while it is still this activity. RemoveParameter comes here through the flow's parent when this
// activity holds the flow.
HRESULT VORWflCMMActivityBase::RemoveDataFlow(VORIWflCMMDataFlow_var& flow)
{
  return VORWflCMMEdit<Event>(
      "VORWflCMMActivityBase::RemoveDataFlow", this, Event::KindDataFlowRemoved, VORWflCMMLock::Check,
      [&]() -> std::optional<HRESULT> {
        if (!flow) return E_INVALIDARG;
        if (!_d->dataFlows.Holds(flow)) return S_FALSE;
        return VORWflCMMGoOn;
      },
      [&](States& s) -> HRESULT {
        if (s.Listening()) s.Before()->dataFlows = _d->dataFlows.AsList();
        _d->dataFlows.Remove(*_d->dataFlows.Position(flow));
        _d->dataFlows.CompactIfSparse();
        if (s.Listening()) s.After()->dataFlows = _d->dataFlows.AsList();
        DUNBaseUnknown_var parent;
        flow->GetParent(parent);
        if (Identity(parent) == GetImpl(0))
        {
          DUNBaseUnknown_var none;
          flow->SetParent(none);
        }
        s.SetMember(flow.get());
        return S_OK;
      });
}

// Refuses nulls and repeats before changing anything. The parent is set only if the activity is a
// container.
HRESULT VORWflCMMActivityBase::SetDataFlows(const DUNListValVORIWflCMMDataFlow& flows)
{
  return VORWflCMMEdit<Event>(
      "VORWflCMMActivityBase::SetDataFlows", this, Event::KindDataFlows, VORWflCMMLock::Check,
      [&]() -> std::optional<HRESULT> {
        if (HasNullOrTwice(flows)) return E_INVALIDARG;
        return VORWflCMMGoOn;
      },
      [&](States& s) -> HRESULT {
        s.Record(&State::dataFlows, _d->dataFlows.AsList(), flows);
        _d->dataFlows.Replace(flows);
        if (VORIWflCMMFlowItemContainer_var container = static_cast<DUNBaseUnknown*>(this))
        {
          DUNBaseUnknown_var self = GetImpl(0);
          for (const VORIWflCMMDataFlow_var& flow : flows) flow->SetParent(self);
        }
        return S_OK;
      });
}

// The data-flow counterpart of DropSequenceFlow: no lock check, no trace name, and a flow that is
// not held is ignored.
void VORWflCMMActivityBase::DropDataFlow(VORIWflCMMDataFlow_var& flow)
{
  if (!_d->dataFlows.Holds(flow)) return;
  VORWflCMMEdit<Event>(nullptr, this, Event::KindDataFlowRemoved, VORWflCMMLock::Skip, [&](States& s) -> HRESULT {
    if (s.Listening()) s.Before()->dataFlows = _d->dataFlows.AsList();
    _d->dataFlows.Remove(*_d->dataFlows.Position(flow));
    if (s.Listening()) s.After()->dataFlows = _d->dataFlows.AsList();
    DUNBaseUnknown_var none;
    flow->SetParent(none);
    s.SetMember(flow.get());
    return S_OK;
  });
}

// ---- configurations ------------------------------------------------------------------------------

HRESULT VORWflCMMActivityBase::GetActivityConfig(VORIWflCMMPropertySet_var& config) const
{
  return VORWflCMMOperation("VORWflCMMActivityBase::GetActivityConfig",
                            [&]() { return VORWflCMMCopyOut(config, _d->activityConfig); });
}

HRESULT VORWflCMMActivityBase::GetExecutionConfig(VORIWflCMMPropertySet_var& config) const
{
  return VORWflCMMOperation("VORWflCMMActivityBase::GetExecutionConfig",
                            [&]() { return VORWflCMMCopyOut(config, _d->executionConfig); });
}

namespace
{
// Shared by both configurations: `held` refers to the field inside Data and `member` to the
// matching field of the event state, so the two must be passed as a pair. A null config clears the
// field.
template <class Self>
HRESULT SetConfig(const char* name, Self* self, int kind, VORIWflCMMPropertySet_var State::*member,
                  VORIWflCMMPropertySet_var& held, VORIWflCMMPropertySet_var& config)
{
  return VORWflCMMEdit<Event>(name, self, kind, VORWflCMMLock::Check, [&](States& s) -> HRESULT {
    s.Record(member, held, config);
    DUNBaseUnknown_var none;
    // The old configuration is released before the new one gets its owner. Setting the same object
    // again therefore leaves it owned by this activity and not without a parent.
    if (held) held->SetParent(none);
    held = config;
    DUNBaseUnknown_var owner = self->GetImpl(0);
    if (config) config->SetParent(owner);
    s.SetMember(config.get());
    return S_OK;
  });
}
}  // namespace

HRESULT VORWflCMMActivityBase::SetActivityConfig(VORIWflCMMPropertySet_var& config)
{
  return SetConfig("VORWflCMMActivityBase::SetActivityConfig", this, Event::KindActivityConfig,
                   &State::activityConfig, _d->activityConfig, config);
}

HRESULT VORWflCMMActivityBase::SetExecutionConfig(VORIWflCMMPropertySet_var& config)
{
  return SetConfig("VORWflCMMActivityBase::SetExecutionConfig", this, Event::KindExecutionConfig,
                   &State::executionConfig, _d->executionConfig, config);
}

// ---- implementations ----------------------------------------------------------------------------

HRESULT VORWflCMMActivityBase::GetImplementations(DUNListValVORIWflCMMWorkflow& workflows) const
{
  return VORWflCMMOperation("VORWflCMMActivityBase::GetImplementations", [&]() -> HRESULT {
    workflows = _d->implementations;
    return S_OK;
  });
}

HRESULT VORWflCMMActivityBase::GetActiveImplementation(VORIWflCMMWorkflow_var& workflow) const
{
  return VORWflCMMOperation("VORWflCMMActivityBase::GetActiveImplementation", [&]() -> HRESULT {
    workflow = _d->activeImplementation.Get();
    return S_OK;
  });
}

// A null workflow clears the choice; RemoveImplementation and SetImplementations use it that way.
// The flag is set inside the body, so a refusal before it, such as by the lock, still reaches the
// caller.
HRESULT VORWflCMMActivityBase::SetActiveImplementation(VORIWflCMMWorkflow_var& workflow)
{
  bool allowed = false;
  const HRESULT hr = VORWflCMMEdit<Event>(
      "VORWflCMMActivityBase::SetActiveImplementation", this, Event::KindActiveImplementation, VORWflCMMLock::Check,
      [&](States& s) -> HRESULT {
        allowed = true;
        s.Record(&State::activeImplementation, VORIWflCMMWorkflow_var(_d->activeImplementation.Get()), workflow);
        _d->activeImplementation.Set(workflow.get());
        return S_OK;
      });
  // What the event answers is not passed on.
  return allowed ? S_OK : hr;
}

HRESULT VORWflCMMActivityBase::AddImplementation(VORIWflCMMWorkflow_var& workflow)
{
  return VORWflCMMEdit<Event>(
      "VORWflCMMActivityBase::AddImplementation", this, Event::KindImplementationAdded, VORWflCMMLock::Check,
      [&]() -> std::optional<HRESULT> {
        if (!workflow) return E_INVALIDARG;
        // A workflow above this activity would become its own descendant.
        if (VORWflCMMEvent::IsOnOwnerChain(workflow, this)) return E_INVALIDARG;
        return VORWflCMMGoOn;
      },
      [&](States& s) -> HRESULT {
        if (s.Listening()) s.Before()->implementations = _d->implementations;
        _d->implementations.Append(workflow);
        // The list and the workflow's link back belong together: each method here that takes a
        // workflow in or out sets or clears this parent as well.
        workflow->SetParentOfWorkflow(GetImpl(0));
        if (s.Listening()) s.After()->implementations = _d->implementations;
        s.SetMember(workflow.get());
        return S_OK;
      });
}

// A workflow that is not listed gives S_FALSE. If it is the active one, two edits take place, one
// nested in the other.
HRESULT VORWflCMMActivityBase::RemoveImplementation(VORIWflCMMWorkflow_var& workflow)
{
  return VORWflCMMEdit<Event>(
      "VORWflCMMActivityBase::RemoveImplementation", this, Event::KindImplementationRemoved, VORWflCMMLock::Check,
      [&]() -> std::optional<HRESULT> {
        if (!workflow) return E_INVALIDARG;
        if (PositionByIdentity(_d->implementations, workflow) == 0) return S_FALSE;
        return VORWflCMMGoOn;
      },
      [&](States& s) -> HRESULT {
        // The choice is cleared while the workflow is still listed, so the active implementation
        // never refers to one that has already left.
        if (_d->activeImplementation.Is(workflow))
        {
          VORIWflCMMWorkflow_var none;
          SetActiveImplementation(none);
        }
        if (s.Listening()) s.Before()->implementations = _d->implementations;
        // The position is looked up here again and not carried over from the check, since the
        // nested edit has run in between.
        _d->implementations.RemovePosition(PositionByIdentity(_d->implementations, workflow));
        workflow->SetParentOfWorkflow(nullptr);
        if (s.Listening()) s.After()->implementations = _d->implementations;
        s.SetMember(workflow.get());
        return S_OK;
      });
}

// Each workflow is tested before anything changes, so a single null or a single workflow above
// this activity rejects the whole list.
HRESULT VORWflCMMActivityBase::SetImplementations(const DUNListValVORIWflCMMWorkflow& workflows)
{
  return VORWflCMMEdit<Event>(
      "VORWflCMMActivityBase::SetImplementations", this, Event::KindImplementations, VORWflCMMLock::Check,
      [&]() -> std::optional<HRESULT> {
        if (HasNull(workflows)) return E_INVALIDARG;
        for (const VORIWflCMMWorkflow_var& workflow : workflows)
          if (VORWflCMMEvent::IsOnOwnerChain(workflow, this)) return E_INVALIDARG;
        return VORWflCMMGoOn;
      },
      [&](States& s) -> HRESULT {
        // The active implementation is cleared in every case, even if that workflow is also in the
        // new list. A caller that wants to keep it has to set it again afterwards.
        VORIWflCMMWorkflow_var none;
        SetActiveImplementation(none);
        s.Record(&State::implementations, _d->implementations, workflows);
        // Detaching the old list before attaching the new one leaves a workflow that is in both
        // with this activity as its parent.
        for (const VORIWflCMMWorkflow_var& workflow : _d->implementations) workflow->SetParentOfWorkflow(nullptr);
        _d->implementations = workflows;
        for (const VORIWflCMMWorkflow_var& workflow : workflows) workflow->SetParentOfWorkflow(GetImpl(0));
        return S_OK;
      });
}

// ---- content references --------------------------------------------------------------------------

HRESULT VORWflCMMActivityBase::GetContentReferences(DUNListValVORIWflCMMContentReference& references) const
{
  return VORWflCMMOperation("VORWflCMMActivityBase::GetContentReferences",
                            [&]() { return VORWflCMMCopyOut(references, _d->contentReferences); });
}

HRESULT VORWflCMMActivityBase::AddContentReference(VORIWflCMMContentReference_var& reference)
{
  return VORWflCMMEdit<Event>(
      "VORWflCMMActivityBase::AddContentReference", this, Event::KindContentReferenceAdded, VORWflCMMLock::Check,
      [&]() -> std::optional<HRESULT> {
        if (!reference) return E_INVALIDARG;
        return VORWflCMMGoOn;
      },
      [&](States& s) -> HRESULT {
        if (s.Listening()) s.Before()->contentReferences = _d->contentReferences;
        _d->contentReferences.Append(reference);
        DUNBaseUnknown_var self = GetImpl(0);
        reference->SetParent(self);
        if (s.Listening()) s.After()->contentReferences = _d->contentReferences;
        s.SetMember(reference.get());
        return S_OK;
      });
}

// Looks the reference up by identity in the plain list; one that is not there gives S_FALSE and no
// change. The parent is cleared unconditionally after the reference has left.
HRESULT VORWflCMMActivityBase::RemoveContentReference(VORIWflCMMContentReference_var& reference)
{
  return VORWflCMMEdit<Event>(
      "VORWflCMMActivityBase::RemoveContentReference", this, Event::KindContentReferenceRemoved,
      VORWflCMMLock::Check,
      [&]() -> std::optional<HRESULT> {
        if (!reference) return E_INVALIDARG;
        if (PositionByIdentity(_d->contentReferences, reference) == 0) return S_FALSE;
        return VORWflCMMGoOn;
      },
      [&](States& s) -> HRESULT {
        if (s.Listening()) s.Before()->contentReferences = _d->contentReferences;
        _d->contentReferences.RemovePosition(PositionByIdentity(_d->contentReferences, reference));
        DUNBaseUnknown_var none;
        reference->SetParent(none);
        if (s.Listening()) s.After()->contentReferences = _d->contentReferences;
        s.SetMember(reference.get());
        return S_OK;
      });
}

// Returns S_OK once the body has run, whatever the edit itself answers, in the same way as
// SetActiveImplementation. A null in the list or a refusal before the body is still reported.
HRESULT VORWflCMMActivityBase::SetContentReferences(const DUNListValVORIWflCMMContentReference& references)
{
  bool allowed = false;
  const HRESULT hr = VORWflCMMEdit<Event>(
      "VORWflCMMActivityBase::SetContentReferences", this, Event::KindContentReferences, VORWflCMMLock::Check,
      [&]() -> std::optional<HRESULT> {
        if (HasNull(references)) return E_INVALIDARG;
        return VORWflCMMGoOn;
      },
      [&](States& s) -> HRESULT {
        allowed = true;
        s.Record(&State::contentReferences, _d->contentReferences, references);
        DUNBaseUnknown_var none;
        // Old references are detached first, so one that also stands in the new list is attached
        // again below.
        for (const VORIWflCMMContentReference_var& reference : _d->contentReferences) reference->SetParent(none);
        _d->contentReferences = references;
        DUNBaseUnknown_var self = GetImpl(0);
        for (const VORIWflCMMContentReference_var& reference : references) reference->SetParent(self);
        return S_OK;
      });
  return allowed ? S_OK : hr;
}

// ---- attributes ------------------------------------------------------------------------------------

const DUNListValDUNUnicodeString& VORWflCMMActivityBase::GetAttributeKeys() const { return _d->keys; }

// Asks the object for its activity interface; if there is none, nothing is marked. The attribute
// setters call this because they do not go through VORWflCMMEdit.
void VORWflCMMActivityBase::TellModified()
{
  if (VORIWflCMMActivity_var activity = static_cast<DUNBaseUnknown*>(this)) activity->SetModified(true);
}

// Locate counts from 1 and answers 0 for a missing key, which becomes E_FAIL. Lists of different
// length give E_UNEXPECTED, since a position in one would then say nothing about the other.
HRESULT VORWflCMMActivityBase::GetAttribute(const DUNUnicodeString& key, DUNUnicodeString& value)
{
  return DUNGuarded([&]() -> HRESULT {
    if (_d->keys.Size() != _d->values.Size()) return E_UNEXPECTED;
    if (key.IsEmpty()) return E_INVALIDARG;
    const int position = _d->keys.Locate(key);
    if (position == 0) return E_FAIL;
    value = _d->values[position];
    return S_OK;
  });
}

HRESULT VORWflCMMActivityBase::SetAttribute(const DUNUnicodeString& key, const DUNUnicodeString& value)
{
  return DUNGuarded([&]() -> HRESULT {
    if (_d->keys.Size() != _d->values.Size()) return E_UNEXPECTED;
    if (key.IsEmpty()) return E_INVALIDARG;
    // The lock is asked before the key is looked up, so a refused call fails alike for new and for
    // existing keys. The answer is kept because it is also the result of a successful call.
    const HRESULT allowed = VORWflCMMCommonUtils::CheckProcessLock(this);
    if (FAILED(allowed)) return allowed;
    // An existing key keeps its position and only its value changes; a new one is added at the end
    // of both lists, which keeps them parallel.
    if (const int position = _d->keys.Locate(key))
    {
      _d->values.Replace(position, value);
    }
    else
    {
      _d->keys.Append(key);
      _d->values.Append(value);
    }
    TellModified();
    return allowed;
  });
}

// A missing key fails before the lock is asked; the lock itself is checked in RemoveAttributeAt.
HRESULT VORWflCMMActivityBase::RemoveAttribute(const DUNUnicodeString& key)
{
  return DUNGuarded([&]() -> HRESULT {
    if (_d->keys.Size() != _d->values.Size()) return E_UNEXPECTED;
    if (key.IsEmpty()) return E_INVALIDARG;
    const int position = _d->keys.Locate(key);
    if (position == 0) return E_FAIL;
    return RemoveAttributeAt(position);
  });
}

// Expects a position counted from 1 that exists in both lists, and does not test it. Removing the
// same position from both keeps the following keys with their values.
HRESULT VORWflCMMActivityBase::RemoveAttributeAt(int position)
{
  const HRESULT allowed = VORWflCMMCommonUtils::CheckProcessLock(this);
  if (FAILED(allowed)) return allowed;
  _d->keys.RemovePosition(position);
  _d->values.RemovePosition(position);
  TellModified();
  return allowed;
}

// ---- operations left to derived activities -------------------------------------------------------

#define VOR_ACTIVITY_NOT_IMPLEMENTED(name, params, trace)                                            \
  HRESULT VORWflCMMActivityBase::name params                                                        \
  {                                                                                                \
    return VORWflCMMOperation(trace, []() -> HRESULT { return E_NOTIMPL; });                       \
  }

// These methods trace the call and answer E_NOTIMPL. Callers in this class have to allow for that,
// as RemoveParameter does when it ignores what RemoveSimulationData returns.
VOR_ACTIVITY_NOT_IMPLEMENTED(AddConnector, (DUNBaseUnknown_var&), "VORWflCMMActivityBase::AddConnector")
VOR_ACTIVITY_NOT_IMPLEMENTED(AddReferencedProcess, (DUNBaseUnknown_var&), "VORWflCMMActivityBase::AddReferencedProcess")
VOR_ACTIVITY_NOT_IMPLEMENTED(AddSimulationData, (DUNBaseUnknown_var&), "VORWflCMMActivityBase::AddSimulationData")
VOR_ACTIVITY_NOT_IMPLEMENTED(GetAllConnectors, (DUNListValDUNBaseUnknown_var&), "VORWflCMMActivityBase::GetAllConnectors")
VOR_ACTIVITY_NOT_IMPLEMENTED(GetAllSimulationData, (DUNListValDUNBaseUnknown_var&),
                             "VORWflCMMActivityBase::GetAllSimulationData")
VOR_ACTIVITY_NOT_IMPLEMENTED(GetAllSimulationData, (const DUNUnicodeString&, DUNListValDUNBaseUnknown_var&),
                             "VORWflCMMActivityBase::GetAllSimulationData")
VOR_ACTIVITY_NOT_IMPLEMENTED(GetAttributeGroups, (DUNListValVORIWflCMMAttributeGroup&),
                             "VORWflCMMActivityBase::GetAttributeGroups")
VOR_ACTIVITY_NOT_IMPLEMENTED(RemoveSimulationData, (const DUNUnicodeString&), "VORWflCMMActivityBase::RemoveSimulationData")
VOR_ACTIVITY_NOT_IMPLEMENTED(GetConnector, (const DUNUnicodeString&, DUNBaseUnknown_var&),
                             "VORWflCMMActivityBase::GetConnector")
VOR_ACTIVITY_NOT_IMPLEMENTED(GetImage, (VORIWflCMMImageHolder_var&), "VORWflCMMActivityBase::GetImage")
VOR_ACTIVITY_NOT_IMPLEMENTED(GetReferencedProcess, (const DUNUnicodeString&, DUNBaseUnknown_var&),
                             "VORWflCMMActivityBase::GetReferencedProcess")
VOR_ACTIVITY_NOT_IMPLEMENTED(GetSimulationData, (const DUNUnicodeString&, DUNBaseUnknown_var&),
                             "VORWflCMMActivityBase::GetSimulationData")
VOR_ACTIVITY_NOT_IMPLEMENTED(PauseSave, (), nullptr)
VOR_ACTIVITY_NOT_IMPLEMENTED(RemoveConnector, (const DUNUnicodeString&), "VORWflCMMActivityBase::RemoveConnector")
VOR_ACTIVITY_NOT_IMPLEMENTED(RemoveReferencedProcess, (const DUNUnicodeString&),
                             "VORWflCMMActivityBase::RemoveReferencedProcess")
VOR_ACTIVITY_NOT_IMPLEMENTED(ResumeSave, (), nullptr)

// ---- children --------------------------------------------------------------------------------------

HRESULT VORWflCMMActivityBase::FindChild(const DUNUnicodeString& id, VORIWflCMMFlowItem_var& item) const
{
  return DUNGuarded([&]() -> HRESULT {
    // Cleared first, so the caller holds no earlier item when the search fails.
    item = nullptr;
    VORIWflCMMFlowItemContainer_var container =
        static_cast<DUNBaseUnknown*>(const_cast<VORWflCMMActivityBase*>(this));
    if (!container) return E_NOINTERFACE;
    DUNListValVORIWflCMMFlowItem children;
    const HRESULT hr = container->GetChildren(children);
    if (FAILED(hr)) return hr;
    // The children are fetched anew and handed over with the id, since the base class keeps no
    // list of children itself; the look-up is left to the flow index.
    return _d->Index().FindChild(children, id, item);
  });
}

// ---- sequence flow persistence --------------------------------------------------------------------

HRESULT VORWflCMMActivityBase::WriteSequenceFlows(const DUNIDOMDocument_var& document,
                                                  const DUNIDOMElement_var& parent)
{
  return VORWflCMMOperation("VORWflCMMActivityBase::WriteSequenceFlows", [&]() -> HRESULT {
    if (!document || !parent) return E_INVALIDARG;
    VORIWflCMMFlowItemContainer_var container = static_cast<DUNBaseUnknown*>(this);
    if (!container) return S_OK;
    DUNListValVORIWflCMMSequenceFlow flows;
    // The flows are asked from the container interface and not taken from Data, so what is written
    // is what the object reports as its flows.
    HRESULT hr = container->GetSequenceFlows(flows);
    if (FAILED(hr)) return hr;
    // Leaving here keeps an empty list element out of the document.
    if (flows.IsEmpty()) return S_OK;
    DUNIDOMElement_var flowsElement;
    hr = AppendElement(document, parent, D::ELEMNAME_SEQUENCEFLOWS, flowsElement);
    if (FAILED(hr)) return hr;
    // Every flow is written; the first failure is the result.
    HRESULT result = S_OK;
    for (const VORIWflCMMSequenceFlow_var& flow : flows)
    {
      if (!flow) continue;
      // The loop variable is const while the write method takes a handle it could change, hence
      // the copy.
      VORIWflCMMSequenceFlow_var held = flow;
      hr = WriteSequenceFlow(document, flowsElement, held);
      // With three flows of which the second and third fail, the first is written, all three are
      // tried, and the failure of the second is returned.
      if (FAILED(hr) && SUCCEEDED(result)) result = hr;
    }
    return result;
  });
}

HRESULT VORWflCMMActivityBase::WriteSequenceFlow(const DUNIDOMDocument_var& document,
                                                 const DUNIDOMElement_var& parent, VORIWflCMMSequenceFlow_var& flow)
{
  return VORWflCMMOperation("VORWflCMMActivityBase::WriteSequenceFlow", [&]() -> HRESULT {
    if (!document || !parent || !flow) return E_INVALIDARG;
    VORIWflCMMParser_var parser = flow;
    if (!parser) return E_FAIL;
    // The flow's parser receives the enclosing list element, not an element made for it here.
    // WriteGateways does it the other way round and creates the child element before calling
    // Write.
    DUNIDOMElement_var target = parent;
    return parser->Write(document, target);
  });
}

HRESULT VORWflCMMActivityBase::ReadSequenceFlows(const VORIWflCMMFactory_var& factory,
                                                 const DUNIDOMElement_var& element)
{
  return VORWflCMMOperation("VORWflCMMActivityBase::ReadSequenceFlows", [&]() -> HRESULT {
    if (!factory || !element) return E_INVALIDARG;
    VORIWflCMMFlowItemContainer_var container = static_cast<DUNBaseUnknown*>(this);
    if (!container) return S_OK;
    std::vector<DUNIDOMElement_var> elements;
    HRESULT hr = ChildElements(element, D::ELEMNAME_SEQUENCEFLOW, elements);
    if (FAILED(hr)) return hr;
    // Reading stops at the first failure. Flows read before it stay in the container; only the
    // failed one is taken back, by ReadSequenceFlow.
    for (DUNIDOMElement_var& flowElement : elements)
    {
      VORIWflCMMSequenceFlow_var flow;
      hr = ReadSequenceFlow(container, factory, flowElement, flow);
      if (FAILED(hr)) return hr;
    }
    return S_OK;
  });
}

HRESULT VORWflCMMActivityBase::ReadSequenceFlow(const VORIWflCMMFlowItemContainer_var& container,
                                                const VORIWflCMMFactory_var& factory,
                                                const DUNIDOMElement_var& element, VORIWflCMMSequenceFlow_var& flow)
{
  return VORWflCMMOperation("VORWflCMMActivityBase::ReadSequenceFlow", [&]() -> HRESULT {
    if (!container || !factory || !element) return E_INVALIDARG;
    DUNBaseUnknown_var object;
    HRESULT hr = factory->CreateSequenceFlow(object);
    if (FAILED(hr)) return hr;
    flow = object;
    if (!flow) return E_NOINTERFACE;
    // The flow joins its container before it is read, so a failed read has to remove it again.
    hr = container->AddSequenceFlow(flow);
    if (FAILED(hr)) return hr;
    VORIWflCMMParser_var parser = flow;
    hr = parser ? parser->Read(factory, element) : E_FAIL;
    // If the container is this activity, the direct drop is used, which does not ask the lock; a
    // foreign container can only be asked through its interface. The out parameter still holds the
    // flow, so the caller must go by the result.
    if (FAILED(hr))
    {
      // Nothing half attached: the flow leaves its container again.
      if (Identity(container) == GetImpl(0))
        DropSequenceFlow(flow);
      else
        container->RemoveSequenceFlow(flow);
    }
    return hr;
  });
}

// ---- data flow persistence -------------------------------------------------------------------------

HRESULT VORWflCMMActivityBase::WriteDataFlows(const DUNIDOMDocument_var& document, const DUNIDOMElement_var& parent)
{
  return VORWflCMMOperation("VORWflCMMActivityBase::WriteDataFlows", [&]() -> HRESULT {
    if (!document || !parent) return E_INVALIDARG;
    VORIWflCMMFlowItemContainer_var container = static_cast<DUNBaseUnknown*>(this);
    // Unlike the sequence flows, for which a missing container interface is answered with S_OK, it
    // is an error here.
    if (!container) return E_NOINTERFACE;
    DUNListValVORIWflCMMDataFlow flows;
    HRESULT hr = container->GetDataFlows(flows);
    if (FAILED(hr)) return hr;
    if (flows.IsEmpty()) return S_OK;
    DUNIDOMElement_var flowsElement;
    hr = AppendElement(document, parent, D::ELEMNAME_DATAFLOWS, flowsElement);
    if (FAILED(hr)) return hr;
    // All flows are tried and the first failure is returned, as in WriteSequenceFlows.
    HRESULT result = S_OK;
    for (const VORIWflCMMDataFlow_var& flow : flows)
    {
      if (!flow) continue;
      VORIWflCMMDataFlow_var held = flow;
      hr = WriteDataFlow(document, flowsElement, held);
      if (FAILED(hr) && SUCCEEDED(result)) result = hr;
    }
    return result;
  });
}

HRESULT VORWflCMMActivityBase::WriteDataFlow(const DUNIDOMDocument_var& document, const DUNIDOMElement_var& parent,
                                             VORIWflCMMDataFlow_var& flow)
{
  return VORWflCMMOperation("VORWflCMMActivityBase::WriteDataFlow", [&]() -> HRESULT {
    if (!document || !parent || !flow) return E_INVALIDARG;
    return VORWflCMMDataFlow::WriteElement(document, parent, flow);
  });
}

HRESULT VORWflCMMActivityBase::ReadDataFlows(const VORIWflCMMFactory_var& factory, const DUNIDOMElement_var& element)
{
  return VORWflCMMOperation("VORWflCMMActivityBase::ReadDataFlows", [&]() -> HRESULT {
    if (!factory || !element) return E_INVALIDARG;
    VORIWflCMMFlowItemContainer_var container = static_cast<DUNBaseUnknown*>(this);
    if (!container) return S_OK;
    std::vector<DUNIDOMElement_var> elements;
    HRESULT hr = ChildElements(element, D::ELEMNAME_DATAFLOW, elements);
    if (FAILED(hr)) return hr;
    // A failure ends the loop at once, but S_FALSE from a single flow is remembered and reading
    // goes on. With results S_OK, S_FALSE, S_OK the whole answers S_FALSE.
    HRESULT result = S_OK;
    for (DUNIDOMElement_var& flowElement : elements)
    {
      VORIWflCMMDataFlow_var flow;
      hr = ReadDataFlow(container, factory, flowElement, flow);
      if (FAILED(hr)) return hr;
      if (hr == S_FALSE) result = S_FALSE;
    }
    return result;
  });
}

HRESULT VORWflCMMActivityBase::ReadDataFlow(const VORIWflCMMFlowItemContainer_var& container,
                                            const VORIWflCMMFactory_var& factory, const DUNIDOMElement_var& element,
                                            VORIWflCMMDataFlow_var& flow)
{
  return VORWflCMMOperation("VORWflCMMActivityBase::ReadDataFlow", [&]() -> HRESULT {
    if (!container || !factory || !element) return E_INVALIDARG;
    // The flow reads its element and is added only once its ends resolved.
    return VORWflCMMDataFlow::ReadElement(container, factory, element, flow);
  });
}

// ---- configuration persistence ---------------------------------------------------------------------

HRESULT VORWflCMMActivityBase::WriteConfig(const DUNIDOMDocument_var& document, const DUNIDOMElement_var& parent,
                                           const DUNUnicodeString& tag, const VORIWflCMMPropertySet_var& config)
{
  // A missing configuration is normal and writes nothing, so no empty element appears for it.
  // Document and parent are tested first and are required even then.
  if (!document || !parent) return E_INVALIDARG;
  if (!config) return S_OK;
  DUNIDOMElement_var configElement;
  const HRESULT hr = AppendElement(document, parent, tag, configElement);
  if (FAILED(hr)) return hr;
  VORIWflCMMParser_var parser = config;
  if (!parser) return E_NOINTERFACE;
  (void)parser->Write(document, configElement);
  return S_OK;
}

HRESULT VORWflCMMActivityBase::WriteActivityConfig(const DUNIDOMDocument_var& document,
                                                   const DUNIDOMElement_var& parent)
{
  return VORWflCMMOperation("VORWflCMMActivityBase::WriteActivityConfig", [&]() {
    return WriteConfig(document, parent, D::ELEMNAME_ACTIVITYCONFIG, _d->activityConfig);
  });
}

HRESULT VORWflCMMActivityBase::WriteExecutionConfig(const DUNIDOMDocument_var& document,
                                                    const DUNIDOMElement_var& parent)
{
  return VORWflCMMOperation("VORWflCMMActivityBase::WriteExecutionConfig", [&]() {
    return WriteConfig(document, parent, D::ELEMNAME_EXECUTIONCONFIG, _d->executionConfig);
  });
}

// Creates the kind of configuration chosen by `activity` and reads it, but does not attach it: the
// caller passes it on to SetActivityConfig or SetExecutionConfig. The handle is assigned before
// reading, so after a failure it may hold an object read only in part.
HRESULT VORWflCMMActivityBase::ReadConfig(const VORIWflCMMFactory_var& factory, const DUNIDOMElement_var& element,
                                          bool activity, VORIWflCMMPropertySet_var& config)
{
  if (!factory || !element) return E_FAIL;
  DUNBaseUnknown_var object;
  const HRESULT hr = activity ? factory->CreateActivityConfig(object) : factory->CreateExecutionConfig(object);
  if (FAILED(hr)) return hr;
  config = object;
  VORIWflCMMParser_var parser = config;
  if (!config || !parser) return E_FAIL;
  // Whatever failure the parser reports becomes E_FAIL, while a failure of the factory above is
  // passed on unchanged.
  return FAILED(parser->Read(factory, element)) ? E_FAIL : S_OK;
}

HRESULT VORWflCMMActivityBase::ReadActivityConfig(const VORIWflCMMFactory_var& factory,
                                                  const DUNIDOMElement_var& element, VORIWflCMMPropertySet_var& config)
{
  return VORWflCMMOperation("VORWflCMMActivityBase::ReadActivityConfig",
                            [&]() { return ReadConfig(factory, element, true, config); });
}

HRESULT VORWflCMMActivityBase::ReadExecutionConfig(const VORIWflCMMFactory_var& factory,
                                                   const DUNIDOMElement_var& element, VORIWflCMMPropertySet_var& config)
{
  return VORWflCMMOperation("VORWflCMMActivityBase::ReadExecutionConfig",
                            [&]() { return ReadConfig(factory, element, false, config); });
}

// ---- gateway persistence ----------------------------------------------------------------------------

HRESULT VORWflCMMActivityBase::WriteGateways(const DUNIDOMDocument_var& document, const DUNIDOMElement_var& parent)
{
  return VORWflCMMOperation("VORWflCMMActivityBase::WriteGateways", [&]() -> HRESULT {
    if (!document || !parent) return E_INVALIDARG;
    VORIWflCMMFlowItemContainer_var container = static_cast<DUNBaseUnknown*>(this);
    if (!container) return S_OK;
    DUNListValVORIWflCMMFlowItem children;
    HRESULT hr = container->GetChildren(children);
    if (FAILED(hr)) return hr;
    // Gateways are picked out of the children before any element is created, so an activity
    // without them gets no list element.
    std::vector<VORIWflCMMGateway_var> gateways;
    for (const VORIWflCMMFlowItem_var& child : children)
      if (VORIWflCMMGateway_var gateway = child) gateways.push_back(gateway);
    if (gateways.empty()) return S_OK;
    DUNIDOMElement_var gatewaysElement;
    hr = AppendElement(document, parent, D::ELEMNAME_GATEWAYS, gatewaysElement);
    if (FAILED(hr)) return hr;
    for (const VORIWflCMMGateway_var& gateway : gateways)
    {
      VORIWflCMMParser_var parser = gateway;
      // A gateway that cannot write itself is skipped before its element is made, and so leaves no
      // empty one behind. A write that fails, in contrast, ends the whole method, unlike the flow
      // writers, which try the rest.
      if (!parser) continue;
      DUNIDOMElement_var gatewayElement;
      hr = AppendElement(document, gatewaysElement, D::ELEMNAME_GATEWAY, gatewayElement);
      if (FAILED(hr)) return hr;
      hr = parser->Write(document, gatewayElement);
      if (FAILED(hr)) return hr;
    }
    return S_OK;
  });
}

HRESULT VORWflCMMActivityBase::ReadGateway(const VORIWflCMMFlowItemContainer_var&, const VORIWflCMMFactory_var& factory,
                                           const DUNIDOMElement_var& element, VORIWflCMMGateway_var& gateway)
{
  // Creates and reads the gateway and registers it with the workflow. Adding it as a child is a
  // separate step that ReadGateways takes afterwards, which is why the container argument has no
  // name here.
  return VORWflCMMOperation("VORWflCMMActivityBase::ReadGateway", [&]() -> HRESULT {
    if (!factory || !element) return E_FAIL;
    DUNBaseUnknown_var object;
    HRESULT hr = factory->CreateGateway(object);
    if (FAILED(hr)) return hr;
    gateway = object;
    VORIWflCMMParser_var parser = gateway;
    if (!gateway || !parser) return E_FAIL;
    if (FAILED(parser->Read(factory, element))) return E_FAIL;
    // The object may be a workflow itself, in which case it registers its own gateways; otherwise
    // the workflow it belongs to is asked. Without either, the gateway cannot be registered and
    // the read fails.
    VORIWflCMMWorkflow_var workflow = static_cast<DUNBaseUnknown*>(this);
    if (!workflow) GetWorkflow(workflow);
    if (!workflow) return E_FAIL;
    VORIWflCMMFlowItem_var item = gateway;
    if (!item) return E_FAIL;
    return FAILED(workflow->AddFlowItem(item)) ? E_FAIL : S_OK;
  });
}

HRESULT VORWflCMMActivityBase::ReadGateways(const VORIWflCMMFactory_var& factory, const DUNIDOMElement_var& element)
{
  return VORWflCMMOperation("VORWflCMMActivityBase::ReadGateways", [&]() -> HRESULT {
    if (!factory || !element) return E_INVALIDARG;
    VORIWflCMMFlowItemContainer_var container = static_cast<DUNBaseUnknown*>(this);
    if (!container) return S_OK;
    std::vector<DUNIDOMElement_var> elements;
    HRESULT hr = ChildElements(element, D::ELEMNAME_GATEWAY, elements);
    if (FAILED(hr)) return hr;
    // Each gateway passes through two stages, registration with the workflow and then membership
    // in the container, and the loop ends at the first failure. Gateways completed before it
    // remain.
    for (DUNIDOMElement_var& gatewayElement : elements)
    {
      VORIWflCMMGateway_var gateway;
      hr = ReadGateway(container, factory, gatewayElement, gateway);
      if (FAILED(hr)) return hr;
      VORIWflCMMFlowItem_var item = gateway;
      if (!item) return E_FAIL;
      hr = container->AddChild(item);
      if (FAILED(hr))
      {
        // Registered but refused as a child: it leaves the workflow again.
        VORIWflCMMWorkflow_var workflow = static_cast<DUNBaseUnknown*>(this);
        if (!workflow) GetWorkflow(workflow);
        if (workflow) workflow->RemoveFlowItem(item);
        return hr;
      }
    }
    return S_OK;
  });
}

// ---- implementation persistence -----------------------------------------------------------------------

HRESULT VORWflCMMActivityBase::WriteImplementations(const DUNIDOMDocument_var& document,
                                                    const DUNIDOMElement_var& parent)
{
  // Writes the list held in Data directly and needs no container interface, in contrast to the
  // flow and gateway writers.
  return VORWflCMMOperation("VORWflCMMActivityBase::WriteImplementations", [&]() -> HRESULT {
    if (!document || !parent) return E_INVALIDARG;
    return VORWflCMMWriteMembers(document, parent, D::ELEMNAME_IMPLEMENTATIONS, D::ELEMNAME_WORKFLOW,
                                 _d->implementations);
  });
}

HRESULT VORWflCMMActivityBase::ReadImplementations(const VORIWflCMMFactory_var& factory,
                                                   const DUNIDOMElement_var& element,
                                                   DUNListValVORIWflCMMWorkflow& workflows)
{
  return VORWflCMMOperation("VORWflCMMActivityBase::ReadImplementations", [&]() -> HRESULT {
    // The caller's list is emptied at the start and filled only when every workflow was read, so
    // after a failure it is empty and never partly filled.
    workflows = DUNListValVORIWflCMMWorkflow();
    if (!factory || !element) return E_INVALIDARG;
    std::vector<DUNIDOMElement_var> elements;
    HRESULT hr = ChildElements(element, D::ELEMNAME_WORKFLOW, elements);
    if (FAILED(hr)) return hr;
    DUNListValVORIWflCMMWorkflow read;
    for (DUNIDOMElement_var& workflowElement : elements)
    {
      // The domain has to be known before the workflow exists, because the factory takes it as an
      // argument. That is why this one attribute is read here and not left to the workflow's own
      // parser.
      DUNUnicodeString text;
      workflowElement->GetAttribute(D::ATTRNAME_DOMAIN, text);
      VORIWflCMMWorkflow::Domain domain{};
      StringToEnum(text, domain);
      DUNBaseUnknown_var object;
      hr = factory->CreateWorkflow(domain, object);
      if (FAILED(hr)) return hr;
      VORIWflCMMWorkflow_var workflow = object;
      if (!workflow) return E_NOINTERFACE;
      VORIWflCMMParser_var parser = workflow;
      if (!parser) return E_FAIL;
      hr = parser->Read(factory, workflowElement);
      if (FAILED(hr)) return hr;
      // The workflow already names this activity as its parent, but it is not yet among the held
      // implementations; that takes a separate call with the returned list.
      workflow->SetParentOfWorkflow(GetImpl(0));
      read.Append(workflow);
    }
    workflows = read;
    return S_OK;
  });
}

// ---- content reference persistence ----------------------------------------------------------------------

HRESULT VORWflCMMActivityBase::WriteContentReferences(const DUNIDOMDocument_var& document,
                                                      const DUNIDOMElement_var& parent)
{
  return VORWflCMMOperation("VORWflCMMActivityBase::WriteContentReferences", [&]() -> HRESULT {
    if (!document || !parent) return E_INVALIDARG;
    return VORWflCMMWriteMembers(document, parent, D::ELEMNAME_CONTENTREFS, D::ELEMNAME_CONTENTREF,
                                 _d->contentReferences);
  });
}

HRESULT VORWflCMMActivityBase::ReadContentReferences(const VORIWflCMMFactory_var& factory,
                                                     const DUNIDOMElement_var& element)
{
  return VORWflCMMOperation("VORWflCMMActivityBase::ReadContentReferences", [&]() -> HRESULT {
    // References are added through the activity interface of the object, so without that interface
    // there is nowhere to put them and the call is rejected as invalid.
    VORIWflCMMActivity_var activity = static_cast<DUNBaseUnknown*>(this);
    if (!factory || !element || !activity) return E_INVALIDARG;
    std::vector<DUNIDOMElement_var> elements;
    HRESULT hr = ChildElements(element, D::ELEMNAME_CONTENTREF, elements);
    if (FAILED(hr)) return hr;
    for (DUNIDOMElement_var& referenceElement : elements)
    {
      DUNBaseUnknown_var object;
      hr = factory->CreateContentReference(object);
      if (FAILED(hr)) return hr;
      VORIWflCMMContentReference_var reference = object;
      if (!reference) return E_FAIL;
      VORIWflCMMParser_var parser = reference;
      if (!parser) return E_NOINTERFACE;
      hr = parser->Read(factory, referenceElement);
      if (FAILED(hr)) return hr;
      // Added only after it was read, so a reference that fails to read never appears in the
      // activity and needs no removal, unlike a sequence flow. References added earlier in the
      // loop stay.
      hr = activity->AddContentReference(reference);
      if (FAILED(hr)) return hr;
    }
    return S_OK;
  });
}

// ---- view data persistence --------------------------------------------------------------------------------

HRESULT VORWflCMMActivityBase::WriteViewData(const DUNIDOMDocument_var& document, const DUNIDOMElement_var& parent)
{
  return DUNGuarded([&]() -> HRESULT {
    if (!document || !parent) return E_INVALIDARG;
    VORIWflCMMViewObject_var view = static_cast<DUNBaseUnknown*>(this);
    if (!view) return E_NOINTERFACE;
    DUNListValVORIWflCMMViewData list;
    view->GetViewData(list);
    // Each piece of view data becomes an element directly below the parent, with no list element
    // around them. The first failure ends the loop.
    for (const VORIWflCMMViewData_var& data : list)
    {
      VORIWflCMMParser_var parser = data;
      if (!parser) return E_NOINTERFACE;
      DUNIDOMElement_var dataElement;
      // The element is filled before it is attached, so a failed write leaves no partial element
      // in the document; elements of earlier view data remain.
      HRESULT hr = CreateElement(document, D::ELEMNAME_VIEWDATA, dataElement);
      if (FAILED(hr)) return hr;
      hr = parser->Write(document, dataElement);
      if (FAILED(hr)) return hr;
      hr = parent->AppendChild(dataElement);
      if (FAILED(hr)) return hr;
    }
    return S_OK;
  });
}

// Collects all view data first and hands it over in one call. A failure on the way leaves the view
// object with the data it had, and an element without matching children sets an empty list.
HRESULT VORWflCMMActivityBase::ReadViewData(const VORIWflCMMFactory_var& factory, const DUNIDOMElement_var& element)
{
  return DUNGuarded([&]() -> HRESULT {
    if (!factory || !element) return E_INVALIDARG;
    VORIWflCMMViewObject_var view = static_cast<DUNBaseUnknown*>(this);
    if (!view) return E_NOINTERFACE;
    DUNListValDUNBaseUnknown_var nodes;
    // The nodes are fetched here directly and not with ChildElements, because that helper passes
    // over nodes that are no elements, while such a node is an error in this method.
    HRESULT hr = VORWflCMMXMLUtils::GetChildNodesByTagName(DUNIDOMNode_var(element), D::ELEMNAME_VIEWDATA, nodes);
    if (FAILED(hr)) return hr;
    DUNListValVORIWflCMMViewData read;
    for (const DUNBaseUnknown_var& node : nodes)
    {
      DUNIDOMElement_var dataElement = node;
      if (!dataElement) return E_FAIL;
      DUNBaseUnknown_var object;
      hr = factory->CreateViewData(object);
      if (FAILED(hr)) return hr;
      if (!object) return E_FAIL;
      VORIWflCMMViewData_var data = object;
      if (!data) return E_NOINTERFACE;
      DUNBaseUnknown_var self = GetImpl(0);
      // The parent is set before reading, so the view data can already reach this activity while
      // it reads its element.
      data->SetParent(self);
      VORIWflCMMParser_var parser = data;
      if (!parser) return E_NOINTERFACE;
      hr = parser->Read(factory, dataElement);
      if (FAILED(hr)) return hr;
      read.Append(data);
    }
    return view->SetViewData(read);
  });
}
