/*
 * Turns a path or a text in memory into a VORWflCMMModelFile and answers questions about the
 * objects in it. Both loaders reset the model, parse into model.document and then go through
 * ReadModel, which finds the workflow element, reads the workflow and collects the entries. A
 * failure before that stage leaves a line in model.failure and a null document; later ones show as
 * error entries. The query functions at the end ask an object for an interface and fall back to a
 * neutral answer when it has none.
 */
#include "VORWflCMMModelFile.h"

#include "VORWflCMMCliMessage.h"
#include "VORWflCMMCliOutput.h"
#include "VORWflCMMHostFactory.h"

#include "VORIWflCMMActivity.h"
#include "VORIWflCMMFactory.h"
#include "VORIWflCMMFlowItemContainer.h"
#include "VORIWflCMMGateway.h"
#include "VORIWflCMMObject.h"
#include "VORIWflCMMParser.h"
#include "VORIWflCMMStep.h"
#include "VORWflCMMCommonUtils.h"
#include "VORWflCMMXMLDefs.h"
#include "VORWflCMMTraverseBase.h"
#include "VORWflCMMXMLUtils.h"

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <unordered_set>

namespace
{
// Folds only A to Z, so the result does not depend on the locale. Both texts must end together:
// "Physica" stops the loop at i = 7 with 'l' left in b, which is no match.
bool EqualIgnoringCase(const std::string& a, const char* b)
{
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
  {
    const char x = (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    const char y = (b[i] >= 'A' && b[i] <= 'Z') ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
    if (x != y) return false;
  }
  return i == a.size() && !b[i];
}

// The workflow element, or null after an error entry at the root.
DUNIDOMElement_var FindWorkflowElement(const DUNIDOMDocument_var& document)
{
  DUNIDOMElement_var root;
  document->GetDocumentElement(root);
  if (!root) return root;
  DUNUnicodeString tag;
  root->GetTagName(tag);
  if (tag.str() == VORWflCMMXMLDefs::ELEMNAME_WORKFLOW.str()) return root;
  DUNIDOMElement_var element = VORWflCMMXMLUtils::FindChildWithTagName(root, VORWflCMMXMLDefs::ELEMNAME_WORKFLOW);
  if (!element) VORWflCMMReadReport::Add(root, E_FAIL, "no Workflow element (neither the root nor its child)");
  return element;
}

// Creates the workflow the element's domain names and lets it read the
// element; error entries for what goes wrong.
VORIWflCMMWorkflow_var ReadWorkflow(const DUNIDOMElement_var& element)
{
  DUNUnicodeString domainText;
  element->GetAttribute(VORWflCMMXMLDefs::ATTRNAME_DOMAIN, domainText);
  VORIWflCMMWorkflow::Domain domain = VORIWflCMMWorkflow::DomainUndefined;
  if (EqualIgnoringCase(domainText.str(), "Physical"))
    domain = VORIWflCMMWorkflow::DomainPhysical;
  else if (EqualIgnoringCase(domainText.str(), "Logical"))
    domain = VORIWflCMMWorkflow::DomainLogical;
  else
  {
    VORWflCMMReadReport::Add(element, E_FAIL, "domain is neither Physical nor Logical");
    return VORIWflCMMWorkflow_var();
  }

  const VORIWflCMMFactory_var factory = VORWflCMMCommonUtils::GetFactoryCreate(VORWflCMMHostFactory::TypeName());
  DUNBaseUnknown_var object;
  // Without a factory the result is E_FAIL, so the check below covers that case as well.
  const HRESULT created = factory ? factory->CreateWorkflow(domain, object) : E_FAIL;
  // Two interfaces of the one created object: the first is what the model keeps, the second does
  // the reading. Both are required.
  VORIWflCMMWorkflow_var workflow = object;
  VORIWflCMMParser_var parser = object;
  if (FAILED(created) || !workflow || !parser)
  {
    // A successful result with an interface missing is replaced by E_FAIL, because HasErrors
    // counts failing codes only.
    VORWflCMMReadReport::Add(element, FAILED(created) ? created : E_FAIL, "the workflow could not be created");
    return VORIWflCMMWorkflow_var();
  }
  // Taken before Read, so that entries made during Read can be told from earlier ones.
  const size_t mark = VORWflCMMReadReport::Mark();
  const HRESULT hr = parser->Read(factory, element);
  if (FAILED(hr)) VORWflCMMReadReport::AddIfNoneSince(mark, element, hr);
  // Returned whatever Read answered, so a non-null model.workflow does not prove that reading
  // succeeded; Loaded also asks HasErrors.
  return workflow;
}

// After the parse: the workflow element, the workflow and the entries.
bool ReadModel(VORWflCMMModelFile& model)
{
  // Collects what the static Add calls in the two helpers report, so it must exist before the
  // first of them runs, and its entries are taken before it goes out of scope.
  VORWflCMMReadReport report;
  model.workflowElement = FindWorkflowElement(model.document);
  if (model.workflowElement) model.workflow = ReadWorkflow(model.workflowElement);
  model.entries = report.GetEntries();
  return model.Loaded();
}

// Builds the message from model.parse, which must be filled in by then. Always answers false, so
// that a loader can return the call directly.
bool ParseFailed(VORWflCMMModelFile& model)
{
  std::ostringstream line;
  VORWflCMMCliMessage::ReportParseFailure(line, model.shownPath, model.parse);
  model.failure = line.str();
  // The caller ends the line itself; a second line end would print a blank line.
  if (!model.failure.empty() && model.failure.back() == '\n') model.failure.pop_back();
  // Parsed tests this pointer alone, so a document left over from a failed parse must go.
  model.document = nullptr;
  return false;
}
}  // namespace

bool VORWflCMMModelFile::HasErrors() const
{
  for (const VORWflCMMReadReport::Entry& entry : entries)
    if (FAILED(entry.code)) return true;
  return false;
}

// The reset comes first: nothing of an earlier load stays, and wantRepairs, set before it, would
// be lost.
bool VORWflCMMLoadModelText(std::string_view text, const std::string& shownPath, VORWflCMMModelFile& model)
{
  model = VORWflCMMModelFile();
  model.shownPath = shownPath;
  model.bytes = text.size();
  model.parse.wantRepairs = true;
  if (text.empty())
  {
    // The parser is not run on empty text, so the report ParseFailed reads is filled in by hand.
    model.parse.failed = true;
    model.parse.error.reason = "empty input";
    return ParseFailed(model);
  }
  DUNIXMLErrorHandler_var handler;
  DUNXMLCreateErrorHandler(model.parse, handler);
  const HRESULT hr =
      VORWflCMMXMLUtils::CreateDOMDocumentFromStringBuffer(DUNUnicodeString(text), model.document, handler);
  if (FAILED(hr) || !model.document) return ParseFailed(model);
  return ReadModel(model);
}

bool VORWflCMMLoadModelFile(const std::string& path, VORWflCMMModelFile& model)
{
  if (path == "-")
  {
    std::string text;
    if (!VORWflCMMReadStandardInput(text))
    {
      // No parse took place, so the message is set directly; the null document makes Parsed false
      // and the caller prints it.
      model = VORWflCMMModelFile();
      model.shownPath = "<stdin>";
      model.failure = "wflcmm: cannot read '<stdin>': unreadable or larger than 1 GiB";
      return false;
    }
    return VORWflCMMLoadModelText(text, "<stdin>", model);
  }
  model = VORWflCMMModelFile();
  model.shownPath = path;
  model.parse.wantRepairs = true;
  if (path.empty())
  {
    model.failure = "wflcmm: cannot read '': empty file path";
    return false;
  }
  DUNIXMLErrorHandler_var handler;
  DUNXMLCreateErrorHandler(model.parse, handler);
  const HRESULT hr = VORWflCMMXMLUtils::CreateDOMDocument(DUNUnicodeString(path), model.document, handler);
  if (FAILED(hr) || !model.document) return ParseFailed(model);
  std::error_code ec;
  model.bytes = std::filesystem::file_size(path, ec);
  // On an error file_size answers the largest value of its type; 0 is stored instead, and the load
  // still goes on.
  if (ec) model.bytes = 0;
  return ReadModel(model);
}

std::string VORWflCMMEntryLine(const VORWflCMMReadReport::Entry& entry)
{
  char code[16];
  // The cast prints a negative code as its bit pattern, E_FAIL as 0x80004005. That takes 10
  // characters and the terminator, within the 16.
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(entry.code));
  std::string reason = entry.reason.str();
  return VORWflCMMCliMessage::Escape(entry.path.str()) + ": " + (FAILED(entry.code) ? "error " : "warning ") + code +
         " " + VORWflCMMCliMessage::Escape(reason);
}

// The first interface offered decides, so the order of the tests matters for an object with
// several. A step whose type is not 1, 2 or 3 falls through to "item".
const char* VORWflCMMKindOf(DUNBaseUnknown* object)
{
  if (!object) return "item";
  if (VORIWflCMMWorkflow_var(object)) return "workflow";
  if (VORIWflCMMActivity_var(object)) return "activity";
  if (VORIWflCMMGateway_var(object)) return "gateway";
  if (const VORIWflCMMStep_var step = object)
  {
    unsigned int type = 0;
    step->GetStepType(type);
    if (type == 1) return "function";
    if (type == 2) return "process";
    if (type == 3) return "subflow";
  }
  return "item";
}

// An object without the identity interface gives an empty string; VORWflCMMNameOf does the same.
std::string VORWflCMMIdOf(DUNBaseUnknown* object)
{
  DUNUnicodeString id;
  if (const VORIWflCMMObject_var identity = object) identity->GetId(id);
  return id.str();
}

std::string VORWflCMMNameOf(DUNBaseUnknown* object)
{
  DUNUnicodeString name;
  if (const VORIWflCMMObject_var identity = object) identity->GetName(name);
  return name.str();
}

DUNListValVORIWflCMMFlowItem VORWflCMMChildrenOf(DUNBaseUnknown* object)
{
  DUNListValVORIWflCMMFlowItem children;
  if (const VORIWflCMMFlowItemContainer_var container = object) container->GetChildren(children);
  return children;
}

bool VORWflCMMIsContainer(DUNBaseUnknown* object)
{
  return static_cast<bool>(VORIWflCMMFlowItemContainer_var(object));
}

// Subtracts the visited items from the registered ones: registered A, B, C and visited A, C give
// B. If the walk fails, items it had not recorded are in the result too, which the caller can tell
// from `walked`.
DUNListValVORIWflCMMFlowItem VORWflCMMNotReached(const VORIWflCMMWorkflow_var& workflow, HRESULT& walked)
{
  VORWflCMMTraverseBase walker;
  DUNListValVORIWflCMMFlowItem visited;
  walked = walker.TraverseWorkFlow(workflow, &visited);
  std::unordered_set<const DUNBaseUnknown*> seen;
  for (const VORIWflCMMFlowItem_var& item : visited)
    if (item) seen.insert(item->GetImpl(0));
  DUNListValVORIWflCMMFlowItem items;
  DUNListValVORIWflCMMFlowItem missed;
  workflow->GetFlowItems(items);
  for (const VORIWflCMMFlowItem_var& item : items)
    if (item && !seen.count(item->GetImpl(0))) missed.Append(item);
  return missed;
}
