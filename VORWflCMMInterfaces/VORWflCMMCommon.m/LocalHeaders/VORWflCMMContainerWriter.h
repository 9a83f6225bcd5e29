#ifndef VORWflCMMContainerWriter_H
#define VORWflCMMContainerWriter_H

// What the containers of flow items (process steps, physical workflows)
// write alike: their children and their sequence flows.

#include "DUNResult.h"
#include "DUNXMLInterfaces.h"
#include "VORIWflCMMFlowItem.h"
#include "VORIWflCMMSequenceFlow.h"

// Appends "Children" holding one "FlowItem" per child, each filled by the
// child's parser; nothing without children. A child without parser gives
// 0x80004002; the first failure ends the writing.
HRESULT VORWflCMMWriteChildren(DUNIDOMDocument* document, DUNIDOMElement* element,
                               const DUNListValVORIWflCMMFlowItem& children);

// What a sequence flow without parser does to the writing.
enum class VORWflCMMFlowWithoutParser
{
  Skip,
  Fail
};

// Appends "SequenceFlows" into which every flow writes its own element;
// nothing without flows. All flows are written; the first failure is the
// result.
HRESULT VORWflCMMWriteSequenceFlows(DUNIDOMDocument* document, DUNIDOMElement* element,
                                    const DUNListValVORIWflCMMSequenceFlow& flows, VORWflCMMFlowWithoutParser rule);

#endif
