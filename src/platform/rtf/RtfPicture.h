#pragma once

#include "platform/TextFormats.h"

#include <QByteArray>
#include <QSize>

namespace tw::rtf {

// A picture as an RTF \pict group describes it.
struct RtfPicture {
    enum class Kind { Unknown, Png, Jpeg, Emf, Wmf, Dib, Bitmap, Other };
    Kind kind = Kind::Unknown;
    QByteArray data;
    int width = 0;     // \picw: pixels for bitmaps, 0.01 mm for metafiles
    int height = 0;    // \pich
    int goalWidth = 0; // \picwgoal, twips
    int goalHeight = 0;
    int scaleX = 100; // \picscalex, percent
    int scaleY = 100;
    int bitsPerPixel = 1; // \wbitmap only
    int widthBytes = 0;
};

// Largest side of a picture on the page, in pixels: about 21 inches, more than any paper.
inline constexpr int MaxPictureSide = 2000;

// Pixels a document's pictures may unpack to while they are converted: a few seconds of work at most.
inline constexpr qint64 PixelBudget = 100'000'000;

// What the document shows for the picture: PNG and JPEG data as they are; device-independent bitmaps, and
// metafiles that hold nothing but one bitmap, converted to PNG; anything else an empty frame of the
// picture's size, so the layout keeps its place. Converting draws on `pixelBudget`; a picture beyond what
// is left becomes a frame too.
PictureData preparePicture(const RtfPicture &picture, qint64 &pixelBudget);

} // namespace tw::rtf
