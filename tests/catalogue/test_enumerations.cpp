// Text forms of the catalogue enumerations: every enumerator goes to text and
// back, the texts other components rely on are exact, decoding ignores case,
// and the empty or an unknown text gives what a missing attribute means.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "VORWflCMMEnumConversions.h"

namespace
{
// One conversion pair over an enumeration: its enumerators and the value that
// an empty or unknown text decodes to.
template <class E>
struct Pair
{
  const char* name;
  // The parameter type E lets one overloaded name such as EnumToString resolve to the right
  // function when a pair is initialised.
  HRESULT (*encode)(E, DUNUnicodeString&);
  HRESULT (*decode)(const DUNUnicodeString&, E&);
  // Holds just the values that have a text; one without, such as AttributeNone, must stay out,
  // because CheckPair expects S_OK for each entry.
  std::vector<E> enumerators;
  // May also be one of the enumerators, as DomainUndefined is; the HRESULT then tells a known text
  // from an unknown one.
  E missing;
};

template <class E>
std::string Encoded(const Pair<E>& pair, E value)
{
  // Starts non-empty so that an encoder that leaves its out-argument alone is noticed.
  DUNUnicodeString text("stale");
  EXPECT_EQ(S_OK, pair.encode(value, text)) << pair.name << " " << static_cast<int>(value);
  return text.str();
}

// Returns status and value together, so that one comparison checks both.
template <class E>
std::pair<HRESULT, E> Decoded(const Pair<E>& pair, const std::string& text)
{
  // Start from a value no table uses, so an untouched out-argument shows.
  E value = static_cast<E>(-1);
  HRESULT hr = pair.decode(DUNUnicodeString(text), value);
  return {hr, value};
}

// Changes ASCII letters only and does not depend on the locale: "choice" becomes "CHOICE".
std::string Upper(std::string s)
{
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string Lower(std::string s)
{
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Runs one pair through every check: each enumerator there and back in three spellings, then texts
// and a number that belong to no enumerator.
template <class E>
void CheckPair(const Pair<E>& pair)
{
  // Adds the pair's name to each failure below, since all pairs share these lines.
  SCOPED_TRACE(pair.name);
  std::set<std::string> seen;
  for (E value : pair.enumerators)
  {
    const std::string text = Encoded(pair, value);
    // The empty text is kept for "no such value", so no enumerator may encode to it.
    EXPECT_FALSE(text.empty()) << static_cast<int>(value);
    // Decoding ignores case, so two texts differing only in case could not both decode to their
    // own value; the set therefore holds lower-case forms.
    EXPECT_TRUE(seen.insert(Lower(text)).second) << "texts differ even ignoring case: " << text;
    EXPECT_EQ(std::make_pair(S_OK, value), Decoded(pair, text)) << text;
    EXPECT_EQ(std::make_pair(S_OK, value), Decoded(pair, Upper(text))) << text;
    EXPECT_EQ(std::make_pair(S_OK, value), Decoded(pair, Lower(text))) << text;
  }
  // "7" is here because numbers are not accepted as texts: 7 is the number of DataTypeUnknown, yet
  // decoding it as a data type must give S_FALSE and DataTypeString.
  for (const char* unknown : {"", "NoSuchEnumerator", " ", "7"})
    EXPECT_EQ(std::make_pair(S_FALSE, pair.missing), Decoded(pair, unknown)) << "'" << unknown << "'";
  // A number without enumerator encodes as the empty text.
  DUNUnicodeString text("stale");
  EXPECT_EQ(S_FALSE, pair.encode(static_cast<E>(99), text));
  EXPECT_TRUE(text.IsEmpty());
  // Surrounding blanks are not trimmed: a text is a whole attribute value.
  if (!pair.enumerators.empty())
  {
    // Only the status is compared, because the value may not tell: the last mode is ModeLocal,
    // which is also what an unknown mode text gives.
    EXPECT_EQ(S_FALSE, Decoded(pair, " " + Encoded(pair, pair.enumerators.back())).first);
  }
}

using V = VORIWflCMMValue;
using W = VORIWflCMMWorkflow;
using S = VORIWflCMMSequenceFlow;
using L = VORIWflCMMLimit;
using X = VORIWflCMMExpression;
using P = VORIWflCMMParameter;
using R = VORIWflCMMVariable;
using F = VORIWflCMMVariableFormulation;

// Must stay above the two pairs that copy it, since objects at namespace scope in one file are
// initialised in order of definition.
const std::vector<V::DataType> kDataTypes = {V::DataTypeString,    V::DataTypeBoolean, V::DataTypeInteger,
                                             V::DataTypeReal,      V::DataTypeAggregate, V::DataTypeUnknown,
                                             V::DataTypePLMObject};

const Pair<V::DataType> kDataType{"data type", &EnumToString, &StringToEnum, kDataTypes, V::DataTypeString};
// The same enumerators as kDataType but through the XML functions, so both sets of tables are
// checked.
const Pair<V::DataType> kXMLDataType{"XML data type", &EnumToXMLString, &XMLStringToEnum, kDataTypes,
                                     V::DataTypeString};
const Pair<W::Domain> kDomain{"domain",
                              &EnumToString,
                              &StringToEnum,
                              {W::DomainUndefined, W::DomainLogical, W::DomainPhysical},
                              W::DomainUndefined};
// An absent mode means ExecutionAlways, so S_FALSE is the only sign that the text was not
// recognised.
const Pair<S::ExecutionMode> kExecutionMode{"execution mode",
                                            &EnumToString,
                                            &StringToEnum,
                                            {S::ExecutionAlways, S::ExecutionConditional, S::ExecutionOtherwise},
                                            S::ExecutionAlways};
const Pair<L::LimitType> kLimitType{
    "limit type", &EnumToString, &StringToEnum, {L::LimitChoice, L::LimitRange}, L::LimitChoice};
const Pair<X::Syntax> kSyntax{"syntax",
                              &EnumToString,
                              &StringToEnum,
                              {X::SyntaxPlain, X::SyntaxJavaScript, X::SyntaxPython},
                              X::SyntaxPlain};
// The missing value is ModeLocal, number 3, so a decoder that merely fell back to zero would fail
// here.
const Pair<P::Mode> kMode{
    "mode", &EnumToXMLString, &XMLStringToEnum, {P::ModeIn, P::ModeOut, P::ModeInOut, P::ModeLocal}, P::ModeLocal};
const Pair<R::ValueType> kValueType{"value type",
                                    &EnumToXMLString,
                                    &XMLStringToEnum,
                                    {R::ValueTypeScalar, R::ValueTypeArray},
                                    R::ValueTypeScalar};
// Uses functions with names of their own. AttributeNone is only the missing value and not listed,
// as it encodes to the empty text with S_FALSE.
const Pair<F::Attribute> kAttribute{"formulation attribute",
                                    &VariableFormulationEnumToString,
                                    &VariableFormulationStringToEnum,
                                    {F::AttributeLowerBound, F::AttributeUpperBound, F::AttributeObjective,
                                     F::AttributeTarget, F::AttributeObjectiveWeight, F::AttributeObjectiveScale,
                                     F::AttributeBoundWeight, F::AttributeBoundScale},
                                    F::AttributeNone};
}  // namespace

TEST(EnumConversions, EveryEnumeratorRoundTripsAndUnknownTextGivesTheMissingValue)
{
  CheckPair(kDataType);
  CheckPair(kXMLDataType);
  CheckPair(kDomain);
  CheckPair(kExecutionMode);
  CheckPair(kLimitType);
  CheckPair(kSyntax);
  CheckPair(kMode);
  CheckPair(kValueType);
  CheckPair(kAttribute);
}

TEST(EnumConversions, DataTypeHasOneTextInBothPairs)
{
  for (V::DataType t : kDataTypes)
  {
    // Equal texts make the two pairs interchangeable for data types; the check below then reads
    // through the XML decoder what the plain encoder wrote.
    const std::string text = Encoded(kDataType, t);
    EXPECT_EQ(text, Encoded(kXMLDataType, t));
    // Written by one pair, read by the other.
    EXPECT_EQ(std::make_pair(S_OK, t), Decoded(kXMLDataType, text));
  }
}

// The round trip would still pass if a text were renamed in both directions; these literals pin
// the spelling itself.
TEST(EnumConversions, TextsOtherComponentsRelyOn)
{
  EXPECT_EQ("Logical", Encoded(kDomain, W::DomainLogical));
  EXPECT_EQ("Physical", Encoded(kDomain, W::DomainPhysical));
  EXPECT_EQ("Integer", Encoded(kDataType, V::DataTypeInteger));
  EXPECT_EQ("Real", Encoded(kDataType, V::DataTypeReal));
  // The comparison is case-sensitive: this text is lower-case while the others here start with a
  // capital.
  EXPECT_EQ("choice", Encoded(kLimitType, L::LimitChoice));
  const std::vector<std::pair<F::Attribute, std::string>> names = {
      {F::AttributeLowerBound, "LowerBound"},
      {F::AttributeUpperBound, "UpperBound"},
      {F::AttributeObjective, "Objective"},
      {F::AttributeTarget, "Target"},
      {F::AttributeObjectiveWeight, "ObjectiveWeight"},
      {F::AttributeObjectiveScale, "ObjectiveScale"},
      {F::AttributeBoundWeight, "BoundWeight"},
      {F::AttributeBoundScale, "BoundScale"},
  };
  // Goes through Encoded, so S_OK is required along with the exact name.
  for (const auto& [attribute, name] : names) EXPECT_EQ(name, Encoded(kAttribute, attribute));
}

// Pins the numeric values, which the text checks never look at: an enumerator inserted ahead of
// others would shift them and still round-trip.
TEST(EnumConversions, NumbersOtherComponentsRelyOn)
{
  EXPECT_EQ(0, V::DataTypeString);
  EXPECT_EQ(2, V::DataTypeInteger);
  EXPECT_EQ(3, V::DataTypeReal);
  // The numbers are not consecutive here: DataTypeReal is 3 and DataTypeAggregate 6.
  EXPECT_EQ(6, V::DataTypeAggregate);
  EXPECT_EQ(7, V::DataTypeUnknown);
  EXPECT_EQ(8, V::DataTypePLMObject);
  EXPECT_EQ(1, W::DomainLogical);
  EXPECT_EQ(2, W::DomainPhysical);
  EXPECT_EQ(0, S::ExecutionAlways);
  EXPECT_EQ(1, S::ExecutionConditional);
  EXPECT_EQ(2, S::ExecutionOtherwise);
  EXPECT_EQ(0, L::LimitChoice);
  EXPECT_EQ(1, L::LimitRange);
  EXPECT_EQ(0, X::SyntaxPlain);
  EXPECT_EQ(3, P::ModeLocal);
  EXPECT_EQ(1, R::ValueTypeArray);
  // The size is pinned too, so a change of the underlying type to one of another width fails here.
  EXPECT_EQ(4, static_cast<int>(sizeof(V::DataType)));
}

TEST(EnumConversions, AttributeThatNamesNothingEncodesAsEmpty)
{
  DUNUnicodeString text("stale");
  // The one call on a declared enumerator that expects S_FALSE; the stale text must be cleared,
  // not left in place.
  EXPECT_EQ(S_FALSE, VariableFormulationEnumToString(F::AttributeNone, text));
  EXPECT_TRUE(text.IsEmpty());
  // Objective values are attribute values, not attribute names.
  EXPECT_EQ(std::make_pair(S_FALSE, F::AttributeNone), Decoded(kAttribute, "minimize"));
}
