/*
 * Converts enum values to text and back through constant tables, one per enum, which both
 * directions share so that they cannot drift apart. The public overloads only pick a table and,
 * for parsing, a fallback; Encode and Decode do the linear search. A hit answers S_OK. A miss
 * answers S_FALSE and still writes the output, as an empty text or the fallback value, so callers
 * never see a stale result.
 */
#include "VORWflCMMEnumConversions.h"

#include <span>
#include <string_view>

namespace
{
// One table row. Only the pointer to the text is kept, so it must be a literal or live as long as
// the table.
template <class E>
struct Name
{
  E value;
  const char* text;
};

// The tables are the frozen text forms; docs/catalogue.md lists the same.
using DataType = VORIWflCMMValue::DataType;
// "Unknown" is a name like the others: it decodes to DataTypeUnknown with S_OK, while a text
// outside the table, such as "Int", gives the fallback DataTypeString with S_FALSE.
constexpr Name<DataType> kDataTypes[] = {
    {VORIWflCMMValue::DataTypeString, "String"},       {VORIWflCMMValue::DataTypeBoolean, "Boolean"},
    {VORIWflCMMValue::DataTypeInteger, "Integer"},     {VORIWflCMMValue::DataTypeReal, "Real"},
    {VORIWflCMMValue::DataTypeAggregate, "Aggregate"}, {VORIWflCMMValue::DataTypeUnknown, "Unknown"},
    {VORIWflCMMValue::DataTypePLMObject, "PLMObject"},
};

using Domain = VORIWflCMMWorkflow::Domain;
constexpr Name<Domain> kDomains[] = {
    {VORIWflCMMWorkflow::DomainUndefined, "Undefined"},
    {VORIWflCMMWorkflow::DomainLogical, "Logical"},
    {VORIWflCMMWorkflow::DomainPhysical, "Physical"},
};

using ExecutionMode = VORIWflCMMSequenceFlow::ExecutionMode;
constexpr Name<ExecutionMode> kExecutionModes[] = {
    {VORIWflCMMSequenceFlow::ExecutionAlways, "Always"},
    {VORIWflCMMSequenceFlow::ExecutionConditional, "Conditional"},
    {VORIWflCMMSequenceFlow::ExecutionOtherwise, "Otherwise"},
};

using LimitType = VORIWflCMMLimit::LimitType;
// The case of a name matters for encoding only: "Range" is read as LimitRange but written back as
// "range".
constexpr Name<LimitType> kLimitTypes[] = {
    {VORIWflCMMLimit::LimitChoice, "choice"},
    {VORIWflCMMLimit::LimitRange, "range"},
};

using Syntax = VORIWflCMMExpression::Syntax;
constexpr Name<Syntax> kSyntaxes[] = {
    {VORIWflCMMExpression::SyntaxPlain, "Plain"},
    {VORIWflCMMExpression::SyntaxJavaScript, "JavaScript"},
    {VORIWflCMMExpression::SyntaxPython, "Python"},
};

using Mode = VORIWflCMMParameter::Mode;
constexpr Name<Mode> kModes[] = {
    {VORIWflCMMParameter::ModeIn, "in"},
    {VORIWflCMMParameter::ModeOut, "out"},
    {VORIWflCMMParameter::ModeInOut, "inout"},
    {VORIWflCMMParameter::ModeLocal, "local"},
};

using ValueType = VORIWflCMMVariable::ValueType;
constexpr Name<ValueType> kValueTypes[] = {
    {VORIWflCMMVariable::ValueTypeScalar, "scalar"},
    {VORIWflCMMVariable::ValueTypeArray, "array"},
};

// AttributeNone is left out: it names no attribute and encodes as "".
using Attribute = VORIWflCMMVariableFormulation::Attribute;
constexpr Name<Attribute> kAttributes[] = {
    {VORIWflCMMVariableFormulation::AttributeLowerBound, "LowerBound"},
    {VORIWflCMMVariableFormulation::AttributeUpperBound, "UpperBound"},
    {VORIWflCMMVariableFormulation::AttributeObjective, "Objective"},
    {VORIWflCMMVariableFormulation::AttributeTarget, "Target"},
    {VORIWflCMMVariableFormulation::AttributeObjectiveWeight, "ObjectiveWeight"},
    {VORIWflCMMVariableFormulation::AttributeObjectiveScale, "ObjectiveScale"},
    {VORIWflCMMVariableFormulation::AttributeBoundWeight, "BoundWeight"},
    {VORIWflCMMVariableFormulation::AttributeBoundScale, "BoundScale"},
};

// Finds the first row with this value. S_FALSE is a success code, so a caller that must notice a
// value without a name has to compare with S_OK rather than test for failure.
template <class E>
HRESULT Encode(std::span<const Name<E>> table, E value, DUNUnicodeString& text)
{
  for (const Name<E>& n : table)
    if (n.value == value)
    {
      text = n.text;
      return S_OK;
    }
  // Clears what the caller's string held before, so that an old name is not taken for this
  // value's.
  text = DUNUnicodeString();
  return S_FALSE;
}

// The reverse search, blind to ASCII case. The caller supplies the fallback because each enum has
// its own default; S_FALSE tells a defaulted value from one that was really named.
template <class E>
HRESULT Decode(std::span<const Name<E>> table, const DUNUnicodeString& text, E fallback, E& value)
{
  // No row has an empty name, so an empty text goes straight to the fallback.
  if (!text.IsEmpty())
    for (const Name<E>& n : table)
      if (EqualsNameNoCase(text.view(), n.text))
      {
        value = n.value;
        return S_OK;
      }
  value = fallback;
  return S_FALSE;
}
}  // namespace

HRESULT EnumToString(VORIWflCMMValue::DataType value, DUNUnicodeString& text)
{
  // The enum type is spelled out because a template argument cannot be deduced through the
  // conversion from array to span.
  return Encode<DataType>(kDataTypes, value, text);
}
HRESULT EnumToString(VORIWflCMMWorkflow::Domain value, DUNUnicodeString& text)
{
  return Encode<Domain>(kDomains, value, text);
}
HRESULT EnumToString(VORIWflCMMSequenceFlow::ExecutionMode value, DUNUnicodeString& text)
{
  return Encode<ExecutionMode>(kExecutionModes, value, text);
}
HRESULT EnumToString(VORIWflCMMLimit::LimitType value, DUNUnicodeString& text)
{
  return Encode<LimitType>(kLimitTypes, value, text);
}
HRESULT EnumToString(VORIWflCMMExpression::Syntax value, DUNUnicodeString& text)
{
  return Encode<Syntax>(kSyntaxes, value, text);
}

HRESULT StringToEnum(const DUNUnicodeString& text, VORIWflCMMValue::DataType& value)
{
  return Decode<DataType>(kDataTypes, text, VORIWflCMMValue::DataTypeString, value);
}
HRESULT StringToEnum(const DUNUnicodeString& text, VORIWflCMMWorkflow::Domain& value)
{
  return Decode<Domain>(kDomains, text, VORIWflCMMWorkflow::DomainUndefined, value);
}
HRESULT StringToEnum(const DUNUnicodeString& text, VORIWflCMMSequenceFlow::ExecutionMode& value)
{
  return Decode<ExecutionMode>(kExecutionModes, text, VORIWflCMMSequenceFlow::ExecutionAlways, value);
}
HRESULT StringToEnum(const DUNUnicodeString& text, VORIWflCMMLimit::LimitType& value)
{
  return Decode<LimitType>(kLimitTypes, text, VORIWflCMMLimit::LimitChoice, value);
}
HRESULT StringToEnum(const DUNUnicodeString& text, VORIWflCMMExpression::Syntax& value)
{
  return Decode<Syntax>(kSyntaxes, text, VORIWflCMMExpression::SyntaxPlain, value);
}

// The XML form of a data type uses the same table as the plain form, so renaming a row changes
// both.
HRESULT EnumToXMLString(VORIWflCMMValue::DataType value, DUNUnicodeString& text)
{
  return Encode<DataType>(kDataTypes, value, text);
}
HRESULT EnumToXMLString(VORIWflCMMParameter::Mode value, DUNUnicodeString& text)
{
  return Encode<Mode>(kModes, value, text);
}
HRESULT EnumToXMLString(VORIWflCMMVariable::ValueType value, DUNUnicodeString& text)
{
  return Encode<ValueType>(kValueTypes, value, text);
}

HRESULT XMLStringToEnum(const DUNUnicodeString& text, VORIWflCMMValue::DataType& value)
{
  return Decode<DataType>(kDataTypes, text, VORIWflCMMValue::DataTypeString, value);
}
HRESULT XMLStringToEnum(const DUNUnicodeString& text, VORIWflCMMParameter::Mode& value)
{
  // A missing or unrecognised mode becomes ModeLocal, not ModeIn.
  return Decode<Mode>(kModes, text, VORIWflCMMParameter::ModeLocal, value);
}
HRESULT XMLStringToEnum(const DUNUnicodeString& text, VORIWflCMMVariable::ValueType& value)
{
  return Decode<ValueType>(kValueTypes, text, VORIWflCMMVariable::ValueTypeScalar, value);
}

HRESULT VariableFormulationEnumToString(VORIWflCMMVariableFormulation::Attribute value, DUNUnicodeString& text)
{
  return Encode<Attribute>(kAttributes, value, text);
}
HRESULT VariableFormulationStringToEnum(const DUNUnicodeString& text,
                                        VORIWflCMMVariableFormulation::Attribute& value)
{
  // AttributeNone survives a round trip although it has no row: it encodes as an empty text, and
  // an empty text falls back to it. Both steps answer S_FALSE.
  return Decode<Attribute>(kAttributes, text, VORIWflCMMVariableFormulation::AttributeNone, value);
}

// Compares byte by byte without building strings while the text is ASCII, which keeps the table
// search in Decode cheap.
bool EqualsNameNoCase(std::string_view text, const char* name)
{
  // Case pairs of other scripts have other byte lengths, so only an ASCII text
  // of the same length can match; anything else goes the long way.
  const std::string_view word(name);
  // Lengths are in bytes: "RANGE" and "range" both have 5 and go on, "ranges" has 6 and is refused
  // here.
  if (text.size() != word.size()) return false;
  // Folds A to Z only and ignores the locale, unlike tolower, so a name matches the same way on
  // every machine.
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; };
  for (size_t i = 0; i < text.size(); ++i)
  {
    if (static_cast<unsigned char>(text[i]) >= 0x80) return DUNUnicodeString(text).Compare(DUNUnicodeString(name)) != 0;
    if (lower(text[i]) != lower(word[i])) return false;
  }
  return true;
}
