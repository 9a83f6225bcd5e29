/*
 * Builds the extension services from the folder options, then checks and prints what their
 * libraries hold. AddOptions has to run before the command line is parsed and Open after it,
 * because Open decides from the parsed options whether to add the named folders or let the
 * services search as a host does. Open fills _services and _libraries; the static functions work
 * on one library object or definition at a time and keep no state. Findings gather in problem
 * vectors, where the sign of the code alone separates errors from warnings, and Line and
 * JsonProblems turn them into output.
 */
#include "VORWflCMMExtensionSearch.h"

#include "VORWflCMMCliMessage.h"

#include "DUNFile.h"
#include "DUNMetaClass.h"
#include "DUNPixelImage.h"
#include "VORIWflCMMExtensionImplementation.h"
#include "VORIWflCMMExtensionInterface.h"
#include "VORIWflCMMExtensionStream.h"
#include "VORIWflCMMFactory.h"
#include "VORWflCMMCommonUtils.h"
#include "VORWflCMMExtensionIcon.h"
#include "VORWflCMMExtensionLibrary.h"
#include "VORWflCMMExtensionLibraryObject.h"
#include "VORWflCMMExtensionServices.h"
#include "VORWflCMMHostFactory.h"

#include <cstdio>
#include <set>

namespace
{
// FolderOf also cuts by this name's length, so the two have to stay in step.
const DUNUnicodeString kDescriptorFile("descriptor.xml");

// Stops at one character so that the root survives: "/a//" becomes "/a", "/" stays "/", and an
// empty path stays empty.
std::string WithoutFinalSeparator(std::string path)
{
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The getter's result is dropped, so a getter that fails without writing gives an empty string.
// `object` must not be null.
template <class Object>
std::string TextOf(HRESULT (Object::*get)(DUNUnicodeString&), Object* object)
{
  DUNUnicodeString text;
  (object->*get)(text);
  return text.str();
}

VORIWflCMMFactory_var Factory()
{
  return VORWflCMMCommonUtils::GetFactoryCreate(DUNUnicodeString(VORWflCMMHostFactory::TypeName()));
}
}  // namespace

void VORWflCMMExtensionSearch::AddOptions(CLI::App* command)
{
  // Without allow_extra_args(false) a repeatable option would go on taking the words after its
  // first value, so "--path DIR NAME" would swallow NAME as a second folder.
  command->add_option("--path", _paths, "Search exactly these extension folders, in this order (repeatable)")
      ->type_name("DIR")
      ->allow_extra_args(false);
  // The option is kept because only its count tells `--custom ""` from no --custom at all; _custom
  // is empty in both cases.
  _customOption = command->add_option("--custom", _custom, "Search this folder of custom extensions first");
  _customOption->type_name("DIR");
}

// False only when no library object can be made. A folder that does not open becomes a warning on
// its library and the search goes on.
bool VORWflCMMExtensionSearch::AddFolder(const std::string& folder, bool custom, std::ostream& err)
{
  VORIWflCMMFactory_var factory = Factory();
  // A missing factory or a failed call leaves `created` empty, so the one test of `library` below
  // covers both.
  DUNBaseUnknown_var created;
  if (factory) factory->CreateExtensionLibrary(created);
  VORIWflCMMExtensionLibrary_var library = created;
  if (!library)
  {
    VORWflCMMCliMessage::Report(err, "cannot make an extension library");
    return false;
  }
  Library listed;
  listed.folder = WithoutFinalSeparator(folder);
  listed.custom = custom;
  // A plain pointer that holds no reference; it is null when the library is of another class, and
  // callers then list no extensions for it.
  listed.library = dynamic_cast<VORWflCMMExtensionLibrary*>(library.get());
  // An empty name never reaches Initialize; it takes the same path as a folder that does not open.
  const HRESULT hr = folder.empty() ? E_INVALIDARG : library->Initialize(DUNUnicodeString(folder.c_str()), custom);
  // Like a host, a folder that does not open leaves its library empty.
  if (FAILED(hr))
    listed.problems.push_back({listed.folder, S_FALSE, "not a folder, or it does not open; skipped"});
  // Added even after a failed Initialize, so the services and _libraries receive the same
  // libraries in the same order.
  _services->AddLibrary(library);
  _libraries.push_back(std::move(listed));
  return true;
}

// To be called once per object: _libraries is appended to and not cleared first.
bool VORWflCMMExtensionSearch::Open(std::ostream& err)
{
  if (!Factory())
  {
    VORWflCMMCliMessage::Report(err, "the workflow model factory is not available");
    return false;
  }
  void* raw = nullptr;
  if (FAILED(DUNInstantiateComponent("VORWflCMMExtensionServices", IID_VORIWflCMMExtensionServices, &raw)) || !raw)
  {
    VORWflCMMCliMessage::Report(err, "cannot make the extension services");
    return false;
  }
  _services = VORIWflCMMExtensionServices_var::Adopt(static_cast<VORIWflCMMExtensionServices*>(raw));
  // The custom folder goes first wherever it stands on the command line: "--path a --custom c
  // --path b" is searched as c, a, b. Either option replaces the host's own search entirely, since
  // Initialize is not called on this branch.
  if (_customOption->count() > 0 || !_paths.empty())
  {
    if (_customOption->count() > 0 && !AddFolder(_custom, true, err)) return false;
    for (const std::string& path : _paths)
      if (!AddFolder(path, false, err)) return false;
    return true;
  }

  // Handed to no call: it collects what is met while it is alive, so it has to exist before
  // Initialize runs.
  VORWflCMMReadReport report;
  _services->Initialize();
  auto* services = dynamic_cast<VORWflCMMExtensionServices*>(_services.get());
  // Services of another class cannot name their libraries; Open still succeeds and Libraries()
  // stays empty.
  if (!services) return true;
  for (const VORIWflCMMExtensionLibrary_var& library : services->GetLibraries())
  {
    Library listed;
    boolean custom = 0;
    library->IsCustom(custom);
    listed.custom = custom != 0;
    listed.library = dynamic_cast<VORWflCMMExtensionLibrary*>(library.get());
    // A library of another class keeps an empty folder but still gets its place in the list.
    if (listed.library) listed.folder = WithoutFinalSeparator(Native(listed.library->GetFolder()));
    _libraries.push_back(std::move(listed));
  }
  // What the search itself met (relative entries skipped) goes with the
  // first library, or a library line of its own.
  if (!report.GetEntries().empty())
  {
    if (_libraries.empty()) _libraries.push_back(Library{});
    for (const VORWflCMMReadReport::Entry& entry : report.GetEntries())
      _libraries.front().problems.push_back({Native(entry.path), entry.code, entry.reason.str()});
  }
  return true;
}

// Gives null for a null object or without a factory. `custom` starts at 0, so an object that does
// not answer IsCustom is treated as native.
VORIWflCMMExtensionDefinition_var VORWflCMMExtensionSearch::DefinitionFor(VORIWflCMMExtensionLibraryObject* object)
{
  VORIWflCMMFactory_var factory = Factory();
  if (!factory || !object) return nullptr;
  boolean custom = 0;
  object->IsCustom(custom);
  DUNBaseUnknown_var created;
  if (custom)
    factory->CreateCustomExtensionDefinition(created);
  else
    factory->CreateNativeExtensionDefinition(created);
  VORIWflCMMExtensionDefinition_var definition = created;
  // The definition starts without an extension; this ties it to the one it is to describe.
  if (definition) definition->SetLibraryObject(object);
  return definition;
}

std::string VORWflCMMExtensionSearch::FolderOf(VORIWflCMMExtensionLibraryObject* object)
{
  if (auto* own = dynamic_cast<VORWflCMMExtensionLibraryObject*>(object))
    return WithoutFinalSeparator(Native(own->GetFolder()));
  DUNUnicodeString path;
  object->GetStreamPath(kDescriptorFile, path);
  std::string folder = Native(path);
  // Cuts the 14 characters of the file name by length alone: "/x/foo/descriptor.xml" becomes
  // "/x/foo/", then "/x/foo". The size test keeps an empty path, as after a failed GetStreamPath,
  // from wrapping the subtraction.
  if (folder.size() >= kDescriptorFile.str().size()) folder.resize(folder.size() - kDescriptorFile.str().size());
  return WithoutFinalSeparator(folder);
}

void VORWflCMMExtensionSearch::AddEntries(const VORWflCMMReadReport& report, const DUNUnicodeString& file,
                                          VORWflCMMExtensionProblems& problems)
{
  const std::string internal = file.str();
  for (const VORWflCMMReadReport::Entry& entry : report.GetEntries())
  {
    const std::string path = entry.path.str();
    // Located entries name a file or folder already; element paths are
    // inside the descriptor.
    const bool located = path.empty() || path[0] != '/' || path.find('\\') != std::string::npos ||
                         path.compare(0, internal.size(), internal) == 0;
    // For the file "/x/foo/descriptor.xml" the entry "/a/b" becomes "/x/foo/descriptor.xml:/a/b",
    // while "/x/foo/icon.png", "a/b" and "C:\a" count as located only if they meet one of the
    // tests above: the last two do, the first does not, as it does not begin with the whole file
    // name.
    std::string location = located ? Native(entry.path) : Native(file) + ":" + path;
    problems.push_back({std::move(location), entry.code, entry.reason.str()});
  }
}

void VORWflCMMExtensionSearch::CheckDefinition(VORIWflCMMExtensionDefinition* definition, const DUNUnicodeString& file,
                                               const DUNUnicodeString& locale, VORWflCMMExtensionProblems& problems)
{
  // Reading the descriptor again reports what the caller reported already.
  VORWflCMMReadReport again;
  VORIWflCMMExtensionDescriptor_var descriptor;
  // Without a descriptor nothing is checked and no problem is added; reporting the failed read is
  // up to the caller's own report.
  if (!definition || FAILED(definition->GetDescriptor(descriptor)) || !descriptor) return;
  const std::string where = Native(file);

  DUNListValVORIWflCMMExtensionStream streams;
  descriptor->GetStreams(streams);
  for (const VORIWflCMMExtensionStream_var& stream : streams)
  {
    const std::string name = TextOf(&VORIWflCMMExtensionStream::GetName, stream.get());
    DUNUnicodeString path;
    // Only E_INVALIDARG means a refused name, and being negative it counts as an error. Other
    // failures and empty paths are passed over; a path whose file is absent gives a warning.
    const HRESULT hr = definition->GetStreamPath(DUNUnicodeString(name.c_str()), path);
    if (hr == E_INVALIDARG)
      problems.push_back({where, E_INVALIDARG,
                          "stream " + Field(name) + ": file name " +
                              Field(TextOf(&VORIWflCMMExtensionStream::GetSourceFilename, stream.get())) +
                              " refused (it could leave the folder)"});
    else if (SUCCEEDED(hr) && !path.IsEmpty() && _DUNFileAccess(path, 0, 0) != 0)
      problems.push_back({Native(path), S_FALSE, "stream " + Field(name) + ": file missing"});
  }

  DUNListValVORIWflCMMExtensionInterface interfaces;
  descriptor->GetInterfaces(interfaces);
  // Compared exactly, so "Java" and an empty language are both reported.
  static const std::set<std::string> kLanguages{"cpp", "java", "web"};
  for (const VORIWflCMMExtensionInterface_var& face : interfaces)
  {
    const std::string kind = TextOf(&VORIWflCMMExtensionInterface::GetInterfaceKind, face.get());
    DUNListValVORIWflCMMExtensionImplementation implementations;
    face->GetImplementations(implementations);
    // These lists are indexed from 1, so `i` serves both as the index and as the number shown to
    // the user.
    for (int i = 1; i <= implementations.Size(); ++i)
    {
      VORIWflCMMExtensionImplementation* implementation = implementations[i];
      const std::string what = "interface " + Field(kind) + " implementation " + std::to_string(i);
      if (TextOf(&VORIWflCMMExtensionImplementation::GetClassName, implementation).empty())
        problems.push_back({where, E_FAIL, what + ": no class, nothing can be created"});
      const std::string language = TextOf(&VORIWflCMMExtensionImplementation::GetLanguage, implementation);
      if (!kLanguages.count(language))
        problems.push_back({where, S_FALSE, what + ": language " + Field(language) + " is none of cpp, java, web"});
    }
  }

  boolean custom = 0;
  definition->IsCustom(custom);
  for (const char* size : {"16", "32"})
  {
    // The choice is made before loading so that an extension offering no icon of this size is not
    // reported; only a chosen stream that fails to load is.
    const VORWflCMMIconChoice choice =
        VORWflCMMChooseIconStream(streams, locale, DUNUnicodeString(size), custom != 0);
    if (!choice.stream) continue;
    DUNPixelImage* image = nullptr;
    definition->GetIcon(locale, DUNUnicodeString(size), image);
    // Only whether the icon loads matters, so the reference GetIcon handed out is given back at
    // once.
    if (image)
    {
      image->Release();
      continue;
    }
    const std::string name = TextOf(&VORIWflCMMExtensionStream::GetName, choice.stream.get());
    std::string location = where;
    std::string reason = "icon " + std::string(size) + " from stream " + Field(name) + " does not load";
    if (!custom)
    {
      // A native icon is looked up by file name along DUNIMAGE_PATH.
      std::string fileName = TextOf(&VORIWflCMMExtensionStream::GetTargetFilename, choice.stream.get());
      // The target name comes first and the source name stands in when it is empty. If the search
      // finds a file, the problem is located at that file; otherwise it stays at the descriptor.
      if (fileName.empty()) fileName = TextOf(&VORIWflCMMExtensionStream::GetSourceFilename, choice.stream.get());
      const DUNUnicodeString found = DUNGetImagePathName(DUNUnicodeString(fileName.c_str()));
      if (found.IsEmpty())
        reason += " (" + Field(fileName) + " is on no folder of DUNIMAGE_PATH)";
      else
      {
        location = Native(found);
        reason += " (not a PNG of at most 4096x4096 pixels)";
      }
    }
    problems.push_back({location, S_FALSE, reason});
  }
}

// Falls back to the internal text when the path has no native form, so messages still name
// something.
std::string VORWflCMMExtensionSearch::Native(const DUNUnicodeString& path)
{
  std::string native;
  if (SUCCEEDED(DUNToNativePath(path, native))) return native;
  return path.str();
}

// An empty text is quoted so that it still fills its column: abc stays abc, a b becomes "a b", and
// a"b becomes "a\"b".
std::string VORWflCMMExtensionSearch::Field(std::string_view text)
{
  bool bare = !text.empty();
  for (const char c : text)
  {
    // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass for a control
    // character without this cast.
    const unsigned char u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F || c == '"' || c == '\\') bare = false;
  }
  if (bare) return std::string(text);
  std::string quoted = "\"";
  for (const char c : text)
  {
    if (c == '"' || c == '\\')
    {
      quoted += '\\';
      quoted += c;
    }
    else
      quoted += VORWflCMMCliMessage::Escape(std::string_view(&c, 1));
  }
  return quoted + "\"";
}

// Bytes from 0x80 up are copied unchanged, so the result is valid UTF-8 only if `text` is.
std::string VORWflCMMExtensionSearch::Json(std::string_view text)
{
  std::string out = "\"";
  for (const char c : text)
  {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\')
    {
      out += '\\';
      out += c;
    }
    else if (u < 0x20 || u == 0x7F)
    {
      char code[8];
      std::snprintf(code, sizeof code, "\\u%04X", u);
      out += code;
    }
    else
      out += c;
  }
  return out + "\"";
}

std::string VORWflCMMExtensionSearch::Code(HRESULT code)
{
  char text[16];
  // The cast prints a negative code as its 32-bit pattern; a code of 1 gives 0x00000001.
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(code));
  return text;
}

std::string VORWflCMMExtensionSearch::Line(const VORWflCMMExtensionProblem& problem)
{
  // The location is quoted when it holds blanks, so it stays one field; the reason comes last and
  // needs no quotes.
  return Field(problem.location) + ": " + Severity(problem.code) + " " + Code(problem.code) + " " +
         VORWflCMMCliMessage::Escape(problem.reason);
}

std::string VORWflCMMExtensionSearch::JsonProblems(const VORWflCMMExtensionProblems& problems)
{
  std::string out = "[";
  for (size_t i = 0; i < problems.size(); ++i)
  {
    const VORWflCMMExtensionProblem& p = problems[i];
    if (i) out += ", ";
    out += "{\"location\": " + Json(p.location) + ", \"severity\": " + Json(Severity(p.code)) +
           ", \"code\": " + Json(Code(p.code)) + ", \"reason\": " + Json(p.reason) + "}";
  }
  return out + "]";
}

int VORWflCMMExtensionSearch::Errors(const VORWflCMMExtensionProblems& problems)
{
  int errors = 0;
  // Each comparison adds 0 or 1. S_FALSE is not negative, so the vector's size less this sum is
  // the number of warnings.
  for (const VORWflCMMExtensionProblem& p : problems) errors += p.code < 0;
  return errors;
}
