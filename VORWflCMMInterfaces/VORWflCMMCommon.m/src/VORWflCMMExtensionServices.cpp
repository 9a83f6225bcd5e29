/*
 * Gathers extension libraries and serves as the single place to look up names, definitions,
 * configurations and handler classes. Initialize fills the ordered library list, and that order
 * decides which library supplies an extension when several hold the same name. Name queries merge
 * the answers of the libraries, and the GetDefinitions overloads turn those names into definitions
 * through GetDefinition, which caches what MakeDefinition builds. CreateExtensionConfig starts
 * from such a definition and produces a separate configuration with its own properties and
 * parameters. The map from interface to class name is independent of the libraries.
 */
#include "VORWflCMMExtensionServices.h"

#include <string>
#include <unordered_set>

#include "DUNEnv.h"
#include "DUNFile.h"
#include "VORIWflCMMExtensionConfig.h"
#include "VORIWflCMMExtensionHandler.h"
#include "VORIWflCMMExtensionLibraryObject.h"
#include "VORIWflCMMParameter.h"
#include "VORIWflCMMParser.h"
#include "VORIWflCMMProperty.h"
#include "VORIWflCMMReferenceModel.h"
#include "VORWflCMMCommonUtils.h"
#include "VORWflCMMEditSequence.h"
#include "VORWflCMMPresentationCopy.h"
#include "VORWflCMMReadReport.h"
#include "VORWflCMMRegistration.h"
#include "VORWflCMMXMLDefs.h"
#include "VORWflCMMXMLUtils.h"

VORWflCMMRegisterClass(VORWflCMMExtensionServices, 1, VORIWflCMMExtensionServices::MetaObject(),
                       BOA(VORIWflCMMExtensionServices), CREATE)

namespace
{
// Callers build the whole line before tracing is tested here, so calls belong on rare paths rather
// than in tight loops.
void Trace(const std::string& line)
{
  if (VORWflCMMCommonUtils::IsTraceActive()) VORWflCMMCommonUtils::VORWflCMMTrace().TraPutLN(line.c_str());
}

bool StartsWithSeparator(const std::string& entry) { return !entry.empty() && (entry[0] == '/' || entry[0] == '\\'); }

// Gets the folder by asking for the descriptor's path and cutting off the file name:
// "\A\X\descriptor.xml" gives "\A\X\". Text that does not contain the file name comes back whole,
// so the result is fit for messages and may be empty.
std::string FolderOf(VORIWflCMMExtensionLibraryObject* object)
{
  DUNUnicodeString path;
  object->GetStreamPath(DUNUnicodeString("descriptor.xml"), path);
  std::string text = path.str();
  const size_t cut = text.rfind("descriptor.xml");
  return cut == std::string::npos ? text : text.substr(0, cut);
}
}  // namespace

HRESULT VORWflCMMExtensionServices::Initialize()
{
  return VORWflCMMOperation("VORWflCMMExtensionServices::Initialize", [&]() -> HRESULT {
    // The custom-adapter library comes from another component, reached by
    // class name only; without it there is none.
    const char* customClass = DUNGetEnvValue("ORVANTA_TESSEL_CUSTOMADAPTER", nullptr) == 0
                                  ? "VORWflCMMWebExtensionLibrary"
                                  : "VORWflCMMCustomExtensionLibrary";
    void* raw = nullptr;
    if (SUCCEEDED(DUNInstantiateComponent(customClass, IID_VORIWflCMMExtensionLibrary, &raw)) && raw)
    {
      auto custom = VORIWflCMMExtensionLibrary_var::Adopt(static_cast<VORIWflCMMExtensionLibrary*>(raw));
      if (SUCCEEDED(custom->Initialize(DUNUnicodeString(), 1)))
      {
        // Added ahead of the folder libraries, so on equal names the custom library wins in
        // MakeDefinition.
        const HRESULT added = AddLibrary(custom);
        if (FAILED(added)) return added;
      }
    }

    DUNUnicodeString paths;
    // Without the variable there are no folder libraries, which is a normal setup and not a
    // failure.
    if (DUNGetEnvValue("DUNReffilesPath", &paths) != 0) return S_OK;
    VORIWflCMMFactory_var factory = VORWflCMMCommonUtils::GetFactory();
    const std::string text = paths.str();
    size_t start = 0;
    // Splits at ';'. With "\A;\B", of length 5, the first pass takes "\A" and moves start to 3;
    // the second finds no ';', takes "\B" and sets start to 6, which ends the loop. The <= lets an
    // empty text through for one pass, whose empty entry is then skipped, as are those from
    // doubled separators.
    while (start <= text.size())
    {
      const size_t end = text.find(';', start);
      const std::string entry = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
      start = end == std::string::npos ? text.size() + 1 : end + 1;
      if (entry.empty()) continue;
      // A relative entry would load extensions from wherever the process
      // happens to run.
      if (!StartsWithSeparator(entry))
      {
        Trace("VORWflCMMExtensionServices::Initialize skips the relative DUNReffilesPath entry " + entry);
        VORWflCMMReadReport::AddLocated(DUNUnicodeString(entry.c_str()), S_FALSE,
                                        "DUNReffilesPath entry is not an absolute folder; skipped");
        continue;
      }
      std::string folder = entry;
      // Empty entries were skipped above, so back() is valid. The entry "\A" leads to
      // "\A\VORWflExtensions\".
      if (folder.back() != '\\') folder += '\\';
      folder += "VORWflExtensions\\";
      const DUNUnicodeString path(folder.c_str());
      // An entry whose extension folder fails the access check is passed over without a report, as
      // not every path entry has to hold extensions.
      if (_DUNFileAccess(path, 0, 0) != 0) continue;
      // Tested only here, so that a missing factory matters just when there is a library to
      // create.
      if (!factory) return E_FAIL;
      DUNBaseUnknown_var created;
      factory->CreateExtensionLibrary(created);
      VORIWflCMMExtensionLibrary_var library = created;
      if (!library) return E_FAIL;
      library->Initialize(path, 0);
      const HRESULT added = AddLibrary(library);
      if (FAILED(added)) return added;
    }
    return S_OK;
  });
}

HRESULT VORWflCMMExtensionServices::InitAllDescriptors()
{
  return VORWflCMMOperation("VORWflCMMExtensionServices::InitAllDescriptors", [&] {
    // The results are not looked at: a library that fails does not keep the following ones from
    // being initialized, and the caller gets S_OK.
    for (const VORIWflCMMExtensionLibrary_var& library : _libraries) library->InitAllDescriptors();
    return S_OK;
  });
}

// Libraries are searched in the order they are added, so one added later cannot override an
// extension that an earlier one holds. Definitions already cached are not looked up again and stay
// as they are.
HRESULT VORWflCMMExtensionServices::AddLibrary(VORIWflCMMExtensionLibrary* library)
{
  return VORWflCMMOperation("VORWflCMMExtensionServices::AddLibrary", [&]() -> HRESULT {
    if (!library) return E_INVALIDARG;
    _libraries.Append(VORIWflCMMExtensionLibrary_var(library));
    return S_OK;
  });
}

// Runs one query on each library and joins the names without duplicates, in order of first
// appearance: {A, B} and {B, C} give A, B, C. A library that finds nothing may answer S_FALSE and
// the merge goes on, but a real failure ends it and leaves the caller's list unchanged.
template <class Query>
HRESULT VORWflCMMExtensionServices::Merge(Query&& query, DUNListValDUNUnicodeString& names)
{
  DUNListValDUNUnicodeString merged;
  std::unordered_set<std::string> seen;
  for (const VORIWflCMMExtensionLibrary_var& library : _libraries)
  {
    DUNListValDUNUnicodeString found;
    const HRESULT hr = query(library.get(), found);
    if (FAILED(hr)) return hr;
    for (const DUNUnicodeString& name : found)
      if (seen.insert(name.str()).second) merged.Append(name);
  }
  names = merged;
  return names.IsEmpty() ? S_FALSE : S_OK;
}

HRESULT VORWflCMMExtensionServices::QueryNames(const DUNUnicodeString& kind,
                                               const DUNListValDUNUnicodeString& attributeNames,
                                               const DUNListValDUNUnicodeString& attributeValues,
                                               DUNListValDUNUnicodeString& names)
{
  return VORWflCMMOperation("VORWflCMMExtensionServices::QueryNames", [&] {
    return Merge([&](VORIWflCMMExtensionLibrary* library,
                     DUNListValDUNUnicodeString& found) { return library->QueryNames(kind, attributeNames, attributeValues, found); },
                 names);
  });
}

HRESULT VORWflCMMExtensionServices::QueryNames(const DUNListValDUNUnicodeString& attributeNames,
                                               const DUNListValDUNUnicodeString& attributeValues,
                                               DUNListValDUNUnicodeString& names)
{
  return VORWflCMMOperation("VORWflCMMExtensionServices::QueryNames", [&] {
    return Merge([&](VORIWflCMMExtensionLibrary* library,
                     DUNListValDUNUnicodeString& found) { return library->QueryNames(attributeNames, attributeValues, found); },
                 names);
  });
}

HRESULT VORWflCMMExtensionServices::QueryNames(const DUNUnicodeString& kind, DUNListValDUNUnicodeString& names)
{
  return VORWflCMMOperation("VORWflCMMExtensionServices::QueryNames", [&] {
    return Merge([&](VORIWflCMMExtensionLibrary* library, DUNListValDUNUnicodeString& found) {
      return library->QueryNames(kind, found);
    }, names);
  });
}

// Builds a new definition around the library object of the first library that supplies one, and
// returns S_FALSE if none does. It does not store the result; GetDefinition does that, and relies
// on definition being set only on success.
HRESULT VORWflCMMExtensionServices::MakeDefinition(const DUNUnicodeString& name, const DUNUnicodeString& version,
                                                   VORIWflCMMExtensionDefinition_var& definition)
{
  VORIWflCMMExtensionLibraryObject_var object;
  int foundIn = 0;
  // The list counts from 1, so foundIn stays 0 until a hit. The loop stops at the first object
  // found.
  for (int i = 1; i <= _libraries.Size() && !object; ++i)
  {
    VORIWflCMMExtensionLibraryObject_var candidate;
    if (_libraries[i]->Fetch(name, version, candidate) != S_FALSE && candidate)
    {
      object = candidate;
      foundIn = i;
    }
  }
  if (!object) return S_FALSE;
  // The first library in search order wins; later ones holding the name
  // are shadowed, which their owners may not expect.
  if (!_definitions.count(name.str()))
    for (int i = foundIn + 1; i <= _libraries.Size(); ++i)
    {
      VORIWflCMMExtensionLibraryObject_var shadowed;
      if (_libraries[i]->Fetch(name, version, shadowed) == S_OK && shadowed)
      {
        const std::string folder = FolderOf(shadowed);
        Trace("VORWflCMMExtensionServices::GetDefinition: " + name.str() + " in " + folder + " is shadowed by " +
              FolderOf(object));
        VORWflCMMReadReport::AddLocated(DUNUnicodeString(folder.c_str()), S_FALSE,
                                        "extension shadowed by one of the same name found earlier");
      }
    }
  // The result of IsCustom is not tested; the preset 0 selects a native definition if the call
  // leaves the flag alone.
  boolean custom = 0;
  object->IsCustom(custom);
  VORIWflCMMFactory_var factory = VORWflCMMCommonUtils::GetFactory();
  if (!factory) return E_FAIL;
  DUNBaseUnknown_var created;
  HRESULT hr = custom ? factory->CreateCustomExtensionDefinition(created)
                      : factory->CreateNativeExtensionDefinition(created);
  if (FAILED(hr)) return hr;
  VORIWflCMMExtensionDefinition_var made = created;
  if (!made) return E_FAIL;
  // The definition is handed out only after it has accepted its library object, so callers do not
  // receive one without its data.
  if (FAILED(hr = made->SetLibraryObject(object))) return hr;
  definition = made;
  return S_OK;
}

// Looks in two caches before searching the libraries. The first definition made for a name is kept
// under the plain name, whatever version was asked for; further versions go under name and
// version. If version 1 is made first and version 2 later, a request without a version still gets
// version 1.
HRESULT VORWflCMMExtensionServices::GetDefinition(const DUNUnicodeString& name, const DUNUnicodeString& version,
                                                  VORIWflCMMExtensionDefinition_var& definition)
{
  return VORWflCMMOperation("VORWflCMMExtensionServices::GetDefinition", [&]() -> HRESULT {
    if (name.IsEmpty()) return E_INVALIDARG;
    // Callers may pass a variable already in use. Definitions tests it for null to recognize an
    // unknown name, so no old value may remain.
    definition = nullptr;
    auto first = _definitions.find(name.str());
    if (first != _definitions.end())
    {
      if (version.IsEmpty())
      {
        definition = first->second;
        return S_OK;
      }
      DUNUnicodeString own;
      const HRESULT got = first->second->GetVersion(own);
      // The plain-name entry may already be the wanted version, which saves a second object for
      // the same version.
      if (own == version)
      {
        definition = first->second;
        return got;
      }
    }
    // The null character separates the parts, so that "ab" with "c" and "a" with "bc" give
    // different keys.
    const std::string versionedKey = name.str() + '\0' + version.str();
    // A versioned entry is made only when the plain name is already taken, so without a plain
    // entry there is nothing to find.
    if (first != _definitions.end())
    {
      auto versioned = _versionedDefinitions.find(versionedKey);
      if (versioned != _versionedDefinitions.end())
      {
        definition = versioned->second;
        return S_OK;
      }
    }
    VORIWflCMMExtensionDefinition_var made;
    const HRESULT hr = MakeDefinition(name, version, made);
    // S_FALSE for an unknown name leaves here too. Nothing is cached for it, so a library added
    // later can still supply the extension.
    if (hr != S_OK) return hr;
    if (first == _definitions.end())
      _definitions.emplace(name.str(), made);
    else
      _versionedDefinitions.emplace(versionedKey, made);
    definition = made;
    return S_OK;
  });
}

// Turns the names of a query into definitions; named is that query's own result, and a failure in
// it is passed on first. With no names the result is an empty list and S_FALSE. A failure on the
// way leaves the caller's list untouched, whereas a name without a definition ends the loop with
// S_FALSE and hands over those collected so far.
HRESULT VORWflCMMExtensionServices::Definitions(const DUNListValDUNUnicodeString& names, HRESULT named,
                                                DUNListValVORIWflCMMExtensionDefinition& definitions)
{
  if (FAILED(named)) return named;
  DUNListValVORIWflCMMExtensionDefinition collected;
  HRESULT hr = S_FALSE;
  for (const DUNUnicodeString& name : names)
  {
    VORIWflCMMExtensionDefinition_var definition;
    hr = GetDefinition(name, DUNUnicodeString(), definition);
    if (FAILED(hr) || !definition) break;
    collected.Append(definition);
  }
  if (SUCCEEDED(hr)) definitions = collected;
  return hr;
}

HRESULT VORWflCMMExtensionServices::GetDefinitions(const DUNUnicodeString& kind,
                                                   const DUNListValDUNUnicodeString& attributeNames,
                                                   const DUNListValDUNUnicodeString& attributeValues,
                                                   DUNListValVORIWflCMMExtensionDefinition& definitions)
{
  return VORWflCMMOperation("VORWflCMMExtensionServices::GetDefinitions", [&] {
    DUNListValDUNUnicodeString names;
    const HRESULT named = QueryNames(kind, attributeNames, attributeValues, names);
    return Definitions(names, named, definitions);
  });
}

HRESULT VORWflCMMExtensionServices::GetDefinitions(const DUNListValDUNUnicodeString& attributeNames,
                                                   const DUNListValDUNUnicodeString& attributeValues,
                                                   DUNListValVORIWflCMMExtensionDefinition& definitions)
{
  return VORWflCMMOperation("VORWflCMMExtensionServices::GetDefinitions", [&] {
    DUNListValDUNUnicodeString names;
    const HRESULT named = QueryNames(attributeNames, attributeValues, names);
    return Definitions(names, named, definitions);
  });
}

HRESULT VORWflCMMExtensionServices::GetDefinitions(const DUNUnicodeString& kind,
                                                   DUNListValVORIWflCMMExtensionDefinition& definitions)
{
  return VORWflCMMOperation("VORWflCMMExtensionServices::GetDefinitions", [&] {
    DUNListValDUNUnicodeString names;
    const HRESULT named = QueryNames(kind, names);
    return Definitions(names, named, definitions);
  });
}

// Creates a configuration filled from the definition, gives it separate properties and parameters,
// and attaches a handler if the extension has one. The caller's variable is set only at the end,
// so a failed step does not hand out a half-filled object.
HRESULT VORWflCMMExtensionServices::CreateExtensionConfig(VORIWflCMMExtensionDefinition* definition,
                                                          DUNBaseUnknown_var& configuration)
{
  return VORWflCMMOperation("VORWflCMMExtensionServices::CreateExtensionConfig", [&]() -> HRESULT {
    if (!definition) return E_INVALIDARG;
    VORIWflCMMFactory_var factory = VORWflCMMCommonUtils::GetFactory();
    if (!factory) return E_FAIL;
    DUNBaseUnknown_var created;
    HRESULT hr = factory->CreateExtensionConfig(created);
    if (FAILED(hr)) return hr;
    // Both are views of the same object, so writing and reading through parser works on the data
    // set through config.
    VORIWflCMMExtensionConfig_var config = created;
    VORIWflCMMParser_var parser = created;
    if (!config || !parser) return E_FAIL;

    DUNUnicodeString name, version;
    DUNListValVORIWflCMMProperty properties;
    DUNListValVORIWflCMMParameter parameters;
    VORIWflCMMReferenceModel_var model;
    if (FAILED(hr = definition->GetName(name))) return hr;
    if (FAILED(hr = definition->GetVersion(version))) return hr;
    if (FAILED(hr = definition->GetProperties(properties))) return hr;
    if (FAILED(hr = definition->GetParameters(parameters))) return hr;
    if (FAILED(hr = definition->GetReferenceModel(model))) return hr;
    if (FAILED(hr = config->SetExtensionName(name))) return hr;
    if (FAILED(hr = config->SetExtensionWrittenVersion(version))) return hr;
    if (FAILED(hr = config->SetProperties(properties))) return hr;
    if (FAILED(hr = config->SetParameters(parameters))) return hr;
    if (FAILED(hr = config->SetReferenceModel(model))) return hr;

    // The configuration's own copies, through its XML form: the
    // descriptor's objects stay untouched.
    DUNIDOMDocument_var document;
    if (FAILED(VORWflCMMXMLUtils::CreateDOMDocument(document)) || !document) return E_FAIL;
    DUNIDOMElement_var element;
    if (FAILED(hr = document->CreateElement(VORWflCMMXMLDefs::ELEMNAME_EXTENSIONCONFIG, element))) return hr;
    if (!element) return E_FAIL;
    if (FAILED(hr = document->AppendChild(element))) return hr;
    // A copy that cannot be written must not be read back half made.
    if (FAILED(hr = parser->Write(document, element))) return hr;
    // Until here the lists hold the definition's own objects. They are emptied before reading, so
    // that the properties and parameters come from the XML and not from the definition.
    if (FAILED(hr = config->SetProperties(DUNListValVORIWflCMMProperty()))) return hr;
    if (FAILED(hr = config->SetParameters(DUNListValVORIWflCMMParameter()))) return hr;
    if (FAILED(hr = parser->Read(factory, element))) return hr;
    // What the XML form does not carry: labels, and the flags of properties.
    DUNListValVORIWflCMMProperty copiedProperties;
    DUNListValVORIWflCMMParameter copiedParameters;
    config->GetProperties(copiedProperties);
    config->GetParameters(copiedParameters);
    // Originals and copies are paired by position, which relies on Write and Read keeping the
    // order. The double bound guards against lists of different length.
    for (int i = 1; i <= properties.Size() && i <= copiedProperties.Size(); ++i)
      if (FAILED(hr = VORWflCMMCopyPresentation(factory, properties[i], copiedProperties[i]))) return hr;
    for (int i = 1; i <= parameters.Size() && i <= copiedParameters.Size(); ++i)
      if (FAILED(hr = VORWflCMMCopyPresentation(factory, parameters[i], copiedParameters[i]))) return hr;

    DUNBaseUnknown_var implementation;
    definition->CreateImplementation(DUNUnicodeString("Handler"), DUNUnicodeString("win_b64"), DUNUnicodeString("cpp"),
                                     DUNUnicodeString(), IID_VORIWflCMMExtensionHandler, implementation);
    // A handler is optional, so the result of CreateImplementation is not used; only the object
    // counts. The reset also drops any success code other than S_OK left over from the steps
    // above.
    hr = S_OK;
    if (VORIWflCMMExtensionHandler_var handler = implementation)
    {
      // The handler sees the finished configuration, labels and flags included, and is attached
      // only if it accepts it.
      if (FAILED(hr = handler->Initialize(config))) return hr;
      if (FAILED(hr = config->SetHandler(handler))) return hr;
    }
    configuration = created;
    return hr;
  });
}

HRESULT VORWflCMMExtensionServices::GetClassForInterface(const DUNIID& iid, DUNUnicodeString& className)
{
  return VORWflCMMOperation("VORWflCMMExtensionServices::GetClassForInterface", [&]() -> HRESULT {
    // An interface without a name shares the key "", the same rule as in
    // RegisterClassForInterface. For an unregistered interface className is emptied and S_FALSE
    // returned.
    auto it = _classes.find(iid.name ? iid.name : "");
    className = DUNUnicodeString(it == _classes.end() ? "" : it->second.c_str());
    return className.IsEmpty() ? S_FALSE : S_OK;
  });
}

HRESULT VORWflCMMExtensionServices::RegisterClassForInterface(const DUNIID& iid, const DUNUnicodeString& className)
{
  return VORWflCMMOperation("VORWflCMMExtensionServices::RegisterClassForInterface", [&] {
    const std::string key = iid.name ? iid.name : "";
    // emplace leaves an existing entry alone, so the old class is still there for the trace line
    // before it is overwritten. The last registration wins.
    auto [it, added] = _classes.emplace(key, className.str());
    if (!added)
    {
      Trace("VORWflCMMExtensionServices::RegisterClassForInterface replaces " + it->second + " by " + className.str() +
            " for " + key);
      it->second = className.str();
    }
    return S_OK;
  });
}
