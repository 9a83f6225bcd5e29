#ifndef VORWflCMMMemberList_H
#define VORWflCMMMemberList_H

// The lists of read-only members that descriptors and their members hold
// (attributes, streams, interfaces, implementations, stream references,
// default parameters), and an activity's implementations and content
// references when written: each item element is made into a member through
// the factory and read by the member's own parser; written back the same way.

#include "DUNInterface.h"
#include "DUNList.h"
#include "DUNResult.h"
#include "DUNUnicodeString.h"
#include "DUNXMLInterfaces.h"
#include "VORIWflCMMFactory.h"
#include "VORIWflCMMParser.h"

// Where the item elements are looked for below their container.
enum class VORWflCMMItems
{
  Descendants,  // every element with the item tag at any depth, in document order
  Children      // the direct child elements with the item tag
};

using VORWflCMMMemberCreation = HRESULT (VORIWflCMMFactory::*)(DUNBaseUnknown_var&);

// Whether a member's text (an attribute value, a class name) must be written
// as character data to read back unchanged: plain text is cleaned when
// written and trimmed when read, and text beginning with "<" is markup.
bool VORWflCMMTextNeedsSection(const DUNUnicodeString& text);

// Reads the items of `container` into new members. The list is replaced
// only when every item was read; on a failure it stays as it was. A member
// the factory does not give, or one without parser, fails (0x80004005,
// 0x80004002); a failing Read is returned as it is.
HRESULT VORWflCMMReadMemberItems(VORIWflCMMFactory* factory, DUNIDOMElement* container, const DUNUnicodeString& itemTag,
                                 VORWflCMMItems where, VORWflCMMMemberCreation create,
                                 DUNListValDUNBaseUnknown_var& members);

// Appends to `owner` one element `containerTag` holding an element
// `itemTag` per member, each filled by the member's Write; nothing for an
// empty list. A member without parser gives 0x80004002; the first failure
// ends the writing.
HRESULT VORWflCMMWriteMemberItems(DUNIDOMDocument* document, DUNIDOMElement* owner, const DUNUnicodeString& containerTag,
                                  const DUNUnicodeString& itemTag, const DUNListValDUNBaseUnknown_var& members);

// The typed forms.
template <class I>
HRESULT VORWflCMMReadMembers(VORIWflCMMFactory* factory, DUNIDOMElement* container, const DUNUnicodeString& itemTag,
                             VORWflCMMItems where, VORWflCMMMemberCreation create, DUNListVal<DUNVar<I>>& list)
{
  DUNListValDUNBaseUnknown_var read;
  const HRESULT hr = VORWflCMMReadMemberItems(factory, container, itemTag, where, create, read);
  if (FAILED(hr)) return hr;
  DUNListVal<DUNVar<I>> typed;
  for (const DUNBaseUnknown_var& member : read)
  {
    DUNVar<I> face = member;
    if (!face) return E_NOINTERFACE;
    typed.Append(face);
  }
  list = typed;
  return S_OK;
}

template <class I>
HRESULT VORWflCMMWriteMembers(DUNIDOMDocument* document, DUNIDOMElement* owner, const DUNUnicodeString& containerTag,
                              const DUNUnicodeString& itemTag, const DUNListVal<DUNVar<I>>& list)
{
  DUNListValDUNBaseUnknown_var members;
  for (const DUNVar<I>& member : list) members.Append(DUNBaseUnknown_var(member));
  return VORWflCMMWriteMemberItems(document, owner, containerTag, itemTag, members);
}

#endif
