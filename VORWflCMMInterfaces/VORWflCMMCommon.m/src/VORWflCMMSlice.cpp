/*
 * Converts between a list of integers and bracketed text such as [1,2,3]. Parse allows blanks and
 * tabs around the numbers, refuses signs and leaves parts empty on failure. Format writes no
 * blanks, and Parse reads its text back if the list is neither empty nor holds negative values.
 */
#include "VORWflCMMSlice.h"

#include <string>

namespace
{
constexpr long long kLargest = 2147483647;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

HRESULT VORWflCMMSlice::Parse(std::string_view text, std::vector<int>& parts)
{
  parts.clear();
  // The shortest accepted text has three characters, such as [5], so [] is refused.
  if (text.size() < 3 || text.front() != '[' || text.back() != ']') return E_INVALIDARG;
  const size_t end = text.size() - 1;
  size_t i = 1;
  while (true)
  {
    while (i < end && IsBlank(text[i])) ++i;
    long long value = 0;
    const size_t digits = i;
    // Digits beyond the largest value are still consumed, so the refusal is
    // for the range, not for the syntax; either way nothing overflows.
    while (i < end && text[i] >= '0' && text[i] <= '9')
    {
      if (value <= kLargest) value = value * 10 + (text[i] - '0');
      ++i;
    }
    if (i == digits || value > kLargest)
    {
      parts.clear();
      return E_INVALIDARG;
    }
    while (i < end && IsBlank(text[i])) ++i;
    parts.push_back(static_cast<int>(value));
    if (i == end) return S_OK;
    if (text[i] != ',')
    {
      parts.clear();
      return E_INVALIDARG;
    }
    // A number must follow the comma: for [1,] the next round finds no digit and refuses the text.
    ++i;
  }
}

DUNUnicodeString VORWflCMMSlice::Format(const std::vector<int>& parts)
{
  std::string text = "[";
  for (size_t i = 0; i < parts.size(); ++i)
  {
    if (i) text += ',';
    text += std::to_string(parts[i]);
  }
  text += ']';
  return DUNUnicodeString(std::move(text));
}
