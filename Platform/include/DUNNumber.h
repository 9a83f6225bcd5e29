#ifndef DUNNumber_H
#define DUNNumber_H

// The number engine behind DUNUnicodeString::ConvertToNum and BuildFromNum.
// Nothing here depends on the process locale (setlocale, LC_NUMERIC): reading
// follows sscanf in the "C" locale, writing gives printf's "C" locale text.
//
// READING (`DUNReadInt`, `DUNReadReal`; non-zero on success, `*out` untouched
// on failure):
//   - leading C white space (blank, \t, \n, \v, \f, \r) is skipped, then an
//     optional "+" or "-", then the longest numeric prefix; the rest is ignored
//     ("12abc" reads 12);
//   - formats: integers "%d" and "%i" (decimal too: "010" is 10); reals "%lf",
//     "%le", "%lg", "%f", "%e", "%g" and their upper-case forms ("%lE", "%G",
//     ...). White space around the conversion is allowed (" %d" as in sscanf).
//     Any other format, or a real format for an int and the reverse: 0;
//   - integers: digits only; a value outside [-2147483648, 2147483647] fails;
//   - reals: digits with at most one decimal point and at least one digit
//     before or after it, then an optional exponent ("e" or "E", optional
//     sign, at least one digit; a dangling "1e" reads 1), or, in any case,
//     "inf", "infinity", "nan" (optionally "nan(chars)"), signed or not.
//     Overflow gives +-infinity, underflow 0 or the denormal, as strtod does;
//     the value is correctly rounded;
//   - the decimal point is "." and, for reals, also the user's decimal
//     character (DUNLocalDecimalCharFast) when it is not "." (it is ignored
//     when it is an ASCII letter, digit or sign, which would make the grammar
//     ambiguous);
//   - no hexadecimal: "0x1A" reads 0 (its "0" prefix), for integers and reals.
//
// WRITING (`DUNFormatInt`, `DUNFormatReal`): the format must hold exactly one
// conversion, apart from "%%" and literal text, with flags "-+ #0'", a decimal
// width and precision (no "*", no "n$", each at most 100000), and
//   - for integers: d i o u x X, length none, hh, h, l, ll, j, z, t; the value
//     is converted to the type the conversion expects (as C converts it);
//   - for reals: e E f F g G a A, length none, l or L.
// Anything else (no conversion, two conversions, %s, %n, %c, %p, a real
// conversion for an integer, ...) is refused: false / empty result, and the
// format never reaches printf. Non-finite reals are written "inf", "-inf" or
// "nan" whatever the conversion, flags, width or precision ("-nan" never);
// literal text around the conversion is kept. Everything else is exactly what
// printf writes in the "C" locale ("%.17g" of 0.1 is 0.10000000000000001).

#include <cstddef>
#include <string>
#include <string_view>

// ---- reading ---------------------------------------------------------------

// Which kind of number a read format asks for.
enum class DUNReadFormatKind { Unknown = 0, Int = 1, Real = 2 };
DUNReadFormatKind DUNClassifyReadFormat(const char* format);

int DUNReadInt(std::string_view text, const char* format, int* out);
int DUNReadReal(std::string_view text, const char* format, double* out);

// The scanners under the readers, without a format. `consumed` (optional)
// receives the bytes read, white space included (0 on failure).
// `decimalChar` is the extra decimal point of DUNScanReal (0 or '.' = none).
int DUNScanInt(std::string_view text, int* out, size_t* consumed = nullptr);
int DUNScanReal(std::string_view text, char32_t decimalChar, double* out,
                size_t* consumed = nullptr);

// ---- writing ---------------------------------------------------------------

// True and `out` set on success; false and `out` untouched when refused.
bool DUNFormatInt(long long value, const char* format, std::string& out);
bool DUNFormatReal(double value, const char* format, std::string& out);

// Same, answering the text; empty when the format is refused.
std::string DUNFormatInt(long long value, const char* format);
std::string DUNFormatReal(double value, const char* format);

#endif
