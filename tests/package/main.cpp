// A host built against the installed package: it sees the public headers and
// links the shared library, with no pugixml or libpng in sight.
#include <cstdio>

#include "DUNInterface.h"
#include "DUNPixelImage.h"
#include "DUNUnicodeString.h"

int main()
{
  DUNBaseUnknown_var late = DUNBaseUnknown_var::Adopt(new DUNObject("PackageHostType", nullptr));
  DUNUnicodeString text("3.5");
  double value = 0;
  if (!late || !text.ConvertToNum(&value, "%lf") || value != 3.5 ||
      DUNPixelImage::CreateFromFile("/nonexistent/icon.png", 1, 0) != nullptr)
  {
    std::puts("package host: FAILED");
    return 1;
  }
  std::puts("package host: ok");
  return 0;
}
