#ifndef DUNPixelImage_H
#define DUNPixelImage_H

// The image service: icons loaded from PNG files into memory, scaled copies,
// and the search of an image file by name along "DUNIMAGE_PATH".
//
// An image is 1 to 4096 pixels wide and high, 4 bytes a pixel (red, green,
// blue, alpha; 8 bits each; alpha not premultiplied), rows top first with no
// padding between them (a row is 4 * width bytes). Images are made only by
// CreateFromFile and CreateScaledCopy, which hand over a new image or null;
// whoever receives one owns it and ends it with Release. An image never
// changes after it was made.

#include "DUNUnicodeString.h"

#include <cstdint>
#include <memory>

class DUNPixelImage
{
public:
  static constexpr int MaxSide = 4096;                    // pixels, both ways
  static constexpr std::uint64_t MaxFileBytes = 16u << 20;  // bytes
  static constexpr int ScaleAreaAveraging = 3;            // CreateScaledCopy's one mode

  // Loads a PNG file: every colour type, bit depth and interlacing, turned
  // into 8-bit RGBA (16-bit samples round to the nearest 8-bit value; a gAMA
  // chunk is honoured, the output being sRGB; without one the samples are
  // taken as they are; a tRNS chunk gives alpha). Null for
  // anything else: a path DUNFile refuses (URL, NUL, empty), a missing file,
  // anything that is not a regular file, a file over MaxFileBytes, data that
  // is not PNG or is damaged anywhere (bad CRC, truncated), a width or height
  // outside 1..MaxSide (checked from the header, before any pixel memory is
  // taken), a non-zero `flags` (reserved). `readOnly` is accepted and has no
  // effect: the file is only ever read. Never a partial image.
  static DUNPixelImage* CreateFromFile(const DUNUnicodeString& path, int readOnly, int flags);

  int GetWidth() const { return _width; }
  int GetHeight() const { return _height; }
  // GetHeight() rows of 4 * GetWidth() bytes; valid until Release.
  const unsigned char* GetPixels() const { return _pixels.get(); }

  // A new image of width x height. Mode 3 (ScaleAreaAveraging): each target
  // pixel is the exact average of the source area it covers, source pixels
  // counted by the fraction of them that lies inside, rounded to nearest.
  // Colour is averaged weighted by alpha, so fully transparent pixels lend
  // no colour to their neighbours (where the whole area is transparent, the
  // plain average of its colour is kept). Null for any other mode, a width or
  // height outside 1..MaxSide, or lack of memory.
  DUNPixelImage* CreateScaledCopy(int width, int height, int mode) const;

  // Deletes the image; the pointer is invalid afterwards.
  void Release();

  DUNPixelImage(const DUNPixelImage&) = delete;
  DUNPixelImage& operator=(const DUNPixelImage&) = delete;

private:
  friend struct DUNPixelImageAccess;  // the decoder and scaler, Platform/src
  DUNPixelImage(int width, int height, std::unique_ptr<unsigned char[]> pixels);
  ~DUNPixelImage();

  int _width;
  int _height;
  std::unique_ptr<unsigned char[]> _pixels;
};

// The path of the image file `name`: the first folder of the environment
// variable "DUNIMAGE_PATH" (folders separated by ":") that holds a regular
// file of that name, as that folder followed by "/" and the name; else the
// empty string. Empty entries and folders that are not absolute are skipped
// (never the working directory), and so is a name DUNIsSafeRelativeFileName
// refuses, before any file is looked at.
DUNUnicodeString DUNGetImagePathName(const DUNUnicodeString& name);

#endif
