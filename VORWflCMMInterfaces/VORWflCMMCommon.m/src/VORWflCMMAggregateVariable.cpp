/*
 * Holds an ordered list of member variables and reads and writes it as child elements. Reading
 * builds the new members apart from the current ones and hands them over through SetVariables, the
 * one place here that replaces the list, so a caller's list and one from XML pass the same checks
 * and the same change record. A stored member is linked to this aggregate as its parent and is
 * unlinked when it is replaced. Searches run in list order, and writing mirrors reading by
 * choosing the element tag from the member's kind.
 */
#include "VORWflCMMAggregateVariable.h"

#include <utility>

#include "VORIWflCMMArrayVariable.h"
#include "VORIWflCMMParser.h"
#include "VORIWflCMMScalarVariable.h"
#include "VORIWflCMMVariableFormulation.h"
#include "VORWflCMMAggregateVariableChangeEvent.h"
#include "VORWflCMMEditSequence.h"
#include "VORWflCMMNesting.h"
#include "VORWflCMMReadReport.h"
#include "VORWflCMMRegistration.h"
#include "VORWflCMMVariableContents.h"
#include "VORWflCMMXMLDefs.h"

VORWflCMMRegisterClass(VORWflCMMAggregateVariable, 1, VORIWflCMMEditVariable::MetaObject(),
                       TIE(VORIWflCMMEditAggregateVariable), TIE(VORIWflCMMParser), BOA(VORIWflCMMEditVariable),
                       CREATE, PUBLISHER)

namespace
{
using Event = VORWflCMMAggregateVariableChangeEvent;
using State = Event::State;
using States = VORWflCMMEditStates<State>;

// In the DOM, node type 1 is an element; text and comment nodes have other numbers.
constexpr int kElementNode = 1;

void Link(const VORIWflCMMVariable_var& member, DUNBaseUnknown* parent)
{
  // SetParent takes a reference to a handle, so the raw pointer needs a named one; a null parent
  // clears the link. The result is dropped, so a refused link does not stop the caller.
  DUNBaseUnknown_var link(parent);
  (void)member->SetParent(link);
}

using CreateOperation = HRESULT (VORIWflCMMFactory::*)(DUNBaseUnknown_var&);

// The factory operation of a member element's tag, or null for another tag.
CreateOperation CreationOf(const DUNUnicodeString& tag)
{
  using Defs = VORWflCMMXMLDefs;
  // TagOf is the inverse of this mapping. A kind added to one and not to the other could be
  // written but not read back, or the reverse.
  if (tag == Defs::ELEMNAME_VARIABLE_SCALAR) return &VORIWflCMMFactory::CreateScalarVariable;
  if (tag == Defs::ELEMNAME_VARIABLE_ARRAY) return &VORIWflCMMFactory::CreateArrayVariable;
  if (tag == Defs::ELEMNAME_VARIABLE_AGGREGATE) return &VORIWflCMMFactory::CreateAggregateVariable;
  return nullptr;
}

// The element tag of a member's kind, or null for a variable of none.
const DUNUnicodeString* TagOf(VORIWflCMMVariable* member)
{
  using Defs = VORWflCMMXMLDefs;
  // The handle is null when the member lacks the interface, so the first interface found decides
  // the tag.
  if (VORIWflCMMScalarVariable_var(member)) return &Defs::ELEMNAME_VARIABLE_SCALAR;
  if (VORIWflCMMArrayVariable_var(member)) return &Defs::ELEMNAME_VARIABLE_ARRAY;
  if (VORIWflCMMAggregateVariable_var(member)) return &Defs::ELEMNAME_VARIABLE_AGGREGATE;
  return nullptr;
}
}  // namespace

VORWflCMMAggregateVariable::VORWflCMMAggregateVariable() = default;

VORWflCMMAggregateVariable::~VORWflCMMAggregateVariable() = default;

HRESULT VORWflCMMAggregateVariable::GetFormulation(VORIWflCMMVariableFormulation_var& formulation)
{
  return VORWflCMMOperation("VORWflCMMAggregateVariable::GetFormulation", [&]() -> HRESULT {
    // The caller gets null together with S_FALSE, which still passes a SUCCEEDED test, so the
    // handle has to be checked.
    formulation = nullptr;
    return S_FALSE;
  });
}

HRESULT VORWflCMMAggregateVariable::GetVariables(DUNListValVORIWflCMMVariable& members)
{
  return VORWflCMMOperation("VORWflCMMAggregateVariable::GetVariables",
                            [&]() { return VORWflCMMCopyOut(members, _members); });
}

HRESULT VORWflCMMAggregateVariable::SetVariables(const DUNListValVORIWflCMMVariable& members)
{
  bool changed = false;
  const HRESULT hr = VORWflCMMEdit<Event>(
      "VORWflCMMAggregateVariable::SetVariables", this, Event::KindVariables, VORWflCMMLock::Check,
      [&]() -> std::optional<HRESULT> {
        // A single null member, or one on this aggregate's own owner chain, refuses the whole
        // list. Storing an owner as a member would close a loop that reading or writing would
        // follow without end.
        for (const VORIWflCMMVariable_var& member : members)
          if (!member || VORWflCMMEvent::IsOnOwnerChain(member, this)) return E_INVALIDARG;
        return VORWflCMMGoOn;
      },
      [&](States& states) -> HRESULT {
        const DUNListValVORIWflCMMVariable before = _members;
        // The old members are unlinked before the new ones are linked, so a member that stands in
        // both lists ends up with this aggregate as its parent. The other order would leave it
        // with none.
        for (const VORIWflCMMVariable_var& old : before) Link(old, nullptr);
        _members = members;
        for (const VORIWflCMMVariable_var& member : _members) Link(member, this);
        states.Record(&State::variables, before, _members);
        changed = true;
        return S_OK;
      });
  // Once the list has been replaced, a later failure of the edit is not passed on. Read depends on
  // this: when it sees a failure it unlinks the members it built, and those would by then be the
  // stored ones.
  return changed ? S_OK : hr;
}

template <class Get>
HRESULT VORWflCMMAggregateVariable::Find(const DUNUnicodeString& text, VORIWflCMMVariable_var& member, Get&& get)
{
  member = nullptr;
  DUNUnicodeString seen;
  for (const VORIWflCMMVariable_var& candidate : _members)
  {
    // Emptied for each candidate, so that a getter that succeeds without writing cannot match on
    // the text of the member before. Null members and failing getters are passed over, and of two
    // equal names the first in the list is returned.
    seen = DUNUnicodeString();
    if (candidate && SUCCEEDED(get(*candidate, seen)) && seen == text)
    {
      member = candidate;
      return S_OK;
    }
  }
  return S_FALSE;
}

HRESULT VORWflCMMAggregateVariable::FindVariableByName(const DUNUnicodeString& name, VORIWflCMMVariable_var& member)
{
  return VORWflCMMOperation("VORWflCMMAggregateVariable::FindVariableByName", [&]() {
    return Find(name, member, [](VORIWflCMMVariable& v, DUNUnicodeString& out) { return v.GetName(out); });
  });
}

HRESULT VORWflCMMAggregateVariable::FindVariableByTag(const DUNUnicodeString& tag, VORIWflCMMVariable_var& member)
{
  return VORWflCMMOperation("VORWflCMMAggregateVariable::FindVariableByTag", [&]() {
    return Find(tag, member, [](VORIWflCMMVariable& v, DUNUnicodeString& out) { return v.GetTag(out); });
  });
}

// ---- XML -------------------------------------------------------------------------------

HRESULT VORWflCMMAggregateVariable::Read(VORIWflCMMFactory* factory, DUNIDOMElement* element)
{
  return VORWflCMMOperation("VORWflCMMAggregateVariable::Read", [&]() -> HRESULT {
    if (!factory || !element) return E_INVALIDARG;
    // A nested aggregate comes back into this method through parser->Read, so the level bounds the
    // recursion and an overly deep document ends in E_FAIL.
    VORWflCMMNestingLevel level;
    if (!level.Entered())
    {
      VORWflCMMReadReport::Add(element, E_FAIL, "nested deeper than 256 levels");
      return E_FAIL;
    }
    HRESULT hr = ReadBase(element);
    if (FAILED(hr)) return hr;

    // The new members gather here, and _members keeps its content until SetVariables runs. What
    // ReadBase has taken in is not undone by a later failure.
    DUNListValVORIWflCMMVariable read;
    const auto detachAll = [&]() {
      for (const VORIWflCMMVariable_var& member : read) Link(member, nullptr);
    };
    DUNIDOMNode_var node;
    if (FAILED(hr = element->GetFirstChild(node))) return hr;
    DUNUnicodeString tag;
    while (node)
    {
      int type = 0;
      CreateOperation create = nullptr;
      // Nodes that are not elements, and elements with an unknown tag, leave create null and are
      // skipped without an error.
      if (SUCCEEDED(node->GetNodeType(type)) && type == kElementNode && SUCCEEDED(node->GetNodeName(tag)))
        create = CreationOf(tag);
      if (create)
      {
        const DUNIDOMElement_var child = node;
        // Taken before the member is made, so that a failure which a nested read has already
        // reported is not reported again by the levels above it.
        const size_t mark = VORWflCMMReadReport::Mark();
        DUNBaseUnknown_var made;
        hr = (factory->*create)(made);
        if (SUCCEEDED(hr) && !made) hr = E_FAIL;
        const VORIWflCMMVariable_var member = made;
        const VORIWflCMMParser_var parser = made;
        if (SUCCEEDED(hr) && (!member || !parser)) hr = E_NOINTERFACE;
        if (SUCCEEDED(hr))
        {
          // Linked before it reads, so the member can already reach its parent while it takes in
          // its content. On failure it is unlinked here, because it is not yet in the list that
          // detachAll goes through.
          Link(member, this);
          hr = parser->Read(factory, child);
          if (FAILED(hr)) Link(member, nullptr);
        }
        if (FAILED(hr))
        {
          VORWflCMMReadReport::AddIfNoneSince(mark, child, hr);
          detachAll();
          return hr;
        }
        read.Append(member);
      }
      DUNIDOMNode_var next;
      if (FAILED(hr = node->GetNextSibling(next)))
      {
        detachAll();
        return hr;
      }
      node = std::move(next);
    }
    // On success SetVariables links the members once more, which is harmless. On failure they
    // still point here from the loop and must be detached.
    hr = SetVariables(read);
    if (FAILED(hr)) detachAll();
    return FAILED(hr) ? hr : S_OK;
  });
}

HRESULT VORWflCMMAggregateVariable::Write(DUNIDOMDocument* document, DUNIDOMElement_var& element)
{
  return VORWflCMMOperation("VORWflCMMAggregateVariable::Write", [&]() -> HRESULT {
    if (!document || !element) return E_INVALIDARG;
    VORWflCMMNestingLevel level;
    if (!level.Entered()) return E_FAIL;
    HRESULT hr = WriteBase(element);
    if (FAILED(hr)) return hr;
    for (const VORIWflCMMVariable_var& member : _members)
    {
      // A null member and one of no known kind both end the writing with E_NOINTERFACE; the
      // children written before it stay in the element.
      const DUNUnicodeString* tag = member ? TagOf(member) : nullptr;
      if (!tag) return E_NOINTERFACE;
      if (FAILED(hr = VORWflCMMVariableContents::WriteChild(document, element, *tag, member))) return hr;
    }
    return S_OK;
  });
}
