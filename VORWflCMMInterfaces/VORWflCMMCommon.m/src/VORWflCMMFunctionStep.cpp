/*
 * Reads and writes a function step as XML by calling helpers of its step base in a fixed order:
 * identity, plain attributes, then the configurations. Both directions use the same attribute name
 * list, so what is written is also looked for on reading. The first failure that is checked ends
 * the call.
 */
#include "VORWflCMMFunctionStep.h"

#include "VORWflCMMEditSequence.h"
#include "VORWflCMMFlowIndex.h"
#include "VORWflCMMRegistration.h"
#include "VORWflCMMXMLDefs.h"

VORWflCMMRegisterClass(VORWflCMMFunctionStep, 1, VORIWflCMMFlowItem::MetaObject(), TIE(VORIWflCMMEditFlowItem),
                       TIE(VORIWflCMMEditObject), TIE(VORIWflCMMEditStep), TIE(VORIWflCMMParser), CREATE, PUBLISHER)

namespace
{
// Runs during static initialisation, so the class is declared to the flow index without an
// explicit call; the flag exists only to carry the initialiser.
[[maybe_unused]] const bool g_reports = [] {
  VORWflCMMFlowIndex::DeclareReportingClass(VORWflCMMFunctionStep::MetaObject(), true);
  return true;
}();
}  // namespace

VORWflCMMFunctionStep::VORWflCMMFunctionStep() : VORWflCMMStepBase(1) {}

HRESULT VORWflCMMFunctionStep::Write(DUNIDOMDocument* document, DUNIDOMElement_var& element)
{
  return VORWflCMMOperation(nullptr, [&]() -> HRESULT {
    if (!document || !element) return E_INVALIDARG;
    HRESULT hr = WriteIdentity(element, VORWflCMMXMLDefs::ATTRVAL_FUNCTIONSTEPTYPE);
    if (FAILED(hr)) return hr;
    WriteAttributes(element, OwnAttributeNames());
    hr = WriteStepConfig(document, element);
    if (FAILED(hr)) return hr;
    return WriteExecutionConfig(document, element);
  });
}

HRESULT VORWflCMMFunctionStep::Read(VORIWflCMMFactory* factory, DUNIDOMElement* element)
{
  return VORWflCMMOperation(nullptr, [&]() -> HRESULT {
    if (!factory || !element) return E_INVALIDARG;
    HRESULT hr = ReadIdentity(element);
    if (FAILED(hr)) return hr;
    hr = ReadAttributes(element, OwnAttributeNames());
    if (FAILED(hr)) return hr;
    return ReadConfigs(factory, element, true);
  });
}
