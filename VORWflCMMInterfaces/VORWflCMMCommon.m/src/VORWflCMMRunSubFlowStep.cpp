/*
 * Reads and writes a workflow step through helpers for its identity and its configuration. Both
 * directions handle the identity first and stop at its failure, so no configuration is processed
 * after it.
 */
#include "VORWflCMMRunSubFlowStep.h"

#include "VORWflCMMEditSequence.h"
#include "VORWflCMMFlowIndex.h"
#include "VORWflCMMRegistration.h"
#include "VORWflCMMXMLDefs.h"

VORWflCMMRegisterClass(VORWflCMMRunSubFlowStep, 1, VORIWflCMMFlowItem::MetaObject(), TIE(VORIWflCMMEditFlowItem),
                       TIE(VORIWflCMMEditObject), TIE(VORIWflCMMEditStep), TIE(VORIWflCMMParser), CREATE, PUBLISHER)

namespace
{
// The constant exists only so that the lambda runs during static initialization, which declares
// the class to the flow index without an explicit call from elsewhere.
[[maybe_unused]] const bool g_reports = [] {
  VORWflCMMFlowIndex::DeclareReportingClass(VORWflCMMRunSubFlowStep::MetaObject(), true);
  return true;
}();
}  // namespace

VORWflCMMRunSubFlowStep::VORWflCMMRunSubFlowStep() : VORWflCMMStepBase(3) {}

HRESULT VORWflCMMRunSubFlowStep::Write(DUNIDOMDocument* document, DUNIDOMElement_var& element)
{
  return VORWflCMMOperation(nullptr, [&]() -> HRESULT {
    if (!document || !element) return E_INVALIDARG;
    const HRESULT hr = WriteIdentity(element, VORWflCMMXMLDefs::ATTRVAL_RUNSUBFLOWSTEPTYPE);
    if (FAILED(hr)) return hr;
    return WriteStepConfig(document, element);
  });
}

HRESULT VORWflCMMRunSubFlowStep::Read(VORIWflCMMFactory* factory, DUNIDOMElement* element)
{
  return VORWflCMMOperation(nullptr, [&]() -> HRESULT {
    if (!factory || !element) return E_INVALIDARG;
    const HRESULT hr = ReadIdentity(element);
    if (FAILED(hr)) return hr;
    return ReadConfigs(factory, element, false);
  });
}
