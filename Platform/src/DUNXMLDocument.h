#ifndef DUNXMLDocument_H
#define DUNXMLDocument_H

// The XML document service on pugixml: what a document and its handles share,
// and the handle classes. Private to the platform.
//
// Every handle (node, attribute, list, map, evaluation result) holds one
// reference to its document's core, so the pugixml document lives until the
// last handle goes. Handles are made on demand and are cheap: a node handle is
// the node object itself for all its DOM interfaces (no adapter), answers
// those queries without the registry, and holds two pointers and two flags.
//
// pugixml has no parentless node and moves nodes only within one document, so
// nodes created but not yet appended wait under the holder: a nameless element
// child of the document node that every document-level walk, search and the
// writer skip. Nodes are never freed before their document (there is no node
// removal); attributes are, so attribute handles are told when theirs goes.
//
// A document and its handles are used by one thread at a time (the DOM is not
// thread-safe anyway), so the document's own count is a plain integer: a walk
// makes and drops a handle per node.
//
// Handles, lists and maps that nobody holds any more are kept by the core and
// given out again (see DUNXMLParking), so that a walk, after its first few
// steps, makes and frees no object and changes no atomic count.

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "DUNGuard.h"
#include "DUNXMLInterfaces.h"
#include "DUNXMLLinks.h"
#include "DUNXMLPool.h"

class DUNXMLDocumentImpl;
class DUNXMLElementImpl;
class DUNXMLTextImpl;
class DUNXMLCDATAImpl;
class DUNXMLAttrImpl;
class DUNXMLNamedNodeMapImpl;
class DUNXMLNodeListImpl;
class DUNIDOMNode;
struct DUNXMLNodeHandle;

// An XML name as our writer can put it out unchanged: a letter, "_" or ":"
// first, then letters, digits, ".", "-", "_", ":"; every non-ASCII byte counts
// as a letter.
DUNXML_PRIVATE bool DUNXMLIsName(std::string_view name);

// Objects of one class that nobody holds any more, kept by their core to be
// given out again instead of being destroyed and made anew. A kept object
// still counts one reference (never released to 0) and holds none to the
// core, which destroys what it keeps when it goes. Only a few are kept.
//
// An object is kept only while nothing else can remember it: weak references
// and callback entries ask the object for its identity (GetImpl) first, and
// extensions come from an interface query, so either pins the object, which
// then ends as any other.
template <class T>
class DUNXML_PRIVATE DUNXMLParking
{
public:
  static constexpr int kKeep = 32;
  bool Full() const { return _count == kKeep; }
  void Put(T* p) { _items[_count++] = p; }
  T* Take() { return _count ? _items[--_count] : nullptr; }

private:
  T* _items[kKeep];
  int _count = 0;
};

class DUNXML_PRIVATE DUNXMLDocCore
{
public:
  DUNXMLDocCore() { DUNXMLLinks::Verify(); }
  DUNXMLDocCore(const DUNXMLDocCore&) = delete;
  DUNXMLDocCore& operator=(const DUNXMLDocCore&) = delete;

  void AddRef() { ++_refs; }
  void Release()
  {
    if (--_refs == 0) delete this;
  }

  DUNXMLNodePtr Root() const { return DUNXMLPtr(static_cast<const pugi::xml_node&>(doc)); }
  // The holder, made on first use; null when out of memory.
  DUNXMLNodePtr Holder();

  // Navigation that hides the holder: it is only ever a child of the root.
  DUNXMLNodePtr FirstChild(DUNXMLNodePtr n) const
  {
    DUNXMLNodePtr c = DUNXMLLinks::FirstChild(n);
    return (c && c == holder) ? DUNXMLLinks::NextSibling(c) : c;
  }
  DUNXMLNodePtr NextSibling(DUNXMLNodePtr n) const
  {
    DUNXMLNodePtr s = DUNXMLLinks::NextSibling(n);
    return (s && s == holder) ? DUNXMLLinks::NextSibling(s) : s;
  }
  // Null for the root and for a node waiting under the holder.
  DUNXMLNodePtr Parent(DUNXMLNodePtr n) const
  {
    DUNXMLNodePtr p = DUNXMLLinks::Parent(n);
    return p == holder ? nullptr : p;
  }
  DUNXMLNodePtr DocumentElement() const;

  // The text parsed in place, kept while the document lives; declared before
  // the document, so it goes after it.
  std::string text;
  pugi::xml_document doc;
  DUNXMLNodePtr holder = nullptr;
  // Set by the first move of a node, which goes through pugixml.
  bool movedOnce = false;
  // Bumped by every change that live lists and maps must see (children moved,
  // attributes added or removed).
  uint64_t generation = 0;
  // The document handle while one exists, so that all nodes answer the same.
  DUNXMLDocumentImpl* wrapper = nullptr;
  // Live attribute handles, told when their attribute is removed.
  DUNXMLAttrImpl* attrs = nullptr;

  // Set while the core is destroyed: nothing is kept any more.
  bool closing = false;
  template <class T>
  DUNXMLParking<T>& Parking()
  {
    if constexpr (std::is_same_v<T, DUNXMLElementImpl>)
      return _elements;
    else if constexpr (std::is_same_v<T, DUNXMLTextImpl>)
      return _texts;
    else if constexpr (std::is_same_v<T, DUNXMLCDATAImpl>)
      return _sections;
    else if constexpr (std::is_same_v<T, DUNXMLAttrImpl>)
      return _attrs;
    else if constexpr (std::is_same_v<T, DUNXMLNamedNodeMapImpl>)
      return _maps;
    else
    {
      static_assert(std::is_same_v<T, DUNXMLNodeListImpl>);
      return _lists;
    }
  }

private:
  ~DUNXMLDocCore();
  long _refs = 1;
  DUNXMLParking<DUNXMLElementImpl> _elements;
  DUNXMLParking<DUNXMLTextImpl> _texts;
  DUNXMLParking<DUNXMLCDATAImpl> _sections;
  DUNXMLParking<DUNXMLAttrImpl> _attrs;
  DUNXMLParking<DUNXMLNamedNodeMapImpl> _maps;
  DUNXMLParking<DUNXMLNodeListImpl> _lists;
};

// Keeps `self`, whose last holder is releasing it, for reuse; false when it
// must end instead. `pinned`: something may remember the object.
template <class T>
bool DUNXMLPark(T* self, DUNXMLDocCore* core, bool pinned)
{
  if (pinned || core->closing) return false;
  DUNXMLParking<T>& parking = core->Parking<T>();
  if (parking.Full() || self->GetRefCount() != 1) return false;
  self->OnPark();
  parking.Put(self);
  core->Release();  // may end the core, and `self` with it
  return true;
}

// An object for the core: a kept one, given `args`, or a new one; null when
// out of memory. Either way the caller owns its one reference.
template <class T, class... A>
T* DUNXMLTake(DUNXMLDocCore* core, A... args)
{
  if (T* p = core->Parking<T>().Take())
  {
    core->AddRef();
    p->OnUnpark(args...);
    return p;
  }
  return new (std::nothrow) T(core, args...);
}

struct DUNXML_PRIVATE DUNXMLNodeHandle
{
  DUNXMLDocCore* core;
  DUNXMLNodePtr node;
  bool parked = false;  // kept by the core; holds no reference to it
  mutable bool pinned = false;  // may be remembered: never kept
};

// A few items inline, the rest on the heap: a child path mostly selects one
// or two nodes, and one is evaluated for nearly every child a reader looks up.
template <class T, size_t N>
class DUNXML_PRIVATE DUNXMLSmallVector
{
public:
  void clear()
  {
    _size = 0;
    _more.clear();
  }
  // Empty, and no heap block kept.
  void reset()
  {
    _size = 0;
    std::vector<T>().swap(_more);
  }
  void push_back(T v)
  {
    if (_size < N)
      _inline[_size] = v;
    else
      _more.push_back(v);
    ++_size;
  }
  size_t size() const { return _size; }
  T operator[](size_t i) const { return i < N ? _inline[i] : _more[i - N]; }

private:
  T _inline[N];
  size_t _size = 0;
  std::vector<T> _more;
};

// The node operations shared by every node class.
struct DUNXML_PRIVATE DUNXMLNodeOps
{
  // `t` is the node's kind, known from the handle's class.
  static HRESULT GetNodeName(const DUNXMLNodeHandle& h, pugi::xml_node_type t, DUNUnicodeString& name);
  static HRESULT GetNodeValue(const DUNXMLNodeHandle& h, pugi::xml_node_type t, DUNUnicodeString& value);
  static HRESULT GetNodeType(pugi::xml_node_type t, int& type);
  static HRESULT GetParentNode(const DUNXMLNodeHandle& h, DUNIDOMNode_var& parent);
  static HRESULT GetFirstChild(const DUNXMLNodeHandle& h, DUNIDOMNode_var& child);
  static HRESULT GetNextSibling(const DUNXMLNodeHandle& h, DUNIDOMNode_var& sibling);
  static HRESULT HasChildNodes(const DUNXMLNodeHandle& h, boolean& has);
  static HRESULT GetChildNodes(const DUNXMLNodeHandle& h, DUNIDOMNodeList_var& children);
  static HRESULT GetAttributes(const DUNXMLNodeHandle& h, pugi::xml_node_type t,
                               DUNIDOMNamedNodeMap_var& attributes);
  static HRESULT GetOwnerDocument(const DUNXMLNodeHandle& h, DUNIDOMDocument_var& document);
  static HRESULT AppendChild(const DUNXMLNodeHandle& h, DUNIDOMNode* child, DUNIDOMNode_var* appended);
  static HRESULT IsSameNode(const DUNXMLNodeHandle& h, const DUNIDOMNode* other, boolean& same);
  static HRESULT Evaluate(const DUNXMLNodeHandle& h, const DUNUnicodeString& expression,
                          DUNIXMLXPathResult_var& result);
  static HRESULT GetElementsByTagName(const DUNXMLNodeHandle& h, const DUNUnicodeString& tag,
                                      DUNIDOMNodeList_var& list);
};

// Answers a query for I or one of its bases with the object itself.
template <class I, class Self>
inline bool DUNXMLQuerySelf(Self* self, const DUNIID& iid, void** out)
{
  if (!out || DUNIIDDistance(&I::ClassId(), &iid) < 0) return false;
  self->AddRef();
  *out = static_cast<I*>(self);
  return true;
}

// I: the node's DOM interface; T: the kind of pugixml node it stands for.
template <class I, pugi::xml_node_type T>
class DUNXML_PRIVATE DUNXMLNodeBase : public I
{
  DUNXMLPooled
public:
  DUNXMLNodeBase(DUNXMLDocCore* core, DUNXMLNodePtr node) : _h{core, node} { core->AddRef(); }
  ~DUNXMLNodeBase() override
  {
    if (!_h.parked) _h.core->Release();
  }

  using I::QueryInterface;
  HRESULT QueryInterface(const DUNIID& iid, void** out) override
  {
    // Same answer as the registry gives for a class whose base record is I,
    // without the per-object answer cache that it would allocate.
    if (DUNXMLQuerySelf<I>(this, iid, out)) return S_OK;
    const HRESULT hr = I::QueryInterface(iid, out);
    // Our own adapter for child paths follows the node it serves; anything
    // else (an extension) might not.
    if (hr == S_OK && &iid != &DUNIXMLXPathFactory::ClassId()) _h.pinned = true;
    return hr;
  }
  DUNBaseUnknown* GetImpl(int flag = 0) const override
  {
    _h.pinned = true;  // asked for its identity: may be remembered
    return I::GetImpl(flag);
  }

  HRESULT GetNodeName(DUNUnicodeString& name) const override { return DUNXMLNodeOps::GetNodeName(_h, T, name); }
  HRESULT GetNodeValue(DUNUnicodeString& value) const override
  {
    return DUNXMLNodeOps::GetNodeValue(_h, T, value);
  }
  HRESULT GetNodeType(int& type) const override { return DUNXMLNodeOps::GetNodeType(T, type); }
  HRESULT GetParentNode(DUNIDOMNode_var& parent) const override { return DUNXMLNodeOps::GetParentNode(_h, parent); }
  HRESULT GetFirstChild(DUNIDOMNode_var& child) const override { return DUNXMLNodeOps::GetFirstChild(_h, child); }
  HRESULT GetNextSibling(DUNIDOMNode_var& sibling) const override
  {
    return DUNXMLNodeOps::GetNextSibling(_h, sibling);
  }
  HRESULT HasChildNodes(boolean& has) const override { return DUNXMLNodeOps::HasChildNodes(_h, has); }
  HRESULT GetChildNodes(DUNIDOMNodeList_var& children) const override
  {
    return DUNXMLNodeOps::GetChildNodes(_h, children);
  }
  HRESULT GetAttributes(DUNIDOMNamedNodeMap_var& attributes) const override
  {
    return DUNXMLNodeOps::GetAttributes(_h, T, attributes);
  }
  HRESULT GetOwnerDocument(DUNIDOMDocument_var& document) const override
  {
    return DUNXMLNodeOps::GetOwnerDocument(_h, document);
  }
  HRESULT AppendChild(DUNIDOMNode* child, DUNIDOMNode_var& appended) override
  {
    return DUNXMLNodeOps::AppendChild(_h, child, &appended);
  }
  HRESULT AppendChild(DUNIDOMNode* child) override { return DUNXMLNodeOps::AppendChild(_h, child, nullptr); }
  HRESULT IsSameNode(const DUNIDOMNode* other, boolean& same) const override
  {
    return DUNXMLNodeOps::IsSameNode(_h, other, same);
  }

  // DUNIXMLXPathFactory, served through its adapter.
  HRESULT Evaluate(const DUNUnicodeString& expression, DUNIXMLXPathResult_var& result)
  {
    return DUNXMLNodeOps::Evaluate(_h, expression, result);
  }

  const DUNXMLNodeHandle& Handle() const { return _h; }

  // For DUNXMLParking (not the document, which is never kept).
  void OnPark() { _h.parked = true; }
  void OnUnpark(DUNXMLNodePtr node)
  {
    _h.parked = false;
    _h.node = node;
  }

protected:
  // Kept by the core when nobody holds it any more.
  template <class Self>
  ULONG ReleaseOrPark(Self* self)
  {
    if (DUNXMLPark(self, _h.core, _h.pinned)) return 0;
    return I::Release();
  }

  DUNXMLNodeHandle _h;
};

class DUNXML_PRIVATE DUNXMLElementImpl final : public DUNXMLNodeBase<DUNIDOMElement, pugi::node_element>
{
  DUNDeclareClass
public:
  using DUNXMLNodeBase::DUNXMLNodeBase;
  ULONG Release() override { return ReleaseOrPark(this); }

  HRESULT GetTagName(DUNUnicodeString& name) const override;
  HRESULT GetAttribute(const DUNUnicodeString& name, DUNUnicodeString& value) const override;
  HRESULT SetAttribute(const DUNUnicodeString& name, const DUNUnicodeString& value) override;
  HRESULT HasAttribute(const DUNUnicodeString& name, boolean& has) const override;
  HRESULT RemoveAttribute(const DUNUnicodeString& name) override;
  HRESULT GetElementsByTagName(const DUNUnicodeString& tag, DUNIDOMNodeList_var& list) const override
  {
    return DUNXMLNodeOps::GetElementsByTagName(_h, tag, list);
  }
};

template <class I, pugi::xml_node_type T>
class DUNXML_PRIVATE DUNXMLCharDataBase : public DUNXMLNodeBase<I, T>
{
public:
  using DUNXMLNodeBase<I, T>::DUNXMLNodeBase;

  HRESULT GetData(DUNUnicodeString& data) const override
  {
    return DUNXMLNodeOps::GetNodeValue(this->_h, T, data);
  }
  HRESULT SetData(const DUNUnicodeString& data) override
  {
    return DUNGuarded([&] {
      return DUNXMLNode(this->_h.node).set_value(data.c_str(), data.str().size()) ? S_OK : E_OUTOFMEMORY;
    });
  }
};

class DUNXML_PRIVATE DUNXMLTextImpl final : public DUNXMLCharDataBase<DUNIDOMText, pugi::node_pcdata>
{
  DUNDeclareClass
public:
  using DUNXMLCharDataBase::DUNXMLCharDataBase;
  ULONG Release() override { return ReleaseOrPark(this); }
};

class DUNXML_PRIVATE DUNXMLCDATAImpl final : public DUNXMLCharDataBase<DUNIDOMCDATASection, pugi::node_cdata>
{
  DUNDeclareClass
public:
  using DUNXMLCharDataBase::DUNXMLCharDataBase;
  ULONG Release() override { return ReleaseOrPark(this); }
};

class DUNXML_PRIVATE DUNXMLDocumentImpl final : public DUNXMLNodeBase<DUNIDOMDocument, pugi::node_document>
{
  DUNDeclareClass
public:
  explicit DUNXMLDocumentImpl(DUNXMLDocCore* core);
  ~DUNXMLDocumentImpl() override;

  HRESULT GetDocumentElement(DUNIDOMElement_var& element) const override;
  HRESULT CreateElement(const DUNUnicodeString& tag, DUNIDOMElement_var& element) override;
  HRESULT CreateTextNode(const DUNUnicodeString& data, DUNIDOMText_var& text) override;
  HRESULT CreateCDATASection(const DUNUnicodeString& data, DUNIDOMCDATASection_var& section) override;
  HRESULT GetElementsByTagName(const DUNUnicodeString& tag, DUNIDOMNodeList_var& list) const override
  {
    return DUNXMLNodeOps::GetElementsByTagName(_h, tag, list);
  }

  DUNXMLDocCore& Core() const { return *_h.core; }
};

class DUNXML_PRIVATE DUNXMLAttrImpl final : public DUNIDOMAttr
{
  DUNDeclareClass
  DUNXMLPooled
public:
  DUNXMLAttrImpl(DUNXMLDocCore* core, DUNXMLNodePtr element, DUNXMLAttrPtr attr);
  ~DUNXMLAttrImpl() override;

  using DUNIDOMAttr::QueryInterface;
  HRESULT QueryInterface(const DUNIID& iid, void** out) override
  {
    if (DUNXMLQuerySelf<DUNIDOMAttr>(this, iid, out)) return S_OK;
    const HRESULT hr = DUNIDOMAttr::QueryInterface(iid, out);
    if (hr == S_OK) _pinned = true;
    return hr;
  }
  DUNBaseUnknown* GetImpl(int flag = 0) const override
  {
    _pinned = true;
    return DUNIDOMAttr::GetImpl(flag);
  }
  ULONG Release() override
  {
    if (DUNXMLPark(this, _core, _pinned)) return 0;
    return DUNIDOMAttr::Release();
  }

  HRESULT GetNodeName(DUNUnicodeString& name) const override;
  HRESULT GetNodeValue(DUNUnicodeString& value) const override;
  HRESULT GetNodeType(int& type) const override;
  HRESULT GetParentNode(DUNIDOMNode_var& parent) const override;
  HRESULT GetFirstChild(DUNIDOMNode_var& child) const override;
  HRESULT GetNextSibling(DUNIDOMNode_var& sibling) const override;
  HRESULT HasChildNodes(boolean& has) const override;
  HRESULT GetChildNodes(DUNIDOMNodeList_var& children) const override;
  HRESULT GetAttributes(DUNIDOMNamedNodeMap_var& attributes) const override;
  HRESULT GetOwnerDocument(DUNIDOMDocument_var& document) const override;
  HRESULT AppendChild(DUNIDOMNode* child, DUNIDOMNode_var& appended) override;
  HRESULT AppendChild(DUNIDOMNode* child) override;
  HRESULT IsSameNode(const DUNIDOMNode* other, boolean& same) const override;

  HRESULT GetName(DUNUnicodeString& name) const override { return GetNodeName(name); }
  HRESULT GetValue(DUNUnicodeString& value) const override { return GetNodeValue(value); }
  HRESULT SetValue(const DUNUnicodeString& value) override;
  HRESULT GetOwnerElement(DUNIDOMElement_var& element) const override;

  // The attribute is about to be freed: keep its name and value.
  void Detach();

  // For DUNXMLParking.
  void OnPark() { _parked = true; }
  void OnUnpark(DUNXMLNodePtr element, DUNXMLAttrPtr attr);

  DUNXMLAttrPtr Attr() const { return _attr; }
  DUNXMLAttrImpl* NextLive() const { return _next; }

private:
  struct Detached
  {
    std::string name;
    std::string value;
  };

  DUNXMLDocCore* _core;
  DUNXMLNodePtr _element;
  DUNXMLAttrPtr _attr;
  DUNXMLAttrImpl* _prev = nullptr;
  DUNXMLAttrImpl* _next = nullptr;
  std::unique_ptr<Detached> _detached;
  bool _parked = false;
  mutable bool _pinned = false;
};

class DUNXML_PRIVATE DUNXMLNodeListImpl final : public DUNIDOMNodeList
{
  DUNDeclareClass
  DUNXMLPooled
public:
  enum class Kind : unsigned char
  {
    Children,  // live: the context's children
    ByTag,     // live: the context's descendant elements with the tag
    Fixed,     // a snapshot
  };

  DUNXMLNodeListImpl(DUNXMLDocCore* core, Kind kind, DUNXMLNodePtr context, std::string_view tag = {});
  ~DUNXMLNodeListImpl() override;

  using DUNIDOMNodeList::QueryInterface;
  HRESULT QueryInterface(const DUNIID& iid, void** out) override
  {
    if (DUNXMLQuerySelf<DUNIDOMNodeList>(this, iid, out)) return S_OK;
    const HRESULT hr = DUNIDOMNodeList::QueryInterface(iid, out);
    if (hr == S_OK) _pinned = true;
    return hr;
  }
  DUNBaseUnknown* GetImpl(int flag = 0) const override
  {
    _pinned = true;
    return DUNIDOMNodeList::GetImpl(flag);
  }
  ULONG Release() override
  {
    if (DUNXMLPark(this, _core, _pinned)) return 0;
    return DUNIDOMNodeList::Release();
  }

  // For DUNXMLParking.
  void OnPark();
  void OnUnpark(Kind kind, DUNXMLNodePtr context, std::string_view tag);

  HRESULT GetLength(int& length) const override;
  HRESULT Item(int index, DUNIDOMNode_var& node) const override;

  // For snapshots.
  void Add(DUNXMLNodePtr node) { _items.push_back(node); }

private:
  // Brings a live list up to date with the document: children are walked
  // from a cursor (a reader asks for them in order), the others collected.
  void Refresh() const
  {
    if (_kind != Kind::Fixed && !(_built && _generation == _core->generation)) Rebuild();
  }
  void Rebuild() const;
  // The node at `index`, or null outside the list.
  DUNXMLNodePtr At(int index) const;

  DUNXMLDocCore* _core;
  Kind _kind;
  mutable bool _built = false;
  DUNXMLNodePtr _context;
  std::string _tag;
  mutable uint64_t _generation = 0;
  // Children: the length once counted (-1 before), and the cursor.
  mutable int _count = -1;
  mutable int _cursorIndex = 0;
  mutable DUNXMLNodePtr _cursor = nullptr;
  // The others: the nodes.
  mutable DUNXMLSmallVector<DUNXMLNodePtr, 4> _items;
  bool _parked = false;
  mutable bool _pinned = false;
};

class DUNXML_PRIVATE DUNXMLNamedNodeMapImpl final : public DUNIDOMNamedNodeMap
{
  DUNDeclareClass
  DUNXMLPooled
public:
  DUNXMLNamedNodeMapImpl(DUNXMLDocCore* core, DUNXMLNodePtr element);
  ~DUNXMLNamedNodeMapImpl() override;

  using DUNIDOMNamedNodeMap::QueryInterface;
  HRESULT QueryInterface(const DUNIID& iid, void** out) override
  {
    if (DUNXMLQuerySelf<DUNIDOMNamedNodeMap>(this, iid, out)) return S_OK;
    const HRESULT hr = DUNIDOMNamedNodeMap::QueryInterface(iid, out);
    if (hr == S_OK) _pinned = true;
    return hr;
  }
  DUNBaseUnknown* GetImpl(int flag = 0) const override
  {
    _pinned = true;
    return DUNIDOMNamedNodeMap::GetImpl(flag);
  }
  ULONG Release() override
  {
    if (DUNXMLPark(this, _core, _pinned)) return 0;
    return DUNIDOMNamedNodeMap::Release();
  }

  // For DUNXMLParking.
  void OnPark() { _parked = true; }
  void OnUnpark(DUNXMLNodePtr element);

  HRESULT GetLength(int& length) const override;
  HRESULT Item(int index, DUNIDOMNode_var& node) const override;
  HRESULT GetNamedItem(const DUNUnicodeString& name, DUNIDOMNode_var& node) const override;

private:
  // Brings the cursor up to date with the document: attributes are walked
  // from it, as a reader asks for them in order.
  void Refresh() const
  {
    if (!(_built && _generation == _core->generation)) Rebuild();
  }
  void Rebuild() const;
  HRESULT Give(DUNXMLAttrPtr attr, DUNIDOMNode_var& node) const;

  DUNXMLDocCore* _core;
  DUNXMLNodePtr _element;
  mutable bool _built = false;
  mutable uint64_t _generation = 0;
  mutable int _count = -1;  // once counted
  mutable int _cursorIndex = 0;
  mutable DUNXMLAttrPtr _cursor = nullptr;
  bool _parked = false;
  mutable bool _pinned = false;
};

class DUNXML_PRIVATE DUNXMLXPathResultImpl final : public DUNIXMLXPathResult
{
  DUNDeclareClass
  DUNXMLPooled
public:
  explicit DUNXMLXPathResultImpl(DUNIDOMNodeList_var list) : _list(std::move(list)) {}

  using DUNIXMLXPathResult::QueryInterface;
  HRESULT QueryInterface(const DUNIID& iid, void** out) override
  {
    if (DUNXMLQuerySelf<DUNIXMLXPathResult>(this, iid, out)) return S_OK;
    return DUNIXMLXPathResult::QueryInterface(iid, out);
  }

  HRESULT GetNodeList(DUNIDOMNodeList_var& list) const override;

private:
  DUNIDOMNodeList_var _list;
};

// A handle (one reference, the caller's) for a node of the document, or null
// when out of memory.
DUNXML_PRIVATE DUNIDOMNode* DUNXMLWrapNode(DUNXMLDocCore* core, DUNXMLNodePtr node);

// The handle data behind a node of this service, or null for a foreign object
// or an attribute.
DUNXML_PRIVATE const DUNXMLNodeHandle* DUNXMLHandleOf(const DUNBaseUnknown* node);

// A new document with its handle; the handle answers null when out of memory.
DUNXML_PRIVATE HRESULT DUNXMLNewDocument(DUNIDOMDocument_var& document);

// --- parsing (DUNXMLParse.cpp) ----------------------------------------------

// The character check of a text, made while copying it.
struct DUNXML_PRIVATE DUNXMLCharacterScan
{
  bool done = false;
  size_t badAt = std::string_view::npos;  // as DUNXMLFindBadCharacter
  std::string reason;
  // The first "&" of the text, found on the same pass: the reference check
  // then starts there instead of reading the whole text again.
  size_t firstAmpersand = std::string_view::npos;
};

// A copy of `from`, checked on the way (see DUNXMLFindBadCharacter).
DUNXML_PRIVATE std::string DUNXMLCopyScanning(std::string_view from, DUNXMLCharacterScan& scan);

// A text, always read as UTF-8; parsed in place, so the document keeps it.
// `handler`: the caller's error handler, or null. `scanned`: the text's
// character check, when it was made while copying it.
DUNXML_PRIVATE HRESULT DUNXMLParseText(std::string&& text, DUNIDOMDocument_var& document,
                                       DUNBaseUnknown* handler = nullptr,
                                       const DUNXMLCharacterScan* scanned = nullptr);
// A file; `encoding` "" lets the file decide.
DUNXML_PRIVATE HRESULT DUNXMLParseFile(const DUNUnicodeString& path, const DUNUnicodeString& encoding,
                                       DUNIDOMDocument_var& document, DUNBaseUnknown* handler = nullptr);

// The offset of the first character XML forbids, or of the first bytes that
// are not UTF-8, in `text`; npos when there is none. `reason`, when given,
// says which.
DUNXML_PRIVATE size_t DUNXMLFindBadCharacter(std::string_view text, std::string* reason = nullptr);

// --- writing (DUNXMLWrite.cpp) ----------------------------------------------

struct DUNXML_PRIVATE DUNXMLWriteOptions
{
  bool sortAttributes = false;
  int indentation = -1;  // below 0: no line breaks between elements
  char indentationChar = ' ';
};

// The whole text into `out`; with `output`, the text goes there piece by
// piece instead, and `out` is only the buffer between pieces.
DUNXML_PRIVATE HRESULT DUNXMLWrite(const DUNXMLDocCore& core, const DUNXMLWriteOptions& options, std::string& out,
                                   DUNXMLOutput* output = nullptr);

#endif
