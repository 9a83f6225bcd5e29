#ifndef VORWflCMMEnumConversions_H
#define VORWflCMMEnumConversions_H

// Text forms of the catalogue enumerations, as written to model XML and used
// to build class names. The texts are frozen: documents written once must
// read back the same.
//
// Encoding answers S_OK with the text, or S_FALSE with the empty text for a
// number that names no enumerator. Decoding ignores case and answers S_OK
// when the text names an enumerator; the empty text and any unknown text give
// S_FALSE and the value that a missing attribute stands for (the writers leave
// the attribute out for exactly those values). No conversion fails.
//
// The value data type has one text per value in both pairs, because a "type"
// attribute written by one pair is read back by the other.

#include <string_view>

#include "DUNResult.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMExpression.h"
#include "VORIWflCMMLimit.h"
#include "VORIWflCMMParameter.h"
#include "VORIWflCMMSequenceFlow.h"
#include "VORIWflCMMValue.h"
#include "VORIWflCMMVariable.h"
#include "VORIWflCMMVariableFormulation.h"
#include "VORIWflCMMWorkflow.h"

HRESULT EnumToString(VORIWflCMMValue::DataType value, DUNUnicodeString& text);
HRESULT EnumToString(VORIWflCMMWorkflow::Domain value, DUNUnicodeString& text);
HRESULT EnumToString(VORIWflCMMSequenceFlow::ExecutionMode value, DUNUnicodeString& text);
HRESULT EnumToString(VORIWflCMMLimit::LimitType value, DUNUnicodeString& text);
HRESULT EnumToString(VORIWflCMMExpression::Syntax value, DUNUnicodeString& text);

// Unknown text: data type 0, domain 0 (which the factory refuses), execution
// mode 0, limit type 0 (choice), syntax 0.
HRESULT StringToEnum(const DUNUnicodeString& text, VORIWflCMMValue::DataType& value);
HRESULT StringToEnum(const DUNUnicodeString& text, VORIWflCMMWorkflow::Domain& value);
HRESULT StringToEnum(const DUNUnicodeString& text, VORIWflCMMSequenceFlow::ExecutionMode& value);
HRESULT StringToEnum(const DUNUnicodeString& text, VORIWflCMMLimit::LimitType& value);
HRESULT StringToEnum(const DUNUnicodeString& text, VORIWflCMMExpression::Syntax& value);

HRESULT EnumToXMLString(VORIWflCMMValue::DataType value, DUNUnicodeString& text);
HRESULT EnumToXMLString(VORIWflCMMParameter::Mode value, DUNUnicodeString& text);
HRESULT EnumToXMLString(VORIWflCMMVariable::ValueType value, DUNUnicodeString& text);

// Unknown text: data type 0, mode 3 (local), value type scalar.
HRESULT XMLStringToEnum(const DUNUnicodeString& text, VORIWflCMMValue::DataType& value);
HRESULT XMLStringToEnum(const DUNUnicodeString& text, VORIWflCMMParameter::Mode& value);
HRESULT XMLStringToEnum(const DUNUnicodeString& text, VORIWflCMMVariable::ValueType& value);

// The attribute names of a formulation (application-data sub-keys). An
// unknown name gives AttributeNone, whose text is empty.
HRESULT VariableFormulationEnumToString(VORIWflCMMVariableFormulation::Attribute value, DUNUnicodeString& text);
HRESULT VariableFormulationStringToEnum(const DUNUnicodeString& text,
                                        VORIWflCMMVariableFormulation::Attribute& value);

// Whether `text` names the ASCII word `name` but for case, as
// DUNUnicodeString::Compare answers non-zero, without making strings of them.
bool EqualsNameNoCase(std::string_view text, const char* name);

#endif
