/*
 * Builds a new DOM document from a loaded model and sends it to a file or to standard output.
 * Build makes the root and an empty workflow element, which the workflow then fills through its
 * parser interface; Use picks the destination. The document is complete before any output starts,
 * so a model that cannot be written leaves the destination as it was.
 */
#include "VORWflCMMSaveCommand.h"

#include "VORWflCMMCliMessage.h"
#include "VORWflCMMCliOutput.h"

#include "VORIWflCMMParser.h"
#include "VORWflCMMXMLDefs.h"
#include "VORWflCMMXMLUtils.h"

namespace
{
// The new document, or the first failing result.
HRESULT Build(const VORIWflCMMWorkflow_var& workflow, DUNIDOMDocument_var& document)
{
  HRESULT hr = VORWflCMMXMLUtils::CreateDOMDocument(document);
  if (FAILED(hr)) return hr;
  DUNIDOMElement_var root;
  hr = document->CreateElement(VORWflCMMXMLDefs::ELEMNAME_PROCESS, root);
  // A success without an element also counts as a failure, since root is used right below.
  if (FAILED(hr) || !root) return FAILED(hr) ? hr : E_FAIL;
  const struct
  {
    const DUNUnicodeString& name;
    const DUNUnicodeString& value;
  } namespaces[] = {
      {VORWflCMMXMLDefs::ATTRNAME_CMMNAMESPACE, VORWflCMMXMLDefs::ATTRVAL_CMMNAMESPACE},
      {VORWflCMMXMLDefs::ATTRNAME_EXTENSIONNAMESPACE, VORWflCMMXMLDefs::ATTRVAL_EXTENSIONNAMESPACE},
      {VORWflCMMXMLDefs::ATTRNAME_XSINAMESPACE, VORWflCMMXMLDefs::ATTRVAL_XSINAMESPACE},
  };
  for (const auto& ns : namespaces)
    if (FAILED(hr = root->SetAttribute(ns.name, ns.value))) return hr;
  if (FAILED(hr = document->AppendChild(root))) return hr;
  DUNIDOMElement_var element;
  hr = document->CreateElement(VORWflCMMXMLDefs::ELEMNAME_WORKFLOW, element);
  if (FAILED(hr) || !element) return FAILED(hr) ? hr : E_FAIL;
  if (FAILED(hr = root->AppendChild(element))) return hr;
  const VORIWflCMMParser_var parser = workflow;
  if (!parser) return E_NOINTERFACE;
  // The element is already attached to the root here, so what Write adds to it is part of the
  // document.
  return parser->Write(document, element);
}
}  // namespace

VORWflCMMSaveCommand::VORWflCMMSaveCommand(CLI::App& program)
  : VORWflCMMModelCommand(program, "save", "Read a model and write it back as the library writes models")
{
  // The option is kept besides its text so that Use can tell a missing -o, which means standard
  // output, from an empty OUT, which is an error.
  _outputOption = _command->add_option("-o,--output", _output,
                                       "Write the document to OUT instead of standard output (OUT may be FILE; it "
                                       "is replaced only once the new text is completely written)");
  _outputOption->type_name("OUT");
}

int VORWflCMMSaveCommand::Use(const VORWflCMMModelFile& model, std::FILE* out, std::ostream& err) const
{
  const bool toFile = _outputOption->count() > 0;
  const DUNUnicodeString output(_output);
  if (toFile && output.IsEmpty())
  {
    VORWflCMMCliMessage::ReportFile(err, "cannot write", _output, "empty file path");
    return 1;
  }
  DUNIDOMDocument_var document;
  HRESULT hr = Build(model.workflow, document);
  if (FAILED(hr))
  {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
    VORWflCMMCliMessage::ReportFile(err, "cannot save", model.shownPath, std::string("the model cannot be written (") +
                                                                             code + ")");
    return 1;
  }
  if (toFile)
  {
    hr = VORWflCMMXMLUtils::CreateXMLFile(document, output);
    if (FAILED(hr))
    {
      VORWflCMMCliMessage::ReportFile(err, "cannot write", _output, VORWflCMMWriteFailure(output, hr));
      return 1;
    }
    return 0;
  }
  VORWflCMMStandardOutput standardOutput(out);
  hr = VORWflCMMXMLUtils::WriteXMLText(document, standardOutput);
  // Finish is called when the text was written or the stream itself failed. If WriteXMLText failed
  // while the stream did not, it is skipped and the message below reports the result.
  if (standardOutput.failed || SUCCEEDED(hr))
    if (!standardOutput.Finish(err)) return 1;
  if (FAILED(hr))
  {
    VORWflCMMCliMessage::ReportFile(err, "cannot save", model.shownPath,
                                    VORWflCMMWriteFailure(DUNUnicodeString(), hr));
    return 1;
  }
  return 0;
}
