/*
 * Moves a list of members between its object form and a DOM container element. Reading collects
 * the tagged item elements, has the factory create one member for each, and lets that member fill
 * itself from its element through VORIWflCMMParser. Writing goes the other way, with one item
 * element per member inside a new container. A separate test decides whether a text would be
 * altered by cleaning or stripping.
 */
#include "VORWflCMMMemberList.h"

#include "VORWflCMMXMLUtils.h"

namespace
{
HRESULT ItemElements(DUNIDOMElement* container, const DUNUnicodeString& tag, VORWflCMMItems where,
                     DUNListValDUNBaseUnknown_var& items)
{
  // Emptied up front because the descendant branch below only appends.
  items.RemoveAll();
  if (where == VORWflCMMItems::Children)
    return VORWflCMMXMLUtils::GetChildNodesByTagName(DUNIDOMNode_var(container), tag, items);
  DUNIDOMNodeList_var list;
  HRESULT hr = container->GetElementsByTagName(tag, list);
  if (FAILED(hr)) return hr;
  int length = 0;
  // A null list with a success code leaves length at 0, so the result is empty and not an error.
  if (list && FAILED(hr = list->GetLength(length))) return hr;
  for (int i = 0; i < length; ++i)
  {
    DUNIDOMNode_var node;
    if (FAILED(hr = list->Item(i, node))) return hr;
    items.Append(DUNBaseUnknown_var(node));
  }
  return S_OK;
}
}  // namespace

bool VORWflCMMTextNeedsSection(const DUNUnicodeString& text)
{
  if (text.IsEmpty()) return false;
  // A leading '<' decides at once, before any cleaning: "<a" gives true.
  if (text.CharAt(0) == U'<') return true;
  DUNUnicodeString plain = VORWflCMMXMLUtils::CleanString(text);
  plain.Strip(3, U' ').Strip(3, U'\t').Strip(3, U'\n').Strip(3, U'\r');
  return !(plain == text);
}

HRESULT VORWflCMMReadMemberItems(VORIWflCMMFactory* factory, DUNIDOMElement* container, const DUNUnicodeString& itemTag,
                                 VORWflCMMItems where, VORWflCMMMemberCreation create,
                                 DUNListValDUNBaseUnknown_var& members)
{
  // Members are gathered in a local list and assigned only after the last item is read. If the
  // third of five items fails, the caller's list keeps its previous content; if no item matches,
  // it becomes empty with S_OK.
  if (!factory || !container) return E_INVALIDARG;
  DUNListValDUNBaseUnknown_var items;
  HRESULT hr = ItemElements(container, itemTag, where, items);
  if (FAILED(hr)) return hr;
  DUNListValDUNBaseUnknown_var read;
  for (const DUNBaseUnknown_var& item : items)
  {
    DUNIDOMElement_var element = item;
    if (!element) return E_FAIL;
    DUNBaseUnknown_var member;
    hr = (factory->*create)(member);
    if (FAILED(hr)) return hr;
    if (!member) return E_FAIL;
    VORIWflCMMParser_var parser = member;
    if (!parser) return E_NOINTERFACE;
    hr = parser->Read(factory, element);
    if (FAILED(hr)) return hr;
    read.Append(member);
  }
  members = read;
  return S_OK;
}

HRESULT VORWflCMMWriteMemberItems(DUNIDOMDocument* document, DUNIDOMElement* owner, const DUNUnicodeString& containerTag,
                                  const DUNUnicodeString& itemTag, const DUNListValDUNBaseUnknown_var& members)
{
  if (!document || !owner) return E_INVALIDARG;
  // An empty list writes no container element at all.
  if (members.IsEmpty()) return S_OK;
  DUNIDOMElement_var container;
  HRESULT hr = document->CreateElement(containerTag, container);
  if (FAILED(hr)) return hr;
  if (!container) return E_FAIL;
  if (FAILED(hr = owner->AppendChild(container))) return hr;
  for (const DUNBaseUnknown_var& member : members)
  {
    VORIWflCMMParser_var parser = member;
    if (!parser) return E_NOINTERFACE;
    DUNIDOMElement_var item;
    if (FAILED(hr = document->CreateElement(itemTag, item))) return hr;
    if (!item) return E_FAIL;
    if (FAILED(hr = parser->Write(document, item))) return hr;
    if (FAILED(hr = container->AppendChild(item))) return hr;
  }
  return S_OK;
}
