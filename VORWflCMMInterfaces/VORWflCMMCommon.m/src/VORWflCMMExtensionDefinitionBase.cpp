/*
 * Answers questions about a workflow extension from its descriptor file and creates the objects
 * that implement it. A library object, which has to be set first, locates the files; the
 * descriptor is read on first need and then kept for later calls. Most getters pass through to
 * that descriptor, while attribute values come straight from the library object. Creating an
 * implementation and listing its streams share one selection step, which picks an entry by
 * interface, platform, locale and language.
 */
#include "VORWflCMMExtensionDefinitionBase.h"

#include "VORWflCMMDescriptorFile.h"
#include "DUNMetaClass.h"
#include "VORIWflCMMExtensionInterface.h"
#include "VORIWflCMMExtensionServices.h"
#include "VORIWflCMMExtensionStream.h"
#include "VORIWflCMMExtensionStreamReference.h"
#include "VORWflCMMCommonUtils.h"
#include "VORWflCMMEditSequence.h"
#include "VORWflCMMModelHelpers.h"
#include "VORWflCMMRegistration.h"

// Abstract: registered for its record only.
VORWflCMMRegisterClass(VORWflCMMExtensionDefinitionBase, 1, VORIWflCMMExtensionDefinition::MetaObject(),
                       BOA(VORIWflCMMExtensionDefinition))

namespace
{
const DUNUnicodeString kDescriptorFile("descriptor.xml");
const char* const kCpp = "cpp";
const char* const kJava = "java";
const char* const kWeb = "web";

// Lets a text getter be used in an expression. The getter's result goes to hr, overwriting what
// was there, so a caller who cares must test it before the next call.
DUNUnicodeString TextOf(HRESULT (VORIWflCMMExtensionImplementation::*get)(DUNUnicodeString&),
                        VORIWflCMMExtensionImplementation* implementation, HRESULT& hr)
{
  DUNUnicodeString text;
  hr = (implementation->*get)(text);
  return text;
}
}  // namespace

// Has to come before the other calls: without a library object the descriptor cannot be located
// and the getters fail.
HRESULT VORWflCMMExtensionDefinitionBase::SetLibraryObject(VORIWflCMMExtensionLibraryObject* libraryObject)
{
  return VORWflCMMOperation("VORWflCMMExtensionDefinitionBase::SetLibraryObject", [&] {
    _libraryObject = libraryObject;
    return S_OK;
  });
}

// Reads the descriptor once; later calls return at once. A failure is not remembered, so the next
// call tries again.
HRESULT VORWflCMMExtensionDefinitionBase::LoadDescriptor()
{
  return VORWflCMMOperation("VORWflCMMExtensionDefinitionBase::LoadDescriptor", [&]() -> HRESULT {
    if (_descriptor) return S_OK;
    if (!_libraryObject) return E_FAIL;
    DUNUnicodeString path;
    // Asks the library object directly. This class's own GetStreamPath needs a loaded descriptor
    // and would call back into this method without end.
    if (FAILED(_libraryObject->GetStreamPath(kDescriptorFile, path))) return E_FAIL;
    VORIWflCMMExtensionDescriptor_var descriptor;
    const HRESULT hr = VORWflCMMReadDescriptorFile(path, descriptor);
    if (SUCCEEDED(hr)) _descriptor = descriptor;
    return hr;
  });
}

// On success _descriptor is certain to be non-null, which the callers rely on when they use it
// unchecked. The load's own code goes to loaded, the combined answer is returned: a load that
// succeeds but yields no descriptor gives a success code in loaded and E_FAIL as the result.
HRESULT VORWflCMMExtensionDefinitionBase::LoadedDescriptor(HRESULT& loaded)
{
  loaded = LoadDescriptor();
  if (FAILED(loaded)) return loaded;
  return _descriptor ? S_OK : E_FAIL;
}

HRESULT VORWflCMMExtensionDefinitionBase::GetDescriptor(VORIWflCMMExtensionDescriptor_var& descriptor)
{
  return VORWflCMMOperation("VORWflCMMExtensionDefinitionBase::GetDescriptor", [&]() -> HRESULT {
    HRESULT loaded;
    if (FAILED(LoadedDescriptor(loaded))) return E_FAIL;
    descriptor = _descriptor;
    return S_OK;
  });
}

// Forwards to the descriptor: a failed load or no descriptor gives E_FAIL,
// else the descriptor getter's answer.
#define VOR_DEFINITION_FORWARD(Name, Type)                                                  \
  HRESULT VORWflCMMExtensionDefinitionBase::Name(Type out)                                  \
  {                                                                                         \
    return VORWflCMMOperation("VORWflCMMExtensionDefinitionBase::" #Name, [&]() -> HRESULT { \
      HRESULT loaded;                                                                       \
      if (FAILED(LoadedDescriptor(loaded))) return E_FAIL;                                  \
      return _descriptor->Name(out);                                                        \
    });                                                                                     \
  }

// Other methods here go through these too: ChooseImplementation calls GetInterfaces and
// GetImplementationStreamPaths calls GetName, so each of them triggers the load when it is still
// due.
VOR_DEFINITION_FORWARD(GetKind, DUNUnicodeString&)
VOR_DEFINITION_FORWARD(GetName, DUNUnicodeString&)
VOR_DEFINITION_FORWARD(GetVersion, DUNUnicodeString&)
VOR_DEFINITION_FORWARD(GetInterfaces, DUNListValVORIWflCMMExtensionInterface&)
VOR_DEFINITION_FORWARD(GetProperties, DUNListValVORIWflCMMProperty&)
VOR_DEFINITION_FORWARD(GetParameters, DUNListValVORIWflCMMParameter&)
VOR_DEFINITION_FORWARD(GetReferenceModel, VORIWflCMMReferenceModel_var&)

#undef VOR_DEFINITION_FORWARD

// The localised texts answer a failed load with its own code.
#define VOR_DEFINITION_FORWARD_LABEL(Name)                                                  \
  HRESULT VORWflCMMExtensionDefinitionBase::Name(VORIWflCMMIString_var& out)                \
  {                                                                                         \
    return VORWflCMMOperation("VORWflCMMExtensionDefinitionBase::" #Name, [&]() -> HRESULT { \
      HRESULT loaded;                                                                       \
      if (FAILED(LoadedDescriptor(loaded))) return FAILED(loaded) ? loaded : E_FAIL;        \
      return _descriptor->Name(out);                                                        \
    });                                                                                     \
  }

VOR_DEFINITION_FORWARD_LABEL(GetDisplayName)
VOR_DEFINITION_FORWARD_LABEL(GetDescription)
VOR_DEFINITION_FORWARD_LABEL(GetLongDescription)

#undef VOR_DEFINITION_FORWARD_LABEL

HRESULT VORWflCMMExtensionDefinitionBase::GetAttributeValues(const DUNUnicodeString& attributeName,
                                                             DUNListValDUNUnicodeString& values)
{
  // Does not touch the descriptor, so it can answer even when the descriptor file cannot be read.
  return VORWflCMMOperation("VORWflCMMExtensionDefinitionBase::GetAttributeValues", [&]() -> HRESULT {
    if (!_libraryObject) return E_FAIL;
    return _libraryObject->GetAttributeValues(attributeName, values);
  });
}

// Selects one implementation entry. S_OK comes with a non-null entry; S_FALSE means that nothing
// fits and leaves chosen null. As FAILED does not catch S_FALSE, callers must compare with S_OK or
// test the pointer.
HRESULT VORWflCMMExtensionDefinitionBase::ChooseImplementation(const DUNUnicodeString& interfaceName,
                                                               const DUNUnicodeString& platform,
                                                               const DUNUnicodeString& language,
                                                               const DUNUnicodeString& locale,
                                                               VORIWflCMMExtensionImplementation_var& chosen)
{
  chosen = nullptr;
  DUNListValVORIWflCMMExtensionInterface interfaces;
  HRESULT hr = GetInterfaces(interfaces);
  if (FAILED(hr)) return hr;
  VORIWflCMMExtensionInterface_var face;
  for (const VORIWflCMMExtensionInterface_var& candidate : interfaces)
  {
    DUNUnicodeString kind;
    candidate->GetInterfaceKind(kind);
    // The first interface of the wanted kind decides; a later one of the same kind is not tried,
    // even if this one has no fitting implementation.
    if (kind == interfaceName)
    {
      face = candidate;
      break;
    }
  }
  if (!face) return S_FALSE;
  DUNListValVORIWflCMMExtensionImplementation implementations;
  if (FAILED(hr = face->GetImplementations(implementations))) return hr;
  VORIWflCMMExtensionImplementation_var fallback;
  for (const VORIWflCMMExtensionImplementation_var& implementation : implementations)
  {
    // The results left in hr are not examined inside this loop; the selection goes by the texts
    // alone.
    const DUNUnicodeString itsPlatform = TextOf(&VORIWflCMMExtensionImplementation::GetPlatform, implementation, hr);
    const DUNUnicodeString itsLocale = TextOf(&VORIWflCMMExtensionImplementation::GetLocale, implementation, hr);
    const DUNUnicodeString itsLanguage = TextOf(&VORIWflCMMExtensionImplementation::GetLanguage, implementation, hr);
    // An entry without a platform fits every platform, but the locale has no such wildcard: it
    // must equal the requested one exactly, and an entry without a locale fits only a request
    // without one.
    if (!itsPlatform.IsEmpty() && itsPlatform != platform) continue;
    if (itsLocale != locale) continue;
    // The requested language and cpp rank equally, and the first of them in list order wins. Asked
    // for java with a cpp entry listed before a java entry, the cpp entry is chosen.
    if (itsLanguage == language || itsLanguage == DUNUnicodeString(kCpp))
    {
      chosen = implementation;
      return S_OK;
    }
    // Reached when the language is neither the requested one nor cpp. The first such entry is
    // kept, but java displaces it: asked for cpp with entries web, java, web, the fallback goes to
    // the first web entry, then to java, and stays there. Among several java entries the last one
    // remains.
    if (itsLanguage == DUNUnicodeString(kJava) || !fallback) fallback = implementation;
  }
  chosen = fallback;
  return chosen ? S_OK : S_FALSE;
}

// Creates an object by class name, first as a registered component and then as a late type. The
// second way does not check iid, so success does not prove that the object has the interface; the
// caller finds out when converting it.
HRESULT VORWflCMMExtensionDefinitionBase::CreateFromClassName(const DUNUnicodeString& className, const DUNIID& iid,
                                                              DUNBaseUnknown_var& object)
{
  void* raw = nullptr;
  const HRESULT hr = DUNInstantiateComponent(className.c_str(), iid, &raw);
  if (SUCCEEDED(hr) && raw)
  {
    // The raw pointer's reference passes to the smart pointer, so it must not be released here as
    // well.
    object = DUNBaseUnknown_var::Adopt(static_cast<DUNBaseUnknown*>(raw));
    return hr;
  }
  // Not a registered class: a late type of that name answers through the
  // extensions registered for it.
  DUNBaseUnknown* late = new (std::nothrow) DUNObject(className.c_str(), nullptr);
  // The nothrow form of new reports exhausted memory as null instead of throwing, which is why the
  // pointer is tested.
  if (!late) return E_OUTOFMEMORY;
  object = DUNBaseUnknown_var::Adopt(late);
  return S_OK;
}

// Chooses an implementation and creates its object. Interface name and platform are required;
// language and locale may be empty. Success does not guarantee an object, as an entry in a
// language not handled here leaves object as it was.
HRESULT VORWflCMMExtensionDefinitionBase::CreateImplementation(const DUNUnicodeString& interfaceName,
                                                               const DUNUnicodeString& platform,
                                                               const DUNUnicodeString& language,
                                                               const DUNUnicodeString& locale, const DUNIID& iid,
                                                               DUNBaseUnknown_var& object)
{
  return VORWflCMMOperation("VORWflCMMExtensionDefinitionBase::CreateImplementation", [&]() -> HRESULT {
    if (interfaceName.IsEmpty() || platform.IsEmpty()) return E_INVALIDARG;
    VORIWflCMMExtensionImplementation_var implementation;
    // Compared with S_OK and not tested with FAILED, so that S_FALSE, where implementation is
    // null, stops here before it is used.
    if (ChooseImplementation(interfaceName, platform, language, locale, implementation) != S_OK) return E_FAIL;
    HRESULT hr;
    const DUNUnicodeString itsLanguage = TextOf(&VORIWflCMMExtensionImplementation::GetLanguage, implementation, hr);
    if (FAILED(hr)) return hr;
    const DUNUnicodeString className = TextOf(&VORIWflCMMExtensionImplementation::GetClassName, implementation, hr);
    if (FAILED(hr)) return hr;
    // A success code at this point, since a failed getter has already returned. It becomes the
    // answer for languages that create nothing.
    const HRESULT classNameResult = hr;
    // Applies to java entries as well, although their class name is not used for creation further
    // down.
    if (itsLanguage.IsEmpty() || className.IsEmpty()) return E_FAIL;
    if (itsLanguage == DUNUnicodeString(kCpp) || itsLanguage == DUNUnicodeString(kWeb))
      return CreateFromClassName(className, iid, object);
    if (itsLanguage == DUNUnicodeString(kJava))
    {
      // A java entry is not created from its own class name. The services are asked which class is
      // registered for the requested interface, and that class is created instead.
      VORIWflCMMFactory_var factory = VORWflCMMCommonUtils::GetFactory();
      if (!factory) return E_FAIL;
      DUNBaseUnknown_var created;
      if (FAILED(factory->CreateExtensionServices(created))) return E_FAIL;
      VORIWflCMMExtensionServices_var services = created;
      if (!services) return E_FAIL;
      DUNUnicodeString registered;
      if (FAILED(hr = services->GetClassForInterface(iid, registered))) return hr;
      if (registered.IsEmpty()) return E_FAIL;
      return CreateFromClassName(registered, iid, object);
    }
    // Another language creates nothing and is no error.
    return classNameResult;
  });
}

// Resolves a stream name to a path through the library object. It still needs a loadable
// descriptor with a readable stream list, and fails without them.
HRESULT VORWflCMMExtensionDefinitionBase::GetStreamPath(const DUNUnicodeString& streamName, DUNUnicodeString& path)
{
  return VORWflCMMOperation("VORWflCMMExtensionDefinitionBase::GetStreamPath", [&]() -> HRESULT {
    if (streamName.IsEmpty()) return E_INVALIDARG;
    if (!_libraryObject) return E_FAIL;
    HRESULT loaded;
    if (FAILED(LoadedDescriptor(loaded))) return E_FAIL;
    DUNListValVORIWflCMMExtensionStream streams;
    const HRESULT hr = _descriptor->GetStreams(streams);
    if (FAILED(hr)) return hr;
    return _libraryObject->GetStreamPath(streamName, DUNUnicodeString(), path);
  });
}

// Lists the paths of the descriptor's streams of one kind; an empty kind takes them all.
HRESULT VORWflCMMExtensionDefinitionBase::GetStreamPaths(const DUNUnicodeString& streamKind,
                                                         DUNListValDUNUnicodeString& paths)
{
  return VORWflCMMOperation("VORWflCMMExtensionDefinitionBase::GetStreamPaths", [&]() -> HRESULT {
    HRESULT loaded;
    if (FAILED(LoadedDescriptor(loaded)) || !_libraryObject) return E_FAIL;
    DUNListValVORIWflCMMExtensionStream streams;
    const HRESULT hr = _descriptor->GetStreams(streams);
    if (FAILED(hr)) return hr;
    // Cleared only after the stream list has been read, so on an earlier failure the caller's list
    // keeps its content.
    paths.RemoveAll();
    for (const VORIWflCMMExtensionStream_var& stream : streams)
    {
      DUNUnicodeString kind, name, path;
      stream->GetKind(kind);
      if (!streamKind.IsEmpty() && kind != streamKind) continue;
      stream->GetName(name);
      // A stream that has no name or cannot be located is left out and does not fail the call. The
      // list can therefore be shorter than the descriptor's.
      if (SUCCEEDED(GetStreamPath(name, path)) && !path.IsEmpty()) paths.Append(path);
    }
    return hr;
  });
}

// Lists the stream paths that the chosen implementation refers to, using the same selection as
// CreateImplementation.
HRESULT VORWflCMMExtensionDefinitionBase::GetImplementationStreamPaths(const DUNUnicodeString& interfaceName,
                                                                       const DUNUnicodeString& platform,
                                                                       const DUNUnicodeString& language,
                                                                       const DUNUnicodeString& locale,
                                                                       DUNListValDUNUnicodeString& paths)
{
  return VORWflCMMOperation("VORWflCMMExtensionDefinitionBase::GetImplementationStreamPaths", [&]() -> HRESULT {
    VORIWflCMMExtensionImplementation_var implementation;
    HRESULT hr = ChooseImplementation(interfaceName, platform, language, locale, implementation);
    if (FAILED(hr)) return hr;
    paths.RemoveAll();
    // No fitting implementation is not an error: the caller gets an empty list and S_FALSE. The
    // list is cleared before this test so that no old paths remain.
    if (!implementation) return S_FALSE;
    DUNListValVORIWflCMMExtensionStreamReference references;
    if (FAILED(hr = implementation->GetStreamReferences(references))) return hr;
    DUNUnicodeString ownName;
    if (FAILED(hr = GetName(ownName))) return hr;
    for (const VORIWflCMMExtensionStreamReference_var& reference : references)
    {
      DUNUnicodeString extension, stream, path;
      reference->GetRefExtensionName(extension);
      // Only streams of this extension can be resolved here. With the own name \"A\", references
      // naming \"\" and \"A\" are followed and one naming \"B\" is passed over.
      if (!extension.IsEmpty() && extension != ownName) continue;
      reference->GetRefStreamName(stream);
      if (SUCCEEDED(GetStreamPath(stream, path)) && !path.IsEmpty()) paths.Append(path);
    }
    return S_OK;
  });
}
