#include "RtfPicture.h"

#include "platform/pictures/Bitmaps.h"
#include "platform/pictures/Picture.h"
#include "platform/pictures/WmfPicture.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <optional>

namespace tw::rtf {

namespace {

using pictures::MaxBitmapPixels;

// A device-dependent bitmap (\wbitmap): rows of raw pixels, the top row first, each row padded to
// \wbmwidthbytes. Monochrome and true-colour bitmaps need no palette and are the ones met in practice.
QImage decodeDeviceBitmap(const RtfPicture &picture, qint64 &budget)
{
    const int width = picture.width;
    const int height = picture.height;
    const int bpp = picture.bitsPerPixel;
    const qint64 pixels = qint64(width) * height;
    if (width <= 0 || height <= 0 || pixels > std::min(MaxBitmapPixels, budget) ||
        (bpp != 1 && bpp != 24 && bpp != 32))
        return {};
    const qint64 rowBytes = (qint64(width) * bpp + 7) / 8;
    const qint64 stride = picture.widthBytes > 0 ? picture.widthBytes : (rowBytes + 1) / 2 * 2;
    if (stride < rowBytes || stride * height > picture.data.size())
        return {};
    budget -= pixels;

    QImage image(width, height,
                 bpp == 1    ? QImage::Format_Mono
                 : bpp == 24 ? QImage::Format_BGR888
                             : QImage::Format_RGB32);
    if (image.isNull())
        return {};
    if (bpp == 1)
        image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int row = 0; row < height; ++row)
        std::copy_n(picture.data.constData() + row * stride, rowBytes, image.scanLine(row));
    return image;
}

// A transparent picture with a thin grey border: the place of a picture that cannot be shown. It is drawn
// at its size while the budget lasts; past that, small and stretched, so that a file of many large
// pictures costs no more than a few seconds.
QByteArray framePicture(QSize size, qint64 &budget)
{
    const qint64 pixels = qint64(size.width()) * size.height();
    if (pixels <= budget)
        budget -= pixels;
    else
        size = size.scaled(QSize(64, 64), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    QImage image(size, QImage::Format_Mono);
    image.setColorTable({qRgba(0, 0, 0, 0), qRgba(160, 160, 160, 255)});
    image.fill(0);
    for (int x = 0; x < size.width(); ++x) {
        image.setPixel(x, 0, 1);
        image.setPixel(x, size.height() - 1, 1);
    }
    for (int y = 0; y < size.height(); ++y) {
        image.setPixel(0, y, 1);
        image.setPixel(size.width() - 1, y, 1);
    }
    return pictures::encodePng(image);
}

int pixelsOf(double twips, int scalePercent)
{
    const int scale = scalePercent > 0 ? std::min(scalePercent, 1000) : 100;
    const double pixels = std::round(twips * scale / 100.0 / TwipsPerPixel);
    return int(std::clamp(pixels, 1.0, double(MaxPictureSide)));
}

} // namespace

PictureData preparePicture(const RtfPicture &picture, qint64 &pixelBudget)
{
    using Kind = RtfPicture::Kind;
    QByteArray kept;
    QSize natural; // pixels at 96 dpi, when the picture could be read
    switch (picture.kind) {
    case Kind::Png:
    case Kind::Jpeg:
    case Kind::Dib:
    case Kind::Wmf:
    case Kind::Emf:
        // Kept as they came, to be written back unchanged; they are decoded when they are drawn.
        if (const auto read = Picture::fromBytes(picture.data)) {
            kept = picture.data;
            natural = read->pageSize();
        }
        break;
    case Kind::Bitmap: // device-dependent bitmaps have no file of their own: kept as PNG
        if (const QImage image = decodeDeviceBitmap(picture, pixelBudget); !image.isNull()) {
            kept = pictures::encodePng(image);
            natural = image.size();
        }
        break;
    case Kind::Unknown:
    case Kind::Other:
        break;
    }

    // The size on the page: the goal size when given; for a metafile \picw and \pich (0.01 mm) before its
    // own idea of its size; for a bitmap its pixels before \picw and \pich; then the scaling.
    const bool metafile = picture.kind == Kind::Wmf || picture.kind == Kind::Emf;
    const auto twips = [&](int goal, int declared, int naturalPixels) -> double {
        if (goal > 0)
            return goal;
        if (metafile && declared > 0)
            return declared * 1440.0 / 2540.0;
        if (naturalPixels > 0)
            return double(naturalPixels) * TwipsPerPixel;
        if (declared > 0)
            return metafile ? declared * 1440.0 / 2540.0 : double(declared) * TwipsPerPixel;
        return 1440.0; // an inch, when the file gives no size at all
    };
    const QSize size(pixelsOf(twips(picture.goalWidth, picture.width, natural.width()), picture.scaleX),
                     pixelsOf(twips(picture.goalHeight, picture.height, natural.height()), picture.scaleY));
    if (kept.isEmpty())
        kept = framePicture(size, pixelBudget);
    return PictureData{kept, size, picture.description};
}

std::optional<RtfPictureOut> rtfPictureOf(const QByteArray &bytes)
{
    const auto picture = Picture::fromBytes(bytes);
    if (!picture)
        return std::nullopt;
    RtfPictureOut out;
    out.pageSize = picture->pageSize();
    out.width = out.pageSize.width();
    out.height = out.pageSize.height();
    out.data = bytes;
    const auto hundredthsOfMillimetre = [](int pixels) { return int(std::lround(pixels * 2540.0 / 96.0)); };
    switch (picture->format()) {
    case PictureFormat::Png:
        out.kind = "\\pngblip";
        break;
    case PictureFormat::Jpeg:
        out.kind = "\\jpegblip";
        break;
    case PictureFormat::Dib:
        out.kind = "\\dibitmap0";
        break;
    case PictureFormat::Wmf:
        out.kind = "\\wmetafile8";
        out.data = pictures::WmfPicture::withoutPlaceableHeader(bytes);
        out.width = hundredthsOfMillimetre(out.pageSize.width());
        out.height = hundredthsOfMillimetre(out.pageSize.height());
        break;
    case PictureFormat::Emf:
        out.kind = "\\emfblip";
        out.width = hundredthsOfMillimetre(out.pageSize.width());
        out.height = hundredthsOfMillimetre(out.pageSize.height());
        break;
    case PictureFormat::Bmp:
    case PictureFormat::Gif:
    case PictureFormat::Icon: {
        const QImage image = picture->image();
        if (image.isNull())
            return std::nullopt;
        out.kind = "\\pngblip";
        out.data = pictures::encodePng(image);
        if (out.data.isEmpty())
            return std::nullopt;
        break;
    }
    }
    return out;
}

} // namespace tw::rtf
