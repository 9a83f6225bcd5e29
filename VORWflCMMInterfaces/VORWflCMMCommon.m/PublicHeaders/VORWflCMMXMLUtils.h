#ifndef VORWflCMMXMLUtils_H
#define VORWflCMMXMLUtils_H

// Static helpers every model reader and writer uses: creating, parsing and
// writing DOM documents of the platform's XML document service, finding child
// elements, reading and writing text content (plain or as character-data
// sections), reading all attributes, and booleans as text.
//
// Only result codes; nothing is logged and nothing raises. No state: every
// call makes its own builder, factory and input source. Elements, nodes,
// documents and node lists follow the service's rule: one thread at a time
// per document.
//
// Child lookup (FindChildWithTagName, GetChildWithTagName,
// GetChildNodesByTagName, GetNodesByTagName) finds the DIRECT child elements
// whose tag is exactly `tag`, in document order. The tag is a literal name:
// "*" is no wildcard, and a tag that is not an XML name (empty, "*", "a b",
// "#text") matches nothing. Finding nothing is not a failure. Two strategies
// give the same answers: the service's child path "./tag" (the normal case),
// or a walk over the child nodes when "ORVANTA_TESSEL_SLOW_PARSER" is set to
// any value; the variable is read on every call.

#include "DUNList.h"
#include "DUNResult.h"
#include "DUNUnicodeString.h"
#include "DUNVar.h"
#include "DUNXMLInterfaces.h"

class VORWflCMMXMLUtils
{
public:
  VORWflCMMXMLUtils() = delete;

  // ---- documents -------------------------------------------------------------

  // A new empty document. 0, or 0x80004005 (document null) when the service
  // gives no builder or no document.
  static HRESULT CreateDOMDocument(DUNIDOMDocument_var& document);

  // The parsed file (the file's own declaration or byte-order mark decides
  // the encoding; no validation, no entities). 0, or 0x80004005 (document
  // null) on any failure: missing, unreadable or malformed. An empty path
  // answers 0 and leaves `document` as it was.
  static HRESULT CreateDOMDocument(const DUNUnicodeString& path, DUNIDOMDocument_var& document);

  // The same for a UTF-8 text; an empty text answers 0 and parses nothing.
  static HRESULT CreateDOMDocumentFromStringBuffer(const DUNUnicodeString& text, DUNIDOMDocument_var& document);

  // Both with an error handler of the document service (DUNIXMLErrorHandler,
  // see DUNXMLService.h: DUNXMLCreateErrorHandler), which is told why the
  // parse failed, with the line and column, and what was repaired when it
  // asks for that. A null handler is the plain form above.
  static HRESULT CreateDOMDocument(const DUNUnicodeString& path, DUNIDOMDocument_var& document,
                                   DUNBaseUnknown* errorHandler);
  static HRESULT CreateDOMDocumentFromStringBuffer(const DUNUnicodeString& text, DUNIDOMDocument_var& document,
                                                   DUNBaseUnknown* errorHandler);

  // The canonical text of the document: UTF-8, the XML declaration, every
  // element's attributes sorted by name, nested elements indented by four
  // spaces per level, LF line ends and one final LF. A null document gives
  // 0x80070057; the service's failure is returned (text then unchanged).
  // Text the document service cannot write (a character XML forbids) gives
  // DUNXML_E_INVALID_TEXT.
  static HRESULT CreateXMLText(const DUNIDOMDocument_var& document, DUNUnicodeString& text);

  // The same canonical text handed to `output` piece by piece as it is made,
  // in bounded memory whatever the document's size. A null document gives
  // 0x80070057; the first failure of the service or of `output` is returned.
  static HRESULT WriteXMLText(const DUNIDOMDocument_var& document, DUNXMLOutput& output);

  // Writes the canonical text to the file as it is made (WriteXMLText), in
  // bounded memory. A null document or an empty path answers 0 and writes
  // nothing. The file is replaced safely (DUNFReplaceBegin in DUNFile.h): the
  // text goes to a temporary in the target's folder that takes the target's
  // name only once complete and on disk, so on any failure or interruption
  // the previous file is left as it was and nothing else is left behind;
  // readers never see a half-written file. A symbolic link is followed (its
  // target is replaced, the link kept; a dangling link becomes a file); a
  // replaced file keeps its mode and, where the process may set them, owner
  // and group; hard links to it keep the old text. Failures: the service's
  // code for the text; 0x80070057 for a path that is a URL or names a folder
  // ("dir/"); 0x80004005 when the target exists but is not a regular file (a
  // folder, a device); DUNFileErrorCode of the system's error when the file
  // cannot be created, written or renamed (DUNFileErrorText names it).
  static HRESULT CreateXMLFile(const DUNIDOMDocument_var& document, const DUNUnicodeString& path);

  // ---- child lookup (see the header comment) ---------------------------------

  // The first direct child element named `tag`, or null (also for a null
  // node, a tag that is no XML name, or a failing lookup).
  static DUNIDOMNode_var FindChildWithTagName(const DUNIDOMNode_var& node, const DUNUnicodeString& tag);

  // The same for an element; a null element gives null.
  static DUNIDOMNode_var GetChildWithTagName(const DUNIDOMElement_var& element, const DUNUnicodeString& tag);

  // Empties `nodes`, then fills it with the direct child elements named `tag`
  // in document order. 0, also when there are none. 0x80004005 for a null
  // node. On the path strategy: 0x8000FFFF when the node offers no path
  // evaluation (an attribute), 0x80004005 when the evaluation fails. On the
  // walking strategy, children that cannot be read give an empty list and 0.
  static HRESULT GetChildNodesByTagName(const DUNIDOMNode_var& node, const DUNUnicodeString& tag,
                                        DUNListValDUNBaseUnknown_var& nodes);

  // The node list of the child path "./tag" (always the path strategy): the
  // direct child elements named `tag`, a snapshot. 0x80004005 for a null
  // element, 0x8000FFFF when it offers no path evaluation, 0x80004005 when
  // the evaluation fails; otherwise the result of asking the evaluation for
  // its list. A tag that is no XML name gives an empty list and 0.
  static HRESULT GetNodesByTagName(const DUNIDOMElement_var& element, const DUNUnicodeString& tag,
                                   DUNIDOMNodeList_var& nodes);

  // ---- text content ----------------------------------------------------------

  // GetTextContent(element, text, markup) without the markup flag.
  static HRESULT GetTextContent(const DUNIDOMElement_var& element, DUNUnicodeString& text);

  // The element's text: its text and character-data children in order, other
  // children ignored. A character-data section counts as it stands and sets
  // `markup`; a text node counts after stripping both of its ends of spaces,
  // then of tabs, then of line feeds, then of carriage returns (each kind
  // once, in that order). 0x80070057 for a null element; a failing read is
  // returned. Both outputs are reset first; an element without text gives ""
  // and 0.
  static HRESULT GetTextContent(const DUNIDOMElement_var& element, DUNUnicodeString& text, boolean& markup);

  // markup (non-zero): appends the text as character-data sections; a text
  // holding "]]>" is cut there (sections joined by text nodes "]]"), so that
  // GetTextContent reads the whole text back unchanged. An empty text then
  // gives 0x80070057.
  // No markup: the text, cleaned by CleanString, replaces the data of the
  // element's first text child, or becomes a new text child when it has none
  // (other children stay).
  // 0x80070057 for a null element, 0x80004005 when it has no owner document;
  // the first failing service call is returned.
  static HRESULT SetTextContent(const DUNIDOMElement_var& element, const DUNUnicodeString& text, boolean markup);

  // ---- attributes and values -------------------------------------------------

  // Empties both lists, then appends the name and the value of every
  // attribute whose name is not in `skip` (exact comparison), in document
  // order, position by position. 0x80070057 for a null element, 0x80004005
  // when it gives no attribute map; a failing read is returned, the lists
  // then empty.
  static HRESULT ReadAttributes(const DUNIDOMElement_var& element, DUNListValDUNUnicodeString& names,
                                DUNListValDUNUnicodeString& values, const DUNListValDUNUnicodeString& skip);

  // The default for an empty text; 1 for "true", "yes" or "1" in any case;
  // 0 for anything else.
  static boolean BooleanFromString(const DUNUnicodeString& text, boolean defaultValue);

  // "true" when the value is exactly 1, else "false".
  static DUNUnicodeString StringFromBoolean(boolean value);

  // A copy in which every en dash becomes "-": the character U+2013 and, in
  // narrow (Windows-1252) text that reached the string as bytes that are not
  // UTF-8, the byte 0x96. A 0x96 inside a well-formed UTF-8 character (as in
  // U+2016) is part of that character and stays.
  static DUNUnicodeString CleanString(const DUNUnicodeString& text);

private:
  static HRESULT CreateCDATAContent(const DUNIDOMElement_var& element, const DUNUnicodeString& text);
};

#endif
