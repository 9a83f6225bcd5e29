#ifndef VORWflCMMSlice_H
#define VORWflCMMSlice_H

// The one reader of index, dimension and slice texts: "[", one or more
// comma-separated decimal integers from 0 to 2147483647 with blanks (space,
// tab) allowed around each, "]" as the last character. Anything else (a
// sign, "[1x]", an empty piece, "[]", text after the "]") is refused with
// E_INVALIDARG. Array elements, dimension texts and data flow slices all go
// through it, so they agree on what a position is.

#include <string_view>
#include <vector>

#include "DUNResult.h"
#include "DUNUnicodeString.h"

class VORWflCMMSlice
{
public:
  VORWflCMMSlice() = delete;

  // The integers of `text` into `parts` (emptied first, its capacity kept).
  // S_OK or E_INVALIDARG; `parts` is empty after a refusal.
  static HRESULT Parse(std::string_view text, std::vector<int>& parts);
  static HRESULT Parse(const DUNUnicodeString& text, std::vector<int>& parts) { return Parse(text.view(), parts); }

  // "[" + the parts joined by "," + "]".
  static DUNUnicodeString Format(const std::vector<int>& parts);
};

#endif
