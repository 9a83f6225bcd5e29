#ifndef VORWflCMMExtensionSearch_H
#define VORWflCMMExtensionSearch_H

// What "extensions" and "extension" share: the options choosing where to
// search (--path DIR..., --custom DIR; neither: as a host does), the
// libraries in search order, the problems found in an extension, and the
// forms fields are printed in.

#include <CLI/CLI.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "DUNResult.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMExtensionDefinition.h"
#include "VORIWflCMMExtensionLibrary.h"
#include "VORIWflCMMExtensionLibraryObject.h"
#include "VORIWflCMMExtensionServices.h"
#include "VORWflCMMReadReport.h"

class VORWflCMMExtensionLibrary;

struct VORWflCMMExtensionProblem
{
  std::string location;  // native form
  HRESULT code = S_OK;   // negative: an error; else a warning
  std::string reason;
};
using VORWflCMMExtensionProblems = std::vector<VORWflCMMExtensionProblem>;

class VORWflCMMExtensionSearch
{
public:
  struct Library
  {
    std::string folder;  // native form, no final separator; empty for a foreign library
    bool custom = false;
    VORWflCMMExtensionLibrary* library = nullptr;  // null: not one whose folders can be listed
    VORWflCMMExtensionProblems problems;
  };

  // Adds --path and --custom to `command`.
  void AddOptions(CLI::App* command);

  // Makes the services and their libraries; false after a message on `err`.
  bool Open(std::ostream& err);

  VORIWflCMMExtensionServices* Services() const { return _services.get(); }
  const std::vector<Library>& Libraries() const { return _libraries; }

  // A definition of the object's kind (native or custom) on that object.
  static VORIWflCMMExtensionDefinition_var DefinitionFor(VORIWflCMMExtensionLibraryObject* object);
  // The extension's folder in native form, without final separator.
  static std::string FolderOf(VORIWflCMMExtensionLibraryObject* object);

  // The report's entries as problems of the descriptor file `file`
  // (internal form): element paths become "FILE:/path".
  static void AddEntries(const VORWflCMMReadReport& report, const DUNUnicodeString& file,
                         VORWflCMMExtensionProblems& problems);
  // What the descriptor itself does not report: refused or missing stream
  // files, implementations without class or of an unknown language, icons
  // (of `locale`) that do not load.
  static void CheckDefinition(VORIWflCMMExtensionDefinition* definition, const DUNUnicodeString& file,
                              const DUNUnicodeString& locale, VORWflCMMExtensionProblems& problems);

  // ---- forms ----------------------------------------------------------------
  static std::string Native(const DUNUnicodeString& path);
  // Bare when printable without blanks, else quoted as "walk" quotes; "" for empty.
  static std::string Field(std::string_view text);
  static std::string Json(std::string_view text);
  static std::string Code(HRESULT code);
  static const char* Severity(HRESULT code) { return code < 0 ? "error" : "warning"; }
  // "LOCATION: error 0x80004005 REASON"
  static std::string Line(const VORWflCMMExtensionProblem& problem);
  static std::string JsonProblems(const VORWflCMMExtensionProblems& problems);
  static int Errors(const VORWflCMMExtensionProblems& problems);

private:
  bool AddFolder(const std::string& folder, bool custom, std::ostream& err);

  std::vector<std::string> _paths;
  std::string _custom;
  CLI::Option* _customOption = nullptr;
  VORIWflCMMExtensionServices_var _services;
  std::vector<Library> _libraries;
};

#endif
