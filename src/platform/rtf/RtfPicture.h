#pragma once

#include "platform/TextFormats.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <optional>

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
    QString description; // {\*\picprop} wzDescription
};

// Largest side of a picture on the page, in pixels: about 21 inches, more than any paper.
inline constexpr int MaxPictureSide = 2000;

// Pixels a document's pictures may unpack to while they are converted: a few seconds of work at most.
inline constexpr qint64 PixelBudget = 100'000'000;

// What the document keeps of the picture: PNG, JPEG, device-independent bitmaps and both kinds of metafile
// as they came, to be written back unchanged; a device-dependent bitmap (\wbitmap) as PNG; anything else
// (a Macintosh or OS/2 picture, damaged data) an empty frame of the picture's size, so the layout keeps
// its place. Converting draws on `pixelBudget`; a picture beyond what is left becomes a frame too.
PictureData preparePicture(const RtfPicture &picture, qint64 &pixelBudget);

// A picture as RTF writes it: the control word of its kind, \picw and \pich, and the data.
struct RtfPictureOut {
    const char *kind = ""; // "\\pngblip", "\\wmetafile8", ...
    int width = 0;         // \picw: pixels for bitmaps, 0.01 mm for metafiles
    int height = 0;
    QSize pageSize; // the picture's own size on the page, pixels at 96 dpi
    QByteArray data;
};

// What a document's picture bytes become in RTF: PNG, JPEG, device-independent bitmaps, Windows metafiles
// read from RTF and enhanced metafiles unchanged; a metafile file without its placeable header, whose frame
// goes into records of its own (RTF gives the size in control words); bitmap files, GIFs and icons
// converted to PNG, which every word processor reads. Nothing when the bytes are no picture.
std::optional<RtfPictureOut> rtfPictureOf(const QByteArray &bytes);

} // namespace tw::rtf
