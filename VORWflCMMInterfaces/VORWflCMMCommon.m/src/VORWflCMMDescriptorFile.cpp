#include "VORWflCMMDescriptorFile.h"

#include "DUNFile.h"
#include "DUNXMLInterfaces.h"
#include "VORIWflCMMFactory.h"
#include "VORIWflCMMParser.h"
#include "VORWflCMMCommonUtils.h"
#include "VORWflCMMXMLUtils.h"

HRESULT VORWflCMMReadDescriptorFile(const DUNUnicodeString& path, VORIWflCMMExtensionDescriptor_var& descriptor)
{
  descriptor = nullptr;
  VORIWflCMMFactory_var factory = VORWflCMMCommonUtils::GetFactory();
  if (!factory || path.IsEmpty()) return E_FAIL;
  DUNFileInfo info;
  if (FAILED(DUNGetFileInfo(path, info)) || info.isFolder || info.size > VORWflCMMMaxDescriptorBytes) return E_FAIL;
  DUNIDOMDocument_var document;
  if (FAILED(VORWflCMMXMLUtils::CreateDOMDocument(path, document)) || !document) return E_FAIL;
  DUNIDOMElement_var root;
  if (FAILED(document->GetDocumentElement(root)) || !root) return E_FAIL;
  DUNBaseUnknown_var created;
  HRESULT hr = factory->CreateExtensionDescriptor(created);
  if (FAILED(hr)) return hr;
  VORIWflCMMExtensionDescriptor_var made = created;
  if (!made) return E_FAIL;
  VORIWflCMMParser_var parser = created;
  if (!parser) return E_NOINTERFACE;
  descriptor = made;
  return parser->Read(factory, root);
}
