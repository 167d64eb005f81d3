#include "PictureDrawing.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QImageReader>
#include <QPaintDevice>
#include <QPainter>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

namespace tw {

namespace {

constexpr int CacheKilobytes = 96 * 1024;

QImage decoded(const QVariant &resource)
{
    if (resource.userType() == QMetaType::QImage)
        return resource.value<QImage>();
    if (resource.userType() != QMetaType::QByteArray)
        return {};
    QByteArray bytes = resource.toByteArray();
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true); // bitmaps kept under any name, icons
    return reader.read();
}

// Identifies the picture's content, so that a document read again, whose pictures may take the same names,
// never shows a picture of the one before.
QString contentKey(const QString &name, const QVariant &resource)
{
    if (resource.userType() == QMetaType::QImage)
        return name + QLatin1Char('#') + QString::number(resource.value<QImage>().cacheKey());
    const QByteArray bytes = resource.toByteArray();
    return name + QLatin1Char('#') + QString::number(bytes.size()) + QLatin1Char('.') +
           QString::number(qHash(bytes));
}

} // namespace

PictureDrawing::PictureDrawing(QObject *parent)
    : QObject(parent)
    , m_drawn(CacheKilobytes)
{
}

void PictureDrawing::install(QTextDocument &document)
{
    auto *drawing = new PictureDrawing(&document);
    document.documentLayout()->registerHandler(QTextFormat::ImageObject, drawing);
}

QSizeF PictureDrawing::intrinsicSize(QTextDocument *document, int, const QTextFormat &format)
{
    const QTextImageFormat image = format.toImageFormat();
    if (image.width() > 0 && image.height() > 0)
        return {image.width(), image.height()};
    const QImage picture = decoded(document->resource(QTextDocument::ImageResource, QUrl(image.name())));
    return picture.size();
}

void PictureDrawing::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *document, int,
                                const QTextFormat &format)
{
    if (rect.isEmpty())
        return;
    const QString name = format.toImageFormat().name();
    const QVariant resource = document->resource(QTextDocument::ImageResource, QUrl(name));
    const int device = painter->device()->devType();
    if (device == QInternal::Printer || device == QInternal::Picture) {
        const QImage full = decoded(resource);
        if (!full.isNull())
            painter->drawImage(rect, full);
        return;
    }

    const QSize pixels = painter->deviceTransform().mapRect(rect).size().toSize().expandedTo({1, 1});
    const QString key = contentKey(name, resource) + QLatin1Char('@') + QString::number(pixels.width()) +
                        QLatin1Char('x') + QString::number(pixels.height());
    if (const QImage *drawn = m_drawn.object(key)) {
        painter->drawImage(rect, *drawn);
        return;
    }
    const QImage full = decoded(resource);
    if (full.isNull())
        return;
    // Never larger than the picture itself: enlarging is left to the painter.
    const QImage drawn =
        full.size() == pixels || pixels.width() > full.width() || pixels.height() > full.height()
            ? full
            : full.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    painter->drawImage(rect, drawn);
    m_drawn.insert(key, new QImage(drawn), std::max<qsizetype>(1, drawn.sizeInBytes() / 1024));
}

} // namespace tw
