/*
 * Reads and writes single numbers under scanf- and printf-style format strings. Reading first
 * classifies the format, then a hand-written scanner takes the longest numeric prefix of the text;
 * reals try an exact shortcut, then from_chars, then strtod for results out of range. Writing
 * checks that the format holds exactly one conversion of the right kind before it reaches
 * snprintf, with to_chars shortcuts for the common formats. Only reading reals looks at the local
 * decimal character; output has the form of the "C" locale.
 */
#include "DUNNumber.h"

#include "DUNLocale.h"
#include "DUNUnicodeChar.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <type_traits>

namespace
{
// The "C" locale, made once and kept for the life of the process.
locale_t CLocale()
{
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

// The range from tab to carriage return also covers newline, vertical tab and form feed. Comparing
// bytes directly keeps the answer independent of the current locale.
bool IsCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigitByte(char c) { return c >= '0' && c <= '9'; }

// ---- read formats ----------------------------------------------------------

std::string_view TrimFormat(const char* f)
{
  if (!f) return {};
  std::string_view v(f);
  while (!v.empty() && IsCSpace(v.front())) v.remove_prefix(1);
  while (!v.empty() && IsCSpace(v.back())) v.remove_suffix(1);
  return v;
}

// Case-insensitive match of an ASCII lower-case word at p.
bool MatchWord(const char* p, const char* end, const char* word)
{
  // Setting bit 0x20 turns an upper-case letter into its lower-case form, and no other byte
  // becomes a letter that way. Only a prefix is matched: what follows the word is not looked at.
  for (; *word; ++word, ++p) {
    if (p >= end || (*p | 0x20) != *word) return false;
  }
  return true;
}
// The common short decimal, as digits[.digits][e[+-]digits] in [p, end)
// with the point at `altAt` when it is the alternative one: when the digits
// make an integer of at most 2^53 and the power of ten is at most 22, both
// are exact doubles and one multiplication or division rounds correctly, as
// from_chars would. False for anything else.
bool FastDecimal(const char* p, const char* end, const char* altAt, int altLen, double* out)
{
  static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  constexpr uint64_t kExact = uint64_t{1} << 53;
  // Worked example: "12.5e3" gives mantissa 125, scale 1 and exponent 3, so power is 2 and the
  // result 125 * 100 = 12500. "0.1" gives 1 / 10.
  uint64_t mantissa = 0;
  int scale = 0;  // digits after the point
  bool point = false;
  while (p < end) {
    if (IsDigitByte(*p)) {
      mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
      // Checked after each digit, so the next multiplication by ten stays far below the 64-bit
      // limit however long the text is.
      if (mantissa > kExact) return false;
      if (point) ++scale;
      ++p;
    } else if (!point && (*p == '.' || p == altAt)) {
      point = true;
      p += (p == altAt) ? altLen : 1;
    } else {
      break;
    }
  }
  int exponent = 0;
  if (p < end) {  // the exponent, already checked to be well formed
    ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = (*p++ == '-');
    for (; p < end; ++p) {
      exponent = exponent * 10 + (*p - '0');
      // Stops before the int can overflow on a long run of exponent digits; the caller then takes
      // the general route.
      if (exponent > 400) return false;
    }
    if (negative) exponent = -exponent;
  }
  const int power = exponent - scale;
  if (power > 22 || power < -22) return false;
  const double m = static_cast<double>(mantissa);
  *out = power >= 0 ? m * kPow10[power] : m / kPow10[-power];
  return true;
}
}  // namespace

// The whole trimmed format must be one bare conversion. " %lf " is Real and "%d" is Int, while
// "%ld", "%5f" and "%d mm" are Unknown, and the read functions then return 0.
DUNReadFormatKind DUNClassifyReadFormat(const char* format)
{
  const std::string_view f = TrimFormat(format);
  if (f.size() < 2 || f[0] != '%') return DUNReadFormatKind::Unknown;
  if (f.size() == 2 && (f[1] == 'd' || f[1] == 'i')) return DUNReadFormatKind::Int;
  std::string_view conv = f.substr(1);
  if (conv.size() == 2 && conv[0] == 'l') conv.remove_prefix(1);
  if (conv.size() != 1) return DUNReadFormatKind::Unknown;
  switch (conv[0]) {
    case 'f': case 'F': case 'e': case 'E': case 'g': case 'G':
      return DUNReadFormatKind::Real;
    default:
      return DUNReadFormatKind::Unknown;
  }
}

// ---- scanners ----------------------------------------------------------------

int DUNScanInt(std::string_view text, int* out, size_t* consumed)
{
  // Set before anything can fail, so a caller that gets 0 back also sees nothing consumed. On
  // success "12abc" gives 12 with 2 consumed.
  if (consumed) *consumed = 0;
  const char* const begin = text.data();
  const char* p = begin;
  const char* const end = p + text.size();
  while (p < end && IsCSpace(*p)) ++p;
  bool neg = false;
  if (p < end && (*p == '+' || *p == '-')) { neg = (*p == '-'); ++p; }
  const char* const digits = p;
  // The negative side reaches one further. "-2147483648" is accepted, and is negated as 64 bits
  // because its magnitude does not fit an int; "2147483648" is refused.
  const uint64_t limit = neg ? 2147483648ull : 2147483647ull;
  uint64_t acc = 0;
  bool overflow = false;
  for (; p < end && IsDigitByte(*p); ++p) {
    if (!overflow) {
      acc = acc * 10 + static_cast<unsigned>(*p - '0');
      if (acc > limit) overflow = true;
    }
  }
  if (p == digits || overflow || !out) return 0;
  *out = neg ? static_cast<int>(-static_cast<int64_t>(acc)) : static_cast<int>(acc);
  if (consumed) *consumed = static_cast<size_t>(p - begin);
  return 1;
}

// Returns 1 and the value of the longest number at the start of the text, or 0 with `out`
// untouched. The sign is taken off first and applied to the finished value, so "-0" yields
// negative zero.
int DUNScanReal(std::string_view text, char32_t decimalChar, double* out, size_t* consumed)
{
  if (consumed) *consumed = 0;
  if (!out) return 0;
  const char* const begin = text.data();
  const char* p = begin;
  const char* const end = p + text.size();
  while (p < end && IsCSpace(*p)) ++p;
  bool neg = false;
  if (p < end && (*p == '+' || *p == '-')) { neg = (*p == '-'); ++p; }

  if (p < end && ((*p | 0x20) == 'i' || (*p | 0x20) == 'n')) {
    double v;
    // The longer word is tried first; otherwise "infinity" would match as "inf" and leave "inity"
    // unread.
    if (MatchWord(p, end, "infinity")) { p += 8; v = std::numeric_limits<double>::infinity(); }
    else if (MatchWord(p, end, "inf")) { p += 3; v = std::numeric_limits<double>::infinity(); }
    else if (MatchWord(p, end, "nan")) {
      p += 3;
      v = std::numeric_limits<double>::quiet_NaN();
      // "nan(n-char-sequence)" as strtod reads it.
      const char* q = p;
      // The parenthesised part counts only when it is closed: "nan(1)" consumes 6 characters,
      // "nan(1" just 3.
      if (q < end && *q == '(') {
        ++q;
        while (q < end && (IsDigitByte(*q) || ((*q | 0x20) >= 'a' && (*q | 0x20) <= 'z') || *q == '_')) ++q;
        if (q < end && *q == ')') p = q + 1;
      }
    }
    else return 0;
    *out = neg ? -v : v;
    if (consumed) *consumed = static_cast<size_t>(p - begin);
    return 1;
  }

  // The alternative decimal point, as UTF-8 bytes (none when it is "." or would
  // clash with the number grammar).
  char alt[4] = {};
  // Stays 0 when there is no alternative point, which turns off the comparison below. A letter or
  // sign is ruled out because, for instance, "e" could not be told from an exponent.
  int altLen = 0;
  if (decimalChar != 0 && decimalChar != U'.' &&
      !(decimalChar < 0x80 && (DUNUnicodeChar::IsDigit(decimalChar) ||
                               ((decimalChar | 0x20) >= U'a' && (decimalChar | 0x20) <= U'z') ||
                               decimalChar == U'+' || decimalChar == U'-')))
    altLen = DUNUnicodeChar::EncodeUtf8(decimalChar, alt);

  const char* const mant = p;
  // Counts digits on both sides of the point, so ".5" and "5." are numbers but "." alone is not.
  size_t ndigits = 0;
  while (p < end && IsDigitByte(*p)) { ++p; ++ndigits; }
  const char* altAt = nullptr;  // where the alternative point was read
  // "." is accepted whatever the alternative is, but only one point is read. With "," as the
  // alternative, "1,234.5" gives 1.234 and stops at the ".".
  if (p < end && *p == '.') {
    ++p;
  } else if (altLen > 0 && end - p >= altLen && std::memcmp(p, alt, static_cast<size_t>(altLen)) == 0) {
    altAt = p;
    p += altLen;
  }
  while (p < end && IsDigitByte(*p)) { ++p; ++ndigits; }
  if (ndigits == 0) return 0;
  if (p < end && (*p | 0x20) == 'e') {
    // The exponent is looked at through q, and p moves only once a digit is found. "2em" and "2e+"
    // therefore read as 2 with one character consumed, and FastDecimal can rely on a well-formed
    // exponent.
    const char* q = p + 1;
    if (q < end && (*q == '+' || *q == '-')) ++q;
    if (q < end && IsDigitByte(*q)) {
      while (q < end && IsDigitByte(*q)) ++q;
      p = q;
    }
  }

  // [mant, p) is now digits[.digits][e[+-]digits], with "." or the alternative
  // point. Convert it with "." as the point.
  char small[128];
  // Declared outside the lambda because `first` and `last` may point into it until the conversion
  // is done.
  std::string big;
  const char* first = mant;
  const char* last = p;
  const size_t n = static_cast<size_t>(p - mant);
  auto copyCanonical = [&]() {
    char* dst = small;
    // A point takes at least one byte in the source and exactly one in the copy, so n bytes plus
    // the terminator are enough. Up to 127 bytes stay on the stack.
    if (n + 1 > sizeof small) { big.resize(n + 1); dst = big.data(); }
    size_t k = 0;
    for (const char* s = mant; s < p;) {
      if (s == altAt) { dst[k++] = '.'; s += altLen; }
      else dst[k++] = *s++;
    }
    dst[k] = '\0';
    first = dst;
    last = dst + k;
  };
  if (altAt) copyCanonical();

  double v = 0.0;
  if (FastDecimal(mant, p, altAt, altLen, &v)) {
    *out = neg ? -v : v;
    if (consumed) *consumed = static_cast<size_t>(p - begin);
    return 1;
  }
  const std::from_chars_result r = std::from_chars(first, last, v, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    // Overflow or underflow: strtod in the "C" locale gives infinity, 0 or the
    // denormal, as sscanf does. It needs a terminated text.
    if (!altAt) copyCanonical();
    // This still counts as a successful read: "1e400" returns 1 with infinity.
    v = strtod_l(first, nullptr, CLocale());
  } else if (r.ec != std::errc() || r.ptr != last) {
    return 0;  // cannot happen for the prefix extracted above
  }
  *out = neg ? -v : v;
  if (consumed) *consumed = static_cast<size_t>(p - begin);
  return 1;
}

int DUNReadInt(std::string_view text, const char* format, int* out)
{
  if (DUNClassifyReadFormat(format) != DUNReadFormatKind::Int) return 0;
  return DUNScanInt(text, out);
}

// The decimal character is fetched on each call, so a changed override or thread locale applies to
// the next read.
int DUNReadReal(std::string_view text, const char* format, double* out)
{
  if (DUNClassifyReadFormat(format) != DUNReadFormatKind::Real) return 0;
  return DUNScanReal(text, DUNLocalDecimalCharFast(), out);
}

// ---- writing -------------------------------------------------------------------

namespace
{
enum class Len { None, hh, h, l, ll, L, j, z, t };

struct PrintfSpec
{
  size_t start = 0;   // byte index of the '%'
  size_t end = 0;     // one past the conversion character
  char conv = 0;
  Len len = Len::None;
  bool plain = false;  // no flag and no width
  int precision = -1;  // -1: none given
};

// Bounds the accumulator in ReadCount as well as the padding or digits that a format can ask for.
constexpr long kMaxWidth = 100000;

// Reads a decimal number (width or precision); false when too large.
bool ReadCount(const char*& p, long& value)
{
  // Having no digits is not an error and gives 0, so "%.f" means precision 0, as in printf.
  value = 0;
  while (IsDigitByte(*p)) {
    value = value * 10 + (*p - '0');
    if (value > kMaxWidth) return false;
    ++p;
  }
  return true;
}

// Validates a printf format with exactly one conversion.
bool ParsePrintf(const char* fmt, PrintfSpec& spec)
{
  if (!fmt) return false;
  int count = 0;
  for (const char* p = fmt; *p;) {
    if (*p != '%') { ++p; continue; }
    if (p[1] == '%') { p += 2; continue; }
    // One value is passed to snprintf, so a second conversion would read an argument that does not
    // exist. Widths and precisions given as "*" are refused below for the same reason.
    if (++count > 1) return false;
    spec.start = static_cast<size_t>(p - fmt);
    ++p;
    bool anyFlag = false;
    // Flags are taken before the width, so in "%08.3f" the 0 is a flag, 8 the width and 3 the
    // precision.
    while (*p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0' || *p == '\'') { ++p; anyFlag = true; }
    long width = 0;
    const char* w = p;
    if (!ReadCount(p, width)) return false;
    if (*p == '$' || *p == '*') return false;  // positional or argument width
    const bool anyWidth = p != w;
    spec.precision = -1;
    if (*p == '.') {
      ++p;
      if (*p == '*') return false;
      long prec = 0;
      if (!ReadCount(p, prec)) return false;
      spec.precision = static_cast<int>(prec);
    }
    spec.len = Len::None;
    switch (*p) {
      case 'h': if (p[1] == 'h') { spec.len = Len::hh; p += 2; } else { spec.len = Len::h; ++p; } break;
      case 'l': if (p[1] == 'l') { spec.len = Len::ll; p += 2; } else { spec.len = Len::l; ++p; } break;
      case 'L': spec.len = Len::L; ++p; break;
      case 'j': spec.len = Len::j; ++p; break;
      case 'z': spec.len = Len::z; ++p; break;
      case 't': spec.len = Len::t; ++p; break;
      default: break;
    }
    if (!*p) return false;
    // Any character is accepted here; the callers test it with IsIntConv or IsRealConv before the
    // format is used.
    spec.conv = *p++;
    spec.end = static_cast<size_t>(p - fmt);
    spec.plain = !anyFlag && !anyWidth;
  }
  return count == 1;
}

bool IsIntConv(char c) { return c == 'd' || c == 'i' || c == 'o' || c == 'u' || c == 'x' || c == 'X'; }
bool IsRealConv(char c)
{
  switch (c) {
    case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A': return true;
    default: return false;
  }
}

// Literal text of the format with "%%" made "%".
void AppendLiteral(std::string& out, const char* p, size_t n)
{
  for (size_t i = 0; i < n; ++i) {
    out.push_back(p[i]);
    if (p[i] == '%' && i + 1 < n && p[i + 1] == '%') ++i;
  }
}

// printf in the "C" locale, whatever the thread's or the process's locale.
// The format has been validated and matches T.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#endif
template <class T>
bool CPrintf(const char* fmt, T value, std::string& out)
{
  char buf[128];
  // uselocale changes the calling thread only, so other threads keep their own locale meanwhile.
  const locale_t old = uselocale(CLocale());
  int n = std::snprintf(buf, sizeof buf, fmt, value);
  bool ok = n >= 0;
  if (ok) {
    if (static_cast<size_t>(n) < sizeof buf) {
      out.assign(buf, static_cast<size_t>(n));
    } else {
      // snprintf reports the full length even when it cuts the text. For 300 characters the string
      // gets 300, and the second call is given 301 to leave room for the terminator.
      std::string s(static_cast<size_t>(n), '\0');
      ok = std::snprintf(s.data(), s.size() + 1, fmt, value) == n;
      if (ok) out = std::move(s);
    }
  }
  uselocale(old);
  return ok;
}
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
}  // namespace

bool DUNFormatInt(long long v, const char* format, std::string& out)
{
  // Fast path: the library's own integer format.
  if (format && format[0] == '%' && format[1] == 'd' && format[2] == '\0') {
    char buf[24];
    // The value is narrowed to int because "%d" takes an int: 4294967297 is written as 1.
    const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<int>(v));
    out.assign(buf, r.ptr);
    return true;
  }
  PrintfSpec s;
  if (!ParsePrintf(format, s) || !IsIntConv(s.conv)) return false;
  const bool sig = s.conv == 'd' || s.conv == 'i';
  // Each case casts to the type the length modifier makes printf fetch, since a mismatched
  // variadic argument is undefined behaviour. "h" and "hh" still pass an int, and printf narrows
  // it: "%hhu" with 300 writes 44.
  switch (s.len) {
    case Len::None: case Len::h: case Len::hh:
      return sig ? CPrintf(format, static_cast<int>(v), out)
                 : CPrintf(format, static_cast<unsigned int>(v), out);
    case Len::l:
      return sig ? CPrintf(format, static_cast<long>(v), out)
                 : CPrintf(format, static_cast<unsigned long>(v), out);
    case Len::ll:
      return sig ? CPrintf(format, static_cast<long long>(v), out)
                 : CPrintf(format, static_cast<unsigned long long>(v), out);
    case Len::j:
      return sig ? CPrintf(format, static_cast<intmax_t>(v), out)
                 : CPrintf(format, static_cast<uintmax_t>(v), out);
    case Len::z:
      return sig ? CPrintf(format, static_cast<std::make_signed_t<size_t>>(v), out)
                 : CPrintf(format, static_cast<size_t>(v), out);
    case Len::t:
      return sig ? CPrintf(format, static_cast<ptrdiff_t>(v), out)
                 : CPrintf(format, static_cast<std::make_unsigned_t<ptrdiff_t>>(v), out);
    case Len::L:
      return false;
  }
  return false;
}

namespace
{
bool ToCharsGeneral(double v, int precision, std::string& out)
{
  char buf[128];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, precision);
  // Fails when the text does not fit the buffer, leaving `out` untouched so that the caller can go
  // on to printf.
  if (r.ec != std::errc()) return false;
  out.assign(buf, r.ptr);
  return true;
}
}  // namespace

bool DUNFormatReal(double v, const char* format, std::string& out)
{
  // Shortcut for the library's own formats, finite values.
  if (format && std::isfinite(v)) {
    if (std::strcmp(format, "%.17g") == 0 && ToCharsGeneral(v, 17, out)) return true;
    if (std::strcmp(format, "%g") == 0 && ToCharsGeneral(v, 6, out)) return true;
  }
  PrintfSpec s;
  if (!ParsePrintf(format, s) || !IsRealConv(s.conv)) return false;
  if (s.len != Len::None && s.len != Len::l && s.len != Len::L) return false;
  // Built by hand, so flags, width and precision have no effect and the case is fixed: "[%08.2F]"
  // with negative infinity gives "[-inf]". A NaN is written without a sign.
  if (!std::isfinite(v)) {
    std::string r;
    AppendLiteral(r, format, s.start);
    r += std::isnan(v) ? "nan" : (v < 0 ? "-inf" : "inf");
    const size_t total = std::strlen(format);
    AppendLiteral(r, format + s.end, total - s.end);
    out = std::move(r);
    return true;
  }
  // Fast path for "%g", "%lg", "%.Ng": to_chars is specified as printf's "C"
  // locale output for the same precision.
  if ((s.conv == 'g') && s.plain && s.len != Len::L && s.start == 0 && format[s.end] == '\0' &&
      s.precision <= 40) {
    // Reached only when the conversion is the entire format, because ToCharsGeneral replaces `out`
    // and would lose surrounding text. A missing precision means 6.
    if (ToCharsGeneral(v, s.precision < 0 ? 6 : s.precision, out)) return true;
  }
  // "L" makes printf fetch a long double, so the value must be widened before the call.
  if (s.len == Len::L) return CPrintf(format, static_cast<long double>(v), out);
  return CPrintf(format, v, out);
}

// A refused format gives an empty string. So does "%.0d" with 0, which prints nothing; a caller
// that must tell them apart needs the overload returning bool.
std::string DUNFormatInt(long long value, const char* format)
{
  std::string s;
  DUNFormatInt(value, format, s);
  return s;
}

// An empty result means the conversion failed, since a written real has at least one character.
std::string DUNFormatReal(double value, const char* format)
{
  std::string s;
  DUNFormatReal(value, format, s);
  return s;
}
