#ifndef DUNUnicodeChar_H
#define DUNUnicodeChar_H

// Character classification, the platform's single case mapping, and the UTF-8
// decoder and encoder that every platform text facility shares.
//
// Invalid UTF-8: a byte that does not start a well-formed sequence (a stray
// continuation byte, a truncated or overlong sequence, an encoded surrogate, a
// value above U+10FFFF, the bytes C0, C1, F5..FF) is one character on its own.
// Its value is U+DC80 + byte (the "surrogate escape" range U+DC80..U+DCFF, which
// well-formed UTF-8 never produces), so distinct bad bytes stay distinct and
// re-encoding gives the original byte back.

#include <cstddef>
#include <cstdint>

class DUNUnicodeChar
{
public:
  // '0'..'9' only.
  static bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

  // ASCII letters and the Latin-1 letters: U+00AA, U+00B5, U+00BA,
  // U+00C0..U+00FF except U+00D7 (multiplication) and U+00F7 (division).
  static bool IsAlpha(char32_t c)
  {
    if (c < 0x80) return ((c | 0x20) >= U'a') && ((c | 0x20) <= U'z');
    if (c >= 0xC0 && c <= 0xFF) return c != 0xD7 && c != 0xF7;
    return c == 0xAA || c == 0xB5 || c == 0xBA;
  }

  // The C locale's white space: blank, tab, line feed, vertical tab, form feed,
  // carriage return.
  static bool IsSpace(char32_t c) { return c == U' ' || (c >= U'\t' && c <= U'\r'); }

  // The one case mapping of the platform: ASCII, and Latin-1
  // U+00C0..U+00DE <-> U+00E0..U+00FE except U+00D7 and U+00F7.
  // Every other character maps to itself (so U+00DF and U+00FF have no pair).
  static char32_t ToLower(char32_t c)
  {
    if (c < 0x80) return (c >= U'A' && c <= U'Z') ? c + 0x20 : c;
    return (c >= 0xC0 && c <= 0xDE && c != 0xD7) ? c + 0x20 : c;
  }
  static char32_t ToUpper(char32_t c)
  {
    if (c < 0x80) return (c >= U'a' && c <= U'z') ? c - 0x20 : c;
    return (c >= 0xE0 && c <= 0xFE && c != 0xF7) ? c - 0x20 : c;
  }

  // First bad-byte value: a bad byte b decodes to kBadByteBase + b (b >= 0x80).
  static constexpr char32_t kBadByteBase = 0xDC00;

  // Decodes the character starting at p (p < end is required). Writes its value
  // to *out and answers its length in bytes (1..4). Never reads at or past end.
  static int DecodeUtf8(const char* p, const char* end, char32_t* out)
  {
    const unsigned char b0 = static_cast<unsigned char>(*p);
    if (b0 < 0x80) { *out = b0; return 1; }
    const std::ptrdiff_t avail = end - p;
    auto cont = [&](int i) -> unsigned {
      return static_cast<unsigned char>(p[i]) ^ 0x80u;  // < 0x40 when continuation
    };
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      if (avail >= 2 && cont(1) < 0x40) {
        *out = (char32_t(b0 & 0x1F) << 6) | cont(1);
        return 2;
      }
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      if (avail >= 3 && cont(1) < 0x40 && cont(2) < 0x40) {
        const char32_t c = (char32_t(b0 & 0x0F) << 12) | (char32_t(cont(1)) << 6) | cont(2);
        if (c >= 0x800 && (c < 0xD800 || c > 0xDFFF)) { *out = c; return 3; }
      }
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      if (avail >= 4 && cont(1) < 0x40 && cont(2) < 0x40 && cont(3) < 0x40) {
        const char32_t c = (char32_t(b0 & 0x07) << 18) | (char32_t(cont(1)) << 12) |
                           (char32_t(cont(2)) << 6) | cont(3);
        if (c >= 0x10000 && c <= 0x10FFFF) { *out = c; return 4; }
      }
    }
    *out = kBadByteBase + b0;
    return 1;
  }

  // Encodes c into buf (at least 4 bytes) and answers the number of bytes.
  // A bad-byte value (U+DC80..U+DCFF) gives its single original byte back.
  // Other surrogates and values above U+10FFFF are not characters: answers 0.
  static int EncodeUtf8(char32_t c, char* buf)
  {
    if (c < 0x80) { buf[0] = static_cast<char>(c); return 1; }
    if (c < 0x800) {
      buf[0] = static_cast<char>(0xC0 | (c >> 6));
      buf[1] = static_cast<char>(0x80 | (c & 0x3F));
      return 2;
    }
    if (c >= 0xD800 && c <= 0xDFFF) {
      if (c >= kBadByteBase + 0x80 && c <= kBadByteBase + 0xFF) {
        buf[0] = static_cast<char>(c - kBadByteBase);
        return 1;
      }
      return 0;
    }
    if (c < 0x10000) {
      buf[0] = static_cast<char>(0xE0 | (c >> 12));
      buf[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      buf[2] = static_cast<char>(0x80 | (c & 0x3F));
      return 3;
    }
    if (c <= 0x10FFFF) {
      buf[0] = static_cast<char>(0xF0 | (c >> 18));
      buf[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      buf[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      buf[3] = static_cast<char>(0x80 | (c & 0x3F));
      return 4;
    }
    return 0;
  }

  // True when every byte of [p, p + n) is below 0x80.
  static bool IsAscii(const char* p, size_t n);

  // Number of characters in [p, p + n), bad bytes counting one each.
  static size_t CountChars(const char* p, size_t n);
};

#endif
