/*
 * Implements a string held as UTF-8 bytes in _text, with positions and lengths given to callers in
 * characters. _asciiState caches whether the text is pure ASCII: 1 for yes, 0 for no, -1 for not
 * yet known. For ASCII text a character index equals a byte offset, so methods take a direct path;
 * otherwise they walk the text character by character. Code that changes _text must also keep
 * _asciiState right, or later calls will treat byte offsets as character positions.
 */
#include "DUNUnicodeString.h"

#include "DUNNumber.h"
#include "DUNUnicodeChar.h"

#include <cstring>
#include <utility>

namespace
{
using UC = DUNUnicodeChar;

// Length in bytes of the character at p (p < end).
inline size_t CharLen(const char* p, const char* end)
{
  if (static_cast<unsigned char>(*p) < 0x80) return 1;
  char32_t c;
  return static_cast<size_t>(UC::DecodeUtf8(p, end, &c));
}

inline char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 0x20) : c; }

// memcpy makes the load valid at any alignment. The word is in the machine's byte order, so hashes
// built from it can differ between platforms.
inline uint64_t Read8(const unsigned char* p)
{
  uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}
inline uint64_t Read4(const unsigned char* p)
{
  uint32_t w;
  std::memcpy(&w, p, 4);
  return w;
}

// The product of two 64-bit words needs 128 bits; __extension__ keeps pedantic builds quiet about
// the non-standard type.
__extension__ typedef unsigned __int128 U128;
inline uint64_t Fold(uint64_t a, uint64_t b)
{
  const U128 r = static_cast<U128>(a) * b;
  return static_cast<uint64_t>(r) ^ static_cast<uint64_t>(r >> 64);
}

// Lower-cases the ASCII letters of eight ASCII bytes at once.
inline uint64_t AsciiLower8(uint64_t w)
{
  // Every byte must be below 0x80, so that no sum carries into its neighbour. 'A' (0x41) + 0x3F =
  // 0x80 sets the high bit of geA, while 'Z' (0x5A) + 0x25 = 0x7F leaves that of gtZ clear. The
  // surviving 0x80 shifted right by two is 0x20, the distance between the cases, so 'A' becomes
  // 0x61.
  constexpr uint64_t ones = 0x0101010101010101ull;
  const uint64_t geA = w + (0x80 - 'A') * ones;      // high bit: byte >= 'A'
  const uint64_t gtZ = w + (0x7F - 'Z') * ones;      // high bit: byte > 'Z'
  const uint64_t upper = geA & ~gtZ & (0x80 * ones);
  return w | (upper >> 2);
}
inline char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 0x20) : c; }
}  // namespace

// ---- construction ----------------------------------------------------------------

DUNUnicodeString::DUNUnicodeString(const char* utf8) : _text(utf8 ? utf8 : "") { _UpdateAscii(); }

// A null pointer gives an empty string whatever bytes says; NUL bytes inside the range are kept.
DUNUnicodeString::DUNUnicodeString(const char* utf8, size_t bytes)
  : _text(utf8 ? std::string(utf8, bytes) : std::string())
{
  _UpdateAscii();
}

DUNUnicodeString::DUNUnicodeString(std::string_view utf8) : _text(utf8) { _UpdateAscii(); }

DUNUnicodeString::DUNUnicodeString(std::string utf8) : _text(std::move(utf8)) { _UpdateAscii(); }

DUNUnicodeString& DUNUnicodeString::operator=(const char* utf8)
{
  _text.assign(utf8 ? utf8 : "");
  _UpdateAscii();
  return *this;
}

// Empty text is known to be ASCII; other text is marked unknown, which puts off the scan until an
// answer is needed.
void DUNUnicodeString::_UpdateAscii() { _asciiState = _text.empty() ? 1 : -1; }

void DUNUnicodeString::_ComputeAscii() const { _asciiState = UC::IsAscii(_text.data(), _text.size()) ? 1 : 0; }

// ---- positions -------------------------------------------------------------------

int DUNUnicodeString::GetLengthInChar() const
{
  if (_Ascii()) return static_cast<int>(_text.size());
  return static_cast<int>(UC::CountChars(_text.data(), _text.size()));
}

// Turns a character index into a byte offset; an index past the end gives the byte length. In
// "aéb", index 2 is byte 3, because 'é' takes two bytes.
size_t DUNUnicodeString::_ByteOffset(size_t index) const
{
  if (_Ascii()) return index < _text.size() ? index : _text.size();
  const char* const b = _text.data();
  const char* const end = b + _text.size();
  const char* p = b;
  for (; index > 0 && p < end; --index) p += CharLen(p, end);
  return static_cast<size_t>(p - b);
}

// The reverse of _ByteOffset; byte must lie on a character boundary.
int DUNUnicodeString::_CharIndex(size_t byte) const
{
  if (_Ascii()) return static_cast<int>(byte);
  return static_cast<int>(UC::CountChars(_text.data(), byte));
}

char32_t DUNUnicodeString::CharAt(int index) const
{
  // An index outside the text gives 0, which a caller cannot tell from a real U+0000 character.
  if (index < 0) return 0;
  const size_t i = static_cast<size_t>(index);
  if (_Ascii()) return i < _text.size() ? static_cast<unsigned char>(_text[i]) : 0;
  const size_t off = _ByteOffset(i);
  if (off >= _text.size()) return 0;
  char32_t c;
  UC::DecodeUtf8(_text.data() + off, _text.data() + _text.size(), &c);
  return c;
}

// ---- building --------------------------------------------------------------------

DUNUnicodeString& DUNUnicodeString::Append(const DUNUnicodeString& other)
{
  const signed char otherAscii = other._asciiState;  // read first: other may be *this
  _text += other._text;
  _asciiState = _Both(_asciiState, otherAscii);
  return *this;
}

DUNUnicodeString& DUNUnicodeString::Append(const char* utf8)
{
  if (!utf8) return *this;
  const size_t n = std::strlen(utf8);
  _text.append(utf8, n);
  // The new bytes have not been scanned, so they enter the combined state as unknown.
  _asciiState = _Both(_asciiState, -1);
  return *this;
}

DUNUnicodeString operator+(const DUNUnicodeString& a, const DUNUnicodeString& b)
{
  DUNUnicodeString r;
  r._text.reserve(a._text.size() + b._text.size());
  r._text = a._text;
  r._text += b._text;
  r._asciiState = DUNUnicodeString::_Both(a._asciiState, b._asciiState);
  return r;
}

DUNUnicodeString operator+(const DUNUnicodeString& a, const char* b)
{
  DUNUnicodeString r(a);
  r.Append(b);
  return r;
}

DUNUnicodeString operator+(const char* a, const DUNUnicodeString& b)
{
  DUNUnicodeString r(a);
  r.Append(b);
  return r;
}

DUNUnicodeString DUNUnicodeString::SubString(int start, int length) const
{
  if (length <= 0) return DUNUnicodeString();
  // A negative start uses up part of the length: SubString(-2, 5) covers characters -2 to 2 and
  // returns the first three. The sum is taken in long long so that a length of INT_MAX cannot
  // overflow it.
  long long s = start;
  const long long e = static_cast<long long>(start) + length;
  if (s < 0) s = 0;
  if (e <= s) return DUNUnicodeString();
  if (_Ascii()) {
    const size_t n = _text.size();
    const size_t bs = static_cast<size_t>(s);
    if (bs >= n) return DUNUnicodeString();
    const size_t be = static_cast<size_t>(e) < n ? static_cast<size_t>(e) : n;
    DUNUnicodeString r;
    r._text.assign(_text, bs, be - bs);
    r._asciiState = 1;
    return r;
  }
  const char* const b = _text.data();
  const char* const end = b + _text.size();
  const size_t bs = _ByteOffset(static_cast<size_t>(s));
  const char* p = b + bs;
  for (long long k = e - s; k > 0 && p < end; --k) p += CharLen(p, end);
  return DUNUnicodeString(std::string_view(b + bs, static_cast<size_t>(p - (b + bs))));
}

// ---- searching -------------------------------------------------------------------

size_t DUNUnicodeString::_FindAligned(const std::string& what, size_t fromByte) const
{
  // Finds what as whole characters and returns a byte offset, or npos. A plain byte search could
  // hit the middle of a character: looking for the lone byte A9 in "é" (C3 A9) matches at byte 1,
  // but cur steps from 0 to 2 and the match is refused. cur is kept between candidates, so the
  // text is walked only once.
  if (_Ascii()) return _text.find(what, fromByte);
  const char* const b = _text.data();
  const char* const end = b + _text.size();
  size_t cur = fromByte;  // always a character boundary
  for (size_t pos = _text.find(what, fromByte); pos != std::string::npos; pos = _text.find(what, pos + 1)) {
    while (cur < pos) cur += CharLen(b + cur, end);
    if (cur != pos) continue;  // the bytes match inside a character
    // The match must also end on a boundary: decoding from pos must land
    // exactly at its end (then the characters are the same as `what`'s).
    const size_t e = pos + what.size();
    size_t q = pos;
    while (q < e) q += CharLen(b + q, end);
    if (q == e) return pos;
  }
  return std::string::npos;
}

int DUNUnicodeString::SearchSubString(const DUNUnicodeString& text, int from, int mode) const
{
  // Mode 0 finds the first match starting at or after from, mode 1 the last one starting at or
  // before it; a negative from means the start or the end respectively. Searching "abcabc" for
  // "bc" gives 4 in mode 0 from 2, and 1 in mode 1 from 3. An empty needle matches at from itself,
  // clamped to the length.
  if (mode == 0) {
    const size_t f = from < 0 ? 0 : static_cast<size_t>(from);
    if (text._text.empty()) {
      const int len = GetLengthInChar();
      return f < static_cast<size_t>(len) ? static_cast<int>(f) : len;
    }
    const size_t byte = _ByteOffset(f);
    const size_t pos = _FindAligned(text._text, byte);
    return pos == std::string::npos ? -1 : _CharIndex(pos);
  }
  if (mode == 1) {
    // Byte offset of the latest allowed start.
    const size_t limit = from < 0 ? _text.size() : _ByteOffset(static_cast<size_t>(from));
    if (text._text.empty()) return _CharIndex(limit);
    if (_Ascii()) {
      // rfind bounds where the match starts, not where it ends, which is just what limit means.
      const size_t pos = _text.rfind(text._text, limit);
      return pos == std::string::npos ? -1 : static_cast<int>(pos);
    }
    const char* const b = _text.data();
    const char* const end = b + _text.size();
    // Boundaries are found by walking forward, so the last match is reached by visiting the
    // earlier ones. Moving on by one character rather than by the needle's length keeps
    // overlapping matches: "éé" in "ééé" is found at character 1.
    size_t last = std::string::npos;
    for (size_t pos = _FindAligned(text._text, 0); pos != std::string::npos && pos <= limit;
         pos = _FindAligned(text._text, pos + CharLen(b + pos, end))) {
      last = pos;
    }
    return last == std::string::npos ? -1 : _CharIndex(last);
  }
  return -1;
}

int DUNUnicodeString::SearchSubStringNoCase(const DUNUnicodeString& text, int from, int mode) const
{
  // The case mapping keeps every character's byte length and boundaries, so
  // positions in the folded copies are positions in the originals.
  DUNUnicodeString hay(*this);
  // Both texts are copied and folded on each call; the originals stay as they are.
  DUNUnicodeString needle(text);
  hay.ToLower();
  needle.ToLower();
  return hay.SearchSubString(needle, from, mode);
}

int DUNUnicodeString::ReplaceAll(const DUNUnicodeString& what, const DUNUnicodeString& with)
{
  if (what._text.empty()) return 0;
  size_t pos = _FindAligned(what._text, 0);
  if (pos == std::string::npos) return 0;
  std::string out;
  out.reserve(_text.size());
  size_t prev = 0;
  int count = 0;
  // The search resumes in the old text after each match, so inserted text is never searched and
  // matches do not overlap: replacing "aa" with "a" in "aaa" gives "aa" and a count of 1.
  for (; pos != std::string::npos; pos = _FindAligned(what._text, prev)) {
    out.append(_text, prev, pos - prev);
    out += with._text;
    prev = pos + what._text.size();
    ++count;
  }
  out.append(_text, prev, std::string::npos);
  // with may be this same object, so its state and text are used before _text is replaced.
  const signed char both = _Both(_asciiState, with._asciiState);
  _text = std::move(out);
  _asciiState = both == 1 ? 1 : -1;  // replacing can remove every non-ASCII character
  return count;
}

// ---- editing ---------------------------------------------------------------------

DUNUnicodeString& DUNUnicodeString::Strip(int mode, char32_t c)
{
  // Modes 1, 2 and 3 strip c from the start, the end or both; mode 4 strips blanks from both ends
  // and ignores c. Another mode changes nothing.
  const bool leading = mode == 1 || mode == 3 || mode == 4;
  const bool trailing = mode == 2 || mode == 3 || mode == 4;
  if (!leading && !trailing) return *this;
  const char* const b = _text.data();
  const size_t n = _text.size();
  size_t s = 0;
  size_t e = n;
  if (mode == 4) {
    auto ws = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r'; };
    while (s < e && ws(b[s])) ++s;
    while (e > s && ws(b[e - 1])) --e;
  } else {
    char enc[4] = {};
    const int len = UC::EncodeUtf8(c, enc);
    // A value that has no UTF-8 encoding cannot be stripped, so the text is left alone.
    if (len == 0) return *this;
    if (c < 0x80) {
      // An ASCII byte is always a character of its own, whatever surrounds it.
      const char ch = static_cast<char>(c);
      if (leading) while (s < e && b[s] == ch) ++s;
      if (trailing) while (e > s && b[e - 1] == ch) --e;
    } else {
      const char* const end = b + n;
      char32_t d;
      if (leading) {
        while (s < n) {
          const int k = UC::DecodeUtf8(b + s, end, &d);
          if (d != c) break;
          s += static_cast<size_t>(k);
        }
      }
      if (trailing) {
        // Walk forward: the end of the last character that is not c.
        size_t keep = s;
        // For "aéé" and 'é', keep stops at 1, just after the 'a', and both trailing characters go.
        // If the leading pass has already consumed everything, keep stays equal to s and the
        // result is empty.
        for (size_t p = s; p < n;) {
          const int k = UC::DecodeUtf8(b + p, end, &d);
          p += static_cast<size_t>(k);
          if (d != c) keep = p;
        }
        e = keep;
      }
    }
  }
  if (s == 0 && e == n) return *this;
  _text = _text.substr(s, e - s);
  // A piece of ASCII text is still ASCII, but stripping other text may have removed its last
  // non-ASCII character.
  if (_asciiState != 1) _UpdateAscii();
  return *this;
}

DUNUnicodeString& DUNUnicodeString::ToLower()
{
  char* const b = _text.data();
  const size_t n = _text.size();
  if (_Ascii()) {
    for (size_t i = 0; i < n; ++i) b[i] = AsciiLower(b[i]);
    return *this;
  }
  const char* const end = b + n;
  for (size_t i = 0; i < n;) {
    if (static_cast<unsigned char>(b[i]) < 0x80) { b[i] = AsciiLower(b[i]); ++i; continue; }
    char32_t c;
    const int k = UC::DecodeUtf8(b + i, end, &c);
    // Adds the case distance to the second byte only: 'É' (C3 89) becomes 'é' (C3 A9). This holds
    // only for pairs 0x20 apart under the same lead byte. A pair such as 'Ÿ' (C5 B8) and 'ÿ' (C3
    // BF) could not be handled this way, so any change to UC::ToLower must keep to that rule.
    if (k == 2 && UC::ToLower(c) != c) b[i + 1] = static_cast<char>(b[i + 1] + 0x20);
    i += static_cast<size_t>(k);
  }
  return *this;
}

DUNUnicodeString& DUNUnicodeString::ToUpper()
{
  char* const b = _text.data();
  const size_t n = _text.size();
  if (_Ascii()) {
    for (size_t i = 0; i < n; ++i) b[i] = AsciiUpper(b[i]);
    return *this;
  }
  const char* const end = b + n;
  for (size_t i = 0; i < n;) {
    if (static_cast<unsigned char>(b[i]) < 0x80) { b[i] = AsciiUpper(b[i]); ++i; continue; }
    char32_t c;
    const int k = UC::DecodeUtf8(b + i, end, &c);
    // The mirror of ToLower, under the same restriction on the pairs that UC::ToUpper maps.
    // Neither method changes the byte length or the ASCII state.
    if (k == 2 && UC::ToUpper(c) != c) b[i + 1] = static_cast<char>(b[i + 1] - 0x20);
    i += static_cast<size_t>(k);
  }
  return *this;
}

// ---- numbers ---------------------------------------------------------------------

int DUNUnicodeString::ConvertToNum(int* out, const char* format) const
{
  return DUNReadInt(_text, format, out);
}

int DUNUnicodeString::ConvertToNum(double* out, const char* format) const
{
  return DUNReadReal(_text, format, out);
}

DUNUnicodeString& DUNUnicodeString::BuildFromNum(int value, const char* format)
{
  // Written in place (the buffer is reused); untouched when the format is refused.
  if (DUNFormatInt(value, format, _text)) _UpdateAscii();
  return *this;
}

// Widening to long long keeps values above INT_MAX, such as 4294967295, positive.
DUNUnicodeString& DUNUnicodeString::BuildFromNum(unsigned int value, const char* format)
{
  // Written in place (the buffer is reused); untouched when the format is refused.
  if (DUNFormatInt(static_cast<long long>(value), format, _text)) _UpdateAscii();
  return *this;
}

DUNUnicodeString& DUNUnicodeString::BuildFromNum(long value, const char* format)
{
  // Written in place (the buffer is reused); untouched when the format is refused.
  if (DUNFormatInt(value, format, _text)) _UpdateAscii();
  return *this;
}

DUNUnicodeString& DUNUnicodeString::BuildFromNum(double value, const char* format)
{
  // Written in place (the buffer is reused); untouched when the format is refused.
  if (DUNFormatReal(value, format, _text)) _UpdateAscii();
  return *this;
}

// ---- comparing and hashing -----------------------------------------------------------

unsigned int DUNUnicodeString::ComputeHashKey() const
{
  // Multiply-fold mixing: 16 bytes per 64x64->128-bit multiply, the high and
  // low halves folded together. Short texts read overlapping words.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(_text.data());
  const size_t n = _text.size();
  constexpr uint64_t k0 = 0xA0761D6478BD642Full, k1 = 0xE7037ED1A0B428DBull, k2 = 0x8EBC6AF09C88C6E3ull;
  // The length goes into the seed. Case is not folded, so texts that Compare reports as equal but
  // for case generally hash differently.
  uint64_t seed = k0 ^ Fold(static_cast<uint64_t>(n) ^ k2, k1);
  uint64_t a = 0, b = 0;
  if (n <= 16) {
    if (n >= 4) {
      // q is 0 for 4 to 7 bytes, 4 for 8 to 15 and 8 for 16. The four reads together cover every
      // byte: for 10 bytes they start at 0, 4, 6 and 2, and for 16 at 0, 8, 12 and 4.
      const size_t q = (n >> 3) << 2;  // 0 or 4
      a = (Read4(p) << 32) | Read4(p + q);
      b = (Read4(p + n - 4) << 32) | Read4(p + n - 4 - q);
    } else if (n > 0) {
      // First, middle and last byte cover any text of one to three bytes; for a single byte all
      // three are the same.
      a = (static_cast<uint64_t>(p[0]) << 16) | (static_cast<uint64_t>(p[n >> 1]) << 8) | p[n - 1];
    }
  } else {
    size_t i = n;
    // Leaves 1 to 16 bytes, and the reads below take the last 16 bytes of the text, overlapping
    // the loop's if need be. For 20 bytes the loop runs once and the tail is bytes 4 to 19. Since
    // n is above 16, the tail cannot begin before the text.
    for (; i > 16; i -= 16, p += 16) seed = Fold(Read8(p) ^ k1, Read8(p + 8) ^ seed);
    a = Read8(p + i - 16);
    b = Read8(p + i - 8);
  }
  const uint64_t h = Fold(k1 ^ n, Fold(a ^ k1, b ^ seed));
  return static_cast<unsigned int>(h ^ (h >> 32));
}

// Gives exactly -1, 0 or 1. For well-formed UTF-8, byte order is also code point order; case is
// significant here, unlike in Compare.
int DUNUnicodeString::SortCompare(const DUNUnicodeString& other) const
{
  const int c = _text.compare(other._text);  // unsigned byte order
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int DUNUnicodeString::Compare(const DUNUnicodeString& other) const
{
  // Case pairs have the same encoded length, so texts equal but for case have
  // the same byte length.
  const size_t n = _text.size();
  // Results run opposite to strcmp: 2 means identical, 1 equal but for case ("abc" and "ABC"), 0
  // different.
  if (n != other._text.size()) return 0;
  const char* a = _text.data();
  const char* b = other._text.data();
  if (std::memcmp(a, b, n) == 0) return 2;
  // Both texts must be ASCII, since AsciiLower8 gives wrong results for bytes of 0x80 and above.
  if (_Ascii() && other._Ascii()) {
    const unsigned char* ua = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* ub = reinterpret_cast<const unsigned char*>(b);
    size_t i = 0;
    for (; i + 8 <= n; i += 8)
      if (AsciiLower8(Read8(ua + i)) != AsciiLower8(Read8(ub + i))) return 0;
    for (; i < n; ++i)
      if (AsciiLower(a[i]) != AsciiLower(b[i])) return 0;
    return 1;
  }
  const char* const aend = a + n;
  const char* const bend = b + n;
  while (a < aend && b < bend) {
    char32_t ca, cb;
    const int ka = UC::DecodeUtf8(a, aend, &ca);
    const int kb = UC::DecodeUtf8(b, bend, &cb);
    // Folding is tried only for characters that differ.
    if (ca != cb && UC::ToLower(ca) != UC::ToLower(cb)) return 0;
    a += ka;
    b += kb;
  }
  // The loop stops as soon as either text ends, so equality also requires that both ended
  // together.
  return (a == aend && b == bend) ? 1 : 0;
}
