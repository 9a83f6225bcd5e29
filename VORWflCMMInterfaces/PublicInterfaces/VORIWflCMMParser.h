#ifndef VORIWflCMMParser_H
#define VORIWflCMMParser_H

// Reading and writing of a model object as an element of the model document.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"

DUN_FORWARD_INTERFACE(VORIWflCMMFactory)
DUN_FORWARD_INTERFACE(DUNIDOMDocument)
DUN_FORWARD_INTERFACE(DUNIDOMElement)

// Read: the factory creates the children found in the element.
// Write: fills the element the caller created; an object that owns a document
// root (a workflow) accepts a null element, creates its root element and hands
// it back through the same argument.
#define DUN_OPS_VORIWflCMMParser(OP)                                                                       \
  OP(VIRTUAL, HRESULT, Read, (VORIWflCMMFactory * factory, DUNIDOMElement * element), (factory, element), ) \
  OP(VIRTUAL, HRESULT, Write, (DUNIDOMDocument * document, DUNIDOMElement_var & element), (document, element), )
DUN_DECLARE_INTERFACE(VORIWflCMMParser, DUNBaseUnknown)

#endif
