#ifndef VORIWflCMMImageHolder_H
#define VORIWflCMMImageHolder_H

// The image shown for a content item. Implemented by other libraries; the
// operations answer E_NOTIMPL until overridden.
// provisional: all three operations (the source being what the factory's
// CreateImageHolder is given; GetImage hands over an image the caller owns).

#include "DUNInterface.h"
#include "DUNPixelImage.h"
#include "DUNUnicodeString.h"

#define DUN_OPS_VORIWflCMMImageHolder(OP) \
  OP(DEFAULT, HRESULT, GetSource, (DUNUnicodeString& source), (source), ) \
  OP(DEFAULT, HRESULT, SetSource, (const DUNUnicodeString& source), (source), ) \
  OP(DEFAULT, HRESULT, GetImage, (DUNPixelImage*& image), (image), )
DUN_DECLARE_INTERFACE(VORIWflCMMImageHolder, DUNBaseUnknown)

#endif
