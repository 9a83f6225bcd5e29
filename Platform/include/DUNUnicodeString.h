#ifndef DUNUnicodeString_H
#define DUNUnicodeString_H

// The platform string. Text is held as UTF-8; every length and position counts
// characters (code points), so callers never see bytes. Case-insensitive
// operations share one case mapping: ASCII and Latin-1 (U+00C0..U+00DE <->
// U+00E0..U+00FE, except U+00D7 and U+00F7), DUNUnicodeChar::ToLower/ToUpper.
//
// Invalid UTF-8 is kept byte for byte; each byte that does not start a
// well-formed sequence counts as one character, of value U+DC80 + byte (see
// DUNUnicodeChar.h). Nothing reads out of bounds or throws on such text.
//
// Cost: the string knows whether it is pure ASCII (a flag kept up to date by
// every operation); then every position is a byte offset and costs O(1).
// Otherwise positions are found by one linear decode; no operation is worse
// than linear apart from the searches, which are naive (like std::string::find).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class DUNUnicodeString
{
public:
  DUNUnicodeString() = default;
  DUNUnicodeString(const char* utf8);  // null reads as empty
  DUNUnicodeString(const char* utf8, size_t bytes);
  DUNUnicodeString(std::string_view utf8);
  DUNUnicodeString(std::string utf8);
  DUNUnicodeString(const DUNUnicodeString&) = default;
  DUNUnicodeString(DUNUnicodeString&&) noexcept = default;
  DUNUnicodeString& operator=(const DUNUnicodeString&) = default;
  DUNUnicodeString& operator=(DUNUnicodeString&&) noexcept = default;
  DUNUnicodeString& operator=(const char* utf8);
  // Replaces the text by `bytes` bytes at `utf8` (null: the empty text). Inline
  // and into the buffer already held: readers copy a name or value per node.
  DUNUnicodeString& Assign(const char* utf8, size_t bytes)
  {
    const std::less<const char*> before;
    const char* own = _text.data();
    if (!utf8)
      _text.clear();
    else if (before(utf8, own) || !before(utf8, own + _text.capacity()))
    {
      // Not a part of this text: emptied and appended, which inlines to a copy
      // when the buffer is large enough (assign takes a general replace).
      _text.clear();
      _text.append(utf8, bytes);
    }
    else
      _text.assign(utf8, bytes);
    _asciiState = _text.empty() ? 1 : -1;
    return *this;
  }

  // Characters (code points), not bytes.
  int GetLengthInChar() const;
  int GetLengthInByte() const { return static_cast<int>(_text.size()); }
  bool IsEmpty() const { return _text.empty(); }

  const char* ConvertToChar() const { return _text.c_str(); }
  const char* c_str() const { return _text.c_str(); }
  const std::string& str() const { return _text; }
  std::string_view view() const { return _text; }

  DUNUnicodeString& Append(const DUNUnicodeString& other);
  DUNUnicodeString& Append(const char* utf8);
  DUNUnicodeString& operator+=(const DUNUnicodeString& other) { return Append(other); }
  DUNUnicodeString& operator+=(const char* utf8) { return Append(utf8); }

  // 0-based start and length in characters; clipped to the text, never out of range.
  // The result is the intersection of [start, start + length) with the text:
  // SubString(-2, 5) is the first 3 characters; a length <= 0 gives the empty text.
  DUNUnicodeString SubString(int start, int length) const;

  // mode 0: forward from `from`; mode 1: backward from `from` (-1 = the end).
  // Answers the 0-based character index of the match, or -1.
  // Forward: a `from` below 0 counts as 0; the match starts at `from` or later.
  // Backward: a negative `from` (or one past the end) means the end; the match
  // must START at or before `from`. Any other mode: -1.
  // Empty `text`: forward answers `from` clamped to [0, length]; backward
  // answers `from` clamped to [0, length] (the length for a negative `from`).
  // A match is a sequence of whole characters: bytes of a multi-byte
  // character never match a bad byte of `text`.
  int SearchSubString(const DUNUnicodeString& text, int from = 0, int mode = 0) const;
  // Same, ignoring case.
  int SearchSubStringNoCase(const DUNUnicodeString& text, int from = 0, int mode = 0) const;

  // Replaces every occurrence of `what` by `with`, left to right and without
  // overlap; answers the number replaced. An empty `what` replaces nothing (0).
  int ReplaceAll(const DUNUnicodeString& what, const DUNUnicodeString& with);

  // mode 1 leading, 2 trailing, 3 both, of c (default blank);
  // mode 4 leading and trailing blanks, tabs, line feeds and carriage returns.
  // Every other mode changes nothing. c may be any character (or a bad-byte value).
  DUNUnicodeString& Strip(int mode = 3, char32_t c = U' ');

  DUNUnicodeString& ToLower();
  DUNUnicodeString& ToUpper();

  // Read as sscanf would in the "C" locale (see DUNNumber.h for the exact rules).
  // Non-zero on success.
  int ConvertToNum(int* out, const char* format = "%d") const;
  int ConvertToNum(double* out, const char* format = "%lf") const;
  int ConvertToNum(int& out, const char* format = "%d") const { return ConvertToNum(&out, format); }
  int ConvertToNum(double& out, const char* format = "%lf") const { return ConvertToNum(&out, format); }

  // Written exactly as printf writes in the "C" locale; non-finite as inf, -inf, nan.
  DUNUnicodeString& BuildFromNum(int value, const char* format = "%d");
  DUNUnicodeString& BuildFromNum(unsigned int value, const char* format = "%u");
  DUNUnicodeString& BuildFromNum(long value, const char* format = "%ld");
  DUNUnicodeString& BuildFromNum(double value, const char* format = "%.17g");

  // A fast multiply-fold hash of the bytes (16 bytes per 128-bit multiply),
  // folded to 32 bits; equal strings hash equal. Not stable across versions:
  // never persist it.
  unsigned int ComputeHashKey() const;

  // Orders by code point (the UTF-8 byte order; bad bytes by byte): -1, 0 or 1.
  int SortCompare(const DUNUnicodeString& other) const;

  // 2 identical, 1 equal but for case, 0 otherwise.
  int Compare(const DUNUnicodeString& other) const;

  // Character at 0-based index, or 0 outside the text.
  char32_t CharAt(int index) const;

  // True when every byte is below 0x80 (positions are then byte offsets).
  bool IsAscii() const { return _Ascii(); }

  bool operator==(const DUNUnicodeString& o) const { return _text == o._text; }
  bool operator==(const char* o) const { return o ? _text == o : _text.empty(); }
  bool operator<(const DUNUnicodeString& o) const { return SortCompare(o) < 0; }

  friend DUNUnicodeString operator+(const DUNUnicodeString& a, const DUNUnicodeString& b);
  friend DUNUnicodeString operator+(const DUNUnicodeString& a, const char* b);
  friend DUNUnicodeString operator+(const char* a, const DUNUnicodeString& b);

private:
  void _UpdateAscii();
  // Byte offset of character `index` (0 <= index); the byte size when past the end.
  size_t _ByteOffset(size_t index) const;
  // Character index of byte offset `byte`, which is a character boundary.
  int _CharIndex(size_t byte) const;
  // Next whole-character match of `what` at or after byte `fromByte` (a
  // character boundary); npos when none.
  size_t _FindAligned(const std::string& what, size_t fromByte) const;

  // Whether every byte is below 0x80, found out only when a position is
  // needed: most strings are built and copied and never asked.
  bool _Ascii() const
  {
    if (_asciiState < 0) _ComputeAscii();
    return _asciiState != 0;
  }
  void _ComputeAscii() const;
  static signed char _Both(signed char a, signed char b) { return (a == 0 || b == 0) ? 0 : (a > 0 && b > 0 ? 1 : -1); }

  std::string _text;
  // 1 all ASCII, 0 not, -1 not known yet (a moved-from string may say 0 while
  // empty, which is safe).
  mutable signed char _asciiState = 1;
};

struct DUNUnicodeStringHash
{
  size_t operator()(const DUNUnicodeString& s) const noexcept { return s.ComputeHashKey(); }
};

#endif
