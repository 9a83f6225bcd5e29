/*
 * Lists the libraries of an extension search and the extensions in each, as lines or as JSON. Run
 * opens the search, walks the libraries in order and has Describe gather one extension at a time
 * into plain strings. Both output forms grow side by side in memory and one of them is written at
 * the very end, so a search that fails to open leaves standard output untouched. The problem
 * counts kept along the way decide the exit status.
 */
#include "VORWflCMMExtensionsCommand.h"

#include "VORWflCMMCliMessage.h"

#include "VORIWflCMMExtensionImplementation.h"
#include "VORIWflCMMExtensionInterface.h"
#include "VORWflCMMExtensionLibrary.h"
#include "VORWflCMMExtensionLibraryObject.h"
#include "VORWflCMMReadReport.h"

#include <map>
#include <string>
#include <vector>

namespace
{
using Search = VORWflCMMExtensionSearch;

struct Implementation
{
  // Describe fills these by position, so their order has to match its braced list.
  std::string interface, language, platform, locale, className;
};

struct Extension
{
  std::string name, version, kind, folder;
  bool custom = false;
  std::vector<Implementation> implementations;
  VORWflCMMExtensionProblems problems;
};

template <class Object>
std::string TextOf(HRESULT (Object::*get)(DUNUnicodeString&), Object* object)
{
  DUNUnicodeString text;
  (object->*get)(text);
  return text.str();
}

// The order matters: the descriptor is loaded under a report first, then the names are read, and
// the definition is made and checked last. `object` must not be null.
Extension Describe(VORIWflCMMExtensionLibraryObject* object)
{
  Extension e;
  e.folder = Search::FolderOf(object);
  boolean custom = 0;
  object->IsCustom(custom);
  e.custom = custom != 0;
  DUNUnicodeString file;
  DUNUnicodeString folder;
  // This is the internal form that AddEntries compares with, unlike e.folder, which is native. For
  // an object of another class it stays empty and `file` is the bare descriptor name.
  if (auto* own = dynamic_cast<VORWflCMMExtensionLibraryObject*>(object)) folder = own->GetFolder();
  file = folder;
  // No separator is added, so this relies on GetFolder ending in one.
  file.Append(DUNUnicodeString("descriptor.xml"));
  {
    // The object reads its descriptor once: here, so that what it meets is
    // this extension's.
    VORWflCMMReadReport report;
    // The result is not looked at: a failure shows up through the report's entries. Calling one of
    // the getters below first could trigger the read outside this report and lose them.
    object->LoadDescriptor();
    Search::AddEntries(report, file, e.problems);
  }
  e.name = TextOf(&VORIWflCMMExtensionLibraryObject::GetName, object);
  e.version = TextOf(&VORIWflCMMExtensionLibraryObject::GetVersion, object);
  e.kind = TextOf(&VORIWflCMMExtensionLibraryObject::GetKind, object);
  VORIWflCMMExtensionDefinition_var definition = Search::DefinitionFor(object);
  DUNListValVORIWflCMMExtensionInterface interfaces;
  // Without a definition or its interfaces the extension is still listed, just with no
  // implementations.
  if (definition && SUCCEEDED(definition->GetInterfaces(interfaces)))
    for (const VORIWflCMMExtensionInterface_var& face : interfaces)
    {
      const std::string kind = TextOf(&VORIWflCMMExtensionInterface::GetInterfaceKind, face.get());
      DUNListValVORIWflCMMExtensionImplementation implementations;
      face->GetImplementations(implementations);
      for (const VORIWflCMMExtensionImplementation_var& i : implementations)
        e.implementations.push_back({kind, TextOf(&VORIWflCMMExtensionImplementation::GetLanguage, i.get()),
                                     TextOf(&VORIWflCMMExtensionImplementation::GetPlatform, i.get()),
                                     TextOf(&VORIWflCMMExtensionImplementation::GetLocale, i.get()),
                                     TextOf(&VORIWflCMMExtensionImplementation::GetClassName, i.get())});
    }
  // The command has no locale option, so icons are checked for an empty locale. A null definition
  // is accepted and adds nothing.
  Search::CheckDefinition(definition, file, DUNUnicodeString(), e.problems);
  return e;
}
}  // namespace

// The program owns the subcommand; _command only points to it, so the program has to outlive this
// object.
VORWflCMMExtensionsCommand::VORWflCMMExtensionsCommand(CLI::App& program)
  : _command(program.add_subcommand("extensions", "List the extensions installed in extension folders"))
{
  _command->footer(
      "Without --path or --custom the folders are those a host searches: a registered custom-adapter library, "
      "then VORWflExtensions below each absolute DUNReffilesPath entry. Exit 1 when an error is listed.");
  _search.AddOptions(_command);
  _command->add_option("--kind", _kind, "List only extensions of this kind")->type_name("K");
  _command->add_flag("--json", _json, "Write JSON instead of lines");
}

int VORWflCMMExtensionsCommand::Run(std::FILE* out, std::ostream& err) const
{
  if (!_search.Open(err)) return 1;
  std::string text;
  std::string librariesJson, extensionsJson;
  int extensions = 0, errors = 0, warnings = 0;
  // Splits a list into errors and the rest: three problems with one error add 1 to `errors` and 2
  // to `warnings`.
  auto count = [&](const VORWflCMMExtensionProblems& problems) {
    const int e = Search::Errors(problems);
    errors += e;
    warnings += static_cast<int>(problems.size()) - e;
  };
  // The folder where each name was found first: later ones are never
  // found by name.
  std::map<std::string, std::string> firstFolder;
  for (const Search::Library& library : _search.Libraries())
  {
    count(library.problems);
    text += "library " + Search::Field(library.folder) + (library.custom ? " custom" : "") + "\n";
    for (const VORWflCMMExtensionProblem& p : library.problems) text += "  " + Search::Line(p) + "\n";
    // The string is empty only before the first item, so this puts commas between items and none
    // at the front. The other JSON lists below do the same.
    if (!librariesJson.empty()) librariesJson += ", ";
    librariesJson += "{\"folder\": " + Search::Json(library.folder) +
                     ", \"custom\": " + (library.custom ? "true" : "false") +
                     ", \"problems\": " + Search::JsonProblems(library.problems) + "}";
    // The library's own line and problems are already out; without this pointer its folders cannot
    // be listed.
    if (!library.library) continue;
    for (const VORIWflCMMExtensionLibraryObject_var& object : library.library->GetObjects())
    {
      Extension e = Describe(object);
      if (!e.name.empty())
      {
        // emplace keeps an existing entry: with "mail" in /a and then in /b, the second call
        // changes nothing, `first` still gives /a, and the extension in /b gets the warning.
        // Nameless extensions are left out, or they would shadow one another.
        auto [first, isFirst] = firstFolder.emplace(e.name, e.folder);
        if (!isFirst)
          e.problems.push_back({e.folder, S_FALSE, "shadowed by " + Search::Field(first->second) +
                                                       ", which holds the same name earlier in the search"});
      }
      // Filtering comes after the name is recorded, so an extension of another kind still shadows
      // a later one. What is filtered out counts neither in the totals nor towards the exit
      // status; library problems count whatever the kind.
      if (!_kind.empty() && e.kind != _kind) continue;
      ++extensions;
      count(e.problems);
      // Field turns an empty version or kind into "", which keeps the number of columns fixed.
      text += Search::Field(e.name) + " " + Search::Field(e.version) + " " + Search::Field(e.kind) + " " +
              Search::Field(e.folder) + "\n";
      std::string implementationsJson;
      for (const Implementation& i : e.implementations)
      {
        text += "  implements " + Search::Field(i.interface) + " " + Search::Field(i.language) + " " +
                Search::Field(i.platform) + " " + Search::Field(i.locale) + " " + Search::Field(i.className) + "\n";
        if (!implementationsJson.empty()) implementationsJson += ", ";
        implementationsJson += "{\"interface\": " + Search::Json(i.interface) +
                               ", \"language\": " + Search::Json(i.language) +
                               ", \"platform\": " + Search::Json(i.platform) +
                               ", \"locale\": " + Search::Json(i.locale) + ", \"class\": " + Search::Json(i.className) +
                               "}";
      }
      for (const VORWflCMMExtensionProblem& p : e.problems) text += "  " + Search::Line(p) + "\n";
      if (!extensionsJson.empty()) extensionsJson += ", ";
      extensionsJson += "{\"name\": " + Search::Json(e.name) + ", \"version\": " + Search::Json(e.version) +
                        ", \"kind\": " + Search::Json(e.kind) + ", \"folder\": " + Search::Json(e.folder) +
                        ", \"custom\": " + (e.custom ? "true" : "false") + ", \"implementations\": [" +
                        implementationsJson + "], \"problems\": " + Search::JsonProblems(e.problems) + "}";
    }
  }
  text += std::to_string(extensions) + " extensions, " + std::to_string(errors) + " errors, " +
          std::to_string(warnings) + " warnings\n";
  // Replaces the lines as a whole, the closing totals included; the JSON form carries no totals.
  if (_json) text = "{\"libraries\": [" + librariesJson + "], \"extensions\": [" + extensionsJson + "]}\n";
  // Output is buffered, so a full disk may show only at the flush; both results have to be tested.
  if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fflush(out) != 0)
  {
    VORWflCMMCliMessage::Report(err, "cannot write to standard output");
    return 1;
  }
  // Warnings alone leave the exit status at 0.
  return errors > 0 ? 1 : 0;
}
