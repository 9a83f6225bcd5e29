/*
 * Defines signed status codes and two tests that go by sign alone, so unlisted codes are
 * classified too.
 */
#ifndef DUNResult_H
#define DUNResult_H

#include <cstdint>

// 32-bit result codes; negative means failure.
using HRESULT = int32_t;

inline constexpr HRESULT S_OK = 0;
// Positive, so it passes SUCCEEDED; only comparing values tells it from S_OK.
inline constexpr HRESULT S_FALSE = 1;
// 0x80004001 exceeds the int32_t maximum; the cast wraps it to -2147467263, setting the sign
// FAILED tests.
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004u);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);

// Zero is success, so a bare `if (h)` would take S_OK as false.
inline constexpr bool SUCCEEDED(HRESULT h) { return h >= 0; }
inline constexpr bool FAILED(HRESULT h) { return h < 0; }

// The platform's 8-bit truth type.
using boolean = unsigned char;

#endif
