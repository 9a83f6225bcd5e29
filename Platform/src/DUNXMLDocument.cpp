/*
 * Puts reference-counted DOM handles over a pugixml tree. A shared core owns the tree, and handles
 * for nodes, attributes, lists and maps point into it while holding the core alive; many are
 * parked and reused through DUNXMLTake. New nodes wait under a hidden holder element until
 * AppendChild moves them into place. Moving a node, or adding or removing an attribute, raises the
 * core's generation, which lists and maps record when they rebuild their cached positions.
 */
#include "DUNXMLDocument.h"

#include <array>
#include <cstring>

namespace Links = DUNXMLLinks;

// --- class records ----------------------------------------------------------

DUNImplementClass(DUNXMLElementImpl, 1, DUNIDOMElement::MetaObject(), "DUNNull")
DUNImplementClass(DUNXMLTextImpl, 1, DUNIDOMText::MetaObject(), "DUNNull")
DUNImplementClass(DUNXMLCDATAImpl, 1, DUNIDOMCDATASection::MetaObject(), "DUNNull")
DUNImplementClass(DUNXMLDocumentImpl, 1, DUNIDOMDocument::MetaObject(), "DUNNull")
DUNImplementClass(DUNXMLAttrImpl, 1, DUNIDOMAttr::MetaObject(), "DUNNull")
DUNImplementClass(DUNXMLNodeListImpl, 1, DUNIDOMNodeList::MetaObject(), "DUNNull")
DUNImplementClass(DUNXMLNamedNodeMapImpl, 1, DUNIDOMNamedNodeMap::MetaObject(), "DUNNull")
DUNImplementClass(DUNXMLXPathResultImpl, 1, DUNIXMLXPathResult::MetaObject(), "DUNNull")

// Handles come from the pool's size classes.
static_assert(sizeof(DUNXMLElementImpl) <= DUNXMLPool::kMaxSize && sizeof(DUNXMLAttrImpl) <= DUNXMLPool::kMaxSize &&
              sizeof(DUNXMLNodeListImpl) <= DUNXMLPool::kMaxSize &&
              sizeof(DUNXMLNamedNodeMapImpl) <= DUNXMLPool::kMaxSize);

namespace
{
// Child paths through a TIE adapter: nodes are made by the thousand and most
// are never asked for one, so the adapter exists only where it is queried.
// Registered at load time, outside any registration scope.
const DUNFillDictionary kElementPaths(DUNXMLElementImpl::MetaObject(), DUNIXMLXPathFactory::MetaObject(),
                                      &DUNCreateTie<DUNXMLElementImpl, TIE_DUNIXMLXPathFactory>, nullptr, 1);
const DUNFillDictionary kDocumentPaths(DUNXMLDocumentImpl::MetaObject(), DUNIXMLXPathFactory::MetaObject(),
                                       &DUNCreateTie<DUNXMLDocumentImpl, TIE_DUNIXMLXPathFactory>, nullptr, 1);
const DUNFillDictionary kTextPaths(DUNXMLTextImpl::MetaObject(), DUNIXMLXPathFactory::MetaObject(),
                                   &DUNCreateTie<DUNXMLTextImpl, TIE_DUNIXMLXPathFactory>, nullptr, 1);
const DUNFillDictionary kCDATAPaths(DUNXMLCDATAImpl::MetaObject(), DUNIXMLXPathFactory::MetaObject(),
                                    &DUNCreateTie<DUNXMLCDATAImpl, TIE_DUNIXMLXPathFactory>, nullptr, 1);

inline pugi::xml_node Node(DUNXMLNodePtr n) { return DUNXMLNode(n); }

// Attribute lookup takes a C string and would stop at an embedded NUL, so a name made of "id", a
// NUL and "x" would find "id". Callers use this to treat such a name as absent.
inline bool HasNul(const DUNUnicodeString& s) { return s.view().find('\0') != std::string_view::npos; }

// Copies the text and answers S_FALSE when it is empty. Callers for which empty text is still a
// full answer, such as GetTagName, drop this result and return S_OK themselves.
inline HRESULT Copied(DUNUnicodeString& out, const char* text)
{
  out.Assign(text, std::strlen(text));
  return out.IsEmpty() ? S_FALSE : S_OK;
}

// Out-arguments are written last: the caller's pointer may hold the very
// object that is answering (node->GetNextSibling(node)), which the assignment
// may then destroy.
template <class I>
HRESULT Adopt(DUNVar<I>& out, I* p)
{
  // A null pointer is read as a failed allocation. A node that is merely absent has to be sorted
  // out before coming here, as WrapOrNull does with S_FALSE.
  const HRESULT hr = p ? S_OK : E_OUTOFMEMORY;
  out = DUNVar<I>::Adopt(p);
  return hr;
}

// A handle of a known class, without a query.
template <class Impl, class I>
HRESULT WrapTyped(DUNXMLDocCore* core, DUNXMLNodePtr n, DUNVar<I>& out)
{
  return Adopt<I>(out, DUNXMLTake<Impl>(core, n));
}

// The document handle: there is at most one.
HRESULT DocumentHandle(DUNXMLDocCore* core, DUNIDOMDocument_var& out)
{
  if (DUNXMLDocumentImpl* w = core->wrapper)
  {
    out = static_cast<DUNIDOMDocument*>(w);
    return S_OK;
  }
  // The constructor enters itself as the core's wrapper, which is how the next call finds this
  // handle instead of making a second one.
  return Adopt<DUNIDOMDocument>(out, new (std::nothrow) DUNXMLDocumentImpl(core));
}

HRESULT WrapOrNull(DUNXMLDocCore* core, DUNXMLNodePtr n, DUNIDOMNode_var& out)
{
  if (!n)
  {
    out = nullptr;
    return S_FALSE;
  }
  return Adopt(out, DUNXMLWrapNode(core, n));
}

// Pre-order walk of the elements below `context`, hiding the holder.
template <class F>
void ForEachDescendantElement(const DUNXMLDocCore& core, DUNXMLNodePtr context, F&& f)
{
  // The context may be the document root, where the holder lives, so children and siblings are
  // asked of the core. Below an element the raw first-child link is enough, since the holder is a
  // child of the root.
  DUNXMLNodePtr n = core.FirstChild(context);
  while (n)
  {
    if (Links::Type(n) == pugi::node_element)
    {
      f(n);
      if (DUNXMLNodePtr c = Links::FirstChild(n))
      {
        n = c;
        continue;
      }
    }
    // Climbs until some ancestor has a next sibling, and ends on reaching the context, whose own
    // siblings are outside the walk. With a holding b and c, followed by d, the order is a, b, c,
    // d. Text nodes are stepped over here without being reported.
    while (n)
    {
      if (DUNXMLNodePtr s = core.NextSibling(n))
      {
        n = s;
        break;
      }
      n = Links::Parent(n);
      if (n == context) n = nullptr;
    }
  }
}

// The child tag of a path "./tag" ("*" for every element); empty when the
// expression is something else.
std::string_view ChildPathTag(std::string_view e)
{
  // "./item" gives "item". "item" fails on the leading dot, "./" is too short, and ".//item" and
  // "./a/b" fail below because a slash cannot stand in a name.
  if (e.size() < 3 || e[0] != '.' || e[1] != '/') return {};
  std::string_view tag = e.substr(2);
  if (tag == "*") return tag;
  // "a::b" is a name to XML but an axis step to XPath: not ours to guess.
  if (tag.find("::") != std::string_view::npos) return {};
  return DUNXMLIsName(tag) ? tag : std::string_view{};
}
}  // namespace

bool DUNXMLIsName(std::string_view name)
{
  // Per byte: 1 may start a name, 2 may follow in one.
  static constexpr auto kClass = [] {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c)
    {
      // Letters get 3, that is both bits, and digits, dot and hyphen get 2, so "a-1" passes while
      // "1a" fails on its first byte. Bytes from 0x80 up pass as letters for now and are judged as
      // characters at the end of the function.
      const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
      const bool other = (c >= '0' && c <= '9') || c == '.' || c == '-';
      t[static_cast<size_t>(c)] = letter ? 3 : (other ? 2 : 0);
    }
    return t;
  }();
  if (name.empty() || !(kClass[static_cast<unsigned char>(name[0])] & 1)) return false;
  // Gathers the top bit of the bytes seen, so that a pure ASCII name skips the character scan.
  unsigned char high = static_cast<unsigned char>(name[0]) & 0x80;
  for (size_t i = 1; i < name.size(); ++i)
  {
    if (!(kClass[static_cast<unsigned char>(name[i])] & 2)) return false;
    high |= static_cast<unsigned char>(name[i]) & 0x80;
  }
  // Beyond ASCII, only characters the writer can put out.
  return !high || DUNXMLFindBadCharacter(name) == std::string_view::npos;
}

// --- core -------------------------------------------------------------------

namespace
{
// Ends what a parking keeps: the objects hold no reference to the core.
template <class T>
void EndKept(DUNXMLParking<T>& parking)
{
  while (T* p = parking.Take()) p->Release();
}
}  // namespace

// Parked handles have given up their reference to the core, so they cannot keep it alive and must
// be released here. An attribute handle's destructor still writes to the core's list of handles,
// which is why this happens in the destructor body, while the members exist.
DUNXMLDocCore::~DUNXMLDocCore()
{
  closing = true;
  EndKept(_lists);
  EndKept(_maps);
  EndKept(_attrs);
  EndKept(_elements);
  EndKept(_texts);
  EndKept(_sections);
}

// pugixml creates nodes only inside a parent, so new ones are put under this extra element until
// they are appended. It is made on first use as a child of the root; if that fails the pointer
// stays null and the next call tries again.
DUNXMLNodePtr DUNXMLDocCore::Holder()
{
  if (!holder) holder = DUNXMLPtr(doc.append_child(pugi::node_element));
  return holder;
}

// Steps through the core's own navigation, which passes over the holder. The holder is an element
// under the root too, and raw links could return it as the document element.
DUNXMLNodePtr DUNXMLDocCore::DocumentElement() const
{
  for (DUNXMLNodePtr c = FirstChild(Root()); c; c = NextSibling(c))
    if (Links::Type(c) == pugi::node_element) return c;
  return nullptr;
}

// The caller receives a reference it must adopt, so the shared document handle is given an extra
// one before it is returned. Null covers both a failed allocation and an unsupported node type,
// and Adopt reports either as E_OUTOFMEMORY.
DUNIDOMNode* DUNXMLWrapNode(DUNXMLDocCore* core, DUNXMLNodePtr node)
{
  switch (Links::Type(node))
  {
    case pugi::node_element:
      return DUNXMLTake<DUNXMLElementImpl>(core, node);
    case pugi::node_pcdata:
      return DUNXMLTake<DUNXMLTextImpl>(core, node);
    case pugi::node_cdata:
      return DUNXMLTake<DUNXMLCDATAImpl>(core, node);
    case pugi::node_document:
      if (core->wrapper)
      {
        core->wrapper->AddRef();
        return core->wrapper;
      }
      return new (std::nothrow) DUNXMLDocumentImpl(core);
    default:
      // Parsing keeps no other kind of node and nothing can create one.
      return nullptr;
  }
}

// Finds the node handle behind an interface pointer; null, attributes and objects of other
// implementations give null. The exact match of class records is what makes the static casts
// valid, so a further node class would have to be added to both groups of tests.
const DUNXMLNodeHandle* DUNXMLHandleOf(const DUNBaseUnknown* node)
{
  if (!node) return nullptr;
  // A handle of ours is its own implementation: asking for its identity
  // would pin it (see DUNXMLParking).
  const DUNMetaClass* meta = node->GetMetaObject();
  const DUNBaseUnknown* impl = node;
  if (meta != DUNXMLElementImpl::MetaObject() && meta != DUNXMLTextImpl::MetaObject() &&
      meta != DUNXMLCDATAImpl::MetaObject() && meta != DUNXMLDocumentImpl::MetaObject())
  {
    impl = node->GetImpl(0);
    if (!impl) return nullptr;
    meta = impl->GetMetaObject();
  }
  if (meta == DUNXMLElementImpl::MetaObject()) return &static_cast<const DUNXMLElementImpl*>(impl)->Handle();
  if (meta == DUNXMLTextImpl::MetaObject()) return &static_cast<const DUNXMLTextImpl*>(impl)->Handle();
  if (meta == DUNXMLCDATAImpl::MetaObject()) return &static_cast<const DUNXMLCDATAImpl*>(impl)->Handle();
  if (meta == DUNXMLDocumentImpl::MetaObject()) return &static_cast<const DUNXMLDocumentImpl*>(impl)->Handle();
  return nullptr;
}

HRESULT DUNXMLNewDocument(DUNIDOMDocument_var& document)
{
  document = nullptr;
  DUNXMLDocCore* core = new (std::nothrow) DUNXMLDocCore;
  if (!core) return E_OUTOFMEMORY;
  DUNXMLDocumentImpl* doc = new (std::nothrow) DUNXMLDocumentImpl(core);
  core->Release();  // the handle holds it now, or nobody does
  if (!doc) return E_OUTOFMEMORY;
  document = DUNIDOMDocument_var::Adopt(doc);
  return S_OK;
}

// --- shared node operations -------------------------------------------------

HRESULT DUNXMLNodeOps::GetNodeName(const DUNXMLNodeHandle& h, pugi::xml_node_type t, DUNUnicodeString& name)
{
  return DUNGuarded([&] {
    switch (t)
    {
      case pugi::node_element:
        Copied(name, Links::Name(h.node));
        break;
      case pugi::node_pcdata:
        Copied(name, "#text");
        break;
      case pugi::node_cdata:
        Copied(name, "#cdata-section");
        break;
      case pugi::node_document:
        Copied(name, "#document");
        break;
      default:
        return Copied(name, "");
    }
    return S_OK;
  });
}

HRESULT DUNXMLNodeOps::GetNodeValue(const DUNXMLNodeHandle& h, pugi::xml_node_type t, DUNUnicodeString& value)
{
  // Elements and documents have no value and give an empty string with S_FALSE. So does a text
  // node whose text is empty.
  return DUNGuarded([&] {
    return Copied(value, (t == pugi::node_pcdata || t == pugi::node_cdata) ? Links::Value(h.node) : "");
  });
}

HRESULT DUNXMLNodeOps::GetNodeType(pugi::xml_node_type t, int& type)
{
  switch (t)
  {
    case pugi::node_element:
      type = DUNDOM_ELEMENT_NODE;
      break;
    case pugi::node_pcdata:
      type = DUNDOM_TEXT_NODE;
      break;
    case pugi::node_cdata:
      type = DUNDOM_CDATA_SECTION_NODE;
      break;
    case pugi::node_document:
      type = DUNDOM_DOCUMENT_NODE;
      break;
    default:
      type = 0;
      return E_UNEXPECTED;
  }
  return S_OK;
}

HRESULT DUNXMLNodeOps::GetParentNode(const DUNXMLNodeHandle& h, DUNIDOMNode_var& parent)
{
  return WrapOrNull(h.core, h.core->Parent(h.node), parent);
}

HRESULT DUNXMLNodeOps::GetFirstChild(const DUNXMLNodeHandle& h, DUNIDOMNode_var& child)
{
  return WrapOrNull(h.core, h.core->FirstChild(h.node), child);
}

HRESULT DUNXMLNodeOps::GetNextSibling(const DUNXMLNodeHandle& h, DUNIDOMNode_var& sibling)
{
  // A node waiting under the holder has no siblings in any tree.
  const bool loose = h.core->holder && Links::Parent(h.node) == h.core->holder;
  return WrapOrNull(h.core, loose ? nullptr : h.core->NextSibling(h.node), sibling);
}

HRESULT DUNXMLNodeOps::HasChildNodes(const DUNXMLNodeHandle& h, boolean& has)
{
  has = h.core->FirstChild(h.node) ? 1 : 0;
  return S_OK;
}

HRESULT DUNXMLNodeOps::GetChildNodes(const DUNXMLNodeHandle& h, DUNIDOMNodeList_var& children)
{
  return DUNGuarded([&] {
    return Adopt<DUNIDOMNodeList>(
        children, DUNXMLTake<DUNXMLNodeListImpl>(h.core, DUNXMLNodeListImpl::Kind::Children, h.node,
                                                 std::string_view()));
  });
}

HRESULT DUNXMLNodeOps::GetAttributes(const DUNXMLNodeHandle& h, pugi::xml_node_type t,
                                     DUNIDOMNamedNodeMap_var& attributes)
{
  if (t != pugi::node_element)
  {
    attributes = nullptr;
    return S_FALSE;
  }
  return Adopt<DUNIDOMNamedNodeMap>(attributes, DUNXMLTake<DUNXMLNamedNodeMapImpl>(h.core, h.node));
}

HRESULT DUNXMLNodeOps::GetOwnerDocument(const DUNXMLNodeHandle& h, DUNIDOMDocument_var& document)
{
  // The document node is its own tree's root and has no owner, so it answers S_FALSE with null.
  if (h.node == h.core->Root())
  {
    document = nullptr;
    return S_FALSE;
  }
  return DUNGuarded([&] { return DocumentHandle(h.core, document); });
}

HRESULT DUNXMLNodeOps::AppendChild(const DUNXMLNodeHandle& h, DUNIDOMNode* child, DUNIDOMNode_var* appended)
{
  const HRESULT hr = [&] {
    const DUNXMLNodeHandle* c = DUNXMLHandleOf(child);
    // Only nodes of the same core can be linked, because a pugixml node belongs to the memory of
    // its own document. A null child or an attribute handle also ends here.
    if (!c || c->core != h.core) return E_INVALIDARG;
    DUNXMLDocCore& core = *h.core;
    const pugi::xml_node_type parentType = Links::Type(h.node);
    const pugi::xml_node_type childType = Links::Type(c->node);
    if (childType == pugi::node_document) return E_FAIL;
    if (parentType == pugi::node_document)
    {
      // One element and nothing else at the top.
      if (childType != pugi::node_element) return E_FAIL;
      DUNXMLNodePtr top = core.DocumentElement();
      // The present document element may be appended again, since that is a move and leaves one
      // element at the top. A different element is refused.
      if (top && top != c->node) return E_FAIL;
    }
    else if (parentType != pugi::node_element)
      return E_FAIL;
    // Climbs from the new parent to the root. Meeting the child on the way means that it is the
    // parent itself or one of its ancestors, and moving it would close the tree into a loop.
    for (DUNXMLNodePtr p = h.node; p; p = Links::Parent(p))
      if (p == c->node) return E_FAIL;
    // pugixml's own move checks again what was checked above, at several
    // calls a node; it runs once per document, so that the document is
    // marked as pugixml marks it after a move.
    if (Links::direct && core.movedOnce)
      Links::Relink(c->node, h.node);
    else if (Node(h.node).append_move(Node(c->node)))
      core.movedOnce = true;
    else
      return E_FAIL;
    // Raised only after a successful move, so a refused append leaves cached list positions valid.
    ++core.generation;
    return S_OK;
  }();
  // On success the caller gets back the handle it passed in, not a new one; on failure the result
  // is cleared.
  if (appended) *appended = hr == S_OK ? child : nullptr;
  return hr;
}

HRESULT DUNXMLNodeOps::IsSameNode(const DUNXMLNodeHandle& h, const DUNIDOMNode* other, boolean& same)
{
  const DUNXMLNodeHandle* o = DUNXMLHandleOf(other);
  // Compares tree nodes, not handles, because several handles may stand for one node. A null or
  // foreign object is simply different and still answers S_OK.
  same = (o && o->node == h.node) ? 1 : 0;
  return S_OK;
}

HRESULT DUNXMLNodeOps::Evaluate(const DUNXMLNodeHandle& h, const DUNUnicodeString& expression,
                                DUNIXMLXPathResult_var& result)
{
  // Handles only the child paths that ChildPathTag accepts. An empty expression is a bad argument,
  // anything else is reported as not implemented, and both clear the result.
  if (expression.IsEmpty() || ChildPathTag(expression.view()).empty())
  {
    result = nullptr;
    return expression.IsEmpty() ? E_INVALIDARG : E_NOTIMPL;
  }
  const std::string_view tag = ChildPathTag(expression.view());
  return DUNGuarded([&] {
    // A Fixed list counts as built from the start and is filled by hand below, in document order,
    // instead of by Rebuild.
    auto* list = DUNXMLTake<DUNXMLNodeListImpl>(h.core, DUNXMLNodeListImpl::Kind::Fixed, h.node, std::string_view());
    if (!list) return E_OUTOFMEMORY;
    // Owns the list from here on, so it is released if adding an item throws or the result object
    // cannot be allocated.
    DUNIDOMNodeList_var keep = DUNIDOMNodeList_var::Adopt(list);
    const bool all = tag == "*";
    for (DUNXMLNodePtr n = h.core->FirstChild(h.node); n; n = h.core->NextSibling(n))
      if (Links::Type(n) == pugi::node_element && (all || tag == Links::Name(n))) list->Add(n);
    return Adopt<DUNIXMLXPathResult>(result, new (std::nothrow) DUNXMLXPathResultImpl(std::move(keep)));
  });
}

HRESULT DUNXMLNodeOps::GetElementsByTagName(const DUNXMLNodeHandle& h, const DUNUnicodeString& tag,
                                            DUNIDOMNodeList_var& list)
{
  return DUNGuarded([&] {
    return Adopt<DUNIDOMNodeList>(
        list, DUNXMLTake<DUNXMLNodeListImpl>(h.core, DUNXMLNodeListImpl::Kind::ByTag, h.node, tag.view()));
  });
}

// --- element ----------------------------------------------------------------

HRESULT DUNXMLElementImpl::GetTagName(DUNUnicodeString& name) const
{
  return DUNGuarded([&] {
    Copied(name, Links::Name(_h.node));
    return S_OK;
  });
}

HRESULT DUNXMLElementImpl::GetAttribute(const DUNUnicodeString& name, DUNUnicodeString& value) const
{
  return DUNGuarded([&] {
    // A missing attribute and one with an empty value look alike here: both give an empty string
    // and S_FALSE. HasAttribute tells them apart.
    const DUNXMLAttrPtr a = HasNul(name) ? nullptr : Links::FindAttribute(_h.node, name.c_str());
    return Copied(value, a ? Links::Value(a) : "");
  });
}

HRESULT DUNXMLElementImpl::SetAttribute(const DUNUnicodeString& name, const DUNUnicodeString& value)
{
  // This test also rejects an embedded NUL, which is in neither class of name bytes, so HasNul is
  // not needed before the C string lookup.
  if (!DUNXMLIsName(name.view())) return E_INVALIDARG;
  return DUNGuarded([&] {
    pugi::xml_node n = Node(_h.node);
    pugi::xml_attribute a = DUNXMLAttr(Links::FindAttribute(_h.node, name.c_str()));
    if (!a)
    {
      a = n.append_attribute(name.c_str());
      if (!a) return E_OUTOFMEMORY;
      // Only a new attribute counts as a change of structure. Setting the value of an existing one
      // leaves the attribute order, and so the maps' cursors and counts, as they were.
      ++_h.core->generation;
    }
    return a.set_value(value.c_str(), value.str().size()) ? S_OK : E_OUTOFMEMORY;
  });
}

HRESULT DUNXMLElementImpl::HasAttribute(const DUNUnicodeString& name, boolean& has) const
{
  has = (!HasNul(name) && Links::FindAttribute(_h.node, name.c_str())) ? 1 : 0;
  return S_OK;
}

HRESULT DUNXMLElementImpl::RemoveAttribute(const DUNUnicodeString& name)
{
  if (HasNul(name)) return S_FALSE;
  pugi::xml_node n = Node(_h.node);
  pugi::xml_attribute a = DUNXMLAttr(Links::FindAttribute(_h.node, name.c_str()));
  if (!a) return S_FALSE;
  // Several handles may stand for the same attribute, so the loop goes through the whole list and
  // does not stop at the first match.
  return DUNGuarded([&] {
    // Handles of this attribute keep what it held: it is freed below.
    for (DUNXMLAttrImpl* live = _h.core->attrs; live; live = live->NextLive())
      if (live->Attr() == DUNXMLPtr(a)) live->Detach();
    n.remove_attribute(a);
    ++_h.core->generation;
    return S_OK;
  });
}

// --- document ---------------------------------------------------------------

DUNXMLDocumentImpl::DUNXMLDocumentImpl(DUNXMLDocCore* core) : DUNXMLNodeBase(core, core->Root())
{
  // A plain pointer, without a reference: the handle already holds the core, and a reference back
  // would keep both alive forever.
  core->wrapper = this;
}

DUNXMLDocumentImpl::~DUNXMLDocumentImpl()
{
  // The core can outlive this handle while other handles hold it. Clearing the pointer makes the
  // next request create a new document handle instead of using a destroyed one.
  if (_h.core->wrapper == this) _h.core->wrapper = nullptr;
}

HRESULT DUNXMLDocumentImpl::GetDocumentElement(DUNIDOMElement_var& element) const
{
  DUNXMLNodePtr top = _h.core->DocumentElement();
  if (!top)
  {
    element = nullptr;
    return S_FALSE;
  }
  return WrapTyped<DUNXMLElementImpl>(_h.core, top, element);
}

HRESULT DUNXMLDocumentImpl::CreateElement(const DUNUnicodeString& tag, DUNIDOMElement_var& element)
{
  element = nullptr;
  if (!DUNXMLIsName(tag.view())) return E_INVALIDARG;
  DUNXMLNodePtr holder = _h.core->Holder();
  if (!holder) return E_OUTOFMEMORY;
  // The element starts under the holder and belongs to no visible tree until AppendChild moves it.
  // The generation stays as it is, since no list shows the holder's children.
  pugi::xml_node n = Node(holder).append_child(pugi::node_element);
  if (!n) return E_OUTOFMEMORY;
  if (!n.set_name(tag.c_str())) return E_OUTOFMEMORY;
  return WrapTyped<DUNXMLElementImpl>(_h.core, DUNXMLPtr(n), element);
}

HRESULT DUNXMLDocumentImpl::CreateTextNode(const DUNUnicodeString& data, DUNIDOMText_var& text)
{
  text = nullptr;
  DUNXMLNodePtr holder = _h.core->Holder();
  if (!holder) return E_OUTOFMEMORY;
  pugi::xml_node n = Node(holder).append_child(pugi::node_pcdata);
  if (!n || !n.set_value(data.c_str(), data.str().size())) return E_OUTOFMEMORY;
  return WrapTyped<DUNXMLTextImpl>(_h.core, DUNXMLPtr(n), text);
}

HRESULT DUNXMLDocumentImpl::CreateCDATASection(const DUNUnicodeString& data, DUNIDOMCDATASection_var& section)
{
  section = nullptr;
  DUNXMLNodePtr holder = _h.core->Holder();
  if (!holder) return E_OUTOFMEMORY;
  pugi::xml_node n = Node(holder).append_child(pugi::node_cdata);
  if (!n || !n.set_value(data.c_str(), data.str().size())) return E_OUTOFMEMORY;
  return WrapTyped<DUNXMLCDATAImpl>(_h.core, DUNXMLPtr(n), section);
}

// --- attribute --------------------------------------------------------------

DUNXMLAttrImpl::DUNXMLAttrImpl(DUNXMLDocCore* core, DUNXMLNodePtr element, DUNXMLAttrPtr attr)
  : _core(core), _element(element), _attr(attr)
{
  // The reference keeps the tree in memory for the raw pointers. The lines after it put the handle
  // at the head of the core's list, where RemoveAttribute looks for handles to detach.
  core->AddRef();
  _next = core->attrs;
  if (_next) _next->_prev = this;
  core->attrs = this;
}

DUNXMLAttrImpl::~DUNXMLAttrImpl()
{
  // Unlinking comes before the release below, because that release may destroy the core whose list
  // head is written here. A parked handle has no reference left to give back.
  if (_prev)
    _prev->_next = _next;
  else
    _core->attrs = _next;
  if (_next) _next->_prev = _prev;
  if (!_parked) _core->Release();
}

void DUNXMLAttrImpl::OnUnpark(DUNXMLNodePtr element, DUNXMLAttrPtr attr)
{
  // With the flag off, the destructor will release the core again, so the handle must have been
  // given a reference by the time it is back in use.
  _parked = false;
  _element = element;
  _attr = attr;
  _detached.reset();
}

// Turns the handle into a free-standing copy, and must run while the attribute's memory is still
// valid. Afterwards a null _attr means that _detached holds the name and value, which the getters
// and SetValue rely on.
void DUNXMLAttrImpl::Detach()
{
  pugi::xml_attribute a = DUNXMLAttr(_attr);
  _detached = std::make_unique<Detached>(Detached{a.name(), a.value()});
  _attr = nullptr;
  _element = nullptr;
}

HRESULT DUNXMLAttrImpl::GetNodeName(DUNUnicodeString& name) const
{
  return DUNGuarded([&] {
    return Copied(name, _attr ? Links::Name(_attr) : _detached->name.c_str());
  });
}

HRESULT DUNXMLAttrImpl::GetNodeValue(DUNUnicodeString& value) const
{
  return DUNGuarded([&] {
    return Copied(value, _attr ? Links::Value(_attr) : _detached->value.c_str());
  });
}

HRESULT DUNXMLAttrImpl::GetNodeType(int& type) const
{
  type = DUNDOM_ATTRIBUTE_NODE;
  return S_OK;
}

HRESULT DUNXMLAttrImpl::GetParentNode(DUNIDOMNode_var& parent) const
{
  // An attribute is not a child of its element in the DOM, so parent and sibling are null with
  // S_FALSE. The element is reached through GetOwnerElement.
  parent = nullptr;
  return S_FALSE;
}

HRESULT DUNXMLAttrImpl::GetFirstChild(DUNIDOMNode_var& child) const
{
  child = nullptr;
  return S_FALSE;
}

HRESULT DUNXMLAttrImpl::GetNextSibling(DUNIDOMNode_var& sibling) const
{
  sibling = nullptr;
  return S_FALSE;
}

HRESULT DUNXMLAttrImpl::HasChildNodes(boolean& has) const
{
  has = 0;
  return S_OK;
}

HRESULT DUNXMLAttrImpl::GetChildNodes(DUNIDOMNodeList_var& children) const
{
  children = nullptr;
  // Success gives an empty list, not null, so a caller can ask for its length straight away.
  return DUNGuarded([&] {
    return Adopt<DUNIDOMNodeList>(
        children, DUNXMLTake<DUNXMLNodeListImpl>(_core, DUNXMLNodeListImpl::Kind::Fixed, nullptr, std::string_view()));
  });
}

HRESULT DUNXMLAttrImpl::GetAttributes(DUNIDOMNamedNodeMap_var& attributes) const
{
  attributes = nullptr;
  return S_FALSE;
}

HRESULT DUNXMLAttrImpl::GetOwnerDocument(DUNIDOMDocument_var& document) const
{
  return DUNGuarded([&] { return DocumentHandle(_core, document); });
}

HRESULT DUNXMLAttrImpl::AppendChild(DUNIDOMNode*, DUNIDOMNode_var& appended)
{
  appended = nullptr;
  return E_FAIL;
}

HRESULT DUNXMLAttrImpl::AppendChild(DUNIDOMNode*) { return E_FAIL; }

HRESULT DUNXMLAttrImpl::IsSameNode(const DUNIDOMNode* other, boolean& same) const
{
  same = 0;
  if (!other) return S_OK;
  // Ours are their own implementation: no identity request, which would pin.
  const DUNBaseUnknown* impl = other->GetMetaObject() == MetaObject() ? other : other->GetImpl(0);
  // The same object is equal to itself even when detached. Other handles match only by pointing to
  // the same live attribute, so two detached handles of one removed attribute compare as
  // different.
  if (impl == this)
    same = 1;
  else if (_attr && impl && impl->GetMetaObject() == MetaObject())
    same = static_cast<const DUNXMLAttrImpl*>(impl)->_attr == _attr ? 1 : 0;
  return S_OK;
}

HRESULT DUNXMLAttrImpl::SetValue(const DUNUnicodeString& value)
{
  return DUNGuarded([&] {
    if (!_attr)
    {
      // The attribute has left the tree, so the new value goes into the handle's own copy and no
      // element changes.
      _detached->value = value.str();
      return S_OK;
    }
    return DUNXMLAttr(_attr).set_value(value.c_str(), value.str().size()) ? S_OK : E_OUTOFMEMORY;
  });
}

HRESULT DUNXMLAttrImpl::GetOwnerElement(DUNIDOMElement_var& element) const
{
  // Null once the attribute has been removed from its element, because Detach clears it.
  if (!_element)
  {
    element = nullptr;
    return S_FALSE;
  }
  return WrapTyped<DUNXMLElementImpl>(_core, _element, element);
}

// --- node list --------------------------------------------------------------

DUNXMLNodeListImpl::DUNXMLNodeListImpl(DUNXMLDocCore* core, Kind kind, DUNXMLNodePtr context, std::string_view tag)
  : _core(core), _kind(kind), _built(kind == Kind::Fixed), _context(context), _tag(tag)
{
  // Holding the core keeps the tree, and with it the raw context pointer, in memory for as long as
  // the list is in use.
  core->AddRef();
}

DUNXMLNodeListImpl::~DUNXMLNodeListImpl()
{
  if (!_parked) _core->Release();
}

void DUNXMLNodeListImpl::OnPark()
{
  _parked = true;
  _items.reset();
  _tag.clear();
}

void DUNXMLNodeListImpl::OnUnpark(Kind kind, DUNXMLNodePtr context, std::string_view tag)
{
  // Resets all that the last use cached: a count of -1 means not counted yet, and a null cursor
  // makes At start from the first child. Only a Fixed list begins as built.
  _parked = false;
  _kind = kind;
  _built = kind == Kind::Fixed;
  _context = context;
  if (!tag.empty()) _tag.assign(tag);  // cleared when kept
  _generation = 0;
  _count = -1;
  _cursorIndex = 0;
  _cursor = nullptr;
}

void DUNXMLNodeListImpl::Rebuild() const
{
  _built = true;
  _generation = _core->generation;
  // A list of children stores no nodes, just a cursor and a count that are worked out when asked
  // for. A ByTag list collects all its matches now, in document order, with "*" taking every
  // element.
  if (_kind == Kind::Children)
  {
    _count = -1;
    _cursorIndex = 0;
    _cursor = _core->FirstChild(_context);
    return;
  }
  _items.clear();
  const bool all = _tag == "*";
  const char* tag = _tag.c_str();
  ForEachDescendantElement(*_core, _context, [&](DUNXMLNodePtr e) {
    if (all || std::strcmp(Links::Name(e), tag) == 0) _items.push_back(e);
  });
}

DUNXMLNodePtr DUNXMLNodeListImpl::At(int index) const
{
  Refresh();
  if (index < 0) return nullptr;
  if (_kind != Kind::Children)
    return static_cast<size_t>(index) < _items.size() ? _items[static_cast<size_t>(index)] : nullptr;
  // A known count answers an index past the end without walking there, which also leaves the
  // cursor where it is.
  if (_count >= 0 && index >= _count) return nullptr;
  // Walks on from the last position, so a loop from 0 upward takes one step per item. With the
  // cursor at 4, index 6 takes two steps; index 2 lies behind it and starts over from the first
  // child. A cursor that ran off the end is null and starts over too.
  if (index < _cursorIndex || !_cursor)
  {
    _cursorIndex = 0;
    _cursor = _core->FirstChild(_context);
  }
  while (_cursor && _cursorIndex < index)
  {
    _cursor = _core->NextSibling(_cursor);
    ++_cursorIndex;
  }
  return _cursor;
}

HRESULT DUNXMLNodeListImpl::GetLength(int& length) const
{
  length = 0;
  return DUNGuarded([&] {
    Refresh();
    if (_kind != Kind::Children)
    {
      length = static_cast<int>(_items.size());
      return S_OK;
    }
    // Counted once by walking the children, then kept until Rebuild sets it back to -1.
    if (_count < 0)
    {
      int count = 0;
      for (DUNXMLNodePtr n = _core->FirstChild(_context); n; n = _core->NextSibling(n)) ++count;
      _count = count;
    }
    length = _count;
    return S_OK;
  });
}

HRESULT DUNXMLNodeListImpl::Item(int index, DUNIDOMNode_var& node) const
{
  // Dropped first, so that a loop reusing one pointer gets its handle back.
  node = nullptr;
  return DUNGuarded([&] {
    // A negative index or one past the end gives null here, and so S_FALSE with an empty pointer.
    const DUNXMLNodePtr n = At(index);
    if (!n) return S_FALSE;
    return Adopt(node, DUNXMLWrapNode(_core, n));
  });
}

// --- attribute map ----------------------------------------------------------

DUNXMLNamedNodeMapImpl::DUNXMLNamedNodeMapImpl(DUNXMLDocCore* core, DUNXMLNodePtr element)
  : _core(core), _element(element)
{
  core->AddRef();
}

DUNXMLNamedNodeMapImpl::~DUNXMLNamedNodeMapImpl()
{
  if (!_parked) _core->Release();
}

void DUNXMLNamedNodeMapImpl::OnUnpark(DUNXMLNodePtr element)
{
  _parked = false;
  _element = element;
  _built = false;
  _count = -1;
  _cursorIndex = 0;
  _cursor = nullptr;
}

HRESULT DUNXMLNamedNodeMapImpl::Give(DUNXMLAttrPtr attr, DUNIDOMNode_var& node) const
{
  // Passes the map's element along with the attribute, so that the new handle can answer
  // GetOwnerElement.
  return Adopt<DUNIDOMNode>(node, DUNXMLTake<DUNXMLAttrImpl>(_core, _element, attr));
}

void DUNXMLNamedNodeMapImpl::Rebuild() const
{
  _built = true;
  // Removing an attribute frees memory that the cursor may point to. The generation noted here is
  // what shows that the cursor and count belong to an earlier state.
  _generation = _core->generation;
  _count = -1;
  _cursorIndex = 0;
  _cursor = Links::FirstAttribute(_element);
}

HRESULT DUNXMLNamedNodeMapImpl::GetLength(int& length) const
{
  Refresh();
  if (_count < 0)
  {
    int count = 0;
    for (DUNXMLAttrPtr a = Links::FirstAttribute(_element); a; a = Links::NextAttribute(a)) ++count;
    _count = count;
  }
  length = _count;
  return S_OK;
}

HRESULT DUNXMLNamedNodeMapImpl::Item(int index, DUNIDOMNode_var& node) const
{
  node = nullptr;
  Refresh();
  // While the count is unknown only a negative index is refused here; an index too large is found
  // by the walk below running out of attributes.
  if (index < 0 || (_count >= 0 && index >= _count)) return S_FALSE;
  // Uses the same forward cursor as the node list: reading in order costs one step per item, and
  // going back starts again at the first attribute.
  if (index < _cursorIndex || !_cursor)
  {
    _cursorIndex = 0;
    _cursor = Links::FirstAttribute(_element);
  }
  while (_cursor && _cursorIndex < index)
  {
    _cursor = Links::NextAttribute(_cursor);
    ++_cursorIndex;
  }
  if (!_cursor) return S_FALSE;
  return Give(_cursor, node);  // throws nothing: no guard needed
}

HRESULT DUNXMLNamedNodeMapImpl::GetNamedItem(const DUNUnicodeString& name, DUNIDOMNode_var& node) const
{
  node = nullptr;
  if (HasNul(name)) return S_FALSE;
  // Searches the element directly and uses neither cursor nor count, so no refresh is needed
  // first.
  const DUNXMLAttrPtr a = Links::FindAttribute(_element, name.c_str());
  if (!a) return S_FALSE;
  return Give(a, node);
}

// --- evaluation result ------------------------------------------------------

HRESULT DUNXMLXPathResultImpl::GetNodeList(DUNIDOMNodeList_var& list) const
{
  // Every call hands out the same list object, so callers share it and its items.
  list = _list;
  return list ? S_OK : S_FALSE;
}
