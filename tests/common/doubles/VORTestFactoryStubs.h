/*
 * Builds, for a given interface, a class in which every operation already has a stub, by stacking
 * one template layer per interface in its inheritance chain. Each macro line adds a layer and an
 * entry in a type map, and the VORTestChainStubs alias looks the finished stack up by interface.
 * The interface itself sits at the very bottom of the stack, so the layers above override its
 * virtual functions along a single line of inheritance. Two ready-made classes at the end cover
 * tests that need an object with hardly any abilities.
 */
#ifndef VORTestFactoryStubs_H
#define VORTestFactoryStubs_H

// Stand-in bases for whole interface chains: VORTestChainStubs<I> derives
// from I and answers E_NOTIMPL from every operation of I and of its base
// interfaces (an Edit interface with the operations of its read interface),
// so that a double overrides only what a test uses.
//
//   class MyStep : public VORTestChainStubs<VORIWflCMMEditStep> { ... };
//
// VORTestOnly<I> is a complete object that answers I and its bases and
// nothing else, with the class record "VORTestOnly" + I; VORTestPlainObject
// answers DUNBaseUnknown only.

#include <string>

#include "DUNInterface.h"
#include "DUNMetaClass.h"
#include "VORIWflCMMAggregateVariable.h"
#include "VORIWflCMMAppData.h"
#include "VORIWflCMMArrayVariable.h"
#include "VORIWflCMMContentReference.h"
#include "VORIWflCMMDataFlow.h"
#include "VORIWflCMMEditGateway.h"
#include "VORIWflCMMEditObject.h"
#include "VORIWflCMMEditStep.h"
#include "VORIWflCMMEditWorkflow.h"
#include "VORIWflCMMExpression.h"
#include "VORIWflCMMExtensionAttribute.h"
#include "VORIWflCMMExtensionConfig.h"
#include "VORIWflCMMExtensionDefinition.h"
#include "VORIWflCMMExtensionDescriptor.h"
#include "VORIWflCMMExtensionImplementation.h"
#include "VORIWflCMMExtensionInterface.h"
#include "VORIWflCMMExtensionLibrary.h"
#include "VORIWflCMMExtensionLibraryObject.h"
#include "VORIWflCMMExtensionServices.h"
#include "VORIWflCMMExtensionStream.h"
#include "VORIWflCMMExtensionStreamReference.h"
#include "VORIWflCMMIString.h"
#include "VORIWflCMMLimit.h"
#include "VORIWflCMMParameter.h"
#include "VORIWflCMMParser.h"
#include "VORIWflCMMProperty.h"
#include "VORIWflCMMPropertySet.h"
#include "VORIWflCMMReferenceModel.h"
#include "VORIWflCMMScalarVariable.h"
#include "VORIWflCMMSequenceFlow.h"
#include "VORIWflCMMValue.h"
#include "VORIWflCMMViewData.h"
#include "VORTestStubs.h"

// Declared but not defined: only the specialisations made by VOR_TEST_CHAIN_STUBS exist, so naming
// an interface that has no line below stops the compilation instead of giving a class without
// stubs.
template <class I>
struct VORTestChainStubsFor;

// The end of every chain. It derives from Top, the most derived interface, and not from
// DUNBaseUnknown, so that the base layers override functions of the same object instead of
// bringing in a second copy of the base interface.
template <class Top>
class VORTestChainStubs_DUNBaseUnknown : public Top
{
};

// Name and Base are pasted into class names, so both must be plain identifiers. For
// VORIWflCMMEditStep with base VORIWflCMMStep, Type is the EditStep layer, over the Step layer,
// over the DUNBaseUnknown layer, over VORIWflCMMEditStep itself; Top stays VORIWflCMMEditStep all
// the way down.
#define VOR_TEST_CHAIN_STUBS(Name, Base)                                                                      \
  VOR_TEST_STUBS(template <class Top> class VORTestChainStubs_##Name : public VORTestChainStubs_##Base<Top>, Name, \
                 VOR_TEST_STUB_OVERRIDE)                                                                      \
  template <>                                                                                                 \
  struct VORTestChainStubsFor<Name>                                                                           \
  {                                                                                                           \
    using Type = VORTestChainStubs_##Name<Name>;                                                              \
  };

// A base must have its line before the interfaces that name it, since the new layer derives from
// the base's template: VORIWflCMMStep comes before VORIWflCMMEditStep, and VORIWflCMMAppData
// before VORIWflCMMViewData. The second argument has to be the interface's real parent; with
// DUNBaseUnknown in its place, the layer for the parent's operations would drop out of the chain.
VOR_TEST_CHAIN_STUBS(VORIWflCMMAggregateVariable, DUNBaseUnknown)
VOR_TEST_CHAIN_STUBS(VORIWflCMMAppData, DUNBaseUnknown)
VOR_TEST_CHAIN_STUBS(VORIWflCMMArrayVariable, DUNBaseUnknown)
VOR_TEST_CHAIN_STUBS(VORIWflCMMContentReference, DUNBaseUnknown)
VOR_TEST_CHAIN_STUBS(VORIWflCMMDataFlow, DUNBaseUnknown)
VOR_TEST_CHAIN_STUBS(VORIWflCMMExpression, DUNBaseUnknown)
VOR_TEST_CHAIN_STUBS(VORIWflCMMExtensionAttribute, DUNBaseUnknown)
VOR_TEST_CHAIN_STUBS(VORIWflCMMExtensionConfig, DUNBaseUnknown)
VOR_TEST_CHAIN_STUBS(VORIWflCMMExtensionDefinition, DUNBaseUnknown)
VOR_TEST_CHAIN_STUBS(VORIWflCMMExtensionDescriptor, DUNBaseUnknown)
VOR_TEST_CHAIN_STUBS(VORIWflCMMExtensionImplementation, DUNBaseUnknown)
VOR_TEST_CHAIN_STUBS(VORIWflCMMExtensionInterface, DUNBaseUnknown)
VOR_TEST_CHAIN_STUBS(VORIWflCMMExtensionLibrary, DUNBaseUnknown)
VOR_TEST_CHAIN_STUBS(VORIWflCMMExtensionLibraryObject, DUNBaseUnknown)
VOR_TEST_CHAIN_STUBS(VORIWflCMMExtensionServices, DUNBaseUnknown)
VOR_TEST_CHAIN_STUBS(VORIWflCMMExtensionStream, DUNBaseUnknown)
VOR_TEST_CHAIN_STUBS(VORIWflCMMExtensionStreamReference, DUNBaseUnknown)
VOR_TEST_CHAIN_STUBS(VORIWflCMMGateway, DUNBaseUnknown)
VOR_TEST_CHAIN_STUBS(VORIWflCMMEditGateway, VORIWflCMMGateway)
VOR_TEST_CHAIN_STUBS(VORIWflCMMIString, DUNBaseUnknown)
VOR_TEST_CHAIN_STUBS(VORIWflCMMLimit, DUNBaseUnknown)
VOR_TEST_CHAIN_STUBS(VORIWflCMMObject, DUNBaseUnknown)
VOR_TEST_CHAIN_STUBS(VORIWflCMMEditObject, VORIWflCMMObject)
VOR_TEST_CHAIN_STUBS(VORIWflCMMParameter, DUNBaseUnknown)
VOR_TEST_CHAIN_STUBS(VORIWflCMMParser, DUNBaseUnknown)
VOR_TEST_CHAIN_STUBS(VORIWflCMMProperty, DUNBaseUnknown)
VOR_TEST_CHAIN_STUBS(VORIWflCMMPropertySet, DUNBaseUnknown)
VOR_TEST_CHAIN_STUBS(VORIWflCMMReferenceModel, DUNBaseUnknown)
VOR_TEST_CHAIN_STUBS(VORIWflCMMScalarVariable, DUNBaseUnknown)
VOR_TEST_CHAIN_STUBS(VORIWflCMMSequenceFlow, DUNBaseUnknown)
VOR_TEST_CHAIN_STUBS(VORIWflCMMStep, DUNBaseUnknown)
VOR_TEST_CHAIN_STUBS(VORIWflCMMEditStep, VORIWflCMMStep)
VOR_TEST_CHAIN_STUBS(VORIWflCMMValue, DUNBaseUnknown)
VOR_TEST_CHAIN_STUBS(VORIWflCMMViewData, VORIWflCMMAppData)
VOR_TEST_CHAIN_STUBS(VORIWflCMMWorkflow, DUNBaseUnknown)
VOR_TEST_CHAIN_STUBS(VORIWflCMMEditWorkflow, VORIWflCMMWorkflow)

template <class I>
using VORTestChainStubs = typename VORTestChainStubsFor<I>::Type;

template <class I>
class VORTestOnly final : public VORTestChainStubs<I>
{
public:
  // The static local is separate for each I, so every instantiation retrieves its own record,
  // once, on first use.
  static DUNMetaClass* MetaObject()
  {
    static DUNMetaClass* const meta = fct_RetrieveMetaObject(Name().c_str(), 1, I::MetaObject(), "DUNNull",
                                                             "VORTests", sizeof(VORTestOnly));
    return meta;
  }
  // The interface name keeps the records of different instantiations apart: a ClassName of
  // "VORIWflCMMStep" gives "VORTestOnlyVORIWflCMMStep".
  static std::string Name() { return std::string("VORTestOnly") + I::ClassName(); }
  // Reports the record of this class through the virtual call, so code holding only a base pointer
  // gets the same record as MetaObject() returns.
  DUNMetaClass* GetMetaObject() const override { return MetaObject(); }
};

class VORTestPlainObject final : public DUNBaseUnknown
{
  // Other doubles pass their interface's MetaObject() here; this one has no interface to name.
  VOR_TEST_CLASS(VORTestPlainObject, nullptr)
};

#endif
