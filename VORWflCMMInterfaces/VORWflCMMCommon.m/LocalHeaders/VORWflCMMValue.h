#ifndef VORWflCMMValue_H
#define VORWflCMMValue_H

// The text value: the value of a scalar variable, or of one element of an
// array variable. Created by name ("VORWflCMMValue", the factory's
// CreateValue); the object itself is its VORIWflCMMEditValue, and it answers
// VORIWflCMMValue and VORIWflCMMParser through adapters, and
// VORIWflCMMEventPublisher.
//
// Three texts:
//  - the stored text, as the user sees it: with "," as the user's decimal
//    character, numbers set or read as text are held in the "," form;
//    numbers set as double or int are always held with ".";
//  - the display text, derived from the stored text after every change (see
//    ApplyDisplayRule); GetValue(text) answers it when it is not empty;
//  - the internal form, written to XML: numbers always with ".".
// The decimal character is the platform's at construction.
//
// The value asks its owner (a scalar or an array variable; another kind of
// owner counts as none) for the data type and for the limit that a new int,
// real or text must satisfy. The data type is 7 when no such owner tells.
//
// Short cuts (no lock check, no event, S_OK): SetValue(text) with the text
// GetValue(text) answers; SetValue(int), SetValue(double) and
// SetValue(boolean) when the new value's own text ("%d", "%.17g",
// "true"/"false") equals the internal form of the stored text. A NaN never
// counts as unchanged.

#include "DUNInterface.h"
#include "DUNMetaClass.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMArrayVariable.h"
#include "VORIWflCMMLimit.h"
#include "VORIWflCMMScalarVariable.h"
#include "VORWflCMMEditSequence.h"
#include "VORWflCMMValueBase.h"
#include "VORWflCMMValueChangeEvent.h"

class VORWflCMMValue : public VORWflCMMValueBase
{
  DUNDeclareClass
public:
  VORWflCMMValue();
  ~VORWflCMMValue() override;

  // The display text when not empty, else the stored text; S_FALSE when empty.
  HRESULT GetValue(DUNUnicodeString& value) override;
  // S_FALSE (value untouched) when empty; else "true", "yes", "1" (any case)
  // give true, anything else false.
  HRESULT GetValue(boolean& value) override;
  // S_FALSE when empty. "-inf"/"-1.#INF", "inf"/"1.#INF", "IND"/"nan" anywhere
  // in the text (in this order, case-sensitive) give -infinity, +infinity and
  // NaN; otherwise the text is read as "%lg" (the user's decimal character is
  // accepted). E_FAIL and value untouched when no number can be read.
  HRESULT GetValue(double& value) override;
  // S_FALSE when empty; the text read as "%d" (2.5 gives 2); E_FAIL and value
  // untouched when no integer can be read.
  HRESULT GetValue(int& value) override;

  // Short cut; lock check; the owner's limit check of the text (a result
  // other than S_OK is returned, nothing changes); the text is stored in the
  // user's form; event kind 4, also for the empty text.
  HRESULT SetValue(const DUNUnicodeString& value) override;
  // Short cut; lock check; stored as "true" (exactly 1) or "false"; event
  // kind 4. No limit check.
  HRESULT SetValue(const boolean& value) override;
  // Short cut; lock check; the owner's limit check; stored as "%.17g"; event kind 4.
  HRESULT SetValue(double value) override;
  // Short cut; lock check; the owner's limit check; stored as "%d"; event kind 4.
  HRESULT SetValue(int value) override;
  HRESULT SetValue(bool value) = delete;

protected:
  // The element's text (CDATA sets the markup flag, plain text clears it),
  // held in the user's form when the owner's type is numeric. No lock check,
  // no event.
  HRESULT ReadValue(VORIWflCMMFactory* factory, DUNIDOMElement* element) override;
  // The internal form of the stored text as the element's text; CDATA when
  // the markup flag is set or the text begins with "<" (which sets the flag),
  // and when plain text would not read back the same (the flag unchanged).
  // An empty text writes nothing.
  HRESULT WriteValue(DUNIDOMDocument* document, DUNIDOMElement_var& element) override;

private:
  // What the owner tells, asked once per operation.
  struct Owner
  {
    VORIWflCMMScalarVariable_var scalar;
    VORIWflCMMArrayVariable_var array;
    bool known = false;  // a scalar or array variable answered
    VORIWflCMMValue::DataType type = VORIWflCMMValue::DataTypeUnknown;
  };
  Owner QueryOwner() const;
  // S_OK with the owner's limit, S_FALSE without one, E_FAIL when the owner
  // cannot answer.
  static HRESULT QueryOwnerLimit(const Owner& owner, VORIWflCMMLimit_var& limit);
  // S_OK when there is no limit or the limit accepts the value (after being
  // prepared for the owner's data type); else the limit's answer, or E_FAIL.
  template <class T>
  static HRESULT CheckOwnerLimit(const Owner& owner, const T& value);

  bool IsCommaLocale() const;
  // The "." form of a number in the user's form, or the text as it is.
  DUNUnicodeString InternalForm(const DUNUnicodeString& text, const Owner& owner) const;
  // The user's form of a number in the "." form, or the text as it is;
  // `unknownIsNumeric`: an owner that cannot tell counts as type 7.
  DUNUnicodeString DisplayForm(const DUNUnicodeString& text, const Owner& owner, bool unknownIsNumeric) const;
  // Derives the display text from the stored text.
  void ApplyDisplayRule(const Owner& owner);
  using State = VORWflCMMValueChangeEvent::State;
  // Stores the text, applies the display rule and records the change (kind 4).
  void ChangeText(DUNUnicodeString text, const Owner& owner, VORWflCMMEditStates<State>& states);
  // The owner's limit check of `value`, then ChangeText; a result other than
  // S_OK changes nothing and is returned.
  template <class T>
  HRESULT CheckedChange(const Owner& owner, const T& value, DUNUnicodeString text, VORWflCMMEditStates<State>& states);
  // SetValue of a flag, a real or an integer.
  template <class T>
  HRESULT SetTyped(const T& value);
  // Whether `text` equals the internal form of the stored text (the short
  // cut of the typed setters).
  bool IsUnchanged(const DUNUnicodeString& text, const Owner& owner) const;

  DUNUnicodeString _usValue;
  DUNUnicodeString _usDisplayValue;
  // Whether the user's decimal character was "," at construction; one flag
  // rather than the character's text, since nothing else is asked of it.
  bool _commaLocale;
};

#endif
