#ifndef VORWflCMMModelFile_H
#define VORWflCMMModelFile_H

// Loading a model document as a host does, shared by the model commands of
// wflcmm (and by anything else that must read a file exactly as they do):
// parse (asking the XML layer for its repairs too); the workflow element is
// the root when it is tagged "Workflow", else the root's first "Workflow"
// child; its "domain" ("Physical" or "Logical", in any case) picks the class
// the host factory creates; the workflow reads the element under a
// VORWflCMMReadReport, whose entries are kept.
//
// A missing workflow element, an unknown domain, a workflow that cannot be
// created and a failed Read are error entries like those of the readers;
// a document that does not parse is a one-line message instead.

#include <string>
#include <string_view>
#include <vector>

#include "DUNXMLInterfaces.h"
#include "DUNXMLService.h"
#include "VORIWflCMMFlowItem.h"
#include "VORIWflCMMWorkflow.h"
#include "VORWflCMMReadReport.h"

struct VORWflCMMModelFile
{
  std::string shownPath;  // the file as messages name it ("<stdin>" for "-")
  unsigned long long bytes = 0;
  DUNXMLParseReport parse;
  DUNIDOMDocument_var document;
  DUNIDOMElement_var workflowElement;  // null when the document has none
  VORIWflCMMWorkflow_var workflow;     // null when none could be read into
  std::vector<VORWflCMMReadReport::Entry> entries;
  std::string failure;  // the message line when the document was not parsed

  bool Parsed() const { return static_cast<bool>(document); }
  bool HasErrors() const;
  // Parsed, a workflow read, and no error entry.
  bool Loaded() const { return Parsed() && workflow && !HasErrors(); }
};

// Loads the file at `path` ("-": standard input, as UTF-8) into `model`.
// Returns model.Loaded().
bool VORWflCMMLoadModelFile(const std::string& path, VORWflCMMModelFile& model);

// The same for a document held in memory (UTF-8); `shownPath` names it.
bool VORWflCMMLoadModelText(std::string_view text, const std::string& shownPath, VORWflCMMModelFile& model);

// An entry as one line without line end: "PATH: error 0x80004005 REASON"
// (negative codes) or "PATH: warning 0x00000001 REASON".
std::string VORWflCMMEntryLine(const VORWflCMMReadReport::Entry& entry);

// ---- what the commands ask of the model ------------------------------------

// "workflow", "process", "function", "subflow", "gateway", "activity" or
// "item".
const char* VORWflCMMKindOf(DUNBaseUnknown* object);
std::string VORWflCMMIdOf(DUNBaseUnknown* object);
std::string VORWflCMMNameOf(DUNBaseUnknown* object);
// The children of a container in order; empty for anything else.
DUNListValVORIWflCMMFlowItem VORWflCMMChildrenOf(DUNBaseUnknown* object);
// Whether the object holds an inner flow (a physical workflow, a process step).
bool VORWflCMMIsContainer(DUNBaseUnknown* object);


// The registered flow items that TraverseWorkFlow does not visit, in
// registration order; `walked` gets the walk's result.
DUNListValVORIWflCMMFlowItem VORWflCMMNotReached(const VORIWflCMMWorkflow_var& workflow, HRESULT& walked);

#endif
