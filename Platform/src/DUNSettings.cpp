/*
 * Serves named repositories of key/value text settings, held in one process-wide registry.
 * GetRepository returns a repository already in memory or loads it from the first readable file on
 * a folder list; CreateRepository makes one without touching files. Values are stored as text, the
 * integer ReadAttr parses them on each call, and writes change memory only. One non-recursive
 * mutex guards both the registry map and the repositories' values, so Entry and LoadFromFiles rely
 * on the lock their callers took.
 */
#include "DUNConfigText.h"
#include "DUNSettings.h"

#include "DUNEnv.h"
#include "DUNFile.h"

#include <climits>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace
{
constexpr uint64_t MaxSettingsFileBytes = 1u << 20;


// Accepts an optional sign, then decimal digits only, and writes out only on success. Digits are
// gathered as a positive number, so the loop must let 2147483648 through for "-2147483648" to
// parse; without the sign, the final range test refuses that value.
bool ParseInt(std::string_view s, int& out)
{
  s = DUNStripBlanks(s);
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-'))
  {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty())
    return false;
  long long value = 0;
  for (char c : s)
  {
    if (c < '0' || c > '9')
      return false;
    value = value * 10 + (c - '0');
    // Stopping here also keeps a long run of digits from overflowing value.
    if (value > static_cast<long long>(INT_MAX) + 1)
      return false;
  }
  if (negative)
    value = -value;
  if (value < INT_MIN || value > INT_MAX)
    return false;
  out = static_cast<int>(value);
  return true;
}

std::map<std::string, std::string> ParseSettings(std::string_view text)
{
  std::map<std::string, std::string> values;
  // A key reported twice keeps the last value reported.
  DUNForEachKeyValue(text, [&](std::string_view key, std::string_view value) {
    values[std::string(key)] = std::string(value);
  });
  return values;
}
}

// Process-wide and never destroyed, so repositories outlive every caller.
struct DUNSettingRegistry
{
  std::mutex lock;
  std::unordered_map<std::string, DUNSysSettingRepository*> repositories;

  static DUNSettingRegistry& Get()
  {
    static auto* registry = new DUNSettingRegistry;
    return *registry;
  }

  // Finds or creates the object for a name; the caller holds the lock.
  DUNSysSettingRepository* Entry(const std::string& name)
  {
    DUNSysSettingRepository*& slot = repositories[name];
    if (!slot)
      slot = new DUNSysSettingRepository(DUNUnicodeString(name));
    return slot;
  }

  // Caller holds the lock.
  DUNSysSettingRepository* LoadFromFiles(const std::string& name)
  {
    DUNUnicodeString folders;
    if (DUNGetEnvValue("DUNSETTINGS_PATH", &folders) != 0)
      return nullptr;
    // Folders are separated by colons and tried in order, empty ones skipped. With "/a::/b" and
    // the name "x", /a/x.settings is tried before /b/x.settings; the first file read supplies all
    // the values, and files are not merged.
    std::string_view list = folders.view();
    while (true)
    {
      size_t colon = list.find(':');
      std::string_view folder = list.substr(0, colon);
      if (!folder.empty())
      {
        std::string path(folder);
        path.append("/").append(name).append(".settings");
        std::string content;
        if (SUCCEEDED(DUNFReadAll(DUNUnicodeString(path), content, MaxSettingsFileBytes)))
        {
          DUNSysSettingRepository* repository = Entry(name);
          // _present is set only once the values are in place, so a parse that throws does not
          // mark the repository as loaded.
          repository->_values = ParseSettings(content);
          repository->_present = true;
          return repository;
        }
      }
      if (colon == std::string_view::npos)
        return nullptr;
      list.remove_prefix(colon + 1);
    }
  }
};

DUNSysSettingRepository::DUNSysSettingRepository(const DUNUnicodeString& name) : _name(name) {}

DUNSysSettingRepository* DUNSysSettingRepository::GetRepository(const DUNUnicodeString& name,
                                                                int /*flags*/)
{
  if (!DUNIsPlainName(name.view()))
    return nullptr;
  try
  {
    DUNSettingRegistry& registry = DUNSettingRegistry::Get();
    std::lock_guard lock(registry.lock);
    auto it = registry.repositories.find(name.str());
    if (it != registry.repositories.end() && it->second->_present)
      return it->second;
    return registry.LoadFromFiles(name.str());
  }
  catch (...)
  {
    return nullptr;
  }
}

DUNSysSettingRepository* DUNSysSettingRepository::CreateRepository(const DUNUnicodeString& name)
{
  if (!DUNIsPlainName(name.view()))
    return nullptr;
  try
  {
    DUNSettingRegistry& registry = DUNSettingRegistry::Get();
    std::lock_guard lock(registry.lock);
    // An existing repository keeps its values, and GetRepository returns it without consulting the
    // files while it stays present.
    DUNSysSettingRepository* repository = registry.Entry(name.str());
    repository->_present = true;
    return repository;
  }
  catch (...)
  {
    return nullptr;
  }
}

HRESULT DUNSysSettingRepository::RemoveRepository(const DUNUnicodeString& name)
{
  DUNSettingRegistry& registry = DUNSettingRegistry::Get();
  std::lock_guard lock(registry.lock);
  auto it = registry.repositories.find(name.str());
  if (it == registry.repositories.end() || !it->second->_present)
    return S_FALSE;
  // The object stays in the map because callers may still hold its pointer. Once it is marked
  // absent, the next GetRepository tries the files again.
  it->second->_present = false;
  it->second->_values.clear();
  return S_OK;
}

int DUNSysSettingRepository::ReadAttr(const DUNUnicodeString& attribute, int* values,
                                      int count) const
{
  if (!values || count <= 0)
    return 0;
  std::string text;
  {
    std::lock_guard lock(DUNSettingRegistry::Get().lock);
    auto it = _values.find(attribute.str());
    if (it == _values.end())
      return 0;
    // Copying the text lets the parsing below run without the lock.
    text = it->second;
  }
  std::string_view rest = text;
  int read = 0;
  while (read < count)
  {
    size_t comma = rest.find(',');
    // "10,20,x" with a count of 3 stores 10 and 20 and returns 2: parsing ends at the first bad
    // item, and the remaining slots keep their old contents.
    if (!ParseInt(rest.substr(0, comma), values[read]))
      break;
    ++read;
    if (comma == std::string_view::npos)
      break;
    rest.remove_prefix(comma + 1);
  }
  return read;
}

int DUNSysSettingRepository::ReadAttr(const DUNUnicodeString& attribute, int& value,
                                      int count) const
{
  return ReadAttr(attribute, &value, count > 0 ? 1 : 0);
}

int DUNSysSettingRepository::ReadAttr(const DUNUnicodeString& attribute, DUNUnicodeString& value,
                                      int count) const
{
  if (count <= 0)
    return 0;
  try
  {
    std::lock_guard lock(DUNSettingRegistry::Get().lock);
    auto it = _values.find(attribute.str());
    if (it == _values.end())
      return 0;
    value = DUNUnicodeString(it->second);
    return 1;
  }
  catch (...)
  {
    return 0;
  }
}

HRESULT DUNSysSettingRepository::WriteAttr(const DUNUnicodeString& attribute,
                                           const DUNUnicodeString& value)
{
  if (attribute.IsEmpty())
    return E_INVALIDARG;
  try
  {
    std::lock_guard lock(DUNSettingRegistry::Get().lock);
    _values[attribute.str()] = value.str();
    return S_OK;
  }
  catch (...)
  {
    return E_OUTOFMEMORY;
  }
}

HRESULT DUNSysSettingRepository::WriteAttr(const DUNUnicodeString& attribute, int value)
{
  return WriteAttr(attribute, DUNUnicodeString(std::to_string(value)));
}

HRESULT DUNSysSettingRepository::RemoveAttr(const DUNUnicodeString& attribute)
{
  std::lock_guard lock(DUNSettingRegistry::Get().lock);
  return _values.erase(attribute.str()) ? S_OK : S_FALSE;
}
