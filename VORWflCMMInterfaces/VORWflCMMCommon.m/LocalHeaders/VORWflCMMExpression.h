#ifndef VORWflCMMExpression_H
#define VORWflCMMExpression_H

// A condition or formula text, the syntax it is written in and an index
// text. The library keeps and persists the text; it never parses it.
//
// The object itself is the expression (VORIWflCMMExpression); an adapter
// serves VORIWflCMMParser. The owner creates the "Expression" element; the
// expression fills its attributes "syntax" (not for syntax 0) and "index"
// (when not empty) and its text (a CDATA section for a text beginning with
// "<"). Edits go through the library's edit sequence and fire
// VORWflCMMExpressionChangeEvent (kind 1 syntax, 2 index, 3 text); an
// expression is a plain value object, so no edit consults the process lock.

#include "DUNInterface.h"
#include "DUNUnicodeString.h"
#include "DUNXMLInterfaces.h"
#include "VORIWflCMMExpression.h"
#include "VORIWflCMMFactory.h"
#include "VORIWflCMMParser.h"
#include "VORWflCMMModelHelpers.h"
#include "VORWflCMMOwnerStep.h"

class VORWflCMMExpression : public VORIWflCMMExpression, public VORWflCMMOwnerStep
{
  DUNDeclareClass
public:
  VORWflCMMExpression() = default;
  ~VORWflCMMExpression() override = default;

  // ---- VORIWflCMMExpression ----
  HRESULT GetParent(DUNBaseUnknown_var& parent) override;
  // What GetParent answers, unheld, for the owner-chain walks.
  DUNBaseUnknown* PeekObjectAbove() const noexcept override { return _parent.Peek(); }
  bool LockGoesAbove() const noexcept override { return true; }
  HRESULT SetParent(DUNBaseUnknown_var& parent) override;
  HRESULT GetSyntax(VORIWflCMMExpression::Syntax& syntax) override;
  // Fires kind 1 also when unchanged.
  HRESULT SetSyntax(VORIWflCMMExpression::Syntax syntax) override;
  // S_FALSE when empty.
  HRESULT GetIndex(DUNUnicodeString& index) override;
  // Fires kind 2 also when unchanged.
  HRESULT SetIndex(const DUNUnicodeString& index) override;
  // S_FALSE when empty.
  HRESULT GetExpression(DUNUnicodeString& text) override;
  // The current text changes nothing: S_OK, no event.
  HRESULT SetExpression(const DUNUnicodeString& text) override;

  // ---- VORIWflCMMParser (through the adapter) ----
  HRESULT Read(VORIWflCMMFactory* factory, DUNIDOMElement* element);
  HRESULT Write(DUNIDOMDocument* document, DUNIDOMElement_var& element);

private:
  VORWflCMMParentLink _parent;
  VORIWflCMMExpression::Syntax _syntax = VORIWflCMMExpression::SyntaxPlain;
  DUNUnicodeString _index;
  DUNUnicodeString _expression;
};

#endif
