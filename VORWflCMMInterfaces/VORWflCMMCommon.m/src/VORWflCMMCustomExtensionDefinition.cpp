/*
 * Finds the icon of a custom extension by trying a series of sources until one gives an image.
 * GetIcon loads the descriptor, lets VORWflCMMChooseIconStream pick a stream for the locale and
 * size, and falls back to the extension's folder, the message catalog and a default picture. The
 * helpers load an image either through a short-lived private copy or by a name on the image path.
 * What was loaded goes to the caller through VORWflCMMHandOverIcon, along with the choice that was
 * made.
 */
#include "VORWflCMMCustomExtensionDefinition.h"

#include <cctype>
#include <string>

#include "DUNCatalog.h"
#include "DUNEnv.h"
#include "DUNFile.h"
#include "DUNPixelImage.h"
#include "VORIWflCMMExtensionStream.h"
#include "VORWflCMMCommonUtils.h"
#include "VORWflCMMEditSequence.h"
#include "VORWflCMMExtensionIcon.h"
#include "VORWflCMMRegistration.h"

VORWflCMMRegisterClass(VORWflCMMCustomExtensionDefinition, 1, VORWflCMMExtensionDefinitionBase::MetaObject(),
                       BOA(VORIWflCMMExtensionDefinition), CREATE)

HRESULT VORWflCMMCustomExtensionDefinition::IsCustom(boolean& custom)
{
  return VORWflCMMOperation("VORWflCMMCustomExtensionDefinition::IsCustom", [&] {
    custom = 1;
    return S_OK;
  });
}

namespace
{
const DUNUnicodeString kFolderIcon("icon32.png");

// The part of a name after its last ".", the whole name when it has none or
// only starts with one.
std::string ShortName(const std::string& name)
{
  // "a.b.Mail" gives "Mail", ".Mail" stays whole, and a name that ends in a dot gives an empty
  // string.
  const size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(dot + 1);
}

std::string PercentEncoded(const std::string& text)
{
  static const char* const hex = "0123456789ABCDEF";
  std::string out;
  // The bytes must be unsigned: a negative value is not valid for isalnum and would index before
  // the start of the digit table.
  for (unsigned char c : text)
  {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~')
      out += static_cast<char>(c);
    else
    {
      out += '%';
      // The high four bits give the first digit and the low four the second, so a space, 0x20,
      // becomes "%20".
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// Loads a copy of `source` made for this call in the process's private
// folder, then deletes the copy: nothing planted there beforehand is taken.
DUNPixelImage* LoadCopy(const DUNUnicodeString& source)
{
  if (source.IsEmpty() || _DUNFileAccess(source, 0, 0) != 0) return nullptr;
  DUNUnicodeString folder, fileName;
  if (FAILED(DUNSplitPathEx(source, folder, fileName))) return nullptr;
  std::string name = fileName.str();
  // The copy's name is cut at the first bracket and trimmed: "Mail (2).png" becomes "Mail", losing
  // the extension as well. A name that starts with a bracket is kept whole.
  const size_t bracket = name.find('(');
  if (bracket != std::string::npos && bracket > 0)
  {
    name = name.substr(0, bracket);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
    while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.erase(0, 1);
  }
  DUNUnicodeString privateFolder, copy;
  if (FAILED(DUNGetPrivateTempDirectory(privateFolder))) return nullptr;
  if (FAILED(DUNFCopyToNewFile(source, privateFolder, DUNUnicodeString(name.c_str()), copy))) return nullptr;
  DUNPixelImage* loaded = DUNPixelImage::CreateFromFile(copy, 1, 0);
  // Done before the result is looked at, so a copy that could not be loaded is removed too.
  DUNRemoveFile(copy);
  return loaded;
}

DUNPixelImage* LoadFromImagePath(const DUNUnicodeString& name)
{
  const DUNUnicodeString path = DUNGetImagePathName(name);
  return path.IsEmpty() ? nullptr : DUNPixelImage::CreateFromFile(path, 1, 0);
}
}  // namespace

HRESULT VORWflCMMCustomExtensionDefinition::GetIcon(const DUNUnicodeString& locale, const DUNUnicodeString& size,
                                                    DUNPixelImage*& image)
{
  return VORWflCMMOperation("VORWflCMMCustomExtensionDefinition::GetIcon", [&]() -> HRESULT {
    if (FAILED(LoadDescriptor()) || !_descriptor || !_libraryObject) return E_FAIL;
    DUNListValVORIWflCMMExtensionStream streams;
    HRESULT result = _descriptor->GetStreams(streams);
    if (FAILED(result)) return result;
    const VORWflCMMIconChoice choice = VORWflCMMChooseIconStream(streams, locale, size, true);

    // The folder's own "icon32.png", next to its descriptor.
    DUNUnicodeString descriptorPath;
    _libraryObject->GetStreamPath(DUNUnicodeString("descriptor.xml"), descriptorPath);
    std::string folder = descriptorPath.str();
    const size_t cut = folder.rfind("descriptor.xml");
    // Cutting at the last occurrence keeps folders whose own name contains the same text. The
    // separator before the file name stays in the folder string.
    if (cut != std::string::npos) folder.erase(cut);
    const DUNUnicodeString folderIcon((folder + "/" + kFolderIcon.str()).c_str());

    DUNPixelImage* loaded = nullptr;
    if (choice.stream)
    {
      DUNUnicodeString name, path;
      choice.stream->GetName(name);
      result = _libraryObject->GetStreamPath(name, DUNUnicodeString(), path);
      if (SUCCEEDED(result) && !path.IsEmpty())
      {
        loaded = DUNPixelImage::CreateFromFile(path, 1, 0);
        // The file is first opened where it lies, and the copy is made only if that fails.
        if (!loaded) loaded = LoadCopy(path);
      }
    }
    else
    {
      // The web location is only named, never read or fetched from here.
      DUNUnicodeString server;
      // The address is put together just for the trace, so without the server variable or with
      // tracing off nothing is done here.
      if (DUNGetEnvValue("CUSTOMADAPTER_SERVERURL", &server) == 0 && VORWflCMMCommonUtils::IsTraceActive())
      {
        DUNUnicodeString name;
        _descriptor->GetName(name);
        const std::string location = server.str() + "/webapps/VORProcWebExtensions/assets/customextensions/" +
                                     PercentEncoded(ShortName(name.str())) + "/" + kFolderIcon.str();
        VORWflCMMCommonUtils::VORWflCMMTrace().TraPutLN(
            ("VORWflCMMCustomExtensionDefinition::GetIcon web icon at " + location).c_str());
      }
    }
    // From here each step runs only while there is still no image: the folder icon as a copy, the
    // catalog's picture by its plain name and then under "large/", the folder icon opened in
    // place, and last the default picture. Changing the order changes which icon wins when several
    // exist.
    if (!loaded) loaded = LoadCopy(folderIcon);
    if (!loaded)
    {
      DUNUnicodeString resource;
      DUNRscCatalog::BuildResource(DUNUnicodeString("VORWflCMMInterfaces"), DUNUnicodeString("CustomAdapter.Icon"),
                                   resource, nullptr, 0, DUNUnicodeString("CustomAdapter"));
      loaded = LoadFromImagePath(resource);
      if (!loaded) loaded = LoadFromImagePath(DUNUnicodeString(("large/" + resource.str()).c_str()));
    }
    if (!loaded) loaded = DUNPixelImage::CreateFromFile(folderIcon, 1, 0);
    if (!loaded) loaded = LoadFromImagePath(DUNUnicodeString("VORWflCustomAdapterDefaultIcon32.png"));
    VORWflCMMHandOverIcon(loaded, choice, image);
    // This is the outcome of GetStreams or, when a stream was chosen, of looking up its path. It
    // does not tell whether an image was loaded, so callers have to look at the image as well.
    return result;
  });
}
