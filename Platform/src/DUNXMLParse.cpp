#include <cstdio>
#include <cstring>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "DUNFile.h"
#include "DUNXMLDocument.h"
#include "DUNXMLService.h"

namespace
{
namespace Links = DUNXMLLinks;

// Comments, processing instructions and the declaration are dropped. DOCTYPE
// nodes are kept only so that they can be refused. Fragment mode keeps text
// outside the element, which is refused too (the parser would drop it).
// A white-space text that is an element's only child is kept (so the text
// of a value of one space survives), other white space between elements not.
constexpr unsigned int kParseFlags =
    pugi::parse_default | pugi::parse_doctype | pugi::parse_fragment | pugi::parse_ws_pcdata_single;

// How the bytes of a file are laid out, from its first bytes.
enum class Form
{
  Bytes,    // no byte-order mark: the declaration decides
  Utf8Bom,
  Utf16LE,  // with or without a byte-order mark
  Utf16BE,
  Refused,  // UTF-32
};

enum class Named
{
  None,     // no declaration, or one without an encoding
  Utf8,
  Utf16,
  Utf16LE,
  Utf16BE,
  Latin1,
  Unknown,
};

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

Form DetectForm(std::string_view d, size_t& bom)
{
  bom = 0;
  using namespace std::string_view_literals;
  if (StartsWith(d, "\x00\x00\xFE\xFF"sv) || StartsWith(d, "\xFF\xFE\x00\x00"sv) ||
      StartsWith(d, "\x3C\x00\x00\x00"sv) || StartsWith(d, "\x00\x00\x00\x3C"sv))
    return Form::Refused;
  if (StartsWith(d, "\xEF\xBB\xBF"sv))
  {
    bom = 3;
    return Form::Utf8Bom;
  }
  if (StartsWith(d, "\xFF\xFE"sv))
  {
    bom = 2;
    return Form::Utf16LE;
  }
  if (StartsWith(d, "\xFE\xFF"sv))
  {
    bom = 2;
    return Form::Utf16BE;
  }
  // "<?" in UTF-16 without a mark.
  if (StartsWith(d, "\x3C\x00\x3F\x00"sv)) return Form::Utf16LE;
  if (StartsWith(d, "\x00\x3C\x00\x3F"sv)) return Form::Utf16BE;
  return Form::Bytes;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
  {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

Named Classify(std::string_view name)
{
  if (EqualNoCase(name, "UTF-8")) return Named::Utf8;
  if (EqualNoCase(name, "UTF-16")) return Named::Utf16;
  if (EqualNoCase(name, "UTF-16LE")) return Named::Utf16LE;
  if (EqualNoCase(name, "UTF-16BE")) return Named::Utf16BE;
  for (std::string_view latin1 : {"ISO-8859-1", "ISO_8859-1", "ISO8859-1", "LATIN1"})
    if (EqualNoCase(name, latin1)) return Named::Latin1;
  return Named::Unknown;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The ASCII characters at the start of the data (after the mark), enough to
// read the declaration; stops at the first character that is not ASCII.
std::string Head(std::string_view d, Form form)
{
  constexpr size_t kMax = 512;
  std::string head;
  const size_t step = (form == Form::Utf16LE || form == Form::Utf16BE) ? 2 : 1;
  for (size_t i = 0; i + step <= d.size() && head.size() < kMax; i += step)
  {
    unsigned int c = static_cast<unsigned char>(d[i]);
    if (step == 2)
    {
      const unsigned int lo = form == Form::Utf16LE ? c : static_cast<unsigned char>(d[i + 1]);
      const unsigned int hi = form == Form::Utf16LE ? static_cast<unsigned char>(d[i + 1]) : c;
      c = hi ? 0x80 : lo;
    }
    if (c == 0 || c >= 0x80) break;
    head.push_back(static_cast<char>(c));
  }
  return head;
}

// The encoding named by a declaration at the very start, if any, and its
// name as written.
Named Declared(std::string_view head, std::string& written)
{
  if (!StartsWith(head, "<?xml") || head.size() < 6 || !IsBlank(head[5])) return Named::None;
  const size_t end = head.find("?>");
  if (end == std::string_view::npos) return Named::None;  // the parser refuses it
  std::string_view rest = head.substr(5, end - 5);
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < rest.size() && IsBlank(rest[i])) ++i;
  };
  for (;;)
  {
    skipBlanks();
    const size_t nameStart = i;
    while (i < rest.size() && !IsBlank(rest[i]) && rest[i] != '=') ++i;
    if (i == nameStart) return Named::None;
    const std::string_view name = rest.substr(nameStart, i - nameStart);
    skipBlanks();
    if (i >= rest.size() || rest[i] != '=') return Named::None;
    ++i;
    skipBlanks();
    if (i >= rest.size() || (rest[i] != '"' && rest[i] != '\'')) return Named::None;
    const char quote = rest[i++];
    const size_t close = rest.find(quote, i);
    if (close == std::string_view::npos) return Named::None;
    const std::string_view value = rest.substr(i, close - i);
    i = close + 1;
    if (name == "encoding")
    {
      written.assign(value);
      return Classify(value);
    }
  }
}

// The parser's encoding for the file's form and the name that applies, or
// false when the two cannot go together.
bool Choose(Form form, Named named, pugi::xml_encoding& encoding)
{
  switch (form)
  {
    case Form::Bytes:
      if (named == Named::None || named == Named::Utf8)
        encoding = pugi::encoding_utf8;
      else if (named == Named::Latin1)
        encoding = pugi::encoding_latin1;
      else
        return false;
      return true;
    case Form::Utf8Bom:
      encoding = pugi::encoding_utf8;
      return named == Named::None || named == Named::Utf8;
    case Form::Utf16LE:
      encoding = pugi::encoding_utf16_le;
      return named == Named::None || named == Named::Utf16 || named == Named::Utf16LE;
    case Form::Utf16BE:
      encoding = pugi::encoding_utf16_be;
      return named == Named::None || named == Named::Utf16 || named == Named::Utf16BE;
    case Form::Refused:
      break;
  }
  return false;
}

// --- positions and reports ---------------------------------------------------

// Sixteen bytes, for checks a block at a time.
using Bytes16 = unsigned char __attribute__((vector_size(16)));

// Line and column (from 1; the column counts characters) of byte offsets of
// a UTF-8 text, asked for in increasing order mostly: each answer starts
// from the last one when it can, so that many repairs stay linear.
class Positions
{
public:
  explicit Positions(std::string_view text) : _text(text) {}

  void At(size_t offset, int& line, int& column)
  {
    offset = std::min(offset, _text.size());
    if (offset < _offset) _offset = 0, _line = 1, _column = 1;
    for (; _offset < offset; ++_offset)
    {
      const unsigned char c = static_cast<unsigned char>(_text[_offset]);
      // "\r\n" and a lone "\r" each end one line, as XML reads them.
      if (c == '\n' || (c == '\r' && (_offset + 1 >= _text.size() || _text[_offset + 1] != '\n')))
        ++_line, _column = 1;
      else if ((c & 0xC0) != 0x80 && c != '\r')
        ++_column;
    }
    line = _line;
    column = _column;
  }

private:
  std::string_view _text;
  size_t _offset = 0;
  int _line = 1;
  int _column = 1;
};

// The same answers for a text that parsing in place is about to change,
// without a copy of it: where lines start, and the bytes that are no
// character of their own (UTF-8 continuation bytes, the "\r" of "\r\n").
// A text with many of those (or lines) is copied after all, which costs less
// than such a table.
class PositionTable
{
public:
  explicit PositionTable(std::string_view text) : _size(text.size())
  {
    if (!Build(text))
    {
      std::vector<uint32_t>().swap(_lines);
      std::vector<uint32_t>().swap(_skipped);
      _copy.emplace(text);
      _walk.emplace(*_copy);
    }
  }

  void At(size_t offset, int& line, int& column)
  {
    if (_walk) return _walk->At(offset, line, column);
    offset = std::min(offset, _size);
    const auto next = std::upper_bound(_lines.begin(), _lines.end(), offset);
    const size_t start = next == _lines.begin() ? 0 : *(next - 1);
    const auto from = std::lower_bound(_skipped.begin(), _skipped.end(), start);
    const auto to = std::lower_bound(from, _skipped.end(), offset);
    line = static_cast<int>(next - _lines.begin()) + 1;
    column = static_cast<int>(offset - start - static_cast<size_t>(to - from)) + 1;
  }

private:
  // Sixteen bytes of ASCII without a line end.
  static bool QuietBlock(const unsigned char* p)
  {
    Bytes16 v;
    std::memcpy(&v, p, sizeof v);
    const Bytes16 loud = (v == '\n') | (v == '\r') | (v >= 0x80);
    uint64_t halves[2];
    std::memcpy(halves, &loud, sizeof halves);
    return (halves[0] | halves[1]) == 0;
  }

  // False when the table would not pay.
  bool Build(std::string_view text)
  {
    const size_t n = text.size();
    if (n > UINT32_MAX) return false;
    const size_t most = n / 32;  // entries, at 4 bytes each: an eighth of the text
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t i = 0; i < n;)
    {
      if (i + 16 <= n && QuietBlock(p + i))
      {
        i += 16;
        continue;
      }
      const unsigned char c = p[i];
      if (c == '\n' || (c == '\r' && (i + 1 >= n || p[i + 1] != '\n')))
        _lines.push_back(static_cast<uint32_t>(i + 1));
      else if (c == '\r' || (c & 0xC0) == 0x80)
        _skipped.push_back(static_cast<uint32_t>(i));
      ++i;
      if (_lines.size() + _skipped.size() > most) return false;
    }
    _lines.shrink_to_fit();
    _skipped.shrink_to_fit();
    return true;
  }

  size_t _size;
  std::vector<uint32_t> _lines;    // offsets where lines 2, 3, ... start
  std::vector<uint32_t> _skipped;  // in increasing order
  std::optional<std::string> _copy;
  std::optional<Positions> _walk;
};

// Tells the caller's handler, if any, what was refused or repaired. With no
// handler nothing is computed: plain parsing pays for none of this.
class Reporter
{
public:
  explicit Reporter(DUNBaseUnknown* handler) : _handler(handler)
  {
    boolean wants = 0;
    if (_handler) _handler->WantsRepairs(wants);
    _repairs = wants != 0;
  }

  bool Active() const { return static_cast<bool>(_handler); }
  bool WantsRepairs() const { return _repairs; }

  // The text positions refer to (the UTF-8 text as it was before parsing).
  void SetText(std::string_view text)
  {
    _table.reset();
    _positions.emplace(text);
  }
  // The same, for a text about to be parsed in place.
  void KeepPositions(std::string_view text)
  {
    _positions.reset();
    _table.emplace(text);
  }

  // The refusal, at a byte offset of the text (npos: no position); E_FAIL.
  HRESULT Error(size_t offset, const std::string& reason)
  {
    if (!_handler) return E_FAIL;
    int line = 0, column = 0;
    if (offset != std::string_view::npos) Where(offset, line, column);
    _handler->ReportError(line, column, DUNUnicodeString(reason));
    return E_FAIL;
  }
  void Repair(size_t offset, const std::string& reason)
  {
    if (!_repairs) return;
    int line = 0, column = 0;
    Where(offset, line, column);
    _handler->ReportRepair(line, column, DUNUnicodeString(reason));
  }

private:
  void Where(size_t offset, int& line, int& column)
  {
    if (_positions)
      _positions->At(offset, line, column);
    else if (_table)
      _table->At(offset, line, column);
  }

  DUNIXMLErrorHandler_var _handler;
  bool _repairs = false;
  std::optional<Positions> _positions;
  std::optional<PositionTable> _table;
};

std::string CodePoint(uint32_t c)
{
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned int>(c));
  return buf;
}

// Whether XML allows the character at all (as itself or as a reference).
bool Allowed(uint32_t c)
{
  if (c < 0x20) return c == '\t' || c == '\n' || c == '\r';
  if (c >= 0xD800 && c <= 0xDFFF) return false;
  if (c == 0xFFFE || c == 0xFFFF) return false;
  return c <= 0x10FFFF;
}

std::string NotAllowed(uint32_t c)
{
  if (c == 0) return "NUL character (not allowed in XML)";
  if (c >= 0xD800 && c <= 0xDFFF) return "surrogate " + CodePoint(c) + " (not allowed in XML)";
  if (c > 0x10FFFF) return "character beyond U+10FFFF";
  return "character " + CodePoint(c) + " (not allowed in XML)";
}

// --- other encodings, to UTF-8 -----------------------------------------------

void PutUtf8(std::string& out, uint32_t c)
{
  if (c < 0x80)
    out.push_back(static_cast<char>(c));
  else if (c < 0x800)
  {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
  else if (c < 0x10000)
  {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
  else
  {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// UTF-16 or Latin-1 as UTF-8, so that every later check and every position
// works on one form. An unpaired surrogate is refused at its position.
HRESULT ToUtf8(std::string_view d, pugi::xml_encoding encoding, std::string& out, Reporter& report)
{
  out.clear();
  if (encoding == pugi::encoding_latin1)
  {
    out.reserve(d.size() + d.size() / 8);
    for (char ch : d) PutUtf8(out, static_cast<unsigned char>(ch));
    return S_OK;
  }
  const bool le = encoding == pugi::encoding_utf16_le;
  auto unit = [&](size_t i) -> uint32_t {
    const uint32_t a = static_cast<unsigned char>(d[i]), b = static_cast<unsigned char>(d[i + 1]);
    return le ? (a | (b << 8)) : ((a << 8) | b);
  };
  out.reserve(d.size());
  size_t i = 0;
  for (; i + 1 < d.size(); i += 2)
  {
    uint32_t c = unit(i);
    if (c >= 0xD800 && c <= 0xDBFF && i + 3 < d.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) <= 0xDFFF)
    {
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
      i += 2;
    }
    else if (c >= 0xD800 && c <= 0xDFFF)
    {
      if (report.Active()) report.SetText(out);
      return report.Error(out.size(), "unpaired surrogate " + CodePoint(c) + " in UTF-16");
    }
    PutUtf8(out, c);
  }
  if (i < d.size())
  {
    if (report.Active()) report.SetText(out);
    return report.Error(out.size(), "text cut in the middle of a UTF-16 code unit");
  }
  return S_OK;
}

// --- characters --------------------------------------------------------------

// The first byte of a character XML forbids or of bytes that are not UTF-8
// (overlong forms, encoded surrogates, beyond U+10FFFF, cut sequences), or
// npos. Sixty-four, then sixteen bytes at a time while they are ASCII without
// a control character other than tab, line feed and carriage return.
using SignedBytes16 = signed char __attribute__((vector_size(16)));

// Non-zero bytes where p[0..16) is not plain: as signed bytes, everything
// from 0x80 up is below 0x20 too, so one comparison finds both.
inline SignedBytes16 NotPlain(const unsigned char* p)
{
  SignedBytes16 v;
  std::memcpy(&v, p, sizeof v);
  const SignedBytes16 blank = (v == '\n') | (v == '\t') | (v == '\r');
  return (v < 0x20) & ~blank;
}

inline bool None(SignedBytes16 bad)
{
  uint64_t halves[2];
  std::memcpy(halves, &bad, sizeof halves);
  return (halves[0] | halves[1]) == 0;
}

inline bool PlainBlock(const unsigned char* p) { return None(NotPlain(p)); }

inline bool PlainBlocks64(const unsigned char* p)
{
  return None(NotPlain(p) | NotPlain(p + 16) | NotPlain(p + 32) | NotPlain(p + 48));
}

// From t[i] to t[stop] (a sequence may run past it); `i` ends where the
// scan stopped.
size_t ScanCharacters(std::string_view t, size_t& i, size_t stop, std::string& reason)
{
  const unsigned char* p = reinterpret_cast<const unsigned char*>(t.data());
  const size_t n = t.size();
  stop = std::min(stop, n);
  while (i < stop)
  {
    if (i + 64 <= n && PlainBlocks64(p + i))
    {
      i += 64;
      continue;
    }
    if (i + 16 <= n && PlainBlock(p + i))
    {
      i += 16;
      continue;
    }
    const unsigned char c = p[i];
    if (c < 0x80)
    {
      if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
      {
        reason = NotAllowed(c);
        return i;
      }
      ++i;
      continue;
    }
    // The length of the sequence and the range of its second byte.
    size_t len = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF)
      len = 2;
    else if (c >= 0xE0 && c <= 0xEF)
    {
      len = 3;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    }
    else if (c >= 0xF0 && c <= 0xF4)
    {
      len = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    }
    bool ok = len != 0 && i + len <= n && p[i + 1] >= lo && p[i + 1] <= hi;
    for (size_t k = 2; ok && k < len; ++k) ok = (p[i + k] & 0xC0) == 0x80;
    if (!ok)
    {
      char buf[64];
      std::snprintf(buf, sizeof buf, "bytes that are not UTF-8 (0x%02X)", static_cast<unsigned int>(c));
      reason = buf;
      return i;
    }
    // U+FFFE and U+FFFF: EF BF BE and EF BF BF.
    if (c == 0xEF && p[i + 1] == 0xBF && p[i + 2] >= 0xBE)
    {
      reason = NotAllowed(p[i + 2] == 0xBE ? 0xFFFE : 0xFFFF);
      return i;
    }
    i += len;
  }
  return std::string_view::npos;
}

size_t FindBadCharacter(std::string_view t, std::string& reason)
{
  size_t i = 0;
  return ScanCharacters(t, i, t.size(), reason);
}

// --- what the parser sees where ----------------------------------------------

// Cuts the text into the pieces the parser tells apart: text between
// markup, tags (with their quoted attribute values), comments, CDATA
// sections, processing instructions and declarations. Only character data
// and tags have their references decoded. Resumable: asking for positions in
// increasing order walks the text once.
class Pieces
{
public:
  enum Kind
  {
    Text,
    Tag,
    Comment,
    CData,
    Instruction,
    Declaration,
    End,
  };

  explicit Pieces(std::string_view t) : _t(t) {}

  // The piece holding `offset`.
  Kind At(size_t offset)
  {
    if (offset < _start) Reset();
    while (_kind != End && offset >= _end) Next();
    return _kind;
  }
  bool Next()
  {
    _start = _end;
    if (_start >= _t.size())
    {
      _kind = End;
      return false;
    }
    const std::string_view rest = _t.substr(_start);
    if (rest[0] != '<')
    {
      _kind = Text;
      _end = Until(_start, "<", 0);
    }
    else if (rest.substr(0, 4) == "<!--")
    {
      _kind = Comment;
      _end = Until(_start + 4, "-->", 3);
    }
    else if (rest.substr(0, 9) == "<![CDATA[")
    {
      _kind = CData;
      _end = Until(_start + 9, "]]>", 3);
    }
    else if (rest.substr(0, 2) == "<?")
    {
      _kind = Instruction;
      _end = Until(_start + 2, "?>", 2);
    }
    else if (rest.substr(0, 2) == "<!")
    {
      _kind = Declaration;
      _end = Closing(_start + 2, true);
    }
    else
    {
      _kind = Tag;
      _end = Closing(_start + 1, false);
    }
    return true;
  }
  Kind kind() const { return _kind; }
  size_t start() const { return _start; }
  size_t end() const { return _end; }

private:
  void Reset()
  {
    _start = _end = 0;
    _kind = Text;
  }
  // Just past `marker` (kept: `keep` bytes of it), or the end of the text.
  size_t Until(size_t from, std::string_view marker, size_t keep) const
  {
    const size_t at = _t.find(marker, from);
    return at == std::string_view::npos ? _t.size() : at + keep;
  }
  // Just past the ">" that ends a tag or declaration, outside quotes (and,
  // in a declaration, outside its bracketed internal subset).
  size_t Closing(size_t from, bool brackets) const
  {
    char quote = 0;
    int depth = 0;
    for (size_t i = from; i < _t.size(); ++i)
    {
      const char c = _t[i];
      if (quote)
      {
        if (c == quote) quote = 0;
      }
      else if (c == '"' || c == '\'')
        quote = c;
      else if (brackets && c == '[')
        ++depth;
      else if (brackets && c == ']' && depth > 0)
        --depth;
      else if (c == '>' && depth == 0)
        return i + 1;
    }
    return _t.size();
  }

  std::string_view _t;
  size_t _start = 0;
  size_t _end = 0;
  Kind _kind = Text;
};

// A reference at t[at] ("&..."), as the parser reads it.
struct Reference
{
  enum Kind
  {
    Bare,       // not a reference: kept as text
    Named,      // one of the five predefined entities
    Unknown,    // "&name;" of no entity: kept as text
    Character,  // "&#...;" or "&#x...;"
  } kind = Bare;
  uint32_t value = 0;  // of a character reference; above 0x10FFFF saturates
  size_t length = 1;
};

bool IsNameChar(char c)
{
  const unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '-' ||
         u == '.' || u == ':' || u >= 0x80;
}

Reference ReadReference(std::string_view t, size_t at)
{
  Reference r;
  if (at + 1 >= t.size()) return r;
  if (t[at + 1] == '#')
  {
    // The parser's own reading: lower-case "x" only, digits up to ";".
    const bool hex = at + 2 < t.size() && t[at + 2] == 'x';
    size_t i = at + (hex ? 3 : 2);
    uint64_t v = 0;
    size_t digits = 0;
    for (; i < t.size(); ++i, ++digits)
    {
      const char c = t[i];
      int d = -1;
      if (c >= '0' && c <= '9')
        d = c - '0';
      else if (hex && (c | 0x20) >= 'a' && (c | 0x20) <= 'f')
        d = (c | 0x20) - 'a' + 10;
      if (d < 0) break;
      v = std::min<uint64_t>(v * (hex ? 16 : 10) + static_cast<uint64_t>(d), 0x110000);
    }
    if (digits == 0 || i >= t.size() || t[i] != ';') return r;
    r.kind = Reference::Character;
    r.value = static_cast<uint32_t>(v);
    r.length = i + 1 - at;
    return r;
  }
  size_t i = at + 1;
  while (i < t.size() && IsNameChar(t[i])) ++i;
  if (i == at + 1 || i >= t.size() || t[i] != ';') return r;
  const std::string_view name = t.substr(at + 1, i - at - 1);
  r.kind = (name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos") ? Reference::Named
                                                                                              : Reference::Unknown;
  r.length = i + 1 - at;
  return r;
}

std::string Quoted(std::string_view s)
{
  std::string q = "\"";
  q.append(s.substr(0, 40));
  if (s.size() > 40) q += "...";
  return q + "\"";
}

// The first character reference, in text or an attribute value, to a
// character XML forbids, or npos. Only an "&" is looked at, and the pieces
// are cut only when such a reference turns up (it might stand in a comment
// or a CDATA section, where it means nothing).
// `first`: where the first "&" is, when known.
size_t FindBadReference(std::string_view t, std::string& reason, size_t first = 0)
{
  std::optional<Pieces> pieces;
  for (size_t at = t.find('&', first); at != std::string_view::npos; at = t.find('&', at + 1))
  {
    const Reference r = ReadReference(t, at);
    if (r.kind != Reference::Character || Allowed(r.value)) continue;
    if (!pieces) pieces.emplace(t);
    const Pieces::Kind k = pieces->At(at);
    if (k != Pieces::Text && k != Pieces::Tag) continue;
    reason = "reference " + Quoted(t.substr(at, r.length)) + " to a " + NotAllowed(r.value);
    // "a NUL character ...", "a character U+0001 ...", "a surrogate ...".
    return at;
  }
  return std::string_view::npos;
}

void RepairsInReferences(std::string_view t, size_t from, size_t to, Reporter& report)
{
  // Searched within the piece only: a search to the end of the text for
  // every piece would make a document without "&" quadratic.
  const std::string_view piece = t.substr(0, to);
  for (size_t at = piece.find('&', from); at != std::string_view::npos; at = piece.find('&', at + 1))
  {
    const Reference r = ReadReference(t, at);
    if (r.kind == Reference::Bare)
      report.Repair(at, "bare \"&\" kept as text");
    else if (r.kind == Reference::Unknown)
      report.Repair(at, "unknown entity " + Quoted(t.substr(at, r.length)) + " kept as text");
  }
}

// Everything the parser accepts only by repairing it, in text order.
void FindRepairs(std::string_view t, Reporter& report)
{
  Pieces pieces(t);
  while (pieces.Next())
  {
    const size_t from = pieces.start(), to = pieces.end();
    switch (pieces.kind())
    {
      case Pieces::Text:
        RepairsInReferences(t, from, to, report);
        for (size_t at = t.substr(0, to).find("]]>", from); at != std::string_view::npos;
             at = t.substr(0, to).find("]]>", at + 1))
          report.Repair(at, "\"]]>\" in text");
        break;
      case Pieces::Tag:
      {
        RepairsInReferences(t, from, to, report);
        char quote = 0;
        for (size_t i = from; i < to; ++i)
        {
          const char c = t[i];
          if (quote && c == quote)
            quote = 0;
          else if (!quote && (c == '"' || c == '\''))
            quote = c;
          else if (quote && c == '<')
            report.Repair(i, "raw \"<\" in an attribute value");
        }
        break;
      }
      case Pieces::Comment:
      {
        const size_t inner = from + 4, innerEnd = to >= from + 7 ? to - 3 : to;
        // A "--" may end on the first "-" of the closing "-->".
        const std::string_view body = t.substr(0, innerEnd + 1);
        for (size_t at = body.find("--", inner); at != std::string_view::npos; at = body.find("--", at + 2))
          report.Repair(at, "\"--\" inside a comment");
        break;
      }
      default:
        break;
    }
  }
}

// --- the tree ----------------------------------------------------------------

// Whether "<" and `c` stand together in `t` after offset `from` (of the
// "<"), at a `c` for which `more` holds. Searched for the rarer second byte:
// memchr is many times faster than a search for the pair.
template <class F>
bool HasMarkup(std::string_view t, char c, size_t from, F&& more)
{
  const char* const begin = t.data();
  const char* const end = begin + t.size();
  for (const char* p = begin + std::min(from + 1, t.size()); p < end; ++p)
  {
    p = static_cast<const char*>(std::memchr(p, c, static_cast<size_t>(end - p)));
    if (!p) return false;
    if (p[-1] == '<' && more(p, end)) return true;
  }
  return false;
}

// A comment ("<!--") anywhere.
bool HasComment(std::string_view t)
{
  return HasMarkup(t, '!', 0, [](const char* p, const char* end) { return end - p >= 3 && p[1] == '-' && p[2] == '-'; });
}

// A processing instruction ("<?") after the start, where only the
// declaration may stand.
bool HasInstruction(std::string_view t)
{
  return HasMarkup(t, '?', 1, [](const char*, const char*) { return true; });
}

// No two attributes of one element share a name: pairwise for the usual
// handful, a hash set past that, so a hostile element stays linear. The
// second of the pair, or null.
DUNXMLAttrPtr DuplicateAttribute(DUNXMLNodePtr e, std::unordered_set<std::string_view>& seen)
{
  DUNXMLAttrPtr a = Links::FirstAttribute(e);
  if (!a || !Links::NextAttribute(a)) return nullptr;
  constexpr size_t kFew = 8;
  const char* few[kFew];
  size_t count = 0;
  for (; a; a = Links::NextAttribute(a), ++count)
  {
    const char* name = Links::Name(a);
    if (count < kFew)
    {
      // The first byte tells most names apart without a call.
      for (size_t i = 0; i < count; ++i)
        if (few[i][0] == name[0] && std::strcmp(few[i], name) == 0) return a;
      few[count] = name;
      continue;
    }
    if (count == kFew)
    {
      seen.clear();
      seen.insert(few, few + kFew);
    }
    if (!seen.insert(name).second) return a;
  }
  return nullptr;
}

// The first element among n and its following siblings, or null. Only
// elements have children or attributes.
DUNXMLNodePtr ElementFrom(DUNXMLNodePtr n)
{
  while (n && Links::Type(n) != pugi::node_element) n = Links::NextSibling(n);
  return n;
}

// Why a parsed tree is refused: the reason and where, as a pointer into the
// parsed text (null: no position).
struct Refusal
{
  const char* at = nullptr;
  std::string reason;
  bool refused = false;
};

Refusal Refuse(const char* at, std::string reason) { return Refusal{at, std::move(reason), true}; }

// One element at the top and nothing else (no DOCTYPE, no text); no element
// deeper than the limit and no duplicate attribute. One iterative pass over
// the elements, the top one at level 1.
Refusal Acceptable(pugi::xml_document& doc, bool explain)
{
  DUNXMLNodePtr top = nullptr;
  for (DUNXMLNodePtr c = Links::FirstChild(DUNXMLPtr(static_cast<pugi::xml_node&>(doc))); c;
       c = Links::NextSibling(c))
  {
    const pugi::xml_node_type type = Links::Type(c);
    if (type == pugi::node_element && !top)
    {
      top = c;
      continue;
    }
    if (!explain) return Refuse(nullptr, std::string());
    switch (type)
    {
      case pugi::node_doctype:
        return Refuse(Links::Value(c), "DOCTYPE is not accepted");
      case pugi::node_element:
        return Refuse(Links::Name(c) - 1, "more than one top-level element");
      case pugi::node_cdata:
        return Refuse(Links::Value(c) - 9, "CDATA section outside the top-level element");
      default:
        return Refuse(Links::Value(c), "text outside the top-level element");
    }
  }
  if (!top) return Refuse(nullptr, "no element");
  std::unordered_set<std::string_view> seen;
  DUNXMLNodePtr n = top;
  int level = 1;
  for (;;)
  {
    if (level > DUNXMLMaxDepth)
      return Refuse(Links::Name(n) - 1, "nesting deeper than " + std::to_string(DUNXMLMaxDepth) + " levels");
    if (DUNXMLAttrPtr twice = DuplicateAttribute(n, seen))
      return Refuse(Links::Name(twice), std::string("duplicate attribute \"") + Links::Name(twice) + "\"");
    if (DUNXMLNodePtr c = ElementFrom(Links::FirstChild(n)))
    {
      n = c;
      ++level;
      continue;
    }
    for (;;)
    {
      if (n == top) return Refusal{};
      if (DUNXMLNodePtr s = ElementFrom(Links::NextSibling(n)))
      {
        n = s;
        break;
      }
      n = Links::Parent(n);
      --level;
    }
  }
}

// A comment or processing instruction between two texts leaves two text
// nodes side by side, which a written document reads back as one: they
// become one here, so that what is written reads back to the same tree.
void JoinAdjacentTexts(pugi::xml_node top)
{
  std::vector<pugi::xml_node> pending{top};
  std::string joined;
  while (!pending.empty())
  {
    pugi::xml_node element = pending.back();
    pending.pop_back();
    for (pugi::xml_node child = element.first_child(); child;)
    {
      pugi::xml_node next = child.next_sibling();
      if (child.type() == pugi::node_pcdata && next && next.type() == pugi::node_pcdata)
      {
        joined.assign(child.value());
        while (next && next.type() == pugi::node_pcdata)
        {
          joined.append(next.value());
          const pugi::xml_node gone = next;
          next = next.next_sibling();
          element.remove_child(gone);
        }
        child.set_value(joined.c_str());
      }
      else if (child.type() == pugi::node_element)
      {
        pending.push_back(child);
      }
      child = next;
    }
  }
}

const char* Describe(pugi::xml_parse_status status)
{
  switch (status)
  {
    case pugi::status_unrecognized_tag:
      return "malformed markup";
    case pugi::status_bad_pi:
      return "malformed declaration or processing instruction";
    case pugi::status_bad_comment:
      return "malformed comment";
    case pugi::status_bad_cdata:
      return "malformed CDATA section";
    case pugi::status_bad_doctype:
      return "DOCTYPE is not accepted";
    case pugi::status_bad_pcdata:
      return "malformed text";
    case pugi::status_bad_start_element:
      return "malformed start tag";
    case pugi::status_bad_attribute:
      return "malformed attribute";
    case pugi::status_bad_end_element:
      return "malformed end tag";
    case pugi::status_end_element_mismatch:
      return "end tag does not match the open element";
    case pugi::status_no_document_element:
      return "no element";
    default:
      return "not a well-formed XML document";
  }
}

// Parses text[skip...] (UTF-8, or what `encoding` says) in place; the
// document keeps the text.
HRESULT Parse(std::string&& text, size_t skip, pugi::xml_encoding encoding, DUNIDOMDocument_var& document,
              Reporter& report, const DUNXMLCharacterScan* scanned = nullptr)
{
  document = nullptr;
  return DUNGuarded([&]() -> HRESULT {
    if (encoding != pugi::encoding_utf8)
    {
      std::string utf8;
      HRESULT hr = ToUtf8(std::string_view(text).substr(skip), encoding, utf8, report);
      if (FAILED(hr)) return hr;
      text = std::move(utf8);
      skip = 0;
    }
    const std::string_view body = std::string_view(text).substr(skip);
    if (report.Active()) report.SetText(body);
    std::string reason;
    size_t at = std::string_view::npos;
    size_t firstAmpersand = 0;
    if (scanned && scanned->done && encoding == pugi::encoding_utf8 && skip == 0)
    {
      at = scanned->badAt;
      reason = scanned->reason;
      firstAmpersand = scanned->firstAmpersand;
    }
    else
      at = FindBadCharacter(body, reason);
    if (at == std::string_view::npos && firstAmpersand != std::string_view::npos)
      at = FindBadReference(body, reason, firstAmpersand);
    if (at != std::string_view::npos) return report.Error(at, reason);
    if (report.WantsRepairs()) FindRepairs(body, report);
    // Positions of what the parser or the tree check refuse need the text as
    // it was: parsing in place changes it.
    if (report.Active()) report.KeepPositions(body);
    const size_t bodySize = body.size();
    // Only a dropped comment or processing instruction can leave two texts
    // side by side.
    const bool mayLeaveAdjacentTexts = HasComment(body) || HasInstruction(body);

    DUNXMLDocCore* core = new (std::nothrow) DUNXMLDocCore;
    if (!core) return E_OUTOFMEMORY;
    struct Drop
    {
      DUNXMLDocCore* core;
      ~Drop() { core->Release(); }
    } drop{core};
    core->text = std::move(text);
    char* const base = core->text.data() + skip;
    const pugi::xml_parse_result r =
        core->doc.load_buffer_inplace(base, core->text.size() - skip, kParseFlags, pugi::encoding_utf8);
    if (r.status == pugi::status_out_of_memory) return E_OUTOFMEMORY;
    if (r.status != pugi::status_ok)
    {
      if (!report.Active()) return E_FAIL;
      const size_t offset = static_cast<size_t>(std::max<ptrdiff_t>(r.offset, 0));
      if (r.status == pugi::status_end_element_mismatch && offset + 1 >= bodySize)
        return report.Error(offset, "the text ends inside an element");
      return report.Error(offset, Describe(r.status));
    }
    const Refusal refusal = Acceptable(core->doc, report.Active());
    if (refusal.refused)
    {
      size_t offset = std::string_view::npos;
      if (refusal.at && refusal.at >= base && refusal.at <= base + bodySize)
        offset = static_cast<size_t>(refusal.at - base);
      // A DOCTYPE's value starts after its keyword: back to its "<" (parsing
      // leaves the keyword and what stands before its value as they were).
      if (offset != std::string_view::npos && refusal.reason.rfind("DOCTYPE", 0) == 0)
      {
        const size_t open = std::string_view(base, bodySize).rfind("<!", offset);
        if (open != std::string::npos) offset = open;
      }
      return report.Error(offset, refusal.reason);
    }
    if (mayLeaveAdjacentTexts) JoinAdjacentTexts(core->doc.document_element());
    DUNXMLDocumentImpl* doc = new (std::nothrow) DUNXMLDocumentImpl(core);
    if (!doc) return E_OUTOFMEMORY;
    document = DUNIDOMDocument_var::Adopt(doc);
    return S_OK;
  });
}

std::string ReadFailure(HRESULT hr)
{
  switch (DUNFileErrorNumber(hr))
  {
    case ENOENT:
      return "no such file";
    case EACCES:
      return "permission denied";
    case EISDIR:
      return "is a folder, not a file";
    case EINVAL:
      return "not a regular file";
    case ENOTDIR:
      return "a part of the path is not a folder";
    case EFBIG:
      return "larger than 1 GiB";
    case 0:
      return "cannot be read";
    default:
      return DUNFileErrorText(hr);
  }
}
}  // namespace

std::string DUNXMLCopyScanning(std::string_view from, DUNXMLCharacterScan& scan)
{
  // Chunk by chunk, each scanned right after it is copied, while it is in
  // the cache: a large text is then read from memory once, not twice.
  constexpr size_t kChunk = 64 * 1024;
  std::string to;
  to.reserve(from.size());
  size_t i = 0;
  scan.badAt = std::string_view::npos;
  scan.firstAmpersand = std::string_view::npos;
  for (size_t at = 0; at < from.size(); at += kChunk)
  {
    const std::string_view chunk = from.substr(at, kChunk);
    to.append(chunk);
    if (scan.badAt == std::string_view::npos)
      scan.badAt = ScanCharacters(from, i, at + kChunk, scan.reason);
    if (scan.firstAmpersand == std::string_view::npos)
    {
      const size_t amp = chunk.find('&');
      if (amp != std::string_view::npos) scan.firstAmpersand = at + amp;
    }
  }
  scan.done = true;
  return to;
}

size_t DUNXMLFindBadCharacter(std::string_view text, std::string* reason)
{
  std::string unused;
  return FindBadCharacter(text, reason ? *reason : unused);
}

HRESULT DUNXMLParseText(std::string&& text, DUNIDOMDocument_var& document, DUNBaseUnknown* handler,
                        const DUNXMLCharacterScan* scanned)
{
  Reporter report(handler);
  return Parse(std::move(text), 0, pugi::encoding_utf8, document, report, scanned);
}

HRESULT DUNXMLParseFile(const DUNUnicodeString& path, const DUNUnicodeString& encoding,
                        DUNIDOMDocument_var& document, DUNBaseUnknown* handler)
{
  document = nullptr;
  return DUNGuarded([&]() -> HRESULT {
    Reporter report(handler);
    if (path.IsEmpty()) return report.Error(std::string_view::npos, "empty file path");
    if (DUNIsUrlPath(path)) return report.Error(std::string_view::npos, "a URL, which is never opened");
    std::string content;
    const HRESULT read = DUNFReadWhole(path, content, DUNXMLMaxFileBytes);
    if (FAILED(read))
      return report.Error(std::string_view::npos, read == E_INVALIDARG ? "not a local file path" : ReadFailure(read));
    size_t bom = 0;
    const Form form = DetectForm(content, bom);
    const std::string_view body = std::string_view(content).substr(bom);
    std::string written = encoding.str();
    const Named named = encoding.IsEmpty() ? Declared(Head(body, form), written) : Classify(encoding.view());
    pugi::xml_encoding parserEncoding = pugi::encoding_utf8;
    if (!Choose(form, named, parserEncoding))
    {
      // A declaration stands at the start; an encoding given by the caller has no place.
      const size_t where = encoding.IsEmpty() ? 0 : std::string_view::npos;
      if (report.Active()) report.SetText(std::string_view());
      if (form == Form::Refused) return report.Error(0, "UTF-32 is not supported");
      if (named == Named::Unknown) return report.Error(where, "encoding " + Quoted(written) + " is not supported");
      return report.Error(where, "encoding " + Quoted(written) + " does not match the bytes of the text");
    }
    return Parse(std::move(content), bom, parserEncoding, document, report);
  });
}
