#ifndef DUNXMLService_H
#define DUNXMLService_H

// Entry points of the XML document service (interfaces in DUNXMLInterfaces.h).
//
// What parsing refuses (null document, E_FAIL; never a crash, whatever the
// input), with the reason an error handler is told:
// - malformed or truncated text, no element, more than one top-level
//   element, text or a CDATA section outside the element;
// - characters XML does not allow, raw or as character references: NUL, C0
//   controls other than tab, line feed and carriage return, surrogates,
//   U+FFFE and U+FFFF, anything beyond U+10FFFF; bytes that are not UTF-8
//   (overlong forms included) and, in UTF-16, unpaired surrogates;
// - a DOCTYPE, with or without entity declarations: no entity is ever
//   expanded, read or fetched;
// - an element with two attributes of the same name;
// - elements nested deeper than DUNXMLMaxDepth levels (the top element is
//   level 1), so that recursive readers of a document cannot run out of stack;
// - for files: a path that is a URL ("scheme://..."), which is never opened,
//   anything but a regular file, a file larger than DUNXMLMaxFileBytes, and an
//   encoding other than those below.
//
// What the parser underneath accepts and repairs in its own way, and so the
// service too (a repair handler hears of each, with its position): a raw "<"
// in an attribute value, a bare "&", a reference to an unknown entity (kept
// as literal text), "]]>" in text, "--" inside a comment.
//
// Encodings of files: a byte-order mark decides (UTF-8, UTF-16 LE or BE;
// UTF-32 is refused); without one, the declaration does: none or "UTF-8" is
// UTF-8, "ISO-8859-1" (also "ISO_8859-1", "ISO8859-1", "latin1") is Latin-1,
// "UTF-16" (or "UTF-16LE"/"UTF-16BE") is accepted only for UTF-16 input;
// names compare ignoring case; any other name is refused, as is a
// declaration that contradicts the byte-order mark. A text buffer is always
// UTF-8, whatever it declares.
//
// White space: a text that is the only child of its element is kept as it
// is, white space included; white space between elements is not kept.
// Also not kept from the input: comments, processing instructions and the
// XML declaration. Writing escapes what parsing would otherwise normalise
// (tab, line feed and carriage return in attribute values, carriage return
// in text), so that parsing the written text and writing it again gives the
// same text.

#include "DUNXMLInterfaces.h"

#include <string>
#include <vector>

// Class identifiers of the two service objects.
struct DUNXMLClassId
{
  const char* name;
};
inline constexpr DUNXMLClassId CLSID_XML4C_DOM{"XML4C_DOM"};
inline constexpr DUNXMLClassId CLSID_XML4C_SAX{"XML4C_SAX"};

inline constexpr int DUNXMLMaxDepth = 1000;
inline constexpr unsigned long long DUNXMLMaxFileBytes = 1ull << 30;
// Indentation stops growing below this many levels.
inline constexpr int DUNXMLMaxIndentLevels = 64;

// Writing a text that XML cannot carry (see DUNIXMLDOMDocumentBuilder).
inline constexpr HRESULT DUNXML_E_INVALID_TEXT = static_cast<HRESULT>(0x8007000Du);

// One problem of a parse: where (line and column from 1, columns counting
// characters; 0 and 0 when it has no position) and why.
struct DUNXMLProblem
{
  int line = 0;
  int column = 0;
  std::string reason;
};

// What a parse told its error handler: why it failed, and what it repaired
// when `wantRepairs` was set before parsing.
struct DUNXMLParseReport
{
  bool wantRepairs = false;
  bool failed = false;
  DUNXMLProblem error;
  std::vector<DUNXMLProblem> repairs;
};

// An error handler that fills `report`, which must outlive it. Pass it to
// the builder's Parse (or to the XML helpers of the library).
HRESULT DUNXMLCreateErrorHandler(DUNXMLParseReport& report, DUNIXMLErrorHandler_var& handler);

// Whether the service reads pugixml's records directly (its layout check
// passed) rather than through pugixml's accessors. Runs the check if it has
// not run yet. Setting DUNXML_ACCESSORS_ONLY in the environment, before the
// first document, keeps the service on the accessors (for tests).
bool DUNXMLUsesDirectReads();

// A new builder (one reference, owned by the caller); REGDB_E_CLASSNOTREG and
// null for another class identifier.
HRESULT CreateDUNIXMLDOMDocumentBuilder(DUNIXMLDOMDocumentBuilder_var& builder,
                                        const DUNXMLClassId& classId = CLSID_XML4C_DOM);

// A new factory of input sources; REGDB_E_CLASSNOTREG and null for another
// class identifier.
HRESULT CreateDUNIXMLSAX2Factory(DUNIXMLSAX2Factory_var& factory,
                                 const DUNXMLClassId& classId = CLSID_XML4C_SAX);

#endif
