#ifndef DUNXMLDocument_H
#define DUNXMLDocument_H

// The XML document service on pugixml: what a document and its handles share,
// and the handle classes. Private to the platform.
//
// Every handle (node, attribute, list, map, evaluation result) holds one
// reference to its document's core, so the pugixml document lives until the
// last handle goes. Handles are made on demand and are cheap: a node handle is
// the node object itself for all its DOM interfaces (no adapter), answers
// those queries without the registry, and holds two pointers.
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

#include <pugixml.hpp>

#include <bit>
#include <cstdint>
#include <type_traits>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "DUNXMLInterfaces.h"
#include "DUNXMLPool.h"

class DUNXMLDocumentImpl;
class DUNXMLAttrImpl;
class DUNIDOMNode;
struct DUNXMLNodeHandle;

using DUNXMLNodePtr = pugi::xml_node_struct*;
using DUNXMLAttrPtr = pugi::xml_attribute_struct*;

// A pugixml handle is exactly its node or attribute pointer. Converting with
// bit_cast keeps the library's out-of-line constructors, accessors and
// comparisons off the hot paths.
static_assert(sizeof(pugi::xml_node) == sizeof(DUNXMLNodePtr) && std::is_trivially_copyable_v<pugi::xml_node>);
static_assert(sizeof(pugi::xml_attribute) == sizeof(DUNXMLAttrPtr) &&
              std::is_trivially_copyable_v<pugi::xml_attribute>);
inline pugi::xml_node DUNXMLNode(DUNXMLNodePtr p) { return std::bit_cast<pugi::xml_node>(p); }
inline DUNXMLNodePtr DUNXMLPtr(pugi::xml_node n) { return std::bit_cast<DUNXMLNodePtr>(n); }
inline pugi::xml_attribute DUNXMLAttr(DUNXMLAttrPtr p) { return std::bit_cast<pugi::xml_attribute>(p); }
inline DUNXMLAttrPtr DUNXMLPtr(pugi::xml_attribute a) { return std::bit_cast<DUNXMLAttrPtr>(a); }

// Runs f; an exception that would escape (out of memory) becomes a result code.
template <class F>
HRESULT DUNXMLGuard(F&& f) noexcept
{
  try
  {
    return f();
  }
  catch (const std::bad_alloc&)
  {
    return E_OUTOFMEMORY;
  }
  catch (...)
  {
    return E_FAIL;
  }
}

// An XML name as our writer can put it out unchanged: a letter, "_" or ":"
// first, then letters, digits, ".", "-", "_", ":"; every non-ASCII byte counts
// as a letter.
bool DUNXMLIsName(std::string_view name);

class DUNXMLDocCore
{
public:
  DUNXMLDocCore() = default;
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
    DUNXMLNodePtr c = DUNXMLPtr(DUNXMLNode(n).first_child());
    return (c && c == holder) ? DUNXMLPtr(DUNXMLNode(c).next_sibling()) : c;
  }
  DUNXMLNodePtr NextSibling(DUNXMLNodePtr n) const
  {
    DUNXMLNodePtr s = DUNXMLPtr(DUNXMLNode(n).next_sibling());
    return (s && s == holder) ? DUNXMLPtr(DUNXMLNode(s).next_sibling()) : s;
  }
  // Null for the root and for a node waiting under the holder.
  DUNXMLNodePtr Parent(DUNXMLNodePtr n) const
  {
    DUNXMLNodePtr p = DUNXMLPtr(DUNXMLNode(n).parent());
    return p == holder ? nullptr : p;
  }
  DUNXMLNodePtr DocumentElement() const;

  // The text parsed in place, kept while the document lives; declared before
  // the document, so it goes after it.
  std::string text;
  pugi::xml_document doc;
  DUNXMLNodePtr holder = nullptr;
  // Bumped by every change that live lists and maps must see (children moved,
  // attributes added or removed).
  uint64_t generation = 0;
  // The document handle while one exists, so that all nodes answer the same.
  DUNXMLDocumentImpl* wrapper = nullptr;
  // Live attribute handles, told when their attribute is removed.
  DUNXMLAttrImpl* attrs = nullptr;

  // Handles that a list or map gave out and that nobody holds any more,
  // kept for the next list or map. Parked handles hold no reference to the
  // core, which releases them when it goes.
  DUNXMLAttrImpl* parkedAttr = nullptr;
  struct ParkedNode
  {
    DUNIDOMNode* node = nullptr;
    DUNXMLNodeHandle* handle = nullptr;
  };
  ParkedNode parkedNodes[3];  // element, text, CDATA

private:
  ~DUNXMLDocCore();
  long _refs = 1;
};

struct DUNXMLNodeHandle
{
  DUNXMLDocCore* core;
  DUNXMLNodePtr node;
  bool parked = false;  // kept by the core; holds no reference to it
};

// A few items inline, the rest on the heap: most elements have a handful of
// attributes and children, and a list or map is made for each.
template <class T, size_t N>
class DUNXMLSmallVector
{
public:
  void clear()
  {
    _size = 0;
    _more.clear();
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
struct DUNXMLNodeOps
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
class DUNXMLNodeBase : public I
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
    return I::QueryInterface(iid, out);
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
  // Lists reuse a handle nobody holds by pointing it at another node of the
  // same kind.
  DUNXMLNodeHandle& MutableHandle() { return _h; }

protected:
  DUNXMLNodeHandle _h;
};

class DUNXMLElementImpl final : public DUNXMLNodeBase<DUNIDOMElement, pugi::node_element>
{
  DUNDeclareClass
public:
  using DUNXMLNodeBase::DUNXMLNodeBase;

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
class DUNXMLCharDataBase : public DUNXMLNodeBase<I, T>
{
public:
  using DUNXMLNodeBase<I, T>::DUNXMLNodeBase;

  HRESULT GetData(DUNUnicodeString& data) const override
  {
    return DUNXMLNodeOps::GetNodeValue(this->_h, T, data);
  }
  HRESULT SetData(const DUNUnicodeString& data) override
  {
    return DUNXMLGuard([&] {
      return DUNXMLNode(this->_h.node).set_value(data.c_str()) ? S_OK : E_OUTOFMEMORY;
    });
  }
};

class DUNXMLTextImpl final : public DUNXMLCharDataBase<DUNIDOMText, pugi::node_pcdata>
{
  DUNDeclareClass
public:
  using DUNXMLCharDataBase::DUNXMLCharDataBase;
};

class DUNXMLCDATAImpl final : public DUNXMLCharDataBase<DUNIDOMCDATASection, pugi::node_cdata>
{
  DUNDeclareClass
public:
  using DUNXMLCharDataBase::DUNXMLCharDataBase;
};

class DUNXMLDocumentImpl final : public DUNXMLNodeBase<DUNIDOMDocument, pugi::node_document>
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

class DUNXMLAttrImpl final : public DUNIDOMAttr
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
    return DUNIDOMAttr::QueryInterface(iid, out);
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
  // For handle reuse by maps.
  void Repoint(DUNXMLNodePtr element, DUNXMLAttrPtr attr);
  void SetParked(bool parked) { _parked = parked; }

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
};

class DUNXMLNodeListImpl final : public DUNIDOMNodeList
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

  DUNXMLNodeListImpl(DUNXMLDocCore* core, Kind kind, DUNXMLNodePtr context, std::string tag = {});
  ~DUNXMLNodeListImpl() override;

  using DUNIDOMNodeList::QueryInterface;
  HRESULT QueryInterface(const DUNIID& iid, void** out) override
  {
    if (DUNXMLQuerySelf<DUNIDOMNodeList>(this, iid, out)) return S_OK;
    return DUNIDOMNodeList::QueryInterface(iid, out);
  }

  HRESULT GetLength(int& length) const override;
  HRESULT Item(int index, DUNIDOMNode_var& node) const override;

  // For snapshots.
  void Add(DUNXMLNodePtr node) { _items.push_back(node); }

private:
  void Refresh() const;

  DUNXMLDocCore* _core;
  Kind _kind;
  mutable bool _built = false;
  DUNXMLNodePtr _context;
  std::string _tag;
  mutable uint64_t _generation = 0;
  mutable DUNXMLSmallVector<DUNXMLNodePtr, 8> _items;
  // The last handle given out, reused when nobody holds it any more.
  void DropSpare() const;
  mutable DUNIDOMNode* _spare = nullptr;
  mutable DUNXMLNodeHandle* _spareHandle = nullptr;
  mutable int _spareKind = -1;
};

class DUNXMLNamedNodeMapImpl final : public DUNIDOMNamedNodeMap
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
    return DUNIDOMNamedNodeMap::QueryInterface(iid, out);
  }

  HRESULT GetLength(int& length) const override;
  HRESULT Item(int index, DUNIDOMNode_var& node) const override;
  HRESULT GetNamedItem(const DUNUnicodeString& name, DUNIDOMNode_var& node) const override;

private:
  void Refresh() const;
  HRESULT Give(DUNXMLAttrPtr attr, DUNIDOMNode_var& node) const;

  DUNXMLDocCore* _core;
  DUNXMLNodePtr _element;
  mutable bool _built = false;
  mutable uint64_t _generation = 0;
  mutable DUNXMLSmallVector<DUNXMLAttrPtr, 8> _attrs;
  // The last handle given out, reused when nobody holds it any more.
  mutable DUNXMLAttrImpl* _spare = nullptr;
};

class DUNXMLXPathResultImpl final : public DUNIXMLXPathResult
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

// A new handle (one reference, the caller's) for a node of the document, or
// null when out of memory. `handle`, when given, receives the handle data of a
// node that is not the document.
DUNIDOMNode* DUNXMLWrapNode(DUNXMLDocCore* core, DUNXMLNodePtr node, DUNXMLNodeHandle** handle = nullptr);

// The handle data behind a node of this service, or null for a foreign object
// or an attribute.
const DUNXMLNodeHandle* DUNXMLHandleOf(const DUNBaseUnknown* node);

// A new document with its handle; the handle answers null when out of memory.
HRESULT DUNXMLNewDocument(DUNIDOMDocument_var& document);

// --- parsing (DUNXMLParse.cpp) ----------------------------------------------

// A text, always read as UTF-8; parsed in place, so the document keeps it.
HRESULT DUNXMLParseText(std::string&& text, DUNIDOMDocument_var& document);
// A file; `encoding` "" lets the file decide.
HRESULT DUNXMLParseFile(const DUNUnicodeString& path, const DUNUnicodeString& encoding,
                        DUNIDOMDocument_var& document);

// --- writing (DUNXMLWrite.cpp) ----------------------------------------------

struct DUNXMLWriteOptions
{
  bool sortAttributes = false;
  int indentation = -1;  // below 0: no line breaks between elements
  char indentationChar = ' ';
};

HRESULT DUNXMLWrite(const DUNXMLDocCore& core, const DUNXMLWriteOptions& options, std::string& out);

#endif
