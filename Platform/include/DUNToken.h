#ifndef DUNToken_H
#define DUNToken_H

// Tokeniser. The separators are a set of single characters (any code point,
// or a bad byte of invalid UTF-8); by default blank, tab, line feed and
// carriage return. A run of separators counts as one and leading separators
// are skipped, so no token is ever empty: the empty token means the end.
//   "LB 0  Y"           -> "LB", "0", "Y", then ""
//   "a;;b"   with ";"   -> "a", "b", then ""
//   "a; ;b"  with ";"   -> "a", " ", "b", then ""
//   "*ab**c" with "*"   -> "ab", "c", then ""
// An empty separator set separates nothing: the whole text (if not empty) is
// the one token.

#include "DUNUnicodeString.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class DUNToken
{
public:
  // The default separators: " \t\n\r".
  static const DUNUnicodeString& DefaultSeparators();

  explicit DUNToken(const DUNUnicodeString& text);
  DUNToken(const DUNUnicodeString& text, const DUNUnicodeString& separators);

  // The next token with the separators given at construction; empty at the end.
  DUNUnicodeString NextToken();

  // The next token with these separators, for this call only (later calls of
  // NextToken use the construction separators again). The separator that ends
  // a token is consumed with it: in "a b;c" GetNextToken(";") gives "a b" and
  // a following NextToken() gives "c".
  DUNUnicodeString GetNextToken(const DUNUnicodeString& separators);

  // True when a further NextToken() would answer a token (with the
  // construction separators).
  bool HasMoreTokens() const;

  // Starts again from the beginning of the text.
  void Reset() { _pos = 0; }

private:
  struct SepSet
  {
    uint64_t ascii[2] = {0, 0};     // bitmap of ASCII separators
    std::vector<char32_t> others;   // other characters (usually none)
    void Assign(const DUNUnicodeString& s);
    bool Contains(char32_t c) const
    {
      if (c < 128) return (ascii[c >> 6] >> (c & 63)) & 1u;
      for (char32_t o : others)
        if (o == c) return true;
      return false;
    }
  };

  DUNUnicodeString Next(const SepSet& seps);
  size_t SkipSeparators(const SepSet& seps, size_t pos) const;

  DUNUnicodeString _text;
  SepSet _seps;
  size_t _pos = 0;  // byte offset of the next character to look at
};

#endif
