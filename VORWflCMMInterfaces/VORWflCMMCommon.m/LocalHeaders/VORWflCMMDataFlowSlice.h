#ifndef VORWflCMMDataFlowSlice_H
#define VORWflCMMDataFlowSlice_H

// The slice texts of data flows and the dimension texts they are checked
// against: "[" i1 "," ... "," ik "]", k >= 1, each piece blanks, decimal
// digits, blanks, below 2^31. A sign, "[1x]", an empty piece, text after the
// first "]": 0x80070057. Stricter than the "%d" reading on purpose, so that
// "[ -1 ]" and "[1,]" never pass as an index.

#include <vector>

#include "DUNResult.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMParameter.h"

class VORWflCMMDataFlowSlice
{
public:
  // `numbers` is emptied first; on failure it stays empty.
  static HRESULT Parse(const DUNUnicodeString& text, std::vector<int>& numbers);

  // Whether `slice` addresses an element of the array held by `parameter`.
  // Empty slice: 0 on any parameter (or none). Otherwise a bad slice
  // 0x80070057, no live parameter or variable 0x80004005, a variable that is
  // no array 0x80070057, an unreadable dimension 0x80004005, an unparsable
  // one, another count of indices or an index out of range 0x80070057.
  static HRESULT CheckRange(const DUNUnicodeString& slice, VORIWflCMMParameter* parameter);

  // The XML form drops the brackets ("[0,2]" <-> "0,2").
  static DUNUnicodeString Bare(const DUNUnicodeString& slice);
  static DUNUnicodeString Bracketed(const DUNUnicodeString& bare);
};

#endif
