#ifndef VORTestPrint_H
#define VORTestPrint_H

// Printing of table rows. ctest names parameterised cases after the printed
// row, so the text is kept to characters that survive CMake lists and
// shells: letters, digits and ".+-,:/"; anything else is written %HH, and
// null as "null".

#include <cstdio>
#include <string>

inline std::string VORTestSafeText(const char* text)
{
  if (!text) return "null";
  std::string out = "'";
  for (const char* p = text; *p; ++p)
  {
    const unsigned char c = static_cast<unsigned char>(*p);
    const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' ||
                       c == '+' || c == '-' || c == ',' || c == ':' || c == '/';
    if (plain)
    {
      out.push_back(static_cast<char>(c));
    }
    else
    {
      char hex[4];
      std::snprintf(hex, sizeof(hex), "%%%02X", c);
      out += hex;
    }
  }
  return out + "'";
}

#endif
