// The registry: every registered class answers each interface asked of it
// (the read interfaces behind their edit interfaces too), through the adapter
// or the object the registry names, and answers VORIWflCMMEventPublisher
// exactly when the registry marks it.
//
// A class joins the table with one row when its registration arrives.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "DUNInterface.h"
#include "DUNMetaClass.h"
#include "VORIWflCMMEditAggregateVariable.h"
#include "VORIWflCMMEditArrayVariable.h"
#include "VORIWflCMMEditFlowItemContainer.h"
#include "VORIWflCMMAppData.h"
#include "VORIWflCMMAppDataContainer.h"
#include "VORIWflCMMEditObject.h"
#include "VORIWflCMMEditParameter.h"
#include "VORIWflCMMEditProperty.h"
#include "VORIWflCMMEditScalarVariable.h"
#include "VORIWflCMMEditVariable.h"
#include "VORIWflCMMPropertySet.h"
#include "VORIWflCMMEditContentReference.h"
#include "VORIWflCMMEditDataFlow.h"
#include "VORIWflCMMEditSequenceFlow.h"
#include "VORIWflCMMEditWorkflow.h"
#include "VORIWflCMMChildFlow.h"
#include "VORIWflCMMEditFlowItem.h"
#include "VORIWflCMMEditFlowItemContainer.h"
#include "VORIWflCMMEditGateway.h"
#include "VORIWflCMMEditObject.h"
#include "VORIWflCMMEditStep.h"
#include "VORIWflCMMEditValue.h"
#include "VORIWflCMMEventPublisher.h"
#include "VORIWflCMMEditExtensionConfig.h"
#include "VORIWflCMMExpression.h"
#include "VORIWflCMMExtensionAttribute.h"
#include "VORIWflCMMExtensionServices.h"
#include "VORIWflCMMEditExtensionConfigValue.h"
#include "VORWflCMMCommonUtils.h"
#include "VORWflCMMHostFactory.h"
#include "VORIWflCMMExtensionLibrary.h"
#include "VORIWflCMMExtensionLibraryObject.h"
#include "VORIWflCMMExtensionDefinition.h"
#include "VORIWflCMMExtensionDescriptor.h"
#include "VORIWflCMMExtensionImplementation.h"
#include "VORIWflCMMExtensionInterface.h"
#include "VORIWflCMMExtensionStream.h"
#include "VORIWflCMMExtensionStreamReference.h"
#include "VORIWflCMMIString.h"
#include "VORIWflCMMLimit.h"
#include "VORIWflCMMObject.h"
#include "VORIWflCMMParser.h"
#include "VORIWflCMMReferenceModel.h"
#include "VORIWflCMMValue.h"
#include "VORIWflCMMVariableFormulation.h"
#include "VORIWflCMMViewData.h"
#include "VORIWflCMMViewObject.h"
#include "VORWflCMMRegistration.h"
#include "doubles/VORTestFactoryDoubles.h"
#include "doubles/VORTestFactoryStubs.h"

// ---- classes registered with the library's statement ------------------------------------
// They exercise the table's checks and the PUBLISHER item independently of
// the model classes.

class VORTestRegistryEditable : public VORTestChainStubs<VORIWflCMMEditObject>
{
  DUNDeclareClass
public:
  HRESULT Read(VORIWflCMMFactory*, DUNIDOMElement*) { return S_OK; }
  HRESULT Write(DUNIDOMDocument*, DUNIDOMElement_var&) { return S_OK; }
};
VORWflCMMRegisterClass(VORTestRegistryEditable, 1, VORIWflCMMEditObject::MetaObject(), TIE(VORIWflCMMParser),
                       BOA(VORIWflCMMEditObject), CREATE, PUBLISHER)

// Publishes through its base record.
class VORTestRegistryDerived : public VORTestRegistryEditable
{
  DUNDeclareClass
};
VORWflCMMRegisterClass(VORTestRegistryDerived, 1, VORTestRegistryEditable::MetaObject(), CREATE)

// Registered for its publisher only, like an abstract base of the library.
class VORTestRegistryAbstract : public VORTestChainStubs<VORIWflCMMEditObject>
{
  DUNDeclareClass
};
VORWflCMMRegisterClass(VORTestRegistryAbstract, 1, VORIWflCMMEditObject::MetaObject(), PUBLISHER)

class VORTestRegistryPlain : public VORTestChainStubs<VORIWflCMMObject>
{
  DUNDeclareClass
public:
  HRESULT Read(VORIWflCMMFactory*, DUNIDOMElement*) { return S_OK; }
  HRESULT Write(DUNIDOMDocument*, DUNIDOMElement_var&) { return S_OK; }
};
VORWflCMMRegisterClass(VORTestRegistryPlain, 1, VORIWflCMMObject::MetaObject(), TIE(VORIWflCMMParser),
                       BOA(VORIWflCMMObject), CREATE)

// ---- the table ----------------------------------------------------------------------------

namespace
{
struct RegistryRow
{
  const char* name;
  const char* base;                         // name of the base record
  std::vector<const DUNIID*> tie = {};      // served by the adapter "TIE" + interface + class
  const DUNIID* boa = nullptr;              // served by the object itself
  std::vector<const DUNIID*> also = {};     // answered otherwise (registered on a base class)
  bool publisher = false;                   // the registry's event-publisher mark
  int kind = DUNMetaClass::Implementation;  // an extension row names its extended object in `make`
  DUNBaseUnknown_var (*make)() = nullptr;   // the object to ask; null: creation by name
  bool abstract = false;                    // no object: only the record and the publisher mark
};

// A late type that the extension `extension` extends, under a name no
// class of the library has, so that nothing else is registered on it.
DUNBaseUnknown_var LateTypeExtendedBy(const char* extension)
{
  DUNBaseUnknown_var late = DUNBaseUnknown_var::Adopt(new DUNObject("VORTestRegistryLateHolder"));
  if (DUNMetaClass* meta = fct_FindMetaObject(extension)) meta->SetExtensionOf(late->GetMetaObject());
  return late;
}

// The element view has no creation by name; the factory builds it.
DUNBaseUnknown_var MakeArrayValueAsVariable()
{
  void* raw = nullptr;
  DUNInstantiateComponent("VORWflCMMValue", IID_VORIWflCMMValue, &raw);
  const DUNBaseUnknown_var value = DUNBaseUnknown_var::Adopt(static_cast<DUNBaseUnknown*>(raw));
  DUNBaseUnknown_var view;
  VORTestMake<VORTestConcreteFactory>()->CreateArrayValueAsVariable(value, view);
  return view;
}

const RegistryRow kRows[] = {
    {.name = "VORWflCMMFunctionStep", .base = "VORIWflCMMFlowItem",
     .tie = {&IID_VORIWflCMMEditFlowItem, &IID_VORIWflCMMEditObject, &IID_VORIWflCMMEditStep, &IID_VORIWflCMMParser},
     .publisher = true},
    {.name = "VORWflCMMGateway", .base = "VORIWflCMMFlowItem",
     .tie = {&IID_VORIWflCMMEditFlowItem, &IID_VORIWflCMMEditGateway, &IID_VORIWflCMMEditObject,
             &IID_VORIWflCMMParser},
     .boa = &IID_VORIWflCMMFlowItem, .publisher = true},
    {.name = "VORWflCMMInnerChildFlow", .base = "VORIWflCMMChildFlow", .boa = &IID_VORIWflCMMChildFlow},
    {.name = "VORWflCMMOuterChildFlow", .base = "VORIWflCMMChildFlow", .boa = &IID_VORIWflCMMChildFlow},
    {.name = "VORWflCMMProcessStep", .base = "VORIWflCMMFlowItem",
     .tie = {&IID_VORIWflCMMEditFlowItemContainer, &IID_VORIWflCMMEditFlowItem, &IID_VORIWflCMMEditObject,
             &IID_VORIWflCMMEditStep, &IID_VORIWflCMMParser},
     .publisher = true},
    {.name = "VORWflCMMRunSubFlowStep", .base = "VORIWflCMMFlowItem",
     .tie = {&IID_VORIWflCMMEditFlowItem, &IID_VORIWflCMMEditObject, &IID_VORIWflCMMEditStep, &IID_VORIWflCMMParser},
     .publisher = true},
    {.name = "VORWflCMMExtensionConfig", .base = "VORIWflCMMEditExtensionConfig",
     .tie = {&IID_VORIWflCMMParser, &IID_VORIWflCMMExtensionConfig}, .boa = &IID_VORIWflCMMEditExtensionConfig,
     .publisher = true},
    {.name = "VORWflCMMIString", .base = "VORIWflCMMIString", .tie = {&IID_VORIWflCMMParser},
     .boa = &IID_VORIWflCMMIString},
    {.name = "VORWflCMMReferenceModel", .base = "VORIWflCMMReferenceModel", .tie = {&IID_VORIWflCMMParser},
     .boa = &IID_VORIWflCMMReferenceModel},
    {.name = "VORWflCMMAppData", .base = "VORIWflCMMAppData", .tie = {&IID_VORIWflCMMParser},
     .boa = &IID_VORIWflCMMAppData, .publisher = true},
    {.name = "VORWflCMMAppDataContainer", .base = "VORIWflCMMAppDataContainer", .boa = &IID_VORIWflCMMAppDataContainer,
     .kind = DUNMetaClass::Extension, .make = [] { return LateTypeExtendedBy("VORWflCMMAppDataContainer"); }},
    {.name = "VORWflCMMAppDataContainerBase", .base = "VORIWflCMMAppDataContainer", .abstract = true},
    {.name = "VORWflCMMVariableFormulation", .base = "VORIWflCMMVariableFormulation",
     .boa = &IID_VORIWflCMMVariableFormulation},
    {.name = "VORWflCMMViewData", .base = "VORWflCMMAppData", .tie = {&IID_VORIWflCMMViewData},
     .also = {&IID_VORIWflCMMParser, &IID_VORIWflCMMAppData}, .publisher = true},
    {.name = "VORWflCMMViewObject", .base = "VORWflCMMAppDataContainerBase", .abstract = true},
    {.name = "VORWflCMMViewObjectFlowItem", .base = "VORIWflCMMViewObject", .tie = {&IID_VORIWflCMMViewObject},
     .kind = DUNMetaClass::Extension,
     .make = [] { return DUNBaseUnknown_var::Adopt(new DUNObject("KRVMemSimulation")); }},
    {.name = "VORWflCMMViewObjectVariable", .base = "VORIWflCMMViewObject", .tie = {&IID_VORIWflCMMViewObject},
     .kind = DUNMetaClass::Extension, .make = [] { return LateTypeExtendedBy("VORWflCMMViewObjectVariable"); }},
    {.name = "VORWflCMMExpression", .base = "VORIWflCMMExpression", .tie = {&IID_VORIWflCMMParser},
     .boa = &IID_VORIWflCMMExpression, .publisher = true},
    {.name = "VORWflCMMExtensionAttribute", .base = "VORIWflCMMExtensionAttribute", .tie = {&IID_VORIWflCMMParser},
     .boa = &IID_VORIWflCMMExtensionAttribute},
    {.name = "VORWflCMMCustomExtensionDefinition", .base = "VORWflCMMExtensionDefinitionBase",
     .boa = &IID_VORIWflCMMExtensionDefinition},
    {.name = "VORWflCMMNativeExtensionDefinition", .base = "VORWflCMMExtensionDefinitionBase",
     .boa = &IID_VORIWflCMMExtensionDefinition},
    {.name = "VORWflCMMExtensionDescriptor", .base = "VORIWflCMMExtensionDescriptor", .tie = {&IID_VORIWflCMMParser},
     .boa = &IID_VORIWflCMMExtensionDescriptor},
    {.name = "VORWflCMMExtensionLibrary", .base = "VORIWflCMMExtensionLibrary", .boa = &IID_VORIWflCMMExtensionLibrary},
    {.name = "VORWflCMMExtensionLibraryObject", .base = "VORIWflCMMExtensionLibraryObject",
     .boa = &IID_VORIWflCMMExtensionLibraryObject},
    {.name = "VORWflCMMExtensionConfigValue", .base = "VORIWflCMMEditValue",
     .tie = {&IID_VORIWflCMMEditExtensionConfigValue, &IID_VORIWflCMMValue, &IID_VORIWflCMMParser},
     .also = {&IID_VORIWflCMMEditValue}, .publisher = true, .make = [] {
       DUNBaseUnknown_var value;
       VORWflCMMCommonUtils::GetFactoryCreate(VORWflCMMHostFactory::TypeName())->CreateExtensionConfigValue(value);
       return value;
     }},
    {.name = "VORWflCMMExtensionServices", .base = "VORIWflCMMExtensionServices",
     .boa = &IID_VORIWflCMMExtensionServices},
    {.name = "VORWflCMMExtensionImplementation", .base = "VORIWflCMMExtensionImplementation",
     .tie = {&IID_VORIWflCMMParser}, .boa = &IID_VORIWflCMMExtensionImplementation},
    {.name = "VORWflCMMExtensionInterface", .base = "VORIWflCMMExtensionInterface", .tie = {&IID_VORIWflCMMParser},
     .boa = &IID_VORIWflCMMExtensionInterface},
    {.name = "VORWflCMMExtensionStream", .base = "VORIWflCMMExtensionStream", .tie = {&IID_VORIWflCMMParser},
     .boa = &IID_VORIWflCMMExtensionStream},
    {.name = "VORWflCMMExtensionStreamReference", .base = "VORIWflCMMExtensionStreamReference",
     .tie = {&IID_VORIWflCMMParser}, .boa = &IID_VORIWflCMMExtensionStreamReference},
    {.name = "VORWflCMMLimit", .base = "VORIWflCMMLimit", .tie = {&IID_VORIWflCMMParser},
     .boa = &IID_VORIWflCMMLimit, .publisher = true},
    {.name = "VORWflCMMArrayVariable", .base = "VORIWflCMMEditVariable",
     .tie = {&IID_VORIWflCMMEditArrayVariable, &IID_VORIWflCMMParser}, .boa = &IID_VORIWflCMMEditVariable,
     .publisher = true},
    {.name = "VORWflCMMAggregateVariable", .base = "VORIWflCMMEditVariable",
     .tie = {&IID_VORIWflCMMEditAggregateVariable, &IID_VORIWflCMMParser}, .boa = &IID_VORIWflCMMEditVariable,
     .publisher = true},
    {.name = "VORWflCMMArrayValueAsVariable", .base = "VORIWflCMMVariable", .tie = {&IID_VORIWflCMMScalarVariable},
     .boa = &IID_VORIWflCMMVariable, .make = &MakeArrayValueAsVariable},
    {.name = "VORWflCMMScalarVariable", .base = "VORIWflCMMEditVariable",
     .tie = {&IID_VORIWflCMMEditScalarVariable, &IID_VORIWflCMMParser}, .boa = &IID_VORIWflCMMEditVariable,
     .publisher = true},
    {.name = "VORWflCMMParameter", .base = "VORIWflCMMEditParameter", .tie = {&IID_VORIWflCMMParser},
     .boa = &IID_VORIWflCMMEditParameter, .publisher = true},
    {.name = "VORWflCMMProperty", .base = "VORIWflCMMEditProperty", .tie = {&IID_VORIWflCMMParser},
     .boa = &IID_VORIWflCMMEditProperty, .publisher = true},
    {.name = "VORWflCMMPropertySet", .base = "VORIWflCMMPropertySet", .tie = {&IID_VORIWflCMMParser},
     .boa = &IID_VORIWflCMMPropertySet, .publisher = true},
    {.name = "VORWflCMMValue", .base = "VORIWflCMMEditValue", .tie = {&IID_VORIWflCMMParser, &IID_VORIWflCMMValue},
     .boa = &IID_VORIWflCMMEditValue, .publisher = true},
    {.name = "VORWflCMMDataFlow", .base = "VORIWflCMMDataFlow", .tie = {&IID_VORIWflCMMEditDataFlow},
     .boa = &IID_VORIWflCMMDataFlow},
    {.name = "VORWflCMMContentReference", .base = "VORIWflCMMEditContentReference",
     .tie = {&IID_VORIWflCMMContentReference, &IID_VORIWflCMMParser}, .boa = &IID_VORIWflCMMEditContentReference,
     .publisher = true},
    {.name = "VORWflCMMSequenceFlow", .base = "VORIWflCMMEditSequenceFlow", .tie = {&IID_VORIWflCMMParser},
     .boa = &IID_VORIWflCMMEditSequenceFlow},
    {.name = "VORWflCMMWorkflow", .base = "VORIWflCMMEditWorkflow", .publisher = true, .abstract = true},
    {.name = "VORWflCMMWorkflowLogical", .base = "VORWflCMMWorkflow",
     .tie = {&IID_VORIWflCMMEditObject, &IID_VORIWflCMMParser}, .boa = &IID_VORIWflCMMEditWorkflow, .publisher = true},
    {.name = "VORWflCMMWorkflowPhysical", .base = "VORWflCMMWorkflow",
     .tie = {&IID_VORIWflCMMEditObject, &IID_VORIWflCMMParser, &IID_VORIWflCMMEditFlowItemContainer},
     .boa = &IID_VORIWflCMMEditWorkflow, .publisher = true},

    {.name = "VORTestRegistryEditable", .base = "VORIWflCMMEditObject", .tie = {&IID_VORIWflCMMParser},
     .boa = &IID_VORIWflCMMEditObject, .publisher = true},
    {.name = "VORTestRegistryDerived", .base = "VORTestRegistryEditable",
     .also = {&IID_VORIWflCMMParser, &IID_VORIWflCMMEditObject}, .publisher = true},
    {.name = "VORTestRegistryAbstract", .base = "VORIWflCMMEditObject", .publisher = true, .abstract = true},
    {.name = "VORTestRegistryPlain", .base = "VORIWflCMMObject", .tie = {&IID_VORIWflCMMParser},
     .boa = &IID_VORIWflCMMObject},
};

// The classes of the library's registry. Each one registered must have a row.
const char* const kRegistryClassNames[] = {
    "VORWflCMMAggregateVariable", "VORWflCMMAppData", "VORWflCMMAppDataContainer", "VORWflCMMAppDataContainerBase",
    "VORWflCMMArrayValueAsVariable", "VORWflCMMArrayVariable", "VORWflCMMContentReference",
    "VORWflCMMCustomExtensionDefinition", "VORWflCMMDataFlow", "VORWflCMMExpression", "VORWflCMMExtensionAttribute",
    "VORWflCMMExtensionConfig", "VORWflCMMExtensionConfigValue", "VORWflCMMExtensionDescriptor",
    "VORWflCMMExtensionImplementation", "VORWflCMMExtensionInterface", "VORWflCMMExtensionLibrary",
    "VORWflCMMExtensionLibraryObject", "VORWflCMMExtensionServices", "VORWflCMMExtensionStream",
    "VORWflCMMExtensionStreamReference", "VORWflCMMFunctionStep", "VORWflCMMGateway", "VORWflCMMIString",
    "VORWflCMMInnerChildFlow", "VORWflCMMLimit", "VORWflCMMNativeExtensionDefinition", "VORWflCMMOuterChildFlow",
    "VORWflCMMParameter", "VORWflCMMProcessStep", "VORWflCMMProperty", "VORWflCMMPropertySet",
    "VORWflCMMReferenceModel", "VORWflCMMRunSubFlowStep", "VORWflCMMScalarVariable", "VORWflCMMSequenceFlow",
    "VORWflCMMValue", "VORWflCMMVariableFormulation", "VORWflCMMViewData", "VORWflCMMViewObject",
    "VORWflCMMViewObjectFlowItem", "VORWflCMMViewObjectVariable", "VORWflCMMWorkflow", "VORWflCMMWorkflowLogical",
    "VORWflCMMWorkflowPhysical",
};

// The interface pointer as the platform hands it out (no further query).
DUNBaseUnknown_var Query(DUNBaseUnknown* object, const DUNIID& iid)
{
  void* raw = nullptr;
  if (!object || object->QueryInterface(iid, &raw) < 0) return nullptr;
  return DUNBaseUnknown_var::Adopt(static_cast<DUNBaseUnknown*>(raw));
}

std::string TieName(const DUNIID& iid, const char* className) { return std::string("TIE") + iid.name + className; }

void PrintTo(const RegistryRow& row, std::ostream* os) { *os << row.name; }

class RegistryTable : public ::testing::TestWithParam<RegistryRow>
{
protected:
  // The interface and each of its bases answer, all with the object's identity.
  static void ExpectAnswersWithBases(DUNBaseUnknown* object, const DUNIID& iid)
  {
    for (const DUNIID* i = &iid; i && i != &IID_DUNBaseUnknown; i = i->base)
    {
      DUNBaseUnknown_var answer = Query(object, *i);
      ASSERT_TRUE(answer) << i->name << ", asked as part of " << iid.name;
      EXPECT_EQ(object->GetImpl(0), answer->GetImpl(0)) << i->name;
    }
  }
};
}  // namespace

TEST_P(RegistryTable, RecordInterfacesAndPublisher)
{
  const RegistryRow& row = GetParam();
  DUNMetaClass* meta = fct_FindMetaObject(row.name);
  ASSERT_NE(nullptr, meta) << "no class record";
  EXPECT_STREQ("VORWflCMMInterfaces", meta->GetFrameworkName());
  EXPECT_EQ(row.kind, meta->GetKind());
  ASSERT_NE(nullptr, meta->GetBaseMeta());
  EXPECT_STREQ(row.base, meta->GetBaseMeta()->GetName());

  if (row.abstract)
  {
    // The publisher is registered on the name; a late type of that name shows it.
    DUNBaseUnknown_var named = DUNBaseUnknown_var::Adopt(new DUNObject(row.name));
    EXPECT_EQ(row.publisher, static_cast<bool>(Query(named, IID_VORIWflCMMEventPublisher)));
    return;
  }

  DUNBaseUnknown_var object;
  if (row.make)
  {
    object = row.make();
  }
  else
  {
    void* raw = nullptr;
    ASSERT_EQ(S_OK, DUNInstantiateComponent(row.name, IID_DUNBaseUnknown, &raw)) << "no creation by name";
    object = DUNBaseUnknown_var::Adopt(static_cast<DUNBaseUnknown*>(raw));
  }
  ASSERT_TRUE(object);

  for (const DUNIID* iid : row.tie)
  {
    DUNBaseUnknown_var adapter = Query(object, *iid);
    ASSERT_TRUE(adapter) << iid->name;
    ASSERT_NE(nullptr, adapter->GetMetaObject()) << iid->name;
    EXPECT_EQ(TieName(*iid, row.name), adapter->GetMetaObject()->GetName());
    EXPECT_EQ(adapter->GetMetaObject(), fct_FindMetaObject(TieName(*iid, row.name).c_str()));
    ExpectAnswersWithBases(object, *iid);
  }
  if (row.boa)
  {
    DUNBaseUnknown_var itself = Query(object, *row.boa);
    ASSERT_TRUE(itself) << row.boa->name;
    EXPECT_EQ(meta, itself->GetMetaObject()) << row.boa->name << ": the object itself";
    ExpectAnswersWithBases(object, *row.boa);
  }
  for (const DUNIID* iid : row.also) ExpectAnswersWithBases(object, *iid);

  DUNBaseUnknown_var publisher = Query(object, IID_VORIWflCMMEventPublisher);
  ASSERT_EQ(row.publisher, static_cast<bool>(publisher)) << "VORIWflCMMEventPublisher";
  if (!publisher) return;
  EXPECT_EQ(object->GetImpl(0), publisher->GetImpl(0)) << "the publisher shares the object's identity";
  DUNBaseUnknown_var published;
  EXPECT_EQ(S_OK, static_cast<VORIWflCMMEventPublisher*>(publisher.get())->GetPublishingObject(published));
  EXPECT_EQ(object->GetImpl(0), published.get());
}

INSTANTIATE_TEST_SUITE_P(Registry, RegistryTable, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<RegistryRow>& info) {
                           return std::string(info.param.name);
                         });

TEST(RegistryCoverage, EveryRegisteredClassOfTheLibraryHasARow)
{
  for (const char* name : kRegistryClassNames)
  {
    if (!fct_FindMetaObject(name)) continue;  // not built yet
    const bool listed = std::any_of(std::begin(kRows), std::end(kRows),
                                    [name](const RegistryRow& row) { return std::string(row.name) == name; });
    EXPECT_TRUE(listed) << name << " is registered but has no row";
  }
}
