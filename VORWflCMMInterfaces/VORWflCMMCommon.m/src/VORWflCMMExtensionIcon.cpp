/*
 * Picks the stream that best serves an icon request and, once the image is loaded, brings it to
 * the wanted size. The choice carries the size and a scaling flag from the first function to the
 * second.
 */
#include "VORWflCMMExtensionIcon.h"

VORWflCMMIconChoice VORWflCMMChooseIconStream(const DUNListValVORIWflCMMExtensionStream& streams,
                                              const DUNUnicodeString& locale, const DUNUnicodeString& size,
                                              bool custom)
{
  // Any size other than "16" is treated as 32, so "24" asks for icon32.
  const bool small = size == DUNUnicodeString("16");
  const DUNUnicodeString primary(small ? "icon16" : "icon32");
  const DUNUnicodeString secondary(small ? "icon32" : "icon16");
  VORWflCMMIconChoice choice;
  choice.size = small ? 16 : 32;
  VORIWflCMMExtensionStream_var exact, fallback;
  for (const VORIWflCMMExtensionStream_var& stream : streams)
  {
    DUNUnicodeString kind, itsLocale;
    stream->GetKind(kind);
    stream->GetLocale(itsLocale);
    if (kind == primary && itsLocale == locale)
    {
      exact = stream;
      break;
    }
    // Locale outranks size: the other size in the right locale becomes exact and beats this
    // fallback, yet the search goes on, as a later stream matching both replaces it.
    if (kind == primary && itsLocale.IsEmpty())
      fallback = stream;
    else if (kind == secondary && itsLocale == locale)
      exact = stream;
    else if (kind == secondary && itsLocale.IsEmpty() && !fallback)
      fallback = stream;
    else if (custom && kind == DUNUnicodeString("webImage"))
    {
      exact = stream;
      break;
    }
  }
  choice.stream = exact ? exact : fallback;
  if (choice.stream)
  {
    DUNUnicodeString kind;
    choice.stream->GetKind(kind);
    choice.mustScale = kind != primary;
  }
  return choice;
}

void VORWflCMMHandOverIcon(DUNPixelImage* loaded, const VORWflCMMIconChoice& choice, DUNPixelImage*& image)
{
  // Consumes the reference to loaded: it either passes to the caller unchanged or is released once
  // the scaled copy is made. With no loaded image, the caller's pointer is left alone.
  if (!loaded) return;
  if (!choice.mustScale)
  {
    image = loaded;
    return;
  }
  image = loaded->CreateScaledCopy(choice.size, choice.size, DUNPixelImage::ScaleAreaAveraging);
  loaded->Release();
}
