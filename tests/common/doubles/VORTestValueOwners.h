#ifndef VORTestValueOwners_H
#define VORTestValueOwners_H

// Owners for values, and a limit, for the tests of the value
// classes:
//
//   VORTestScalarOwner     stands for a scalar variable
//   VORTestArrayOwner      stands for an array variable
//   VORTestAggregateOwner  an owner of another kind (an aggregate variable)
//   VORTestScriptedLimit   a limit whose answers a test scripts
//   VORTestValueEventLog   a subscriber that records value change events
//   VORTestDecimalChar     the user's decimal character for one test
//   VORTestNewValue        a value created by class name
//
// The owners are registered like the real variable classes: the object
// itself is its VORIWflCMMEditVariable, and the kind interface is served by
// a TIE adapter of its edit interface, so that a value asking for
// VORIWflCMMScalarVariable (or VORIWflCMMArrayVariable) gets the adapter of
// VORIWflCMMEditScalarVariable (VORIWflCMMEditArrayVariable). The adapters
// exist while a VORTestValueOwnerScope lives.

#include <limits>
#include <optional>
#include <vector>

#include "DUNCallback.h"
#include "DUNInterface.h"
#include "DUNLocale.h"
#include "DUNMetaClass.h"
#include "DUNUnicodeString.h"
#include "DUNWeakRef.h"
#include "VORIWflCMMEditAggregateVariable.h"
#include "VORIWflCMMEditArrayVariable.h"
#include "VORIWflCMMEditScalarVariable.h"
#include "VORIWflCMMEditValue.h"
#include "VORIWflCMMEditVariable.h"
#include "VORIWflCMMLimit.h"
#include "VORIWflCMMParser.h"
#include "VORWflCMMEnumConversions.h"
#include "VORWflCMMEvent.h"
#include "VORWflCMMValueChangeEvent.h"
#include "VORTestStubs.h"

// The object itself of every owner: a variable whose operations answer
// E_NOTIMPL unless a double overrides them.
class VORTestValueOwnerBase : public VORIWflCMMEditVariable
{
public:
  DUN_OPS_VORIWflCMMVariable(VOR_TEST_STUB_OVERRIDE)
};

// The operations of the interfaces the owners serve through TIE adapters,
// as members answering E_NOTIMPL (virtual, so that a double overrides them).
#define VOR_TEST_VALUE_OWNER_OP(kind, ret, name, params, args, cv) \
  VOR_TEST_VALUE_OWNER_OP_##kind(ret, name, params, args, cv)
#define VOR_TEST_VALUE_OWNER_OP_VIRTUAL(ret, name, params, args, cv) \
  virtual ret name params cv                                         \
  {                                                                  \
    DUNIgnore args;                                                  \
    return VORTestStubResult<ret>();                                 \
  }
#define VOR_TEST_VALUE_OWNER_OP_DEFAULT(ret, name, params, args, cv)
#define VOR_TEST_VALUE_OWNER_OP_DELETED(ret, name, params, args, cv)

class VORTestScalarOwnerOps
{
public:
  virtual ~VORTestScalarOwnerOps() = default;
  DUN_OPS_VORIWflCMMScalarVariable(VOR_TEST_VALUE_OWNER_OP)
};

class VORTestArrayOwnerOps
{
public:
  virtual ~VORTestArrayOwnerOps() = default;
  DUN_OPS_VORIWflCMMArrayVariable(VOR_TEST_VALUE_OWNER_OP)
};

class VORTestAggregateOwnerOps
{
public:
  virtual ~VORTestAggregateOwnerOps() = default;
  DUN_OPS_VORIWflCMMAggregateVariable(VOR_TEST_VALUE_OWNER_OP)
};

class VORTestOwnerParserOps
{
public:
  virtual ~VORTestOwnerParserOps() = default;
  DUN_OPS_VORIWflCMMParser(VOR_TEST_VALUE_OWNER_OP)
};

// What a variable owner answers to a value: its data type and its limit,
// each with the result code a test chooses. It keeps its own parent weakly.
class VORTestOwnerState
{
public:
  VORIWflCMMValue::DataType dataType = VORIWflCMMValue::DataTypeString;
  HRESULT dataTypeResult = S_OK;
  VORIWflCMMLimit_var limit;
  HRESULT limitResult = S_OK;  // a failure here replaces the answer
  int dataTypeQueries = 0;
  int limitQueries = 0;

protected:
  HRESULT AnswerDataType(VORIWflCMMValue::DataType& type)
  {
    ++dataTypeQueries;
    if (SUCCEEDED(dataTypeResult)) type = dataType;
    return dataTypeResult;
  }
  HRESULT AnswerDataType(DUNUnicodeString& type)
  {
    ++dataTypeQueries;
    if (FAILED(dataTypeResult)) return dataTypeResult;
    EnumToString(dataType, type);
    return S_OK;
  }
  HRESULT AnswerLimit(VORIWflCMMLimit_var& out)
  {
    ++limitQueries;
    if (FAILED(limitResult)) return limitResult;
    out = limit;
    return limit ? S_OK : S_FALSE;
  }
  DUNWeakVar<DUNBaseUnknown> _parent;
};

class VORTestScalarOwner final : public VORTestValueOwnerBase,
                                 public VORTestScalarOwnerOps,
                                 public VORTestOwnerParserOps,
                                 public VORTestOwnerState
{
  VOR_TEST_CLASS(VORTestScalarOwner, VORIWflCMMEditVariable::MetaObject())
public:
  using VORTestScalarOwnerOps::GetDataType;
  HRESULT GetDataType(VORIWflCMMValue::DataType& type) override { return AnswerDataType(type); }
  HRESULT GetDataType(DUNUnicodeString& type) override { return AnswerDataType(type); }
  HRESULT GetLimit(VORIWflCMMLimit_var& out) override { return AnswerLimit(out); }
  HRESULT GetParent(DUNBaseUnknown_var& parent) override
  {
    parent = _parent.Get();
    return S_OK;
  }
  HRESULT SetParent(DUNBaseUnknown_var& parent) override
  {
    _parent.Set(parent.get());
    return S_OK;
  }
};

class VORTestArrayOwner final : public VORTestValueOwnerBase,
                                public VORTestArrayOwnerOps,
                                public VORTestOwnerParserOps,
                                public VORTestOwnerState
{
  VOR_TEST_CLASS(VORTestArrayOwner, VORIWflCMMEditVariable::MetaObject())
  using VariableOps = VORTestValueOwnerBase;

public:
  // Both interfaces have per-variable and per-element forms of these.
  using VariableOps::GetAppData;
  using VariableOps::GetAppDataValue;
  using VariableOps::GetFormulation;
  using VariableOps::RemoveAppDataValue;
  using VariableOps::SetAppDataValue;
  using VORTestArrayOwnerOps::GetAppData;
  using VORTestArrayOwnerOps::GetAppDataValue;
  using VORTestArrayOwnerOps::GetDataType;
  using VORTestArrayOwnerOps::GetFormulation;
  using VORTestArrayOwnerOps::RemoveAppDataValue;
  using VORTestArrayOwnerOps::SetAppDataValue;
  HRESULT GetDataType(VORIWflCMMValue::DataType& type) override { return AnswerDataType(type); }
  HRESULT GetDataType(DUNUnicodeString& type) override { return AnswerDataType(type); }
  HRESULT GetLimit(VORIWflCMMLimit_var& out) override { return AnswerLimit(out); }
  HRESULT GetParent(DUNBaseUnknown_var& parent) override
  {
    parent = _parent.Get();
    return S_OK;
  }
  HRESULT SetParent(DUNBaseUnknown_var& parent) override
  {
    _parent.Set(parent.get());
    return S_OK;
  }
};

// A variable that is neither scalar nor array: a value cannot learn a data
// type or a limit from it.
class VORTestAggregateOwner final : public VORTestValueOwnerBase,
                                    public VORTestAggregateOwnerOps,
                                    public VORTestOwnerParserOps
{
  VOR_TEST_CLASS(VORTestAggregateOwner, VORIWflCMMEditVariable::MetaObject())
};

// A limit whose answers a test scripts. Without a fixed answer, numbers (and
// texts that read as numbers) above `refuseAbove` are outside (S_FALSE),
// everything else inside. Prepare answers `prepareResult` and remembers the
// type; checks before a successful Prepare answer E_FAIL, like a real limit.
class VORTestScriptedLimitBase : public VORIWflCMMLimit
{
public:
  DUN_OPS_VORIWflCMMLimit(VOR_TEST_STUB_OVERRIDE)
};

class VORTestScriptedLimit final : public VORTestScriptedLimitBase
{
  VOR_TEST_CLASS(VORTestScriptedLimit, VORIWflCMMLimit::MetaObject())
public:
  enum class Check
  {
    None,
    Text,
    Real,
    Integer
  };

  double refuseAbove = std::numeric_limits<double>::infinity();
  std::optional<HRESULT> answer;
  HRESULT prepareResult = S_OK;
  // Whether checks need a successful Prepare first.
  bool requirePrepare = true;

  std::vector<VORIWflCMMValue::DataType> preparedFor;
  bool prepared = false;
  Check lastCheck = Check::None;
  DUNUnicodeString lastText;
  double lastReal = 0.0;
  int lastInteger = 0;
  int checks = 0;

  HRESULT Prepare(VORIWflCMMValue::DataType type) override
  {
    preparedFor.push_back(type);
    prepared = SUCCEEDED(prepareResult);
    return prepareResult;
  }
  HRESULT IsInLimit(const DUNUnicodeString& value) override
  {
    lastCheck = Check::Text;
    lastText = value;
    double number = 0.0;
    if (!value.ConvertToNum(&number, "%le")) return Judge(std::nullopt);
    return Judge(number);
  }
  HRESULT IsInLimit(double value) override
  {
    lastCheck = Check::Real;
    lastReal = value;
    return Judge(value);
  }
  HRESULT IsInLimit(int value) override
  {
    lastCheck = Check::Integer;
    lastInteger = value;
    return Judge(static_cast<double>(value));
  }

private:
  HRESULT Judge(std::optional<double> number)
  {
    ++checks;
    if (requirePrepare && !prepared) return E_FAIL;
    if (answer) return *answer;
    return number && *number > refuseAbove ? S_FALSE : S_OK;
  }
};

// Records the value change events delivered to it, with the object it was
// registered on. Events and their states live only during delivery, so the
// record keeps copies.
class VORTestValueEventLog final : public DUNBaseUnknown
{
  VOR_TEST_CLASS(VORTestValueEventLog, nullptr)
public:
  struct Seen
  {
    DUNBaseUnknown* publisher;
    int kind;
    DUNBaseUnknown* source;
    DUNBaseUnknown* subject;
    DUNBaseUnknown* member;
    VORWflCMMValueChangeEvent::State before;
    VORWflCMMValueChangeEvent::State after;
  };

  // Subscribes to the value change events of `publisher` (and of what it
  // owns, since events travel up to the owners).
  unsigned long Listen(DUNBaseUnknown* publisher)
  {
    return AddCallback(publisher, this, VORWflCMMValueChangeEvent::ClassName(), &VORTestValueEventLog::OnEvent,
                       nullptr);
  }

  std::vector<int> Kinds() const
  {
    std::vector<int> kinds;
    for (const Seen& s : seen) kinds.push_back(s.kind);
    return kinds;
  }

  std::vector<Seen> seen;

private:
  void OnEvent(DUNBaseUnknown* publisher, VORWflCMMEvent* event, void*)
  {
    const VORWflCMMValueChangeEvent* typed = VORWflCMMValueChangeEvent::Cast(event);
    if (!typed) return;
    seen.push_back({publisher, typed->GetKind(), typed->GetSource(), typed->GetSubject(), typed->GetMember(),
                    typed->GetOldState(), typed->GetNewState()});
  }
};

// Registers the owners' adapters as the real variable classes register
// theirs, and withdraws them when it ends.
class VORTestValueOwnerScope
{
public:
  VORTestValueOwnerScope()
  {
    Offer<VORTestScalarOwner, VORIWflCMMEditScalarVariable, TIE_VORIWflCMMEditScalarVariable>();
    Offer<VORTestScalarOwner, VORIWflCMMEditVariable, TIE_VORIWflCMMEditVariable>();
    Offer<VORTestScalarOwner, VORIWflCMMParser, TIE_VORIWflCMMParser>();
    Offer<VORTestArrayOwner, VORIWflCMMEditArrayVariable, TIE_VORIWflCMMEditArrayVariable>();
    Offer<VORTestArrayOwner, VORIWflCMMEditVariable, TIE_VORIWflCMMEditVariable>();
    Offer<VORTestArrayOwner, VORIWflCMMParser, TIE_VORIWflCMMParser>();
    Offer<VORTestAggregateOwner, VORIWflCMMEditAggregateVariable, TIE_VORIWflCMMEditAggregateVariable>();
    Offer<VORTestAggregateOwner, VORIWflCMMEditVariable, TIE_VORIWflCMMEditVariable>();
    Offer<VORTestAggregateOwner, VORIWflCMMParser, TIE_VORIWflCMMParser>();
  }
  VORTestValueOwnerScope(const VORTestValueOwnerScope&) = delete;
  VORTestValueOwnerScope& operator=(const VORTestValueOwnerScope&) = delete;

private:
  template <class Double, class I, template <class> class Tie>
  static void Offer()
  {
    (void)Tie<Double>::MetaObject();
    DUNFillDictionary(Double::MetaObject(), I::MetaObject(), &DUNCreateTie<Double, Tie>, nullptr, 1);
  }

  DUNRegistrationScope _scope;
};

// Sets the user's decimal character while it lives. A value takes the
// character when it is made, so make values after this.
class VORTestDecimalChar
{
public:
  explicit VORTestDecimalChar(const char* c) { DUNSysSetLocalDecimalChar(c); }
  ~VORTestDecimalChar() { DUNSysSetLocalDecimalChar(nullptr); }
  VORTestDecimalChar(const VORTestDecimalChar&) = delete;
  VORTestDecimalChar& operator=(const VORTestDecimalChar&) = delete;
};

// A new object of the class, created by name as the factory creates it, seen
// as VORIWflCMMEditValue; null when the class is not registered.
inline VORIWflCMMEditValue_var VORTestNewValue(const char* className = "VORWflCMMValue")
{
  void* raw = nullptr;
  if (DUNInstantiateComponent(className, IID_VORIWflCMMEditValue, &raw) < 0 || !raw) return nullptr;
  return VORIWflCMMEditValue_var::Adopt(static_cast<VORIWflCMMEditValue*>(raw));
}

// Makes `owner` the value's parent (as an owning variable does).
inline HRESULT VORTestSetOwner(VORIWflCMMValue* value, DUNBaseUnknown* owner)
{
  DUNBaseUnknown_var parent(owner);
  return value->SetParent(parent);
}

// The owners a value can have, for tables of cases.
enum class VORTestOwnerKind
{
  None,
  Scalar,
  Array,
  Aggregate
};

// An owner of that kind answering that data type; null for None.
inline DUNBaseUnknown_var VORTestMakeOwner(VORTestOwnerKind kind, VORIWflCMMValue::DataType type)
{
  switch (kind)
  {
    case VORTestOwnerKind::Scalar:
    {
      auto owner = VORTestMake<VORTestScalarOwner>();
      owner->dataType = type;
      return DUNBaseUnknown_var(owner.get());
    }
    case VORTestOwnerKind::Array:
    {
      auto owner = VORTestMake<VORTestArrayOwner>();
      owner->dataType = type;
      return DUNBaseUnknown_var(owner.get());
    }
    case VORTestOwnerKind::Aggregate:
      return DUNBaseUnknown_var(VORTestMake<VORTestAggregateOwner>().get());
    case VORTestOwnerKind::None:
      break;
  }
  return nullptr;
}

#endif
