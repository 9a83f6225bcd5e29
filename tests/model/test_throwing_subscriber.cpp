// A subscriber that throws breaks no edit: every setter of every registered
// model class answers as it does without that subscriber, makes its change,
// and the subscribers after it still hear the event.
//
// A class joins with one row in kClasses below; a row without event class
// is for a class whose setters fire no event of their own.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "../common/doubles/VORTestFactoryStubs.h"
#include "DUNCallback.h"
#include "DUNMetaClass.h"
#include "VORIWflCMMEditValue.h"
#include "VORIWflCMMExpression.h"
#include "VORIWflCMMLimit.h"
#include "VORIWflCMMObject.h"
#include "VORIWflCMMAggregateVariable.h"
#include "VORIWflCMMAppData.h"
#include "VORIWflCMMArrayVariable.h"
#include "VORIWflCMMContentReference.h"
#include "VORIWflCMMChildFlow.h"
#include "VORIWflCMMDataFlow.h"
#include "VORIWflCMMEditExtensionConfigValue.h"
#include "VORIWflCMMExtensionConfig.h"
#include "VORIWflCMMFlowItem.h"
#include "VORIWflCMMIString.h"
#include "VORIWflCMMPropertySet.h"
#include "VORIWflCMMReferenceModel.h"
#include "VORIWflCMMSequenceFlow.h"
#include "VORIWflCMMVariableFormulation.h"
#include "VORIWflCMMScalarVariable.h"
#include "VORIWflCMMVariable.h"
#include "VORIWflCMMParameter.h"
#include "VORIWflCMMProperty.h"
#include "VORWflCMMActivityChangeEvent.h"
#include "VORWflCMMAggregateVariableChangeEvent.h"
#include "VORWflCMMArrayVariableChangeEvent.h"
#include "VORWflCMMContentReferenceChangeEvent.h"
#include "VORWflCMMDigestEvent.h"
#include "VORWflCMMExpressionChangeEvent.h"
#include "VORWflCMMExtensionConfigChangeEvent.h"
#include "VORWflCMMFlowItemChangeEvent.h"
#include "VORWflCMMFlowItemContainerChangeEvent.h"
#include "VORWflCMMGatewayChangeEvent.h"
#include "VORWflCMMLimitChangeEvent.h"
#include "VORWflCMMParameterChangeEvent.h"
#include "VORWflCMMPropertyChangeEvent.h"
#include "VORWflCMMPropertySetChangeEvent.h"
#include "VORWflCMMScalarVariableChangeEvent.h"
#include "VORWflCMMStepChangeEvent.h"
#include "VORWflCMMValueChangeEvent.h"
#include "VORWflCMMVariableChangeEvent.h"
#include "VORWflCMMVariableFormulationChangeEvent.h"
#include "VORWflCMMWorkflowChangeEvent.h"

namespace
{
// The throwing subscriber registers for each of these, so it throws whichever of them a setter
// fires. A new event class has to be added here, or its events pass the thrower by and the count
// of throws falls short of the count heard.
const char* const kEveryEventClass[] = {
    VORWflCMMActivityChangeEvent::ClassName(),
    VORWflCMMAggregateVariableChangeEvent::ClassName(),
    VORWflCMMArrayVariableChangeEvent::ClassName(),
    VORWflCMMContentReferenceChangeEvent::ClassName(),
    VORWflCMMDigestEvent::ClassName(),
    VORWflCMMExpressionChangeEvent::ClassName(),
    VORWflCMMExtensionConfigChangeEvent::ClassName(),
    VORWflCMMFlowItemChangeEvent::ClassName(),
    VORWflCMMFlowItemContainerChangeEvent::ClassName(),
    VORWflCMMGatewayChangeEvent::ClassName(),
    VORWflCMMLimitChangeEvent::ClassName(),
    VORWflCMMParameterChangeEvent::ClassName(),
    VORWflCMMPropertyChangeEvent::ClassName(),
    VORWflCMMPropertySetChangeEvent::ClassName(),
    VORWflCMMScalarVariableChangeEvent::ClassName(),
    VORWflCMMStepChangeEvent::ClassName(),
    VORWflCMMValueChangeEvent::ClassName(),
    VORWflCMMVariableChangeEvent::ClassName(),
    VORWflCMMVariableFormulationChangeEvent::ClassName(),
    VORWflCMMWorkflowChangeEvent::ClassName(),
};

// Throws from every event it gets.
class VORTestThrowingSubscriber final : public DUNBaseUnknown
{
  VOR_TEST_CLASS(VORTestThrowingSubscriber, nullptr)
public:
  void Listen(DUNBaseUnknown* publisher)
  {
    for (const char* eventClass : kEveryEventClass)
      AddCallback(publisher, this, eventClass, &VORTestThrowingSubscriber::OnEvent, nullptr);
  }
  // Counts the events of all listed classes together, while the counting subscriber hears just one
  // class. Equal numbers therefore also show that a setter fires no listed event besides the one
  // its row names.
  int calls = 0;

private:
  void OnEvent(DUNBaseUnknown*, VORWflCMMEvent*, void*)
  {
    // Counted before the throw, since nothing after it runs.
    ++calls;
    throw std::runtime_error("a subscriber that fails");
  }
};

// Counts the events of one class.
class VORTestCountingSubscriber final : public DUNBaseUnknown
{
  VOR_TEST_CLASS(VORTestCountingSubscriber, nullptr)
public:
  // Takes a single event class, the one named in the row. RunSetter calls this after the thrower's
  // Listen, so that the counter stands behind the thrower among the subscribers.
  void Listen(DUNBaseUnknown* publisher, const char* eventClass)
  {
    AddCallback(publisher, this, eventClass, &VORTestCountingSubscriber::OnEvent, nullptr);
  }
  int heard = 0;

private:
  void OnEvent(DUNBaseUnknown*, VORWflCMMEvent*, void*) { ++heard; }
};

using Edit = HRESULT (*)(DUNBaseUnknown* object);
// What the edit changes, as text.
using Observe = std::string (*)(DUNBaseUnknown* object);

// One setter under test. Edit and Observe are plain function pointers, so a row may use a named
// function, a template instance or a lambda without captures, but nothing that carries state.
struct Setter
{
  // Becomes part of the test name, so it must be unique within its class and hold only letters,
  // digits and underscores. That is why the four SetValue overloads are called SetValueText,
  // SetValueFlag, SetValueReal and SetValueInteger.
  const char* name;
  Edit edit;
  Observe observe;
  // Rows that leave this out expect S_OK. The run without the thrower is compared with this value,
  // and the run with it is then compared with the first run.
  HRESULT result = S_OK;  // without a subscriber; outside a process some setters answer 1
};

struct ModelClass
{
  // Serves both to create the object and to name the test. A class may have several rows, as
  // VORWflCMMScalarVariable does for its two event classes, provided that their setter names
  // differ.
  const char* className;
  // With null the counter is not registered and stays at 0. The thrower still listens to all
  // listed classes, so such a row also proves that the setter fires none of them.
  const char* eventClass;
  std::vector<Setter> setters;
};

template <class I>
DUNVar<I> As(DUNBaseUnknown* object)
{
  // The interface comes from this conversion. Callers use the returned temporary at once, and it
  // lives until the end of their full expression, so As<I>(o)->Set(...) keeps its interface during
  // the call.
  DUNVar<I> face = object;
  return face;
}

// The getter's type is deduced, so const and non-const getters both fit. Its result code is
// ignored: a getter that fails without writing yields the empty text.
template <class I, class Get>
std::string TextOf(DUNBaseUnknown* object, Get get)
{
  DUNUnicodeString text;
  (As<I>(object).get()->*get)(text);
  return text.str();
}

template <class I>
std::string NumberOf(DUNBaseUnknown* object, HRESULT (I::*get)(int&))
{
  int number = -1;
  (As<I>(object).get()->*get)(number);
  return std::to_string(number);
}

// The parent every SetParent row sets: alive for the whole process.
DUNBaseUnknown_var& TheOwner()
{
  // Created at the first call, which comes when a SetParent edit runs and not while the table is
  // built. Living in a static, it outlasts the objects that RunSetter creates, so none of them can
  // be left with a parent that is gone.
  static DUNBaseUnknown_var owner = VORTestMake<VORTestPlainObject>();
  return owner;
}

template <class I>
HRESULT SetOwner(DUNBaseUnknown* object)
{
  return As<I>(object)->SetParent(TheOwner());
}

template <class I>
std::string OwnerOf(DUNBaseUnknown* object)
{
  // Starts out null, so an object without a parent gives "unowned" and the edit turns that into
  // "owned". Which parent was set is not compared.
  DUNBaseUnknown_var parent;
  As<I>(object)->GetParent(parent);
  return parent ? "owned" : "unowned";
}

using Value = VORIWflCMMEditValue;
using Limit = VORIWflCMMLimit;
using Expression = VORIWflCMMExpression;

// Shared by the SetError and SetMarkup rows, so both flags go into one text. Starting from 0/0,
// setting the error flag alone gives 1/0 and setting the markup flag alone gives 0/1.
std::string ValueFlags(DUNBaseUnknown* object)
{
  boolean error = 0;
  boolean markup = 0;
  As<Value>(object)->IsError(error);
  As<Value>(object)->IsMarkup(markup);
  return std::to_string(error) + "/" + std::to_string(markup);
}

std::string ValueText(DUNBaseUnknown* object)
{
  // GetValue is overloaded, so the cast has to pick the text version before TextOf can deduce the
  // getter's type. The flag, real and integer rows are observed through this text as well.
  return TextOf<Value>(object, static_cast<HRESULT (Value::*)(DUNUnicodeString&)>(&Value::GetValue));
}

std::string LimitType(DUNBaseUnknown* object)
{
  // The edit sets LimitRange, so a getter that wrote nothing would give LimitChoice both times and
  // the row would fail for showing no change.
  VORIWflCMMLimit::LimitType type = VORIWflCMMLimit::LimitChoice;
  As<Limit>(object)->GetLimitType(type);
  return std::to_string(static_cast<int>(type));
}

std::string Syntax(DUNBaseUnknown* object)
{
  // Starts at a value other than the SyntaxPython that the edit sets, so a getter that writes
  // nothing cannot pass for a change.
  VORIWflCMMExpression::Syntax syntax = VORIWflCMMExpression::SyntaxPlain;
  As<Expression>(object)->GetSyntax(syntax);
  return std::to_string(static_cast<int>(syntax));
}

DUNBaseUnknown_var Create(const char* className)
{
  void* raw = nullptr;
  // A failure code and a success without a pointer both end as null, so callers have one thing to
  // test.
  if (DUNInstantiateComponent(className, IID_DUNBaseUnknown, &raw) < 0 || !raw) return nullptr;
  // The cast from void* is valid because the object was requested as IID_DUNBaseUnknown, the very
  // type it is cast to.
  return DUNBaseUnknown_var::Adopt(static_cast<DUNBaseUnknown*>(raw));
}

// The size of a list an object answers, as text.
template <class I, class List>
std::string CountOf(DUNBaseUnknown* object, HRESULT (I::*get)(List&))
{
  // Begins empty, so a getter that adds nothing counts as "0". The list type is deduced from the
  // getter, which lets one template serve properties, parameters and variables.
  List list;
  (As<I>(object).get()->*get)(list);
  return std::to_string(list.Size());
}

// A pointer to a const member function is a type of its own and does not match the parameter of
// CountOf. GetParameters of a flow item is const and needs this form.
template <class I, class List>
std::string CountOfConst(DUNBaseUnknown* object, HRESULT (I::*get)(List&) const)
{
  List list;
  (As<I>(object).get()->*get)(list);
  return std::to_string(list.Size());
}

// A list holding one new object of the class.
template <class I>
DUNListVal<DUNVar<I>> OneNew(const char* className)
{
  // The element type is the interface and className is the concrete class, and the two may differ:
  // the aggregate variable row fills a list of VORIWflCMMVariable with a VORWflCMMScalarVariable.
  DUNListVal<DUNVar<I>> list;
  list.Append(DUNVar<I>(Create(className)));
  return list;
}

HRESULT SetOneProperty(DUNBaseUnknown* object)
{
  return As<VORIWflCMMPropertySet>(object)->SetProperties(OneNew<VORIWflCMMProperty>("VORWflCMMProperty"));
}

HRESULT AddOneProperty(DUNBaseUnknown* object)
{
  // Each run adds one property to a new set, so the observed count goes from 0 to 1, the same
  // change that SetOneProperty makes with a whole list.
  VORIWflCMMProperty_var property = Create("VORWflCMMProperty");
  return As<VORIWflCMMPropertySet>(object)->AddProperty(property);
}

HRESULT AddOneParameter(DUNBaseUnknown* object)
{
  VORIWflCMMParameter_var parameter = Create("VORWflCMMParameter");
  // Name and id are set while the parameter still stands alone. Subscribers of the flow item
  // cannot hear these two edits, so only what AddParameter fires is counted.
  parameter->SetName("p");
  parameter->SetId("P");
  return As<VORIWflCMMFlowItem>(object)->AddParameter(parameter);
}

std::string ExecutionMode(DUNBaseUnknown* object)
{
  // The empty braces give the mode the value 0, while the edit sets the mode numbered 1. If the
  // getter wrote nothing, the text would stay "0" and the row would fail.
  VORIWflCMMSequenceFlow::ExecutionMode mode{};
  As<VORIWflCMMSequenceFlow>(object)->GetExecutionMode(mode);
  return std::to_string(static_cast<int>(mode));
}

std::string Owned(DUNBaseUnknown* object)
{
  boolean owned = 0;
  As<VORIWflCMMContentReference>(object)->IsOwned(owned);
  return std::to_string(owned);
}

// On a formulation of a new variable: without one there is nothing to set.
HRESULT SetFormulationAttribute(DUNBaseUnknown* object)
{
  VORIWflCMMVariableFormulation_var formulation = As<VORIWflCMMVariableFormulation>(object);
  // This edit makes two calls on the formulation, and events from both are counted. The runs stay
  // comparable because each of them makes the same two calls.
  const HRESULT hr = formulation->SetVariable(VORIWflCMMVariable_var(Create("VORWflCMMScalarVariable")), DUNUnicodeString());
  // Hands back the code of the failed preparation, so the row fails on its result and not later on
  // a missing attribute.
  if (FAILED(hr)) return hr;
  return formulation->SetAttribute(DUNUnicodeString("a"), DUNUnicodeString("x"));
}

HRESULT SetConfiguration(DUNBaseUnknown* object)
{
  // The local reference ends with this function, so what ConfigurationHeld finds afterwards is
  // what the value object itself has kept.
  VORIWflCMMExtensionConfig_var configuration = Create("VORWflCMMExtensionConfig");
  return As<VORIWflCMMEditExtensionConfigValue>(object)->SetValue(configuration.get());
}

std::string ConfigurationHeld(DUNBaseUnknown* object)
{
  VORIWflCMMExtensionConfig_var configuration;
  As<VORIWflCMMEditExtensionConfigValue>(object)->GetValue(configuration);
  return configuration ? "held" : "none";
}

std::string FormulationAttribute(DUNBaseUnknown* object)
{
  // Before the edit the attribute "a" is not there and the text stays empty; afterwards it is "x".
  // The result code is not needed to tell the two apart.
  DUNUnicodeString value;
  As<VORIWflCMMVariableFormulation>(object)->GetAttribute(DUNUnicodeString("a"), value);
  return value.str();
}

// A setter of a text and the getter that shows it.
#define VOR_TEXT_SETTER_ANSWERING(I, Set, Get, text, answer)                        \
  Setter                                                                           \
  {                                                                                \
    #Set, [](DUNBaseUnknown* o) { return As<I>(o)->Set(DUNUnicodeString(text)); }, \
        [](DUNBaseUnknown* o) { return TextOf<I>(o, &I::Get); }, answer            \
  }
// The row's name is made from the setter's own name, so the two cannot drift apart. The lambdas
// capture nothing, so the text has to be a literal or another constant. The getter must not be
// overloaded, because its plain address is taken; ValueText shows the way round that.
#define VOR_TEXT_SETTER(I, Set, Get, text) VOR_TEXT_SETTER_ANSWERING(I, Set, Get, text, S_OK)

// Every registered model class with each of its setters.
const std::vector<ModelClass> kClasses = {
    {"VORWflCMMParameter",
     VORWflCMMParameterChangeEvent::ClassName(),
     {VOR_TEXT_SETTER(VORIWflCMMParameter, SetName, GetName, "p"),
      VOR_TEXT_SETTER(VORIWflCMMParameter, SetDescription, GetDescription, "d")}},
    {"VORWflCMMProperty",
     VORWflCMMPropertyChangeEvent::ClassName(),
     {VOR_TEXT_SETTER(VORIWflCMMProperty, SetName, GetName, "p"),
      VOR_TEXT_SETTER(VORIWflCMMProperty, SetDescription, GetDescription, "d")}},
    {"VORWflCMMScalarVariable",
     VORWflCMMVariableChangeEvent::ClassName(),
     {VOR_TEXT_SETTER(VORIWflCMMVariable, SetName, GetName, "v"),
      VOR_TEXT_SETTER(VORIWflCMMVariable, SetTag, GetTag, "t")}},
    {"VORWflCMMScalarVariable",
     VORWflCMMScalarVariableChangeEvent::ClassName(),
     {VOR_TEXT_SETTER(VORIWflCMMScalarVariable, SetUnits, GetUnits, "mm"),
      VOR_TEXT_SETTER(VORIWflCMMScalarVariable, SetSubType, GetSubType, "s")}},
    {"VORWflCMMArrayVariable",
     VORWflCMMArrayVariableChangeEvent::ClassName(),
     {VOR_TEXT_SETTER(VORIWflCMMArrayVariable, SetUnits, GetUnits, "mm"),
      VOR_TEXT_SETTER(VORIWflCMMArrayVariable, SetSubType, GetSubType, "s")}},
    {"VORWflCMMGateway",
     VORWflCMMGatewayChangeEvent::ClassName(),
     {VOR_TEXT_SETTER(VORIWflCMMObject, SetName, GetName, "g"),
      VOR_TEXT_SETTER(VORIWflCMMObject, SetDescription, GetDescription, "d")}},
    {"VORWflCMMProcessStep",
     VORWflCMMStepChangeEvent::ClassName(),
     {VOR_TEXT_SETTER(VORIWflCMMObject, SetName, GetName, "s")}},
    {"VORWflCMMFunctionStep",
     VORWflCMMStepChangeEvent::ClassName(),
     {VOR_TEXT_SETTER(VORIWflCMMObject, SetName, GetName, "s"),
      VOR_TEXT_SETTER(VORIWflCMMObject, SetDescription, GetDescription, "d")}},
    {"VORWflCMMWorkflowPhysical",
     VORWflCMMWorkflowChangeEvent::ClassName(),
     {VOR_TEXT_SETTER_ANSWERING(VORIWflCMMObject, SetName, GetName, "w", S_FALSE),
      VOR_TEXT_SETTER_ANSWERING(VORIWflCMMObject, SetDescription, GetDescription, "d", S_FALSE)}},
    {"VORWflCMMValue",
     VORWflCMMValueChangeEvent::ClassName(),
     {
         {"SetParent", SetOwner<Value>, OwnerOf<Value>},
         {"SetIndex", [](DUNBaseUnknown* o) { return As<Value>(o)->SetIndex("i"); },
          [](DUNBaseUnknown* o) { return TextOf<Value>(o, &Value::GetIndex); }},
         {"SetUnits", [](DUNBaseUnknown* o) { return As<Value>(o)->SetUnits("mm"); },
          [](DUNBaseUnknown* o) { return TextOf<Value>(o, &Value::GetUnits); }},
         {"SetError", [](DUNBaseUnknown* o) { return As<Value>(o)->SetError(1); }, ValueFlags},
         {"SetMarkup", [](DUNBaseUnknown* o) { return As<Value>(o)->SetMarkup(1); }, ValueFlags},
         {"SetValueText", [](DUNBaseUnknown* o) { return As<Value>(o)->SetValue(DUNUnicodeString("t")); },
          ValueText},
         {"SetValueFlag", [](DUNBaseUnknown* o) {
            // A bare 1 is an int and would select the integer overload that SetValueInteger
            // already covers. The typed variable makes the call take the flag overload.
            const boolean on = 1;
            return As<Value>(o)->SetValue(on);
          },
          ValueText},
         {"SetValueReal", [](DUNBaseUnknown* o) { return As<Value>(o)->SetValue(2.5); }, ValueText},
         {"SetValueInteger", [](DUNBaseUnknown* o) { return As<Value>(o)->SetValue(7); }, ValueText},
     }},
    {"VORWflCMMLimit",
     VORWflCMMLimitChangeEvent::ClassName(),
     {
         {"SetParent", SetOwner<Limit>, OwnerOf<Limit>},
         {"SetLimitType", [](DUNBaseUnknown* o) { return As<Limit>(o)->SetLimitType(VORIWflCMMLimit::LimitRange); },
          LimitType},
         {"SetLimitString", [](DUNBaseUnknown* o) { return As<Limit>(o)->SetLimitString("a\nb"); },
          [](DUNBaseUnknown* o) { return TextOf<Limit>(o, &Limit::GetLimitString); }},
     }},
    {"VORWflCMMExpression",
     VORWflCMMExpressionChangeEvent::ClassName(),
     {
         {"SetParent", SetOwner<Expression>, OwnerOf<Expression>},
         {"SetSyntax",
          [](DUNBaseUnknown* o) { return As<Expression>(o)->SetSyntax(VORIWflCMMExpression::SyntaxPython); }, Syntax},
         {"SetIndex", [](DUNBaseUnknown* o) { return As<Expression>(o)->SetIndex("i"); },
          [](DUNBaseUnknown* o) { return TextOf<Expression>(o, &Expression::GetIndex); }},
         {"SetExpression", [](DUNBaseUnknown* o) { return As<Expression>(o)->SetExpression("x > 1"); },
          [](DUNBaseUnknown* o) { return TextOf<Expression>(o, &Expression::GetExpression); }},
     }},
    {"VORWflCMMPropertySet",
     VORWflCMMPropertySetChangeEvent::ClassName(),
     {
         {"SetParent", SetOwner<VORIWflCMMPropertySet>, OwnerOf<VORIWflCMMPropertySet>},
         {"SetProperties", SetOneProperty,
          [](DUNBaseUnknown* o) { return CountOf(o, &VORIWflCMMPropertySet::GetProperties); }},
         {"AddProperty", AddOneProperty,
          [](DUNBaseUnknown* o) { return CountOf(o, &VORIWflCMMPropertySet::GetProperties); }},
     }},
    {"VORWflCMMExtensionConfig",
     VORWflCMMExtensionConfigChangeEvent::ClassName(),
     {
         {"SetParent", SetOwner<VORIWflCMMExtensionConfig>, OwnerOf<VORIWflCMMExtensionConfig>, S_FALSE},
         VOR_TEXT_SETTER(VORIWflCMMExtensionConfig, SetExtensionName, GetExtensionName, "x"),
         VOR_TEXT_SETTER(VORIWflCMMExtensionConfig, SetExtensionWrittenVersion, GetExtensionWrittenVersion, "2"),
         {"SetProperties",
          [](DUNBaseUnknown* o) {
            // The new property is created inside the edit, so each run gets its own and the second
            // run never meets an object that already belongs to the first.
            return As<VORIWflCMMExtensionConfig>(o)->SetProperties(
                OneNew<VORIWflCMMProperty>("VORWflCMMProperty"));
          },
          [](DUNBaseUnknown* o) { return CountOf(o, &VORIWflCMMExtensionConfig::GetProperties); }},
         {"SetParameters",
          [](DUNBaseUnknown* o) {
            return As<VORIWflCMMExtensionConfig>(o)->SetParameters(
                OneNew<VORIWflCMMParameter>("VORWflCMMParameter"));
          },
          [](DUNBaseUnknown* o) { return CountOf(o, &VORIWflCMMExtensionConfig::GetParameters); }},
     }},
    {"VORWflCMMSequenceFlow",
     nullptr,
     {
         {"SetParent", SetOwner<VORIWflCMMSequenceFlow>, OwnerOf<VORIWflCMMSequenceFlow>},
         {"SetExecutionMode",
          [](DUNBaseUnknown* o) {
            // The edit needs a mode whose number differs from the one a new sequence flow reports;
            // ExecutionMode then shows it as "1".
            return As<VORIWflCMMSequenceFlow>(o)->SetExecutionMode(VORIWflCMMSequenceFlow::ExecutionMode(1));
          },
          ExecutionMode},
     }},
    {"VORWflCMMDataFlow", nullptr, {{"SetParent", SetOwner<VORIWflCMMDataFlow>, OwnerOf<VORIWflCMMDataFlow>}}},
    {"VORWflCMMContentReference",
     nullptr,
     {
         {"SetParent", SetOwner<VORIWflCMMContentReference>, OwnerOf<VORIWflCMMContentReference>},
         VOR_TEXT_SETTER(VORIWflCMMContentReference, SetId, GetId, "c"),
         VOR_TEXT_SETTER(VORIWflCMMContentReference, SetName, GetName, "n"),
         {"SetOwned", [](DUNBaseUnknown* o) { return As<VORIWflCMMContentReference>(o)->SetOwned(1); }, Owned},
     }},
    {"VORWflCMMIString",
     nullptr,
     {
         {"SetParent", SetOwner<VORIWflCMMIString>, OwnerOf<VORIWflCMMIString>},
         VOR_TEXT_SETTER(VORIWflCMMIString, SetDefaultText, GetDefaultText, "label"),
         VOR_TEXT_SETTER(VORIWflCMMIString, SetNlsFile, GetNlsFile, "catalogue"),
         VOR_TEXT_SETTER(VORIWflCMMIString, SetNlsID, GetNlsID, "key"),
     }},
    {"VORWflCMMAppData",
     nullptr,
     {
         {"SetParent", SetOwner<VORIWflCMMAppData>, OwnerOf<VORIWflCMMAppData>},
         VOR_TEXT_SETTER(VORIWflCMMAppData, SetIndex, GetIndex, "1"),
         VOR_TEXT_SETTER(VORIWflCMMAppData, SetKey, GetKey, "k"),
         VOR_TEXT_SETTER(VORIWflCMMAppData, SetSubKey, GetSubKey, "s"),
         VOR_TEXT_SETTER_ANSWERING(VORIWflCMMAppData, SetValue, GetValue, "v", S_FALSE),
     }},
    {"VORWflCMMVariableFormulation",
     VORWflCMMVariableFormulationChangeEvent::ClassName(),
     {{"SetAttribute", SetFormulationAttribute, FormulationAttribute}}},
    {"VORWflCMMAggregateVariable",
     VORWflCMMAggregateVariableChangeEvent::ClassName(),
     {{"SetVariables",
       [](DUNBaseUnknown* o) {
         // The aggregate starts without variables and receives a list of one, so the observed
         // count moves from 0 to 1.
         return As<VORIWflCMMAggregateVariable>(o)->SetVariables(
             OneNew<VORIWflCMMVariable>("VORWflCMMScalarVariable"));
       },
       [](DUNBaseUnknown* o) { return CountOf(o, &VORIWflCMMAggregateVariable::GetVariables); }}}},
    {"VORWflCMMViewData",
     nullptr,
     {
         {"SetParent", SetOwner<VORIWflCMMAppData>, OwnerOf<VORIWflCMMAppData>},
         VOR_TEXT_SETTER(VORIWflCMMAppData, SetKey, GetKey, "k"),
         VOR_TEXT_SETTER_ANSWERING(VORIWflCMMAppData, SetValue, GetValue, "v", S_FALSE),
     }},
    {"VORWflCMMReferenceModel",
     nullptr,
     {
         VOR_TEXT_SETTER(VORIWflCMMReferenceModel, SetName, GetName, "m"),
         VOR_TEXT_SETTER(VORIWflCMMReferenceModel, SetVersion, GetVersion, "1"),
         VOR_TEXT_SETTER(VORIWflCMMReferenceModel, SetType, GetType, "t"),
         VOR_TEXT_SETTER(VORIWflCMMReferenceModel, SetFetchMode, GetFetchMode, "f"),
     }},
    {"VORWflCMMInnerChildFlow", nullptr, {{"SetParent", SetOwner<VORIWflCMMChildFlow>, OwnerOf<VORIWflCMMChildFlow>}}},
    {"VORWflCMMOuterChildFlow", nullptr, {{"SetParent", SetOwner<VORIWflCMMChildFlow>, OwnerOf<VORIWflCMMChildFlow>}}},
    {"VORWflCMMHostExtensionConfigValue",
     VORWflCMMValueChangeEvent::ClassName(),
     {{"SetValueConfiguration", SetConfiguration, ConfigurationHeld}}},
    {"VORWflCMMHostActivity",
     VORWflCMMActivityChangeEvent::ClassName(),
     {
         VOR_TEXT_SETTER(VORIWflCMMObject, SetName, GetName, "a"),
         VOR_TEXT_SETTER(VORIWflCMMObject, SetDescription, GetDescription, "d"),
         {"AddParameter", AddOneParameter,
          [](DUNBaseUnknown* o) { return CountOfConst(o, &VORIWflCMMFlowItem::GetParameters); }},
     }},
    {"VORWflCMMRunSubFlowStep",
     VORWflCMMStepChangeEvent::ClassName(),
     {VOR_TEXT_SETTER(VORIWflCMMObject, SetName, GetName, "s"),
      VOR_TEXT_SETTER(VORIWflCMMObject, SetDescription, GetDescription, "d")}},
    {"VORWflCMMWorkflowLogical",
     VORWflCMMWorkflowChangeEvent::ClassName(),
     {VOR_TEXT_SETTER_ANSWERING(VORIWflCMMObject, SetName, GetName, "w", S_FALSE),
      VOR_TEXT_SETTER_ANSWERING(VORIWflCMMObject, SetDescription, GetDescription, "d", S_FALSE)}},
};

// Points into kClasses and owns nothing. That table is const and lives as long as the process, so
// its vectors never move their elements and the pointers stay valid while the tests run.
struct Case
{
  const ModelClass* model;
  const Setter* setter;
};
// GoogleTest finds this by argument lookup and uses it to show the parameter of a failing test.
// Without it the two pointers would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.model->className << "::" << c.setter->name; }

// Flattens the table into one case for each setter, so every setter passes or fails as a test of
// its own. The two VORWflCMMScalarVariable rows with two setters each become four cases.
std::vector<Case> EverySetter()
{
  std::vector<Case> cases;
  // Both loops must bind references: the addresses taken here would dangle if model or setter were
  // copies that end with the iteration.
  for (const ModelClass& model : kClasses)
    for (const Setter& setter : model.setters) cases.push_back({&model, &setter});
  return cases;
}

struct Outcome
{
  HRESULT result;
  std::string before;
  std::string after;
  // Events the counting subscriber received; stays 0 for a row without event class.
  int heard;
};

// Runs the setter on a new object of the class, with a counting subscriber
// and, if asked, a throwing one registered before it.
Outcome RunSetter(const Case& c, bool withThrower, int* thrown = nullptr)
{
  // Each run needs a new object. On a reused one the value would already be set, so before and
  // after would be equal and the setter might have nothing left to announce.
  DUNBaseUnknown_var object = Create(c.model->className);
  // The fatal ASSERT macros work only in functions that return void, hence a check that records
  // the failure and a separate return. The empty outcome has equal before and after texts, so the
  // test stops at its own assertions.
  EXPECT_TRUE(object) << c.model->className << " is not registered";
  if (!object) return {};
  auto thrower = VORTestMake<VORTestThrowingSubscriber>();
  auto counter = VORTestMake<VORTestCountingSubscriber>();
  // The thrower has to register first. Behind the counter, it would throw after the event was
  // already counted, and a delivery that breaks off at the exception would go unnoticed.
  if (withThrower) thrower->Listen(object);
  if (c.model->eventClass) counter->Listen(object, c.model->eventClass);

  Outcome outcome{};
  outcome.before = c.setter->observe(object);
  outcome.result = c.setter->edit(object);
  outcome.after = c.setter->observe(object);
  outcome.heard = counter->heard;
  // Optional, because the run without the thrower has nothing to report here.
  if (thrown) *thrown = thrower->calls;
  return outcome;
}

class ThrowingSubscriber : public testing::TestWithParam<Case>
{
};

TEST_P(ThrowingSubscriber, BreaksNoSetter)
{
  const Case& c = GetParam();
  // The plain run checks the row itself before anything is compared with it: the setter must give
  // the listed answer and make a change that can be seen. Both checks are fatal, as a wrong
  // baseline would make the rest meaningless.
  const Outcome plain = RunSetter(c, false);
  ASSERT_EQ(c.setter->result, plain.result);
  ASSERT_NE(plain.before, plain.after) << "the setter changes nothing that its row observes";

  int thrown = 0;
  // If the exception left the setter, this call would not return and GoogleTest would report the
  // test as failed, so reaching the next line already shows that it was caught on the way.
  const Outcome throwing = RunSetter(c, true, &thrown);
  EXPECT_EQ(plain.result, throwing.result);
  EXPECT_EQ(plain.after, throwing.after);
  // For a setter that fires one event, the plain run hears 1. Were delivery to stop at the
  // exception, this run would hear 0 and the two would differ.
  EXPECT_EQ(plain.heard, throwing.heard) << "the subscriber after the throwing one";
  // The thrower must have been called as often as the counter heard the event in the plain run,
  // which shows that exceptions really were thrown. For a row without event class both numbers
  // must be 0.
  EXPECT_EQ(plain.heard, thrown);
}

INSTANTIATE_TEST_SUITE_P(EveryClass, ThrowingSubscriber, testing::ValuesIn(EverySetter()),
                         [](const testing::TestParamInfo<Case>& info) {
                           // Gives names such as VORWflCMMValue_SetUnits in place of a running
                           // index, so a failure names its row and a filter can select it.
                           // GoogleTest rejects duplicate names, which is why class and setter
                           // together must be unique.
                           return std::string(info.param.model->className) + "_" + info.param.setter->name;
                         });
}  // namespace
