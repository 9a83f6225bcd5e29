/*
 * Loads an extension descriptor from an XML file, going from file lookup and size limit through
 * the DOM parse to the root element. The factory makes the descriptor, which then reads itself
 * from the root through its parser interface. Refusals of the file all return E_FAIL, so only the
 * report tells them apart.
 */
#include "VORWflCMMDescriptorFile.h"

#include "DUNFile.h"
#include "DUNXMLInterfaces.h"
#include "DUNXMLService.h"
#include "VORIWflCMMFactory.h"
#include "VORIWflCMMParser.h"
#include "VORWflCMMCommonUtils.h"
#include "VORWflCMMReadReport.h"
#include "VORWflCMMXMLUtils.h"

#include <string>

namespace
{
// A file-level failure: located at the file, or at "FILE:LINE:COLUMN" when
// the parse names a position.
HRESULT Refused(const DUNUnicodeString& path, const char* reason, const DUNXMLProblem* problem = nullptr)
{
  if (!VORWflCMMReadReport::Active()) return E_FAIL;
  if (!problem || problem->line <= 0)
  {
    VORWflCMMReadReport::AddLocated(path, E_FAIL, problem && !problem->reason.empty() ? problem->reason.c_str() : reason);
    return E_FAIL;
  }
  const std::string location =
      path.str() + ":" + std::to_string(problem->line) + ":" + std::to_string(problem->column);
  VORWflCMMReadReport::AddLocated(DUNUnicodeString(location.c_str()), E_FAIL,
                                  problem->reason.empty() ? reason : problem->reason.c_str());
  return E_FAIL;
}
}  // namespace

HRESULT VORWflCMMReadDescriptorFile(const DUNUnicodeString& path, VORIWflCMMExtensionDescriptor_var& descriptor)
{
  descriptor = nullptr;
  VORIWflCMMFactory_var factory = VORWflCMMCommonUtils::GetFactory();
  if (!factory || path.IsEmpty()) return E_FAIL;
  DUNFileInfo info;
  if (FAILED(DUNGetFileInfo(path, info)) || !info.exists) return Refused(path, "descriptor file missing");
  if (info.isFolder) return Refused(path, "descriptor file is a folder");
  // Checked before the parse, so an oversized file is never loaded into a document; a file of
  // exactly the limit is accepted.
  if (info.size > VORWflCMMMaxDescriptorBytes) return Refused(path, "descriptor file larger than 16 MiB; not read");
  // Declared before the handler tied to it, so it outlives that handler.
  DUNXMLParseReport parse;
  DUNIXMLErrorHandler_var handler;
  DUNXMLCreateErrorHandler(parse, handler);
  DUNIDOMDocument_var document;
  if (FAILED(VORWflCMMXMLUtils::CreateDOMDocument(path, document, handler)) || !document)
    return Refused(path, "descriptor file cannot be read", parse.failed ? &parse.error : nullptr);
  DUNIDOMElement_var root;
  if (FAILED(document->GetDocumentElement(root)) || !root) return Refused(path, "descriptor file has no root element");
  DUNBaseUnknown_var created;
  HRESULT hr = factory->CreateExtensionDescriptor(created);
  if (FAILED(hr)) return hr;
  VORIWflCMMExtensionDescriptor_var made = created;
  if (!made) return E_FAIL;
  VORIWflCMMParser_var parser = created;
  if (!parser) return E_NOINTERFACE;
  // Handed out before the read: if Read fails, the caller gets the failure together with a partly
  // read descriptor.
  descriptor = made;
  return parser->Read(factory, root);
}
