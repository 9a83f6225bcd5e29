#ifndef VORBenchModelLoad_H
#define VORBenchModelLoad_H

// Loading and saving a model document as a host does, for benchmarks, tests
// and fuzz targets (header only: the generator itself stays free of the
// library).
//
// Load: parse; the workflow element is the root if tagged "Workflow", else
// the root's first "Workflow" child; its "domain" (any case) picks the class,
// created with the host factory, which then reads the element. Save: a new
// document, root "wfcmm:Process" with the three namespaces, "Workflow"
// filled by the workflow's Write.

#include <string>

#include "DUNInterface.h"
#include "DUNXMLInterfaces.h"
#include "VORIWflCMMFactory.h"
#include "VORIWflCMMParser.h"
#include "VORIWflCMMWorkflow.h"
#include "VORWflCMMCommonUtils.h"
#include "VORWflCMMHostFactory.h"
#include "VORWflCMMXMLDefs.h"
#include "VORWflCMMXMLUtils.h"

inline VORIWflCMMFactory_var VORBenchHostFactory()
{
  return VORWflCMMCommonUtils::GetFactoryCreate(VORWflCMMHostFactory::TypeName());
}

// The workflow element of a parsed document, or null.
inline DUNIDOMElement_var VORBenchWorkflowElement(DUNIDOMDocument* document)
{
  DUNIDOMElement_var root;
  if (!document || document->GetDocumentElement(root) < 0 || !root) return DUNIDOMElement_var();
  DUNUnicodeString tag;
  root->GetTagName(tag);
  if (tag == VORWflCMMXMLDefs::ELEMNAME_WORKFLOW) return root;
  DUNIDOMElement_var child = VORWflCMMXMLUtils::GetChildWithTagName(root, VORWflCMMXMLDefs::ELEMNAME_WORKFLOW);
  return child;
}

// The workflow of the element's domain, made by the factory: E_FAIL for
// another domain.
inline HRESULT VORBenchCreateWorkflow(VORIWflCMMFactory* factory, DUNIDOMElement* element,
                                      VORIWflCMMWorkflow_var& workflow)
{
  DUNUnicodeString domainText;
  element->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_DOMAIN, domainText);
  domainText.ToLower();
  VORIWflCMMWorkflow::Domain domain = VORIWflCMMWorkflow::DomainUndefined;
  if (domainText == DUNUnicodeString("physical")) domain = VORIWflCMMWorkflow::DomainPhysical;
  if (domainText == DUNUnicodeString("logical")) domain = VORIWflCMMWorkflow::DomainLogical;
  if (domain == VORIWflCMMWorkflow::DomainUndefined) return E_FAIL;
  DUNBaseUnknown_var made;
  const HRESULT hr = factory->CreateWorkflow(domain, made);
  if (FAILED(hr)) return hr;
  workflow = made;
  return workflow ? S_OK : E_NOINTERFACE;
}

// Parses `text` and reads its workflow. The parse's code, E_FAIL without a
// workflow element or for an unknown domain, else the Read's code (also when
// it failed, with `workflow` set).
inline HRESULT VORBenchLoadModel(const std::string& text, VORIWflCMMWorkflow_var& workflow)
{
  workflow = nullptr;
  VORIWflCMMFactory_var factory = VORBenchHostFactory();
  if (!factory) return E_FAIL;
  DUNIDOMDocument_var document;
  HRESULT hr = VORWflCMMXMLUtils::CreateDOMDocumentFromStringBuffer(DUNUnicodeString(text.data(), text.size()), document);
  if (FAILED(hr)) return hr;
  DUNIDOMElement_var element = VORBenchWorkflowElement(document);
  if (!element) return E_FAIL;
  hr = VORBenchCreateWorkflow(factory, element, workflow);
  if (FAILED(hr)) return hr;
  VORIWflCMMParser_var parser = workflow;
  if (!parser) return E_NOINTERFACE;
  return parser->Read(factory, element);
}

// The document a save writes; `result` gets the Write's code.
inline DUNIDOMDocument_var VORBenchSaveDocument(VORIWflCMMWorkflow* workflow, HRESULT& result)
{
  DUNIDOMDocument_var document;
  result = VORWflCMMXMLUtils::CreateDOMDocument(document);
  if (FAILED(result) || !document) return DUNIDOMDocument_var();
  DUNIDOMElement_var root, element;
  document->CreateElement(DUNUnicodeString("wfcmm:Process"), root);
  if (!root) return result = E_FAIL, DUNIDOMDocument_var();
  root->SetAttribute(DUNUnicodeString("xmlns:wfcmm"), VORWflCMMXMLDefs::ATTRVAL_CMMNAMESPACE);
  root->SetAttribute(DUNUnicodeString("xmlns:wfext"), VORWflCMMXMLDefs::ATTRVAL_EXTENSIONNAMESPACE);
  root->SetAttribute(DUNUnicodeString("xmlns:xsi"), VORWflCMMXMLDefs::ATTRVAL_XSINAMESPACE);
  document->AppendChild(root);
  document->CreateElement(VORWflCMMXMLDefs::ELEMNAME_WORKFLOW, element);
  if (!element) return result = E_FAIL, DUNIDOMDocument_var();
  root->AppendChild(element);
  VORIWflCMMParser_var parser = workflow;
  result = parser ? parser->Write(document, element) : E_NOINTERFACE;
  return document;
}

// The saved text; empty when the Write failed (`result` says why).
inline std::string VORBenchSaveModel(VORIWflCMMWorkflow* workflow, HRESULT& result)
{
  DUNIDOMDocument_var document = VORBenchSaveDocument(workflow, result);
  if (FAILED(result)) return std::string();
  DUNUnicodeString text;
  result = VORWflCMMXMLUtils::CreateXMLText(document, text);
  return FAILED(result) ? std::string() : text.str();
}

#endif
