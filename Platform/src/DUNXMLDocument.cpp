#include "DUNXMLDocument.h"

#include <cstring>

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

inline bool HasNul(const DUNUnicodeString& s) { return s.view().find('\0') != std::string_view::npos; }

inline HRESULT Copied(DUNUnicodeString& out, const char* text)
{
  out = text;
  return out.IsEmpty() ? S_FALSE : S_OK;
}

// Out-arguments are written last: the caller's pointer may hold the very
// object that is answering (node->GetNextSibling(node)), which the assignment
// may then destroy.
template <class I>
HRESULT Adopt(DUNVar<I>& out, I* p)
{
  const HRESULT hr = p ? S_OK : E_OUTOFMEMORY;
  out = DUNVar<I>::Adopt(p);
  return hr;
}

// A node handle as the interface I (a handle always offers its own interfaces).
template <class I>
HRESULT WrapAs(DUNXMLDocCore* core, DUNXMLNodePtr n, DUNVar<I>& out)
{
  DUNIDOMNode* node = n ? DUNXMLWrapNode(core, n) : nullptr;
  void* p = nullptr;
  HRESULT hr = n ? E_OUTOFMEMORY : S_FALSE;
  if (node)
  {
    hr = node->QueryInterface(I::ClassId(), &p);
    node->Release();
  }
  out = DUNVar<I>::Adopt(static_cast<I*>(p));
  return hr;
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
  DUNXMLNodePtr n = core.FirstChild(context);
  while (n)
  {
    pugi::xml_node x = Node(n);
    if (x.type() == pugi::node_element)
    {
      f(x);
      if (DUNXMLNodePtr c = DUNXMLPtr(x.first_child()))
      {
        n = c;
        continue;
      }
    }
    while (n)
    {
      if (DUNXMLNodePtr s = core.NextSibling(n))
      {
        n = s;
        break;
      }
      n = DUNXMLPtr(Node(n).parent());
      if (n == context) n = nullptr;
    }
  }
}

// The child tag of a path "./tag" ("*" for every element); empty when the
// expression is something else.
std::string_view ChildPathTag(std::string_view e)
{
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
  if (name.empty()) return false;
  for (size_t i = 0; i < name.size(); ++i)
  {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
    const bool other = (c >= '0' && c <= '9') || c == '.' || c == '-';
    if (!letter && (i == 0 || !other)) return false;
  }
  return true;
}

// --- core -------------------------------------------------------------------

namespace
{
// Index of the parking slot for a kind of node; -1 for none.
int ParkingSlot(pugi::xml_node_type t)
{
  switch (t)
  {
    case pugi::node_element:
      return 0;
    case pugi::node_pcdata:
      return 1;
    case pugi::node_cdata:
      return 2;
    default:
      return -1;
  }
}

// A handle only the caller holds goes to the core's slot when it is free;
// otherwise the caller's reference is dropped. The caller holds a reference
// to the core of its own, so parking never ends the core.
void ParkOrRelease(DUNXMLDocCore* core, int slot, DUNIDOMNode* node, DUNXMLNodeHandle* handle)
{
  if (slot >= 0 && !core->parkedNodes[slot].node && node->GetRefCount() == 1)
  {
    handle->parked = true;
    core->parkedNodes[slot] = {node, handle};
    core->Release();
    return;
  }
  node->Release();
}

void ParkOrRelease(DUNXMLDocCore* core, DUNXMLAttrImpl* attr)
{
  if (!core->parkedAttr && attr->GetRefCount() == 1)
  {
    attr->SetParked(true);
    core->parkedAttr = attr;
    core->Release();
    return;
  }
  attr->Release();
}
}  // namespace

DUNXMLDocCore::~DUNXMLDocCore()
{
  // Parked handles hold no reference to us: they end here.
  if (DUNXMLAttrImpl* a = parkedAttr)
  {
    parkedAttr = nullptr;
    a->Release();
  }
  for (ParkedNode& p : parkedNodes)
    if (DUNIDOMNode* n = p.node)
    {
      p = {};
      n->Release();
    }
}

DUNXMLNodePtr DUNXMLDocCore::Holder()
{
  if (!holder) holder = DUNXMLPtr(doc.append_child(pugi::node_element));
  return holder;
}

DUNXMLNodePtr DUNXMLDocCore::DocumentElement() const
{
  for (DUNXMLNodePtr c = FirstChild(Root()); c; c = NextSibling(c))
    if (Node(c).type() == pugi::node_element) return c;
  return nullptr;
}

namespace
{
template <class Impl>
DUNIDOMNode* Make(DUNXMLDocCore* core, DUNXMLNodePtr node, DUNXMLNodeHandle** handle)
{
  Impl* impl = new (std::nothrow) Impl(core, node);
  if (handle) *handle = impl ? &impl->MutableHandle() : nullptr;
  return impl;
}
}  // namespace

DUNIDOMNode* DUNXMLWrapNode(DUNXMLDocCore* core, DUNXMLNodePtr node, DUNXMLNodeHandle** handle)
{
  if (handle) *handle = nullptr;
  switch (Node(node).type())
  {
    case pugi::node_element:
      return Make<DUNXMLElementImpl>(core, node, handle);
    case pugi::node_pcdata:
      return Make<DUNXMLTextImpl>(core, node, handle);
    case pugi::node_cdata:
      return Make<DUNXMLCDATAImpl>(core, node, handle);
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

const DUNXMLNodeHandle* DUNXMLHandleOf(const DUNBaseUnknown* node)
{
  if (!node) return nullptr;
  const DUNBaseUnknown* impl = node->GetImpl(0);
  if (!impl) return nullptr;
  const DUNMetaClass* meta = impl->GetMetaObject();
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
  return DUNXMLGuard([&] {
    switch (t)
    {
      case pugi::node_element:
        name = Node(h.node).name();
        break;
      case pugi::node_pcdata:
        name = "#text";
        break;
      case pugi::node_cdata:
        name = "#cdata-section";
        break;
      case pugi::node_document:
        name = "#document";
        break;
      default:
        name = "";
        return S_FALSE;
    }
    return S_OK;
  });
}

HRESULT DUNXMLNodeOps::GetNodeValue(const DUNXMLNodeHandle& h, pugi::xml_node_type t, DUNUnicodeString& value)
{
  return DUNXMLGuard([&] {
    return Copied(value, (t == pugi::node_pcdata || t == pugi::node_cdata) ? Node(h.node).value() : "");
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
  const bool loose = h.core->holder && DUNXMLPtr(Node(h.node).parent()) == h.core->holder;
  return WrapOrNull(h.core, loose ? nullptr : h.core->NextSibling(h.node), sibling);
}

HRESULT DUNXMLNodeOps::HasChildNodes(const DUNXMLNodeHandle& h, boolean& has)
{
  has = h.core->FirstChild(h.node) ? 1 : 0;
  return S_OK;
}

HRESULT DUNXMLNodeOps::GetChildNodes(const DUNXMLNodeHandle& h, DUNIDOMNodeList_var& children)
{
  return DUNXMLGuard([&] {
    return Adopt<DUNIDOMNodeList>(
        children, new (std::nothrow) DUNXMLNodeListImpl(h.core, DUNXMLNodeListImpl::Kind::Children, h.node));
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
  return Adopt<DUNIDOMNamedNodeMap>(attributes, new (std::nothrow) DUNXMLNamedNodeMapImpl(h.core, h.node));
}

HRESULT DUNXMLNodeOps::GetOwnerDocument(const DUNXMLNodeHandle& h, DUNIDOMDocument_var& document)
{
  return WrapAs(h.core, h.node == h.core->Root() ? nullptr : h.core->Root(), document);
}

HRESULT DUNXMLNodeOps::AppendChild(const DUNXMLNodeHandle& h, DUNIDOMNode* child, DUNIDOMNode_var* appended)
{
  const HRESULT hr = [&] {
    const DUNXMLNodeHandle* c = DUNXMLHandleOf(child);
    if (!c || c->core != h.core) return E_INVALIDARG;
    DUNXMLDocCore& core = *h.core;
    const pugi::xml_node_type parentType = Node(h.node).type();
    const pugi::xml_node_type childType = Node(c->node).type();
    if (childType == pugi::node_document) return E_FAIL;
    if (parentType == pugi::node_document)
    {
      // One element and nothing else at the top.
      if (childType != pugi::node_element) return E_FAIL;
      DUNXMLNodePtr top = core.DocumentElement();
      if (top && top != c->node) return E_FAIL;
    }
    else if (parentType != pugi::node_element)
      return E_FAIL;
    for (DUNXMLNodePtr p = h.node; p; p = DUNXMLPtr(Node(p).parent()))
      if (p == c->node) return E_FAIL;
    if (!Node(h.node).append_move(Node(c->node))) return E_FAIL;
    ++core.generation;
    return S_OK;
  }();
  if (appended) *appended = hr == S_OK ? child : nullptr;
  return hr;
}

HRESULT DUNXMLNodeOps::IsSameNode(const DUNXMLNodeHandle& h, const DUNIDOMNode* other, boolean& same)
{
  const DUNXMLNodeHandle* o = DUNXMLHandleOf(other);
  same = (o && o->node == h.node) ? 1 : 0;
  return S_OK;
}

HRESULT DUNXMLNodeOps::Evaluate(const DUNXMLNodeHandle& h, const DUNUnicodeString& expression,
                                DUNIXMLXPathResult_var& result)
{
  if (expression.IsEmpty() || ChildPathTag(expression.view()).empty())
  {
    result = nullptr;
    return expression.IsEmpty() ? E_INVALIDARG : E_NOTIMPL;
  }
  const std::string_view tag = ChildPathTag(expression.view());
  return DUNXMLGuard([&] {
    auto* list = new (std::nothrow) DUNXMLNodeListImpl(h.core, DUNXMLNodeListImpl::Kind::Fixed, h.node);
    if (!list) return E_OUTOFMEMORY;
    DUNIDOMNodeList_var keep = DUNIDOMNodeList_var::Adopt(list);
    const bool all = tag == "*";
    for (DUNXMLNodePtr n = h.core->FirstChild(h.node); n; n = h.core->NextSibling(n))
    {
      pugi::xml_node x = Node(n);
      if (x.type() == pugi::node_element && (all || tag == x.name())) list->Add(n);
    }
    return Adopt<DUNIXMLXPathResult>(result, new (std::nothrow) DUNXMLXPathResultImpl(std::move(keep)));
  });
}

HRESULT DUNXMLNodeOps::GetElementsByTagName(const DUNXMLNodeHandle& h, const DUNUnicodeString& tag,
                                            DUNIDOMNodeList_var& list)
{
  return DUNXMLGuard([&] {
    return Adopt<DUNIDOMNodeList>(
        list, new (std::nothrow) DUNXMLNodeListImpl(h.core, DUNXMLNodeListImpl::Kind::ByTag, h.node, tag.str()));
  });
}

// --- element ----------------------------------------------------------------

HRESULT DUNXMLElementImpl::GetTagName(DUNUnicodeString& name) const
{
  return DUNXMLGuard([&] {
    name = Node(_h.node).name();
    return S_OK;
  });
}

HRESULT DUNXMLElementImpl::GetAttribute(const DUNUnicodeString& name, DUNUnicodeString& value) const
{
  return DUNXMLGuard([&] {
    pugi::xml_attribute a;
    if (!HasNul(name)) a = Node(_h.node).attribute(name.c_str());
    return Copied(value, a.value());
  });
}

HRESULT DUNXMLElementImpl::SetAttribute(const DUNUnicodeString& name, const DUNUnicodeString& value)
{
  if (!DUNXMLIsName(name.view())) return E_INVALIDARG;
  return DUNXMLGuard([&] {
    pugi::xml_node n = Node(_h.node);
    pugi::xml_attribute a = n.attribute(name.c_str());
    if (!a)
    {
      a = n.append_attribute(name.c_str());
      if (!a) return E_OUTOFMEMORY;
      ++_h.core->generation;
    }
    return a.set_value(value.c_str()) ? S_OK : E_OUTOFMEMORY;
  });
}

HRESULT DUNXMLElementImpl::HasAttribute(const DUNUnicodeString& name, boolean& has) const
{
  has = (!HasNul(name) && Node(_h.node).attribute(name.c_str())) ? 1 : 0;
  return S_OK;
}

HRESULT DUNXMLElementImpl::RemoveAttribute(const DUNUnicodeString& name)
{
  if (HasNul(name)) return S_FALSE;
  pugi::xml_node n = Node(_h.node);
  pugi::xml_attribute a = n.attribute(name.c_str());
  if (!a) return S_FALSE;
  return DUNXMLGuard([&] {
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
  core->wrapper = this;
}

DUNXMLDocumentImpl::~DUNXMLDocumentImpl()
{
  if (_h.core->wrapper == this) _h.core->wrapper = nullptr;
}

HRESULT DUNXMLDocumentImpl::GetDocumentElement(DUNIDOMElement_var& element) const
{
  return WrapAs(_h.core, _h.core->DocumentElement(), element);
}

HRESULT DUNXMLDocumentImpl::CreateElement(const DUNUnicodeString& tag, DUNIDOMElement_var& element)
{
  element = nullptr;
  if (!DUNXMLIsName(tag.view())) return E_INVALIDARG;
  DUNXMLNodePtr holder = _h.core->Holder();
  if (!holder) return E_OUTOFMEMORY;
  pugi::xml_node n = Node(holder).append_child(pugi::node_element);
  if (!n) return E_OUTOFMEMORY;
  if (!n.set_name(tag.c_str())) return E_OUTOFMEMORY;
  return WrapAs(_h.core, DUNXMLPtr(n), element);
}

HRESULT DUNXMLDocumentImpl::CreateTextNode(const DUNUnicodeString& data, DUNIDOMText_var& text)
{
  text = nullptr;
  DUNXMLNodePtr holder = _h.core->Holder();
  if (!holder) return E_OUTOFMEMORY;
  pugi::xml_node n = Node(holder).append_child(pugi::node_pcdata);
  if (!n || !n.set_value(data.c_str())) return E_OUTOFMEMORY;
  return WrapAs(_h.core, DUNXMLPtr(n), text);
}

HRESULT DUNXMLDocumentImpl::CreateCDATASection(const DUNUnicodeString& data, DUNIDOMCDATASection_var& section)
{
  section = nullptr;
  DUNXMLNodePtr holder = _h.core->Holder();
  if (!holder) return E_OUTOFMEMORY;
  pugi::xml_node n = Node(holder).append_child(pugi::node_cdata);
  if (!n || !n.set_value(data.c_str())) return E_OUTOFMEMORY;
  return WrapAs(_h.core, DUNXMLPtr(n), section);
}

// --- attribute --------------------------------------------------------------

DUNXMLAttrImpl::DUNXMLAttrImpl(DUNXMLDocCore* core, DUNXMLNodePtr element, DUNXMLAttrPtr attr)
  : _core(core), _element(element), _attr(attr)
{
  core->AddRef();
  _next = core->attrs;
  if (_next) _next->_prev = this;
  core->attrs = this;
}

DUNXMLAttrImpl::~DUNXMLAttrImpl()
{
  if (_prev)
    _prev->_next = _next;
  else
    _core->attrs = _next;
  if (_next) _next->_prev = _prev;
  if (!_parked) _core->Release();
}

void DUNXMLAttrImpl::Repoint(DUNXMLNodePtr element, DUNXMLAttrPtr attr)
{
  _element = element;
  _attr = attr;
  _detached.reset();
}

void DUNXMLAttrImpl::Detach()
{
  pugi::xml_attribute a = DUNXMLAttr(_attr);
  _detached = std::make_unique<Detached>(Detached{a.name(), a.value()});
  _attr = nullptr;
  _element = nullptr;
}

HRESULT DUNXMLAttrImpl::GetNodeName(DUNUnicodeString& name) const
{
  return DUNXMLGuard([&] {
    return Copied(name, _attr ? DUNXMLAttr(_attr).name() : _detached->name.c_str());
  });
}

HRESULT DUNXMLAttrImpl::GetNodeValue(DUNUnicodeString& value) const
{
  return DUNXMLGuard([&] {
    return Copied(value, _attr ? DUNXMLAttr(_attr).value() : _detached->value.c_str());
  });
}

HRESULT DUNXMLAttrImpl::GetNodeType(int& type) const
{
  type = DUNDOM_ATTRIBUTE_NODE;
  return S_OK;
}

HRESULT DUNXMLAttrImpl::GetParentNode(DUNIDOMNode_var& parent) const
{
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
  return DUNXMLGuard([&] {
    return Adopt<DUNIDOMNodeList>(
        children, new (std::nothrow) DUNXMLNodeListImpl(_core, DUNXMLNodeListImpl::Kind::Fixed, nullptr));
  });
}

HRESULT DUNXMLAttrImpl::GetAttributes(DUNIDOMNamedNodeMap_var& attributes) const
{
  attributes = nullptr;
  return S_FALSE;
}

HRESULT DUNXMLAttrImpl::GetOwnerDocument(DUNIDOMDocument_var& document) const
{
  return WrapAs(_core, _core->Root(), document);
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
  const DUNBaseUnknown* impl = other->GetImpl(0);
  if (impl == this)
    same = 1;
  else if (_attr && impl && impl->GetMetaObject() == MetaObject())
    same = static_cast<const DUNXMLAttrImpl*>(impl)->_attr == _attr ? 1 : 0;
  return S_OK;
}

HRESULT DUNXMLAttrImpl::SetValue(const DUNUnicodeString& value)
{
  return DUNXMLGuard([&] {
    if (!_attr)
    {
      _detached->value = value.str();
      return S_OK;
    }
    return DUNXMLAttr(_attr).set_value(value.c_str()) ? S_OK : E_OUTOFMEMORY;
  });
}

HRESULT DUNXMLAttrImpl::GetOwnerElement(DUNIDOMElement_var& element) const
{
  return WrapAs(_core, _element, element);
}

// --- node list --------------------------------------------------------------

DUNXMLNodeListImpl::DUNXMLNodeListImpl(DUNXMLDocCore* core, Kind kind, DUNXMLNodePtr context, std::string tag)
  : _core(core), _kind(kind), _built(kind == Kind::Fixed), _context(context), _tag(std::move(tag))
{
  core->AddRef();
}

DUNXMLNodeListImpl::~DUNXMLNodeListImpl()
{
  DropSpare();
  _core->Release();
}

void DUNXMLNodeListImpl::DropSpare() const
{
  if (!_spare) return;
  ParkOrRelease(_core, _spareKind, _spare, _spareHandle);
  _spare = nullptr;
  _spareHandle = nullptr;
  _spareKind = -1;
}

void DUNXMLNodeListImpl::Refresh() const
{
  if (_kind == Kind::Fixed || (_built && _generation == _core->generation)) return;
  _items.clear();
  if (_kind == Kind::Children)
  {
    for (DUNXMLNodePtr n = _core->FirstChild(_context); n; n = _core->NextSibling(n)) _items.push_back(n);
  }
  else
  {
    const bool all = _tag == "*";
    const char* tag = _tag.c_str();
    ForEachDescendantElement(*_core, _context, [&](pugi::xml_node e) {
      if (all || std::strcmp(e.name(), tag) == 0) _items.push_back(DUNXMLPtr(e));
    });
  }
  _built = true;
  _generation = _core->generation;
}

HRESULT DUNXMLNodeListImpl::GetLength(int& length) const
{
  length = 0;
  return DUNXMLGuard([&] {
    Refresh();
    length = static_cast<int>(_items.size());
    return S_OK;
  });
}

HRESULT DUNXMLNodeListImpl::Item(int index, DUNIDOMNode_var& node) const
{
  // Dropped first, so that a loop reusing one pointer gets the spare back.
  node = nullptr;
  return DUNXMLGuard([&] {
    Refresh();
    if (index < 0 || static_cast<size_t>(index) >= _items.size()) return S_FALSE;
    const DUNXMLNodePtr n = _items[static_cast<size_t>(index)];
    const int slot = ParkingSlot(Node(n).type());
    if (slot < 0) return Adopt(node, DUNXMLWrapNode(_core, n));
    if (!_spare || _spareKind != slot || _spare->GetRefCount() != 1)
    {
      DUNXMLDocCore::ParkedNode next = _core->parkedNodes[slot];
      if (next.node)
      {
        _core->parkedNodes[slot] = {};
        next.handle->parked = false;
        _core->AddRef();
      }
      else
      {
        next.node = DUNXMLWrapNode(_core, n, &next.handle);
        if (!next.node) return E_OUTOFMEMORY;
      }
      DropSpare();
      _spare = next.node;
      _spareHandle = next.handle;
      _spareKind = slot;
    }
    _spareHandle->node = n;
    node = _spare;
    return S_OK;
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
  if (_spare) ParkOrRelease(_core, _spare);
  _core->Release();
}

HRESULT DUNXMLNamedNodeMapImpl::Give(DUNXMLAttrPtr attr, DUNIDOMNode_var& node) const
{
  if (!_spare || _spare->GetRefCount() != 1)
  {
    DUNXMLAttrImpl* next = _core->parkedAttr;
    if (next)
    {
      _core->parkedAttr = nullptr;
      next->SetParked(false);
      _core->AddRef();
    }
    else
    {
      next = new (std::nothrow) DUNXMLAttrImpl(_core, _element, attr);
      if (!next) return E_OUTOFMEMORY;
    }
    if (_spare) ParkOrRelease(_core, _spare);
    _spare = next;
  }
  _spare->Repoint(_element, attr);
  node = _spare;
  return S_OK;
}

void DUNXMLNamedNodeMapImpl::Refresh() const
{
  if (_built && _generation == _core->generation) return;
  _attrs.clear();
  for (DUNXMLAttrPtr a = DUNXMLPtr(Node(_element).first_attribute()); a; a = DUNXMLPtr(DUNXMLAttr(a).next_attribute()))
    _attrs.push_back(a);
  _built = true;
  _generation = _core->generation;
}

HRESULT DUNXMLNamedNodeMapImpl::GetLength(int& length) const
{
  length = 0;
  return DUNXMLGuard([&] {
    Refresh();
    length = static_cast<int>(_attrs.size());
    return S_OK;
  });
}

HRESULT DUNXMLNamedNodeMapImpl::Item(int index, DUNIDOMNode_var& node) const
{
  node = nullptr;
  return DUNXMLGuard([&] {
    Refresh();
    if (index < 0 || static_cast<size_t>(index) >= _attrs.size()) return S_FALSE;
    return Give(_attrs[static_cast<size_t>(index)], node);
  });
}

HRESULT DUNXMLNamedNodeMapImpl::GetNamedItem(const DUNUnicodeString& name, DUNIDOMNode_var& node) const
{
  node = nullptr;
  if (HasNul(name)) return S_FALSE;
  pugi::xml_attribute a = Node(_element).attribute(name.c_str());
  if (!a) return S_FALSE;
  return DUNXMLGuard([&] { return Give(DUNXMLPtr(a), node); });
}

// --- evaluation result ------------------------------------------------------

HRESULT DUNXMLXPathResultImpl::GetNodeList(DUNIDOMNodeList_var& list) const
{
  list = _list;
  return list ? S_OK : S_FALSE;
}
