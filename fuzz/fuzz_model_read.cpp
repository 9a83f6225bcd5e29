// Arbitrary bytes through the XML service into the model objects: a value,
// a limit, an expression, an array, an aggregate, a parameter and a
// property, made by the host's factory, read the root element under "." and
// "," as the user's decimal character, unowned and owned by a real-valued
// scalar variable, then write themselves into a fresh document; so do a
// property set, a configuration, a label and a model reference. Every call
// must answer a result code, and what the objects promise must hold: what they write parses again, and whatever a
// prepared limit proposes, that limit accepts.

#include <cstddef>
#include <cstdint>

#include "DUNInterface.h"
#include "DUNLocale.h"
#include "DUNUnicodeString.h"
#include "DUNXMLInterfaces.h"
#include "VORIWflCMMExpression.h"
#include "VORIWflCMMFactory.h"
#include "VORIWflCMMLimit.h"
#include "VORIWflCMMParser.h"
#include "VORIWflCMMScalarVariable.h"
#include "VORIWflCMMValue.h"
#include "VORWflCMMCommonUtils.h"
#include "VORWflCMMEnumConversions.h"
#include "VORWflCMMHostFactory.h"
#include "VORWflCMMXMLUtils.h"

namespace
{
// A broken promise is a finding: stop so that the fuzzer keeps the input.
void Require(bool condition)
{
  if (!condition) __builtin_trap();
}

#define FUZZ_OWNER_OP(kind, ret, name, params, args, cv) FUZZ_OWNER_OP_##kind(ret, name, params, args, cv)
#define FUZZ_OWNER_OP_VIRTUAL(ret, name, params, args, cv) \
  ret name params cv override                              \
  {                                                        \
    DUNIgnore args;                                        \
    return E_NOTIMPL;                                      \
  }
#define FUZZ_OWNER_OP_DEFAULT(ret, name, params, args, cv)
#define FUZZ_OWNER_OP_DELETED(ret, name, params, args, cv) ret name params cv = delete;

class FuzzOwnerOps : public VORIWflCMMScalarVariable
{
public:
  DUN_OPS_VORIWflCMMScalarVariable(FUZZ_OWNER_OP)
};

// A scalar variable of type Real whose limit is the one being read.
class FuzzOwner final : public FuzzOwnerOps
{
public:
  static DUNMetaClass* MetaObject()
  {
    static DUNMetaClass* const meta = fct_RetrieveMetaObject(
        "VORFuzzScalarOwner", 1, VORIWflCMMScalarVariable::MetaObject(), "DUNNull", "VORFuzz", sizeof(FuzzOwner));
    return meta;
  }
  DUNMetaClass* GetMetaObject() const override { return MetaObject(); }

  explicit FuzzOwner(VORIWflCMMLimit* limit) : _limit(limit) {}

  HRESULT GetDataType(VORIWflCMMValue::DataType& type) override
  {
    type = VORIWflCMMValue::DataTypeReal;
    return S_OK;
  }
  HRESULT GetDataType(DUNUnicodeString& type) override { return EnumToString(VORIWflCMMValue::DataTypeReal, type); }
  HRESULT GetLimit(VORIWflCMMLimit_var& limit) override
  {
    limit = _limit;
    return limit ? S_OK : S_FALSE;
  }

private:
  VORIWflCMMLimit_var _limit;
};

template <class I>
DUNVar<I> Create(HRESULT (VORIWflCMMFactory::*create)(DUNBaseUnknown_var&))
{
  static const VORIWflCMMFactory_var factory =
      VORWflCMMCommonUtils::GetFactoryCreate(VORWflCMMHostFactory::TypeName());
  Require(factory);
  DUNBaseUnknown_var object;
  Require(((*factory).*create)(object) == S_OK);
  DUNVar<I> typed = object;
  Require(typed);
  return typed;
}

HRESULT Read(DUNBaseUnknown* object, DUNIDOMElement* element)
{
  VORIWflCMMParser_var parser = object;
  Require(parser);
  return parser->Read(VORWflCMMCommonUtils::GetFactory(), element);
}

HRESULT WriteInto(DUNBaseUnknown* object, DUNIDOMDocument* document, DUNIDOMElement* root, const char* tag)
{
  VORIWflCMMParser_var parser = object;
  DUNIDOMElement_var element;
  Require(document->CreateElement(tag, element) == S_OK);
  Require(root->AppendChild(element) == S_OK);
  return parser->Write(document, element);
}

void ExerciseLimit(VORIWflCMMLimit* limit, VORIWflCMMValue* value)
{
  DUNUnicodeString valueText;
  value->GetValue(valueText);
  for (VORIWflCMMValue::DataType type :
       {VORIWflCMMValue::DataTypeString, VORIWflCMMValue::DataTypeInteger, VORIWflCMMValue::DataTypeReal})
  {
    if (limit->Prepare(type) != S_OK) continue;
    limit->IsInLimit(valueText);
    limit->IsInLimit(0.5);
    limit->IsInLimit(-7);
    DUNUnicodeString proposal;
    if (limit->GetValidValue(proposal) == S_OK) Require(limit->IsInLimit(proposal) == S_OK);
  }
}

void ExerciseValue(VORIWflCMMValue* value)
{
  DUNUnicodeString text;
  boolean flag = 0;
  double real = 0;
  int integer = 0;
  value->GetValue(text);
  value->GetValue(flag);
  value->GetValue(real);
  value->GetValue(integer);
  value->GetIndex(text);
  value->GetUnits(text);
  value->IsError(flag);
  value->IsMarkup(flag);
}

void RoundTrip(DUNIDOMElement* root, bool owned)
{
  VORIWflCMMLimit_var limit = Create<VORIWflCMMLimit>(&VORIWflCMMFactory::CreateLimit);
  VORIWflCMMValue_var value = Create<VORIWflCMMValue>(&VORIWflCMMFactory::CreateValue);
  VORIWflCMMExpression_var expression = Create<VORIWflCMMExpression>(&VORIWflCMMFactory::CreateExpression);
  DUNBaseUnknown_var owner;
  if (owned)
  {
    owner = DUNBaseUnknown_var::Adopt(new FuzzOwner(limit));
    limit->SetParent(owner);
    value->SetParent(owner);
    expression->SetParent(owner);
  }

  // The limit first, so that the value reads against it.
  Read(limit, root);
  Read(value, root);
  Read(expression, root);
  ExerciseLimit(limit, value);
  ExerciseValue(value);

  DUNIDOMDocument_var document;
  Require(VORWflCMMXMLUtils::CreateDOMDocument(document) == S_OK);
  DUNIDOMElement_var top;
  Require(document->CreateElement("Fuzz", top) == S_OK);
  Require(document->AppendChild(top) == S_OK);
  WriteInto(limit, document, top, "Limit");
  WriteInto(value, document, top, "Value");
  WriteInto(expression, document, top, "Expression");


  DUNUnicodeString written;
  Require(VORWflCMMXMLUtils::CreateXMLText(document, written) == S_OK);
  DUNIDOMDocument_var again;
  Require(VORWflCMMXMLUtils::CreateDOMDocumentFromStringBuffer(written, again) == S_OK && again);
}

// The variables of every kind and the objects that hold variables and
// configurations read the whole document as their own element, then write themselves into a fresh one,
// which must parse again.
void ReadHolders(DUNIDOMElement* root)
{
  using Creation = HRESULT (VORIWflCMMFactory::*)(DUNBaseUnknown_var&);
  const std::pair<Creation, const char*> holders[] = {
      {&VORIWflCMMFactory::CreateArrayVariable, "ArrayVariable"},
      {&VORIWflCMMFactory::CreateAggregateVariable, "AggregateVariable"},
      {&VORIWflCMMFactory::CreateParameter, "Parameter"},
      {&VORIWflCMMFactory::CreateProperty, "Property"},
      {&VORIWflCMMFactory::CreatePropertySet, "StepConfig"},
      {&VORIWflCMMFactory::CreateExtensionConfig, "ExtensionConfig"},
      {&VORIWflCMMFactory::CreateIString, "DisplayName"},
      {&VORIWflCMMFactory::CreateModelReference, "Holder"},
  };
  DUNIDOMDocument_var document;
  Require(VORWflCMMXMLUtils::CreateDOMDocument(document) == S_OK);
  DUNIDOMElement_var top;
  Require(document->CreateElement("Fuzz", top) == S_OK);
  Require(document->AppendChild(top) == S_OK);
  for (const auto& [create, tag] : holders)
  {
    DUNBaseUnknown_var object = Create<DUNBaseUnknown>(create);
    Read(object, root);
    WriteInto(object, document, top, tag);
  }
  DUNUnicodeString written;
  Require(VORWflCMMXMLUtils::CreateXMLText(document, written) == S_OK);
  DUNIDOMDocument_var again;
  Require(VORWflCMMXMLUtils::CreateDOMDocumentFromStringBuffer(written, again) == S_OK && again);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const DUNUnicodeString text(reinterpret_cast<const char*>(data), size);
  DUNIDOMDocument_var document;
  if (VORWflCMMXMLUtils::CreateDOMDocumentFromStringBuffer(text, document) != S_OK || !document) return 0;
  DUNIDOMElement_var root;
  if (document->GetDocumentElement(root) != S_OK || !root) return 0;
  for (const char* decimal : {".", ","})
  {
    DUNSysSetLocalDecimalChar(decimal);
    RoundTrip(root, false);
    RoundTrip(root, true);
    ReadHolders(root);
  }
  DUNSysSetLocalDecimalChar(nullptr);
  return 0;
}
