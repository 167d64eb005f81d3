#include "Picture.h"

#include "Bitmaps.h"
#include "EmfPicture.h"
#include "WmfPicture.h"

#include "platform/SafeWrite.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace tw {

using namespace pictures;

namespace {

// Nothing a teacher would put on a worksheet is this large; a larger file is not read at all.
constexpr qint64 MaxFileBytes = 64 * 1024 * 1024;
// A photograph is decoded at the size it is drawn, never whole, so it may have more pixels than a bitmap
// that must be decoded whole: enough for any camera.
constexpr qint64 MaxPhotoPixels = 120'000'000;
// Icon files hold a handful of sizes; a file claiming more is not an icon anyone made.
constexpr int MaxIconImages = 64;
// The text area of a Letter page with half-inch margins, less a little room, at 96 dpi.
constexpr QSize PageTextPixels{720, 864};
// A file's picture is drawn once when it is read, this small, to be sure that it draws at all.
constexpr QSize TrialPixels{256, 256};
// Photographs stored sideways are kept upright in this quality.
constexpr int UprightJpegQuality = 95;

const char *readerFormat(PictureFormat format)
{
    switch (format) {
    case PictureFormat::Png:
        return "png";
    case PictureFormat::Jpeg:
        return "jpeg";
    case PictureFormat::Gif:
        return "gif";
    case PictureFormat::Bmp:
        return "bmp";
    case PictureFormat::Icon:
        return "ico";
    case PictureFormat::Dib:
    case PictureFormat::Wmf:
    case PictureFormat::Emf:
        break;
    }
    return nullptr;
}

// The kind of picture the bytes start as; the headers are checked in full afterwards.
std::optional<PictureFormat> formatOf(const QByteArray &bytes)
{
    if (bytes.startsWith(QByteArrayView("\x89PNG\r\n\x1a\n", 8)))
        return PictureFormat::Png;
    if (bytes.startsWith("\xff\xd8\xff"))
        return PictureFormat::Jpeg;
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return PictureFormat::Gif;
    if (bytes.startsWith("BM"))
        return PictureFormat::Bmp;
    if (bytes.startsWith(QByteArrayView("\0\0\1\0", 4)))
        return PictureFormat::Icon;
    if (emfPageSize(bytes))
        return PictureFormat::Emf;
    if (bytes.startsWith(QByteArrayView("\xd7\xcd\xc6\x9a", 4)) ||
        bytes.startsWith(QByteArrayView("\1\0\11\0", 4)) || bytes.startsWith(QByteArrayView("\2\0\11\0", 4)))
        return PictureFormat::Wmf;
    if (dibSize(bytes))
        return PictureFormat::Dib;
    return std::nullopt;
}

void setError(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
}

// The system's sentence ("No such file or directory.") as a reason that goes on after a colon.
QString asReason(QString sentence)
{
    if (sentence.endsWith(QLatin1Char('.')))
        sentence.chop(1);
    if (sentence.size() > 1 && sentence[0].isUpper() && sentence[1].isLower())
        sentence[0] = sentence[0].toLower();
    return sentence;
}

QString damaged()
{
    return QStringLiteral("the picture in it is damaged");
}

QString tooLarge()
{
    return QStringLiteral("the picture is too large to draw");
}

// Whether a JPEG file ends before its picture does, as a download or copy broken off leaves it. The decoder
// draws what is missing as grey without a word, so a picked file is walked marker by marker: every scan must
// be followed by another marker. What the walk does not understand is left to the decoder to judge.
bool jpegEndsInsideItsPicture(const QByteArray &jpeg)
{
    const auto byteAt = [&jpeg](qsizetype i) { return quint8(jpeg[i]); };
    qsizetype at = 2; // after the start-of-image marker
    while (true) {
        if (at >= jpeg.size())
            return true;
        if (byteAt(at) != 0xff)
            return false;
        while (at < jpeg.size() && byteAt(at) == 0xff) // fill bytes before a marker
            ++at;
        if (at >= jpeg.size())
            return true;
        const quint8 marker = byteAt(at++);
        if (marker == 0xd9) // end of image
            return false;
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7))
            continue; // markers without a segment
        if (at + 2 > jpeg.size())
            return true;
        at += (qsizetype(byteAt(at)) << 8) | byteAt(at + 1);
        if (marker != 0xda) // start of scan: its coded data follow the segment
            continue;
        // The coded data end at the first 0xff that is neither a stuffed zero nor a restart marker.
        while (true) {
            at = jpeg.indexOf('\xff', at);
            if (at < 0 || at + 1 >= jpeg.size())
                return true;
            const quint8 next = byteAt(at + 1);
            if (next != 0x00 && next != 0xff && (next < 0xd0 || next > 0xd7))
                break;
            at += next == 0xff ? 1 : 2;
        }
    }
}

} // namespace

struct Picture::Data {
    PictureFormat format = PictureFormat::Png;
    QByteArray bytes;
    QSize pageSize;
    QSize ownSize;      // as read; pageSize differs from it once the picture is shown at another size
    int imageIndex = 0; // of an icon, its largest picture
    std::optional<WmfPicture> metafile;
};

std::optional<Picture> Picture::fromBytes(const QByteArray &bytes, QString *error)
{
    const auto format = formatOf(bytes);
    if (!format) {
        setError(error, bytes.isEmpty() ? QStringLiteral("the file is empty")
                                        : QStringLiteral("it is not a picture of a kind this program reads"));
        return std::nullopt;
    }

    auto data = std::make_shared<Data>();
    data->format = *format;
    data->bytes = bytes;
    switch (*format) {
    case PictureFormat::Wmf: {
        auto metafile = WmfPicture::fromData(bytes, error);
        if (!metafile)
            return std::nullopt;
        data->pageSize = metafile->pageSize();
        data->metafile = std::move(metafile);
        break;
    }
    case PictureFormat::Emf:
        data->pageSize = *emfPageSize(bytes);
        break;
    case PictureFormat::Dib:
        data->pageSize = *dibSize(bytes);
        if (qint64(data->pageSize.width()) * data->pageSize.height() > MaxBitmapPixels) {
            setError(error, tooLarge());
            return std::nullopt;
        }
        break;
    case PictureFormat::Png:
    case PictureFormat::Jpeg:
    case PictureFormat::Gif:
    case PictureFormat::Bmp:
    case PictureFormat::Icon: {
        QBuffer buffer;
        buffer.setData(bytes);
        QImageReader reader(&buffer, readerFormat(*format));
        // canRead before size: the icon reader cannot read any more once it has been asked for the size.
        if (!reader.canRead()) {
            setError(error, damaged());
            return std::nullopt;
        }
        if (*format == PictureFormat::Icon) {
            // Only reading tells an icon's sizes; icons are small.
            const int count = std::min(reader.imageCount(), MaxIconImages);
            for (int i = 0; i < count; ++i) {
                if (!reader.jumpToImage(i))
                    break;
                const QSize size = reader.read().size();
                if (qint64(size.width()) * size.height() >
                    qint64(data->pageSize.width()) * data->pageSize.height()) {
                    data->pageSize = size;
                    data->imageIndex = i;
                }
            }
        } else {
            data->pageSize = reader.size();
        }
        if (data->pageSize.isEmpty()) {
            setError(error, damaged());
            return std::nullopt;
        }
        qint64 pixels = qint64(data->pageSize.width()) * data->pageSize.height();
        // A GIF is decoded onto its logical screen, which its header may make far larger than its picture.
        if (*format == PictureFormat::Gif && bytes.size() >= 10)
            pixels = std::max(pixels, qint64(qFromLittleEndian<quint16>(bytes.constData() + 6)) *
                                          qFromLittleEndian<quint16>(bytes.constData() + 8));
        if (pixels > (*format == PictureFormat::Jpeg ? MaxPhotoPixels : MaxBitmapPixels)) {
            setError(error, tooLarge());
            return std::nullopt;
        }
        break;
    }
    }
    data->ownSize = data->pageSize;
    Picture picture;
    picture.m_data = std::move(data);
    return picture;
}

std::optional<Picture> Picture::fromFile(const QString &path, QString *error)
{
    const auto fail = [error](const QString &reason) -> std::optional<Picture> {
        setError(error, reason);
        return std::nullopt;
    };

    QFile file;
    QString reason;
    if (!openRegularFileForReading(file, path, &reason))
        return fail(asReason(reason));
    if (file.size() > MaxFileBytes)
        return fail(QStringLiteral("the file is too large for a picture on a worksheet"));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(asReason(file.errorString()));

    auto picture = fromBytes(bytes, error);
    if (!picture)
        return std::nullopt;
    // Only a file picked now is refused for this: a document keeps the picture it holds.
    if (picture->format() == PictureFormat::Jpeg && jpegEndsInsideItsPicture(bytes))
        return fail(damaged());

    if (picture->format() == PictureFormat::Jpeg) {
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer, "jpeg");
        reader.setAutoTransform(true);
        if (reader.canRead() && reader.transformation() != QImageIOHandler::TransformationNone) {
            // Turned whole, at most as many pixels as a bitmap may have.
            const QSize own = picture->pageSize();
            if (qint64(own.width()) * own.height() > MaxBitmapPixels) {
                const double shrink =
                    std::sqrt(double(MaxBitmapPixels) / (qint64(own.width()) * own.height()));
                reader.setScaledSize((QSizeF(own) * shrink).toSize());
            }
            const QImage upright = reader.read();
            if (upright.isNull())
                return fail(damaged());
            QByteArray turned;
            QBuffer out(&turned);
            out.open(QBuffer::WriteOnly);
            QImageWriter writer(&out, "jpeg");
            writer.setQuality(UprightJpegQuality);
            if (!writer.write(upright))
                return fail(damaged());
            picture = fromBytes(turned, error);
            if (!picture)
                return std::nullopt;
        }
    }

    QSize trial = picture->pageSize();
    if (trial.width() > TrialPixels.width() || trial.height() > TrialPixels.height())
        trial = trial.scaled(TrialPixels, Qt::KeepAspectRatio).expandedTo({1, 1});
    if (picture->image(trial, &reason).isNull())
        return fail(reason);
    return picture;
}

Picture Picture::shownAt(QSize pageSize) const
{
    if (!m_data || pageSize.isEmpty() || pageSize == m_data->pageSize)
        return *this;
    auto data = std::make_shared<Data>(*m_data);
    data->pageSize = pageSize;
    Picture picture;
    picture.m_data = std::move(data);
    return picture;
}

PictureFormat Picture::format() const
{
    return m_data ? m_data->format : PictureFormat::Png;
}

bool Picture::isMetafile() const
{
    return m_data && (m_data->format == PictureFormat::Wmf || m_data->format == PictureFormat::Emf);
}

const QByteArray &Picture::bytes() const
{
    static const QByteArray none;
    return m_data ? m_data->bytes : none;
}

QSize Picture::pageSize() const
{
    return m_data ? m_data->pageSize : QSize();
}

QImage Picture::image(QSize pixels, QString *error) const
{
    if (!m_data) {
        setError(error, damaged());
        return {};
    }
    if (pixels.isEmpty() || pixels.width() > MaxBitmapSide || pixels.height() > MaxBitmapSide ||
        qint64(pixels.width()) * pixels.height() > MaxBitmapPixels) {
        setError(error, tooLarge());
        return {};
    }

    QImage image;
    switch (m_data->format) {
    case PictureFormat::Wmf:
        return m_data->metafile->render(pixels, error, m_data->pageSize);
    case PictureFormat::Emf:
        image = emfBitmap(m_data->bytes);
        if (image.isNull()) {
            setError(error,
                     QStringLiteral("it is an enhanced metafile (EMF), whose drawing this program cannot "
                                    "show"));
            return {};
        }
        break;
    case PictureFormat::Dib:
        image = decodeDib(m_data->bytes);
        break;
    case PictureFormat::Png:
    case PictureFormat::Jpeg:
    case PictureFormat::Gif:
    case PictureFormat::Bmp:
    case PictureFormat::Icon: {
        QBuffer buffer;
        buffer.setData(m_data->bytes);
        QImageReader reader(&buffer, readerFormat(m_data->format));
        if (m_data->imageIndex > 0 && (!reader.canRead() || !reader.jumpToImage(m_data->imageIndex)))
            break;
        // Photographs decode straight at a smaller size, at a fraction of the time and memory.
        if (m_data->format == PictureFormat::Jpeg && pixels != m_data->ownSize)
            reader.setScaledSize(pixels);
        image = reader.read();
        break;
    }
    }
    if (image.isNull()) {
        setError(error, damaged());
        return {};
    }
    if (image.size() != pixels)
        image = image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

bool Picture::drawsAsShapes() const
{
    return m_data && m_data->metafile && m_data->metafile->drawsAsShapes();
}

bool Picture::drawShapes(QPainter &painter, const QRectF &target, QString *error) const
{
    if (!drawsAsShapes()) {
        setError(error, QStringLiteral("the picture is not a drawing of shapes"));
        return false;
    }
    return m_data->metafile->draw(painter, target, m_data->pageSize, error);
}

QSize worksheetPictureSize(QSize pageSize)
{
    if (pageSize.isEmpty())
        return pageSize;
    if (pageSize.width() <= PageTextPixels.width() && pageSize.height() <= PageTextPixels.height())
        return pageSize;
    return pageSize.scaled(PageTextPixels, Qt::KeepAspectRatio).expandedTo({1, 1});
}

} // namespace tw
