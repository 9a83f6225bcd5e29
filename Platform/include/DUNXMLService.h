#ifndef DUNXMLService_H
#define DUNXMLService_H

// Entry points of the XML document service (interfaces in DUNXMLInterfaces.h).
//
// What parsing refuses (null document, E_FAIL; never a crash, whatever the
// input):
// - malformed or truncated text, a NUL character, no element, more than one
//   top-level element, text or a CDATA section outside the element;
// - a DOCTYPE, with or without entity declarations: no entity is ever
//   expanded, read or fetched;
// - an element with two attributes of the same name;
// - elements nested deeper than DUNXMLMaxDepth levels (the top element is
//   level 1), so that recursive readers of a document cannot run out of stack;
// - for files: a path that is a URL ("scheme://..."), which is never opened,
//   anything but a regular file, a file larger than DUNXMLMaxFileBytes, and an
//   encoding other than those below.
//
// Encodings of files: a byte-order mark decides (UTF-8, UTF-16 LE or BE;
// UTF-32 is refused); without one, the declaration does: none or "UTF-8" is
// UTF-8, "ISO-8859-1" (also "ISO_8859-1", "ISO8859-1", "latin1") is Latin-1,
// "UTF-16" (or "UTF-16LE"/"UTF-16BE") is accepted only for UTF-16 input;
// names compare ignoring case; any other name is refused, as is a
// declaration that contradicts the byte-order mark. A text buffer is always
// UTF-8, whatever it declares.
//
// Not kept from the input: comments, processing instructions, the XML
// declaration and white space between elements. References to undeclared
// entities are kept as literal text, as the parser underneath reads them.

#include "DUNXMLInterfaces.h"

// Class identifiers of the two service objects.
struct DUNXMLClassId
{
  const char* name;
};
inline constexpr DUNXMLClassId CLSID_XML4C_DOM{"XML4C_DOM"};
inline constexpr DUNXMLClassId CLSID_XML4C_SAX{"XML4C_SAX"};

inline constexpr int DUNXMLMaxDepth = 1000;
inline constexpr unsigned long long DUNXMLMaxFileBytes = 1ull << 30;

// A new builder (one reference, owned by the caller); REGDB_E_CLASSNOTREG and
// null for another class identifier.
HRESULT CreateDUNIXMLDOMDocumentBuilder(DUNIXMLDOMDocumentBuilder_var& builder,
                                        const DUNXMLClassId& classId = CLSID_XML4C_DOM);

// A new factory of input sources; REGDB_E_CLASSNOTREG and null for another
// class identifier.
HRESULT CreateDUNIXMLSAX2Factory(DUNIXMLSAX2Factory_var& factory,
                                 const DUNXMLClassId& classId = CLSID_XML4C_SAX);

#endif
