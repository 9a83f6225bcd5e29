/*
 * Splits UTF-8 text into tokens, decoding whole characters so that a separator may be non-ASCII.
 * _pos is a byte offset that moves forward with each token; the constructor's separators serve
 * NextToken and HasMoreTokens, while GetNextToken takes its own set for one call.
 */
#include "DUNToken.h"

#include "DUNUnicodeChar.h"

const DUNUnicodeString& DUNToken::DefaultSeparators()
{
  static const DUNUnicodeString seps(" \t\n\r");
  return seps;
}

void DUNToken::SepSet::Assign(const DUNUnicodeString& s)
{
  ascii[0] = ascii[1] = 0;
  others.clear();
  const char* p = s.c_str();
  const char* const end = p + s.GetLengthInByte();
  while (p < end) {
    char32_t c;
    p += DUNUnicodeChar::DecodeUtf8(p, end, &c);
    // One bit per ASCII character over two words: ',' (44) is bit 44 of word 0, '|' (124) is bit
    // 60 of word 1.
    if (c < 128) ascii[c >> 6] |= uint64_t{1} << (c & 63);
    else others.push_back(c);
  }
}

DUNToken::DUNToken(const DUNUnicodeString& text) : DUNToken(text, DefaultSeparators()) {}

DUNToken::DUNToken(const DUNUnicodeString& text, const DUNUnicodeString& separators) : _text(text)
{
  _seps.Assign(separators);
}

size_t DUNToken::SkipSeparators(const SepSet& seps, size_t pos) const
{
  const char* const b = _text.c_str();
  const char* const end = b + _text.GetLengthInByte();
  const char* p = b + pos;
  while (p < end) {
    char32_t c;
    const int k = DUNUnicodeChar::DecodeUtf8(p, end, &c);
    if (!seps.Contains(c)) break;
    p += k;
  }
  return static_cast<size_t>(p - b);
}

DUNUnicodeString DUNToken::Next(const SepSet& seps)
{
  const char* const b = _text.c_str();
  const size_t n = static_cast<size_t>(_text.GetLengthInByte());
  const char* const end = b + n;
  // Leading separators are skipped first, so "a,,b" gives "a" and "b" with no empty token between.
  const size_t start = SkipSeparators(seps, _pos);
  const char* p = b + start;
  int sepLen = 0;  // length of the separator that ends the token, if any
  while (p < end) {
    char32_t c;
    const int k = DUNUnicodeChar::DecodeUtf8(p, end, &c);
    if (seps.Contains(c)) { sepLen = k; break; }
    p += k;
  }
  const size_t stop = static_cast<size_t>(p - b);
  // The separator that ended the token is consumed with it (as strtok does),
  // so a later call with other separators starts after it.
  _pos = stop + static_cast<size_t>(sepLen);
  // After that skip, an empty range can only mean the end of the text, so an empty result signals
  // that no tokens are left.
  if (stop == start) return DUNUnicodeString();
  return DUNUnicodeString(b + start, stop - start);
}

DUNUnicodeString DUNToken::NextToken() { return Next(_seps); }

DUNUnicodeString DUNToken::GetNextToken(const DUNUnicodeString& separators)
{
  SepSet s;
  s.Assign(separators);
  return Next(s);
}

bool DUNToken::HasMoreTokens() const
{
  // Looks ahead without moving _pos; trailing separators alone do not count as a token.
  return SkipSeparators(_seps, _pos) < static_cast<size_t>(_text.GetLengthInByte());
}
