#ifndef DUNSettings_H
#define DUNSettings_H

// Setting repositories: named sets of attribute = text pairs.
//
// A repository comes from the host (CreateRepository and WriteAttr, also used
// by tests) or, when the host made none of that name, from the file
// "<name>.settings" in one of the folders listed in the environment variable
// DUNSETTINGS_PATH (":"-separated; the first folder holding the file wins).
// The file is read at the first look-up of the name and kept. File format,
// one setting per line:
//
//   # a comment (first non-blank character "#")
//   CalculatorEditorView = 1
//
// Key and value are stripped of blanks and tabs; lines without "=" are
// ignored; a later line replaces an earlier one with the same key.
//
// A repository name is a name, never a path: an empty name, one holding "/",
// "\" or "..", or one starting with ".", finds nothing. Repository objects
// are never destroyed, so a pointer from GetRepository stays valid; after
// RemoveRepository it simply answers nothing. All operations are thread-safe.

#include "DUNResult.h"
#include "DUNUnicodeString.h"

#include <map>
#include <string>

class DUNSysSettingRepository
{
public:
  // The repository of that name, or null when there is none. `flags` is
  // reserved (pass 0).
  static DUNSysSettingRepository* GetRepository(const DUNUnicodeString& name, int flags = 0);

  // Host side: the in-memory repository of that name, made empty when it does
  // not exist yet (a repository read from a file becomes the host's, keeping
  // its values). Null for an invalid name.
  static DUNSysSettingRepository* CreateRepository(const DUNUnicodeString& name);
  // Forgets the repository and its values; S_FALSE when there was none.
  static HRESULT RemoveRepository(const DUNUnicodeString& name);

  // Reads up to `count` integers from a value written as integers separated
  // by "," (one integer for the usual count 1). Answers how many were read,
  // stopping at the first that is not a whole integer ("C" locale: optional
  // blanks and sign, then digits); so 1 means success for count 1 and 0 that
  // the attribute is missing or not an integer. Values not read are left
  // untouched.
  int ReadAttr(const DUNUnicodeString& attribute, int* values, int count = 1) const;
  int ReadAttr(const DUNUnicodeString& attribute, int& value, int count = 1) const;
  // The text value: 1 when the attribute exists, else 0 (value untouched).
  int ReadAttr(const DUNUnicodeString& attribute, DUNUnicodeString& value, int count = 1) const;

  HRESULT WriteAttr(const DUNUnicodeString& attribute, const DUNUnicodeString& value);
  HRESULT WriteAttr(const DUNUnicodeString& attribute, int value);
  // S_FALSE when the attribute did not exist.
  HRESULT RemoveAttr(const DUNUnicodeString& attribute);

  const DUNUnicodeString& GetName() const { return _name; }

  DUNSysSettingRepository(const DUNSysSettingRepository&) = delete;
  DUNSysSettingRepository& operator=(const DUNSysSettingRepository&) = delete;

private:
  explicit DUNSysSettingRepository(const DUNUnicodeString& name);
  ~DUNSysSettingRepository() = default;
  friend struct DUNSettingRegistry;

  DUNUnicodeString _name;
  bool _present = false;  // false after RemoveRepository, until made again
  std::map<std::string, std::string> _values;
};

#endif
