/*
 * Parses, checks and converts slice texts, which are bracketed lists of non-negative whole
 * numbers. CheckRange runs Parse on both the slice and the array's dimension text and compares the
 * numbers pairwise. Bare and Bracketed convert between the forms without and with brackets.
 */
#include "VORWflCMMDataFlowSlice.h"

#include <string>

#include "VORIWflCMMArrayVariable.h"
#include "VORIWflCMMVariable.h"

namespace
{
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

HRESULT VORWflCMMDataFlowSlice::Parse(const DUNUnicodeString& text, std::vector<int>& numbers)
{
  // Emptied first and filled only at the end, so a failure leaves no partial list. "[ 3 , 10 ]"
  // gives 3 and 10, while "[]", "[1,]" and "[-1]" are refused for want of a digit.
  numbers.clear();
  const std::string& s = text.str();
  if (s.size() < 2 || s.front() != '[' || s.find(']') != s.size() - 1) return E_INVALIDARG;
  std::vector<int> parsed;
  size_t at = 1;
  const size_t end = s.size() - 1;
  for (;;)
  {
    while (at < end && IsBlank(s[at])) ++at;
    long long value = 0;
    const size_t digits = at;
    while (at < end && s[at] >= '0' && s[at] <= '9')
    {
      value = value * 10 + (s[at] - '0');
      // Tested after each digit, so the long long cannot overflow: 2147483647 passes, 2147483648
      // does not.
      if (value > 0x7FFFFFFFLL) return E_INVALIDARG;
      ++at;
    }
    if (at == digits) return E_INVALIDARG;
    while (at < end && IsBlank(s[at])) ++at;
    parsed.push_back(static_cast<int>(value));
    if (at == end) break;
    if (s[at] != ',') return E_INVALIDARG;
    ++at;
  }
  numbers = std::move(parsed);
  return S_OK;
}

HRESULT VORWflCMMDataFlowSlice::CheckRange(const DUNUnicodeString& slice, VORIWflCMMParameter* parameter)
{
  // No slice is valid even without a parameter.
  if (slice.IsEmpty()) return S_OK;
  std::vector<int> indices;
  HRESULT hr = Parse(slice, indices);
  if (FAILED(hr)) return hr;
  if (!parameter) return E_FAIL;
  VORIWflCMMVariable_var variable;
  hr = parameter->GetVariable(variable);
  if (FAILED(hr) || !variable) return E_FAIL;
  VORIWflCMMArrayVariable_var array = variable;
  if (!array) return E_INVALIDARG;
  DUNUnicodeString dimension;
  if (FAILED(array->GetArrayDimension(dimension))) return E_FAIL;
  std::vector<int> sizes;
  hr = Parse(dimension, sizes);
  if (FAILED(hr)) return hr;
  // Each dimension needs its index, counted from zero: sizes "[3,4]" accept "[2,3]" but refuse
  // "[3,0]" and "[2]".
  if (sizes.size() != indices.size()) return E_INVALIDARG;
  for (size_t i = 0; i < sizes.size(); ++i)
    if (indices[i] >= sizes[i]) return E_INVALIDARG;
  return S_OK;
}

DUNUnicodeString VORWflCMMDataFlowSlice::Bare(const DUNUnicodeString& slice)
{
  DUNUnicodeString bare(slice);
  bare.ReplaceAll("[", "");
  bare.ReplaceAll("]", "");
  return bare;
}

DUNUnicodeString VORWflCMMDataFlowSlice::Bracketed(const DUNUnicodeString& bare)
{
  if (bare.IsEmpty()) return bare;
  return "[" + bare + "]";
}
