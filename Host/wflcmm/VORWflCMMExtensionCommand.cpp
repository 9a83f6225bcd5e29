/*
 * Looks up one extension by name and optional version and shows its definition as text lines, as
 * JSON or as the descriptor's XML. Run first has the services read the descriptors, then finds the
 * definition and gathers problems from the lookup, the descriptor and the definition check into
 * one list. For text and JSON it builds a single ordered list of entries, each carrying both
 * forms, and the chosen format only decides how that list is joined. The output is written once at
 * the end, and the exit code then depends on the problems and on whether a descriptor was
 * obtained.
 */
#include "VORWflCMMExtensionCommand.h"

#include "VORWflCMMCliMessage.h"

#include "DUNPixelImage.h"
#include "VORIWflCMMExtensionAttribute.h"
#include "VORIWflCMMExtensionDescriptor.h"
#include "VORIWflCMMExtensionImplementation.h"
#include "VORIWflCMMExtensionInterface.h"
#include "VORIWflCMMExtensionStream.h"
#include "VORIWflCMMIString.h"
#include "VORIWflCMMParameter.h"
#include "VORIWflCMMParser.h"
#include "VORIWflCMMProperty.h"
#include "VORIWflCMMReferenceModel.h"
#include "VORWflCMMReadReport.h"
#include "VORWflCMMXMLDefs.h"
#include "VORWflCMMXMLUtils.h"

#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Search = VORWflCMMExtensionSearch;
const DUNUnicodeString kDescriptorFile("descriptor.xml");

// Calls a text getter through its member pointer. The result code is dropped, so a getter that
// fails without setting the text shows as an empty string. The object must not be null.
template <class Object>
std::string TextOf(HRESULT (Object::*get)(DUNUnicodeString&), Object* object)
{
  DUNUnicodeString text;
  (object->*get)(text);
  return text.str();
}

// As TextOf, but for getters that hand out a string object. A failed getter or a null object gives
// an empty string.
std::string Label(HRESULT (VORIWflCMMExtensionDescriptor::*get)(VORIWflCMMIString_var&),
                  VORIWflCMMExtensionDescriptor* descriptor)
{
  VORIWflCMMIString_var label;
  DUNUnicodeString text;
  if (SUCCEEDED((descriptor->*get)(label)) && label) label->GetText(text);
  return text.str();
}

// One line of the listing: its key, its fields for the text form, and its
// JSON value.
struct Entry
{
  // May repeat between entries. The text form prints it as it stands, while the JSON form renames
  // it or gathers its entries under a plural name.
  std::string key;
  std::vector<std::string> fields;
  // Finished JSON, inserted without further quoting, so strings must be encoded before they are
  // stored here.
  std::string json;
};

// Encodes the keys but takes the values as finished JSON, which lets objects and arrays nest. A
// length above 1 means that something follows the opening brace, so a comma is due; no members
// give "{}".
std::string JsonObject(const std::vector<std::pair<std::string, std::string>>& members)
{
  std::string out = "{";
  for (const auto& [key, value] : members)
  {
    if (out.size() > 1) out += ", ";
    out += Search::Json(key) + ": " + value;
  }
  return out + "}";
}

// The items are finished JSON too; an empty list gives "[]".
std::string JsonArray(const std::vector<std::string>& items)
{
  std::string out = "[";
  for (const std::string& item : items) out += (out.size() > 1 ? ", " : "") + item;
  return out + "]";
}

// The descriptor as its Write makes it, under the root a written descriptor has.
HRESULT WriteDescriptor(VORIWflCMMExtensionDescriptor* descriptor, DUNUnicodeString& text)
{
  // The assignment asks the descriptor for its parser interface, and stays null if it has none.
  VORIWflCMMParser_var parser = descriptor;
  if (!parser) return E_NOINTERFACE;
  DUNIDOMDocument_var document;
  HRESULT hr = VORWflCMMXMLUtils::CreateDOMDocument(document);
  // A call that succeeds but hands out no object counts as a failure too, here and for the root
  // element.
  if (FAILED(hr) || !document) return E_FAIL;
  DUNIDOMElement_var root;
  if (FAILED(hr = document->CreateElement(VORWflCMMXMLDefs::ELEMNAME_EXTENSION, root)) || !root) return E_FAIL;
  if (FAILED(hr = root->SetAttribute(VORWflCMMXMLDefs::ATTRNAME_EXTENSIONNAMESPACE,
                                     VORWflCMMXMLDefs::ATTRVAL_EXTENSIONNAMESPACE)))
    return hr;
  if (FAILED(hr = document->AppendChild(root))) return hr;
  if (FAILED(hr = parser->Write(document, root))) return hr;
  return VORWflCMMXMLUtils::CreateXMLText(document, text);
}

std::string Icon(VORIWflCMMExtensionDefinition* definition, const DUNUnicodeString& locale, const char* size)
{
  // The image arrives as a plain pointer that this function must release, after reading its size.
  // Only the pointer decides whether there is an icon: null gives an empty string, a 16 by 16
  // image "16x16".
  DUNPixelImage* image = nullptr;
  definition->GetIcon(locale, DUNUnicodeString(size), image);
  if (!image) return std::string();
  const std::string text = std::to_string(image->GetWidth()) + "x" + std::to_string(image->GetHeight());
  image->Release();
  return text;
}
}  // namespace

VORWflCMMExtensionCommand::VORWflCMMExtensionCommand(CLI::App& program)
  : _command(program.add_subcommand("extension", "Show one extension's definition"))
{
  _command->footer(
      "The extension is the one a host gets for NAME (and V): the first found in the search order of "
      "\"extensions\". Exit 1 when NAME is unknown or an error is listed.");
  _command->add_option("NAME", _name, "The extension's name")->required();
  _command->add_option("--version", _version, "The version asked for")->type_name("V");
  _command->add_option("--locale", _locale, "The locale of the icons")->type_name("L");
  _search.AddOptions(_command);
  CLI::Option* json = _command->add_flag("--json", _json, "Write JSON instead of lines");
  _command->add_flag("--xml", _xml, "Write the descriptor as the library writes it")->excludes(json);
}

int VORWflCMMExtensionCommand::Run(std::FILE* out, std::ostream& err) const
{
  if (!_search.Open(err)) return 1;
  VORIWflCMMExtensionServices* services = _search.Services();
  {
    // Every descriptor is read for the search; only this extension's
    // problems are shown, read below.
    VORWflCMMReadReport all;
    services->InitAllDescriptors();
  }
  VORWflCMMExtensionProblems problems;
  VORIWflCMMExtensionDefinition_var definition;
  // Starts as a failure so that an empty name, which skips the lookup, ends in the same message as
  // an unknown one.
  HRESULT found = E_FAIL;
  // Must exist before GetDefinition runs, since AddEntries later takes from it what was reported
  // during the lookup.
  VORWflCMMReadReport shadowing;
  if (!_name.empty()) found = services->GetDefinition(DUNUnicodeString(_name), DUNUnicodeString(_version), definition);
  // Compared with S_OK rather than tested with FAILED, so another success code such as S_FALSE
  // also counts as not found.
  if (found != S_OK || !definition)
  {
    VORWflCMMCliMessage::Report(err, "no extension named " + VORWflCMMCliMessage::Quote(_name) +
                                         (_version.empty() ? "" : " of version " + VORWflCMMCliMessage::Quote(_version)));
    return 1;
  }
  DUNUnicodeString file;
  // The path of the descriptor serves twice: the folder is cut from it, and the problems below are
  // listed under it.
  definition->GetStreamPath(kDescriptorFile, file);
  std::string folder = Search::Native(file);
  // Cuts the 14 characters of the file name, then the slashes before it: "/ext/a/descriptor.xml"
  // becomes "/ext/a/" and then "/ext/a". A shorter path skips the cut, and the root "/" is kept.
  if (folder.size() >= kDescriptorFile.str().size()) folder.resize(folder.size() - kDescriptorFile.str().size());
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  Search::AddEntries(shadowing, file, problems);

  VORIWflCMMExtensionDescriptor_var descriptor;
  {
    // A report of its own, opened just before the descriptor is fetched and read before the block
    // closes, keeps these entries apart from those of the lookup.
    VORWflCMMReadReport report;
    definition->GetDescriptor(descriptor);
    Search::AddEntries(report, file, problems);
  }
  const DUNUnicodeString locale(_locale);
  Search::CheckDefinition(definition, file, locale, problems);
  // Makes sure that a missing descriptor is explained by at least one problem, without adding a
  // second message when the checks have already found something.
  if (!descriptor && problems.empty()) problems.push_back({Search::Native(file), E_FAIL, "descriptor cannot be read"});

  std::string text;
  if (_xml)
  {
    // In this form standard output carries XML only, so the problems go to the error stream
    // instead of into the text.
    DUNUnicodeString xml;
    if (!descriptor || FAILED(WriteDescriptor(descriptor, xml)))
      problems.push_back({Search::Native(file), E_FAIL, "descriptor cannot be written"});
    text = xml.str();
    for (const VORWflCMMExtensionProblem& p : problems) err << Search::Line(p) << '\n';
  }
  else
  {
    boolean custom = 0;
    definition->IsCustom(custom);
    std::vector<Entry> entries;
    // Entries are shown in the order of these calls. Entries with the same key must be added one
    // after the other, because the JSON grouping below closes a list as soon as the key changes.
    auto add = [&](std::string key, std::vector<std::string> fields, std::string json) {
      entries.push_back({std::move(key), std::move(fields), std::move(json)});
    };
    add("folder", {folder}, Search::Json(folder));
    add("custom", {custom ? "true" : "false"}, custom ? "true" : "false");
    if (descriptor)
    {
      // Pairs each key with its getter, so that a further plain text value needs only another pair
      // here.
      for (auto [key, get] : {std::pair{"kind", &VORIWflCMMExtensionDescriptor::GetKind},
                              std::pair{"name", &VORIWflCMMExtensionDescriptor::GetName},
                              std::pair{"version", &VORIWflCMMExtensionDescriptor::GetVersion}})
      {
        const std::string value = TextOf(get, descriptor.get());
        add(key, {value}, Search::Json(value));
      }
      // These keys contain spaces for the text form; a new one also needs its JSON name in the
      // renaming below.
      for (auto [key, get] : {std::pair{"display name", &VORIWflCMMExtensionDescriptor::GetDisplayName},
                              std::pair{"description", &VORIWflCMMExtensionDescriptor::GetDescription},
                              std::pair{"long description", &VORIWflCMMExtensionDescriptor::GetLongDescription}})
      {
        const std::string value = Label(get, descriptor.get());
        add(key, {value}, Search::Json(value));
      }
      DUNListValVORIWflCMMExtensionAttribute attributes;
      descriptor->GetAttributes(attributes);
      for (const VORIWflCMMExtensionAttribute_var& attribute : attributes)
      {
        const std::string name = TextOf(&VORIWflCMMExtensionAttribute::GetName, attribute.get());
        DUNListValDUNUnicodeString values;
        attribute->GetValues(values);
        // The name comes first and the values follow on the same line: attribute a with values x
        // and y has the fields a, x, y, while its JSON keeps the name and a values array apart.
        std::vector<std::string> fields{name}, jsonValues;
        for (const DUNUnicodeString& value : values)
        {
          fields.push_back(value.str());
          jsonValues.push_back(Search::Json(value.str()));
        }
        add("attribute", fields, JsonObject({{"name", Search::Json(name)}, {"values", JsonArray(jsonValues)}}));
      }
      DUNListValVORIWflCMMExtensionStream streams;
      descriptor->GetStreams(streams);
      for (const VORIWflCMMExtensionStream_var& stream : streams)
      {
        const std::string name = TextOf(&VORIWflCMMExtensionStream::GetName, stream.get());
        const std::string kind = TextOf(&VORIWflCMMExtensionStream::GetKind, stream.get());
        DUNUnicodeString path;
        std::string native;
        // A stream whose path cannot be found is still listed, with an empty path.
        if (SUCCEEDED(definition->GetStreamPath(DUNUnicodeString(name.c_str()), path)) && !path.IsEmpty())
          native = Search::Native(path);
        add("stream", {name, kind, native},
            JsonObject({{"name", Search::Json(name)}, {"kind", Search::Json(kind)}, {"path", Search::Json(native)}}));
      }
      DUNListValVORIWflCMMExtensionInterface interfaces;
      descriptor->GetInterfaces(interfaces);
      for (const VORIWflCMMExtensionInterface_var& face : interfaces)
      {
        const std::string kind = TextOf(&VORIWflCMMExtensionInterface::GetInterfaceKind, face.get());
        DUNListValVORIWflCMMExtensionImplementation implementations;
        face->GetImplementations(implementations);
        // One entry for each implementation, repeating the interface kind. An interface with no
        // implementations therefore leaves no entry.
        for (const VORIWflCMMExtensionImplementation_var& i : implementations)
        {
          const std::vector<std::string> fields{kind, TextOf(&VORIWflCMMExtensionImplementation::GetLanguage, i.get()),
                                                TextOf(&VORIWflCMMExtensionImplementation::GetPlatform, i.get()),
                                                TextOf(&VORIWflCMMExtensionImplementation::GetLocale, i.get()),
                                                TextOf(&VORIWflCMMExtensionImplementation::GetClassName, i.get())};
          add("interface", fields,
              JsonObject({{"interface", Search::Json(fields[0])}, {"language", Search::Json(fields[1])},
                          {"platform", Search::Json(fields[2])}, {"locale", Search::Json(fields[3])},
                          {"class", Search::Json(fields[4])}}));
        }
      }
      DUNListValVORIWflCMMProperty properties;
      descriptor->GetProperties(properties);
      for (const VORIWflCMMProperty_var& property : properties)
      {
        const std::string name = TextOf(&VORIWflCMMProperty::GetName, property.get());
        add("property", {name}, Search::Json(name));
      }
      DUNListValVORIWflCMMParameter parameters;
      descriptor->GetParameters(parameters);
      for (const VORIWflCMMParameter_var& parameter : parameters)
      {
        const std::string name = TextOf(&VORIWflCMMParameter::GetName, parameter.get());
        add("parameter", {name}, Search::Json(name));
      }
      VORIWflCMMReferenceModel_var reference;
      // There is at most one reference model, so its key is absent from the list table below and
      // it becomes a plain object instead of an array.
      if (SUCCEEDED(descriptor->GetReferenceModel(reference)) && reference)
      {
        const std::vector<std::string> fields{TextOf(&VORIWflCMMReferenceModel::GetName, reference.get()),
                                              TextOf(&VORIWflCMMReferenceModel::GetVersion, reference.get()),
                                              TextOf(&VORIWflCMMReferenceModel::GetType, reference.get()),
                                              TextOf(&VORIWflCMMReferenceModel::GetFetchMode, reference.get())};
        add("reference", fields,
            JsonObject({{"name", Search::Json(fields[0])}, {"version", Search::Json(fields[1])},
                        {"type", Search::Json(fields[2])}, {"fetchMode", Search::Json(fields[3])}}));
      }
    }
    for (const char* size : {"16", "32"})
    {
      const std::string icon = Icon(definition, locale, size);
      // A missing icon is stated rather than left out: "none" in the text form, null in JSON.
      add(std::string("icon ") + size, {icon.empty() ? "none" : icon}, icon.empty() ? "null" : Search::Json(icon));
    }

    if (_json)
    {
      // Repeated keys gather into one array, in order.
      std::vector<std::pair<std::string, std::string>> members;
      // Keys that may repeat, with the name of their array. A repeating key missing here would put
      // the same member into the JSON object more than once.
      static const std::vector<std::pair<std::string, std::string>> kLists{
          {"attribute", "attributes"}, {"stream", "streams"},       {"interface", "interfaces"},
          {"property", "properties"},  {"parameter", "parameters"}};
      std::vector<std::string> list;
      for (size_t i = 0; i < entries.size(); ++i)
      {
        std::string plural;
        for (const auto& [one, many] : kLists)
          if (one == entries[i].key) plural = many;
        // No plural means a single value: it becomes a member at once, under a name without
        // spaces.
        if (plural.empty())
        {
          std::string key = entries[i].key;
          if (key == "display name") key = "displayName";
          if (key == "long description") key = "longDescription";
          if (key == "icon 16") key = "icon16";
          if (key == "icon 32") key = "icon32";
          members.emplace_back(key, entries[i].json);
          continue;
        }
        list.push_back(entries[i].json);
        // The array closes at the last entry or when the next key differs. For attribute,
        // attribute, stream it writes "attributes" with two items, then "streams" with one. A key
        // without entries gets no member, not an empty array.
        if (i + 1 == entries.size() || entries[i + 1].key != entries[i].key)
        {
          members.emplace_back(plural, JsonArray(list));
          list.clear();
        }
      }
      // Added whether or not there are problems, so readers of the JSON can rely on the member.
      members.emplace_back("problems", Search::JsonProblems(problems));
      text = JsonObject(members) + "\n";
    }
    else
    {
      for (const Entry& entry : entries)
      {
        text += entry.key + ":";
        for (const std::string& field : entry.fields) text += " " + Search::Field(field);
        text += "\n";
      }
      // In the text form the problems follow the entries on standard output.
      for (const VORWflCMMExtensionProblem& p : problems) text += Search::Line(p) + "\n";
    }
  }
  // The flush belongs to the check, since buffered text may fail to reach its target only then.
  if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fflush(out) != 0)
  {
    VORWflCMMCliMessage::Report(err, "cannot write to standard output");
    return 1;
  }
  // Reached only after the text has been written, so a result of 1 here still comes with the full
  // listing. A missing descriptor gives 1 by itself, whatever the problem count.
  return Search::Errors(problems) > 0 || !descriptor ? 1 : 0;
}
