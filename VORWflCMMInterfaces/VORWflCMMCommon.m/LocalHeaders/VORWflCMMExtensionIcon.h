#ifndef VORWflCMMExtensionIcon_H
#define VORWflCMMExtensionIcon_H

// What both kinds of definition share when they give an extension's icon:
// the choice of the icon stream and the hand-over of the loaded image.

#include "DUNPixelImage.h"
#include "DUNUnicodeString.h"
#include "VORIWflCMMExtensionStream.h"

struct VORWflCMMIconChoice
{
  VORIWflCMMExtensionStream_var stream;  // null: no stream fits
  bool mustScale = false;                // the stream is not of the size asked for
  int size = 32;                         // the side the caller wants
};

// The stream for locale and size ("16" for small icons, anything else 32):
// the primary kind with the locale at once, else a secondary kind with the
// locale, else the last primary (or first secondary) one without locale;
// custom extensions also take a "webImage" stream at once.
VORWflCMMIconChoice VORWflCMMChooseIconStream(const DUNListValVORIWflCMMExtensionStream& streams,
                                              const DUNUnicodeString& locale, const DUNUnicodeString& size,
                                              bool custom);

// Hands a loaded image to the caller, scaled to the size asked for when the
// choice says so (the loaded one is then released). Nothing when null.
void VORWflCMMHandOverIcon(DUNPixelImage* loaded, const VORWflCMMIconChoice& choice, DUNPixelImage*& image);

#endif
