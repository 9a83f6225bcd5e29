#ifndef DUNXMLInterfaces_H
#define DUNXMLInterfaces_H

// The XML document service: DOM nodes, the document builder, SAX input
// sources and the evaluation of child paths. Created through DUNXMLService.h.
//
// Conventions of every operation below:
// - Getters copy into out-arguments and answer S_FALSE when the copy is empty
//   or null; out interface pointers are always reset first.
// - Positions in node lists and maps are 0-based, as in the DOM.
// - Names are plain text: "xsi:type" or "wfcmm:Process" is one name; there is
//   no namespace processing.
// - Every node handle keeps its document's data alive, also after the last
//   handle of the document itself is gone.
// - Two handles of one node may be different objects, so a DUNVar comparison
//   of nodes compares handles; IsSameNode compares the nodes. A node list or
//   attribute map may give out again, for another item, a handle that nobody
//   holds any more (handles held at the same time are always distinct).
//   Likewise any handle, list or map that nobody holds any more may come back
//   from a later call, for another node; never one that a weak reference or a
//   callback entry refers to.
// - Node lists from GetChildNodes and GetElementsByTagName, and attribute
//   maps, are live: they follow changes made after they were obtained. Lists
//   from a child-path evaluation are a snapshot.
// - A document is used by one thread at a time, together with all its nodes.

#include "DUNInterface.h"
#include "DUNList.h"
#include "DUNResult.h"
#include "DUNUnicodeString.h"

#include <cstddef>

class DUNIDOMNode;
class DUNIDOMElement;
class DUNIDOMDocument;
class DUNIDOMNodeList;
class DUNIDOMNamedNodeMap;
class DUNIDOMAttr;
class DUNIDOMText;
class DUNIDOMCDATASection;
class DUNISAXInputSource;
class DUNIXMLXPathResult;
using DUNIDOMNode_var = DUNVar<DUNIDOMNode>;
using DUNIDOMElement_var = DUNVar<DUNIDOMElement>;
using DUNIDOMDocument_var = DUNVar<DUNIDOMDocument>;
using DUNIDOMNodeList_var = DUNVar<DUNIDOMNodeList>;
using DUNIDOMNamedNodeMap_var = DUNVar<DUNIDOMNamedNodeMap>;
using DUNIDOMAttr_var = DUNVar<DUNIDOMAttr>;
using DUNIDOMText_var = DUNVar<DUNIDOMText>;
using DUNIDOMCDATASection_var = DUNVar<DUNIDOMCDATASection>;
using DUNISAXInputSource_var = DUNVar<DUNISAXInputSource>;
using DUNIXMLXPathResult_var = DUNVar<DUNIXMLXPathResult>;

// Node types, as GetNodeType answers them.
inline constexpr int DUNDOM_ELEMENT_NODE = 1;
inline constexpr int DUNDOM_ATTRIBUTE_NODE = 2;
inline constexpr int DUNDOM_TEXT_NODE = 3;
inline constexpr int DUNDOM_CDATA_SECTION_NODE = 4;
inline constexpr int DUNDOM_DOCUMENT_NODE = 9;

// --- nodes ------------------------------------------------------------------

// GetNodeName: the tag for an element, the name for an attribute, "#text",
// "#cdata-section", "#document". GetNodeValue: an attribute's value, a text's
// or section's data; S_FALSE (empty) for elements and documents.
// Parent, first child and next sibling walk the tree without building lists;
// a node that was created but not appended has no parent, and an attribute
// has neither parent nor siblings.
// GetAttributes: the element's attributes in document order (a map, possibly
// empty); S_FALSE and null for every other node.
// GetOwnerDocument: S_FALSE and null for a document.
// AppendChild moves `child` (also one already in the tree) to the end of this
// node's children and answers it. Refused: a null, foreign or attribute
// child, or one of another document (E_INVALIDARG); a child that is this node
// or one of its ancestors, a document, a parent that is neither an element
// nor a document, a second element or any text under a document (E_FAIL).
#define DUN_OPS_DUNIDOMNode(OP)                                                                   \
  OP(VIRTUAL, HRESULT, GetNodeName, (DUNUnicodeString & name), (name), const)                    \
  OP(VIRTUAL, HRESULT, GetNodeValue, (DUNUnicodeString & value), (value), const)                 \
  OP(VIRTUAL, HRESULT, GetNodeType, (int& type), (type), const)                                  \
  OP(VIRTUAL, HRESULT, GetParentNode, (DUNIDOMNode_var & parent), (parent), const)               \
  OP(VIRTUAL, HRESULT, GetFirstChild, (DUNIDOMNode_var & child), (child), const)                 \
  OP(VIRTUAL, HRESULT, GetNextSibling, (DUNIDOMNode_var & sibling), (sibling), const)            \
  OP(VIRTUAL, HRESULT, HasChildNodes, (boolean & has), (has), const)                             \
  OP(VIRTUAL, HRESULT, GetChildNodes, (DUNIDOMNodeList_var & children), (children), const)       \
  OP(VIRTUAL, HRESULT, GetAttributes, (DUNIDOMNamedNodeMap_var & attributes), (attributes), const) \
  OP(VIRTUAL, HRESULT, GetOwnerDocument, (DUNIDOMDocument_var & document), (document), const)    \
  OP(VIRTUAL, HRESULT, AppendChild, (DUNIDOMNode * child, DUNIDOMNode_var & appended), (child, appended), ) \
  OP(VIRTUAL, HRESULT, AppendChild, (DUNIDOMNode * child), (child), )                            \
  OP(VIRTUAL, HRESULT, IsSameNode, (const DUNIDOMNode* other, boolean& same), (other, same), const)
DUN_DECLARE_INTERFACE(DUNIDOMNode, DUNBaseUnknown)

// GetAttribute: the value; S_FALSE (and the empty text) when the attribute is
// absent or empty, which HasAttribute tells apart. SetAttribute replaces the value of an existing
// attribute or appends a new one; a name that is not an XML name gives
// E_INVALIDARG. RemoveAttribute: S_OK, or S_FALSE when absent; handles of the
// removed attribute keep its name and value and have no owner element.
// GetElementsByTagName: all descendant elements with that tag ("*": all), in
// document order, not the element itself.
#define DUN_OPS_DUNIDOMElement(OP)                                                                       \
  OP(VIRTUAL, HRESULT, GetTagName, (DUNUnicodeString & name), (name), const)                            \
  OP(VIRTUAL, HRESULT, GetAttribute, (const DUNUnicodeString& name, DUNUnicodeString& value), (name, value), const) \
  OP(VIRTUAL, HRESULT, SetAttribute, (const DUNUnicodeString& name, const DUNUnicodeString& value), (name, value), ) \
  OP(VIRTUAL, HRESULT, HasAttribute, (const DUNUnicodeString& name, boolean& has), (name, has), const)  \
  OP(VIRTUAL, HRESULT, RemoveAttribute, (const DUNUnicodeString& name), (name), )                       \
  OP(VIRTUAL, HRESULT, GetElementsByTagName, (const DUNUnicodeString& tag, DUNIDOMNodeList_var& list), (tag, list), const)
DUN_DECLARE_INTERFACE(DUNIDOMElement, DUNIDOMNode)

// Created nodes belong to the document but stand in no tree until they are
// appended: they can be filled, are never found from the document and never
// written. A tag that is not an XML name gives E_INVALIDARG.
// GetElementsByTagName: every element of the tree with that tag ("*": all),
// in document order.
#define DUN_OPS_DUNIDOMDocument(OP)                                                                          \
  OP(VIRTUAL, HRESULT, GetDocumentElement, (DUNIDOMElement_var & element), (element), const)                 \
  OP(VIRTUAL, HRESULT, CreateElement, (const DUNUnicodeString& tag, DUNIDOMElement_var& element), (tag, element), ) \
  OP(VIRTUAL, HRESULT, CreateTextNode, (const DUNUnicodeString& data, DUNIDOMText_var& text), (data, text), ) \
  OP(VIRTUAL, HRESULT, CreateCDATASection, (const DUNUnicodeString& data, DUNIDOMCDATASection_var& section), (data, section), ) \
  OP(VIRTUAL, HRESULT, GetElementsByTagName, (const DUNUnicodeString& tag, DUNIDOMNodeList_var& list), (tag, list), const)
DUN_DECLARE_INTERFACE(DUNIDOMDocument, DUNIDOMNode)

// Item: S_FALSE and null outside 0..length-1.
#define DUN_OPS_DUNIDOMNodeList(OP)                                          \
  OP(VIRTUAL, HRESULT, GetLength, (int& length), (length), const)           \
  OP(VIRTUAL, HRESULT, Item, (int index, DUNIDOMNode_var& node), (index, node), const)
DUN_DECLARE_INTERFACE(DUNIDOMNodeList, DUNBaseUnknown)

// Items are attributes (DUNIDOMAttr), in document order.
#define DUN_OPS_DUNIDOMNamedNodeMap(OP)                                               \
  OP(VIRTUAL, HRESULT, GetLength, (int& length), (length), const)                    \
  OP(VIRTUAL, HRESULT, Item, (int index, DUNIDOMNode_var& node), (index, node), const) \
  OP(VIRTUAL, HRESULT, GetNamedItem, (const DUNUnicodeString& name, DUNIDOMNode_var& node), (name, node), const)
DUN_DECLARE_INTERFACE(DUNIDOMNamedNodeMap, DUNBaseUnknown)

#define DUN_OPS_DUNIDOMAttr(OP)                                                      \
  OP(VIRTUAL, HRESULT, GetName, (DUNUnicodeString & name), (name), const)           \
  OP(VIRTUAL, HRESULT, GetValue, (DUNUnicodeString & value), (value), const)        \
  OP(VIRTUAL, HRESULT, SetValue, (const DUNUnicodeString& value), (value), )        \
  OP(VIRTUAL, HRESULT, GetOwnerElement, (DUNIDOMElement_var & element), (element), const)
DUN_DECLARE_INTERFACE(DUNIDOMAttr, DUNIDOMNode)

#define DUN_OPS_DUNIDOMCharacterData(OP)                                  \
  OP(VIRTUAL, HRESULT, GetData, (DUNUnicodeString & data), (data), const) \
  OP(VIRTUAL, HRESULT, SetData, (const DUNUnicodeString& data), (data), )
DUN_DECLARE_INTERFACE(DUNIDOMCharacterData, DUNIDOMNode)

#define DUN_OPS_DUNIDOMText(OP)
DUN_DECLARE_INTERFACE(DUNIDOMText, DUNIDOMCharacterData)

#define DUN_OPS_DUNIDOMCDATASection(OP)
DUN_DECLARE_INTERFACE(DUNIDOMCDATASection, DUNIDOMText)

// --- child paths ----------------------------------------------------------

// Offered by every node but attributes (query it from the node). Evaluate
// understands the child paths "./" followed by a tag, which select the
// node's child elements with that tag in document order, and "./*" (every
// child element). Any other expression gives E_NOTIMPL; an empty one
// E_INVALIDARG.
#define DUN_OPS_DUNIXMLXPathFactory(OP) \
  OP(VIRTUAL, HRESULT, Evaluate, (const DUNUnicodeString& expression, DUNIXMLXPathResult_var& result), (expression, result), )
DUN_DECLARE_INTERFACE(DUNIXMLXPathFactory, DUNBaseUnknown)

#define DUN_OPS_DUNIXMLXPathResult(OP) \
  OP(VIRTUAL, HRESULT, GetNodeList, (DUNIDOMNodeList_var & list), (list), const)
DUN_DECLARE_INTERFACE(DUNIXMLXPathResult, DUNBaseUnknown)

// --- input and the builder --------------------------------------------------

// Told what a parse refuses and, when it wants them, what the parser accepts
// only by repairing it (see DUNXMLService.h). Lines and columns count from 1
// (columns in characters); 0 when the problem has no position (a file that
// cannot be read). ReportError comes at most once per parse, before it fails.
#define DUN_OPS_DUNIXMLErrorHandler(OP)                                                                \
  OP(VIRTUAL, HRESULT, ReportError, (int line, int column, const DUNUnicodeString& reason),           \
     (line, column, reason), )                                                                         \
  OP(VIRTUAL, HRESULT, ReportRepair, (int line, int column, const DUNUnicodeString& reason),          \
     (line, column, reason), )                                                                         \
  OP(VIRTUAL, HRESULT, WantsRepairs, (boolean & wants), (wants), const)
DUN_DECLARE_INTERFACE(DUNIXMLErrorHandler, DUNBaseUnknown)

// Where WriteToOutput puts the text, piece by piece (each at most a few
// tens of kilobytes beyond the longest start tag). A failure stops the
// writing and is returned.
class DUNXMLOutput
{
public:
  virtual HRESULT Write(const char* data, size_t size) = 0;

protected:
  ~DUNXMLOutput() = default;
};

// Where a document comes from: a file (system id = its path) or a text.
// GetText: S_OK with the text of a text source, S_FALSE for a file.
// A text source is used up by parsing it: its text moves into the document
// (no copy), after which GetText answers S_FALSE and parsing it again fails.
// A file source can be parsed again; the file is read each time.
#define DUN_OPS_DUNISAXInputSource(OP)                                         \
  OP(VIRTUAL, HRESULT, GetSystemId, (DUNUnicodeString & path), (path), const)  \
  OP(VIRTUAL, HRESULT, GetEncoding, (DUNUnicodeString & encoding), (encoding), const) \
  OP(VIRTUAL, HRESULT, GetText, (DUNUnicodeString & text), (text), const)
DUN_DECLARE_INTERFACE(DUNISAXInputSource, DUNBaseUnknown)

// A file path may use "\" or "/"; nothing is read before parsing. The
// encoding "" lets the document decide; a name given here replaces the
// document's declaration (a byte-order mark still wins). A text is always
// read as UTF-8, whatever its declaration or the encoding given.
#define DUN_OPS_DUNIXMLSAX2Factory(OP)                                                          \
  OP(VIRTUAL, HRESULT, CreateInputSourceFromFile,                                               \
     (const DUNUnicodeString& path, const DUNUnicodeString& encoding, DUNISAXInputSource_var& source), \
     (path, encoding, source), )                                                                \
  OP(VIRTUAL, HRESULT, CreateInputSourceFromBuffer,                                             \
     (const DUNUnicodeString& text, const DUNUnicodeString& encoding, DUNISAXInputSource_var& source), \
     (text, encoding, source), )
DUN_DECLARE_INTERFACE(DUNIXMLSAX2Factory, DUNBaseUnknown)

// Parse: the document, or null and a failure code (E_FAIL for input that is
// not an acceptable document; see DUNXMLService.h for what is refused).
// Option "DUNDoValidation": "false" (the default) or "true", which gives
// E_NOTIMPL; other option names are ignored. Entities are never resolved, so
// the resolver is not used (pass null). An error handler, when given and
// offering DUNIXMLErrorHandler, is told why a parse fails, and what was
// repaired when it asks for that; without one, nothing of this is looked for.
//
// WriteToString options:
// - "DUNEncoding": "UTF-8" (the only one; any case);
// - "DUNSortAttributes": "true" writes every element's attributes sorted by
//   name in code-point order, without changing the document; "false" or
//   absent: document order;
// - "DUNIndentation": a number 0..64; when given, each element starts on a
//   line of its own, indented by that many characters per level; absent:
//   no line breaks between elements;
// - "DUNIndentationCharacter": " " (the default) or "\t".
// The text starts with <?xml version="1.0" encoding="UTF-8"?>, uses LF line
// ends and ends with exactly one LF. Nothing is ever added inside an element
// that has a text or CDATA child, nor anywhere below it. Indentation grows
// with depth up to 64 levels and stays at 64 levels' worth below that.
// Unknown option names are ignored; a bad value or unequal lists give
// E_INVALIDARG. Text that XML cannot carry (a character XML forbids, bytes
// that are not UTF-8) gives DUNXML_E_INVALID_TEXT and no text.
// WriteToOutput: the same text handed to `output` as it is made, so that
// memory stays bounded whatever the document's size.
#define DUN_OPS_DUNIXMLDOMDocumentBuilder(OP)                                                                  \
  OP(VIRTUAL, HRESULT, Parse,                                                                                  \
     (DUNISAXInputSource * source, DUNIDOMDocument_var& document, const DUNListValDUNUnicodeString& optionNames, \
      const DUNListValDUNUnicodeString& optionValues, DUNBaseUnknown* entityResolver, DUNBaseUnknown* errorHandler), \
     (source, document, optionNames, optionValues, entityResolver, errorHandler), )                          \
  OP(VIRTUAL, HRESULT, NewDocument, (DUNIDOMDocument_var & document), (document), )                           \
  OP(VIRTUAL, HRESULT, WriteToString,                                                                          \
     (DUNIDOMDocument * document, DUNUnicodeString& text, const DUNListValDUNUnicodeString& optionNames,      \
      const DUNListValDUNUnicodeString& optionValues),                                                         \
     (document, text, optionNames, optionValues), )                                                         \
  OP(VIRTUAL, HRESULT, WriteToOutput,                                                                          \
     (DUNIDOMDocument * document, DUNXMLOutput& output, const DUNListValDUNUnicodeString& optionNames,        \
      const DUNListValDUNUnicodeString& optionValues),                                                         \
     (document, output, optionNames, optionValues), )
DUN_DECLARE_INTERFACE(DUNIXMLDOMDocumentBuilder, DUNBaseUnknown)

#endif
