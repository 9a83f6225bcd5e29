/*
 * Looks up message and resource texts by catalogue and key, then fills numbered parameters into
 * them. Each kind of text has its own CatalogStore with its own lock. A text set by the host wins,
 * then the first matching file in the folders of DUNCATALOG_PATH, and the caller's default text
 * comes last. Parsed files stay in memory, so later changes on disk are not seen under the same
 * search path. The public methods turn exceptions into a result code or the default text.
 */
#include "DUNConfigText.h"
#include "DUNCatalog.h"

#include "DUNEnv.h"
#include "DUNFile.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace
{
// 16 << 20 is 16777216 bytes; a larger file is refused by DUNFReadAll and counts as absent from
// its folder.
constexpr uint64_t MaxCatalogFileBytes = 16u << 20;

using Texts = std::unordered_map<std::string, std::string>;


std::string Unescape(std::string_view s)
{
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i)
  {
    char c = s[i];
    if (c == '\\' && i + 1 < s.size())
    {
      char n = s[i + 1];
      if (n == 'n' || n == 't' || n == '\\')
      {
        out.push_back(n == 'n' ? '\n' : n == 't' ? '\t' : '\\');
        ++i;
        continue;
      }
    }
    out.push_back(c);
  }
  return out;
}

Texts ParseCatalog(std::string_view text)
{
  // With the byte order mark left in, the first key would start with these three bytes and not be
  // found.
  if (text.substr(0, 3) == "\xEF\xBB\xBF")
    text.remove_prefix(3);
  Texts texts;
  DUNForEachKeyValue(text, [&](std::string_view key, std::string_view value) {
    // A key given twice keeps its last value. Blanks were stripped before unescaping, so a value
    // can still begin with an escaped tab.
    texts[std::string(key)] = Unescape(value);
  });
  return texts;
}

// One pass over the text: "{n}" with 1 <= n <= count becomes parameters[n - 1].
std::string FillParameters(std::string_view text, const DUNUnicodeString* parameters, int count)
{
  if (!parameters || count <= 0)
    return std::string(text);
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size())
  {
    size_t open = text.find('{', i);
    if (open == std::string_view::npos)
      break;
    out.append(text.substr(i, open - i));
    size_t j = open + 1;
    long long n = 0;
    // At most nine digits are read, so n stays below 1000000000 and cannot overflow.
    while (j < text.size() && j - open <= 9 && text[j] >= '0' && text[j] <= '9')
      n = n * 10 + (text[j++] - '0');
    if (j > open + 1 && j < text.size() && text[j] == '}' && n >= 1 && n <= count)
    {
      // Scanning resumes after the closing brace, so a parameter that itself contains {1} is not
      // expanded again.
      out.append(parameters[n - 1].view());
      i = j + 1;
    }
    else
    {
      // Not a usable placeholder: only the brace is copied and the scan goes on behind it. With
      // the single parameter A, "{1} of {2}" becomes "A of {2}".
      out.push_back('{');
      i = open + 1;
    }
  }
  if (i < text.size())
    out.append(text.substr(i));
  return out;
}

// The texts of one kind of catalogue: the host's and the parsed files.
class CatalogStore
{
public:
  explicit CatalogStore(const char* extension) : _extension(extension) {}

  // Returns a copy, since Set or Remove may change the maps once the lock is released. The host is
  // asked key by key, so its text for one key leaves the file's other keys visible.
  std::optional<std::string> Find(std::string_view catalog, std::string_view key)
  {
    // The name becomes part of a file path in FileTexts; a refused name is answered like a missing
    // text.
    if (!DUNIsPlainName(catalog))
      return std::nullopt;
    std::string name(catalog);
    std::string wanted(key);
    std::lock_guard lock(_lock);
    auto host = _hostTexts.find(name);
    if (host != _hostTexts.end())
    {
      auto text = host->second.find(wanted);
      if (text != host->second.end())
        return text->second;
    }
    const Texts* files = FileTexts(name);
    if (files)
    {
      auto text = files->find(wanted);
      if (text != files->end())
        return text->second;
    }
    return std::nullopt;
  }

  HRESULT Set(std::string_view catalog, std::string_view key, std::string_view text)
  {
    if (!DUNIsPlainName(catalog) || key.empty())
      return E_INVALIDARG;
    std::lock_guard lock(_lock);
    _hostTexts[std::string(catalog)][std::string(key)] = std::string(text);
    return S_OK;
  }

  // Drops only the host's texts, so texts from files show through again.
  HRESULT Remove(std::string_view catalog)
  {
    std::lock_guard lock(_lock);
    return _hostTexts.erase(std::string(catalog)) ? S_OK : S_FALSE;
  }

private:
  // Caller holds the lock. Null when no folder of the search path holds the
  // catalogue; misses are kept as well, so an absent catalogue costs no disk
  // access after the first look-up.
  const Texts* FileTexts(const std::string& name)
  {
    DUNUnicodeString folders;
    DUNGetEnvValue("DUNCATALOG_PATH", &folders);
    // The search path is part of the key, so a changed DUNCATALOG_PATH leads to a new search.
    // Neither part can contain a zero byte, which makes it an unambiguous separator.
    std::string cacheKey = folders.str();
    cacheKey.push_back('\0');
    cacheKey.append(name);
    auto cached = _files.find(cacheKey);
    if (cached != _files.end())
      return cached->second.get();

    // The first folder with a readable file wins and later ones are not merged in: "/a::/b" tries
    // /a, skips the empty piece, then tries /b.
    std::unique_ptr<Texts> texts;
    std::string_view list = folders.view();
    while (!list.empty() && !texts)
    {
      size_t colon = list.find(':');
      std::string_view folder = list.substr(0, colon);
      list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
      if (folder.empty())
        continue;
      std::string path(folder);
      path.append("/").append(name).append(_extension);
      std::string content;
      if (SUCCEEDED(DUNFReadAll(DUNUnicodeString(path), content, MaxCatalogFileBytes)))
        texts = std::make_unique<Texts>(ParseCatalog(content));
    }
    // Taken before the move. The map holds the texts by pointer and its entries are not erased, so
    // the address survives rehashing.
    const Texts* result = texts.get();
    _files.emplace(std::move(cacheKey), std::move(texts));
    return result;
  }

  const char* _extension;
  std::mutex _lock;
  std::unordered_map<std::string, Texts> _hostTexts;
  std::unordered_map<std::string, std::unique_ptr<Texts>> _files;
};

// Built on first use and never destroyed, so late callers at exit are safe.
CatalogStore& Messages()
{
  static auto* store = new CatalogStore(".CATNls");
  return *store;
}

CatalogStore& Resources()
{
  static auto* store = new CatalogStore(".CATRsc");
  return *store;
}
}

DUNUnicodeString DUNMsgCatalog::BuildMessage(const DUNUnicodeString& catalog,
                                             const DUNUnicodeString& key,
                                             const DUNUnicodeString* parameters,
                                             int parameterCount,
                                             const DUNUnicodeString& defaultText,
                                             const void* /*reserved*/)
{
  try
  {
    std::optional<std::string> text = Messages().Find(catalog.view(), key.view());
    return DUNUnicodeString(
      FillParameters(text ? std::string_view(*text) : defaultText.view(), parameters, parameterCount));
  }
  catch (...)
  {
    return defaultText;
  }
}

HRESULT DUNMsgCatalog::SetMessage(const DUNUnicodeString& catalog, const DUNUnicodeString& key,
                                  const DUNUnicodeString& text)
{
  try
  {
    return Messages().Set(catalog.view(), key.view(), text.view());
  }
  catch (...)
  {
    return E_OUTOFMEMORY;
  }
}

HRESULT DUNMsgCatalog::RemoveCatalog(const DUNUnicodeString& catalog)
{
  try
  {
    return Messages().Remove(catalog.view());
  }
  catch (...)
  {
    return E_OUTOFMEMORY;
  }
}

HRESULT DUNRscCatalog::BuildResource(const DUNUnicodeString& catalog, const DUNUnicodeString& key,
                                     DUNUnicodeString& value,
                                     const DUNUnicodeString* parameters, int parameterCount,
                                     const DUNUnicodeString& defaultText)
{
  try
  {
    std::optional<std::string> text = Resources().Find(catalog.view(), key.view());
    // Built before assigning: `value` may be the very default text.
    DUNUnicodeString result(
      FillParameters(text ? std::string_view(*text) : defaultText.view(), parameters, parameterCount));
    value = std::move(result);
    // S_FALSE is still a success code; it tells the caller that the default text was used.
    return text ? S_OK : S_FALSE;
  }
  catch (...)
  {
    return E_OUTOFMEMORY;
  }
}

HRESULT DUNRscCatalog::SetResource(const DUNUnicodeString& catalog, const DUNUnicodeString& key,
                                   const DUNUnicodeString& text)
{
  try
  {
    return Resources().Set(catalog.view(), key.view(), text.view());
  }
  catch (...)
  {
    return E_OUTOFMEMORY;
  }
}

HRESULT DUNRscCatalog::RemoveCatalog(const DUNUnicodeString& catalog)
{
  try
  {
    return Resources().Remove(catalog.view());
  }
  catch (...)
  {
    return E_OUTOFMEMORY;
  }
}
