#include "PictureDrawing.h"

#include "Picture.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintDevice>
#include <QPainter>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include <algorithm>

namespace tw {

namespace {

constexpr int CacheKilobytes = 96 * 1024;
// The resolution the document's picture sizes are given in.
constexpr double ScreenDpi = 96.0;
// Printed pictures need no more detail than this, in device pixels per pixel on the page (300 dpi / 96).
constexpr double PrintDetail = 300.0 / ScreenDpi;

QSize smallerOf(QSize a, QSize b)
{
    return a.boundedTo(b).expandedTo({1, 1});
}

void drawFrame(QPainter &painter, const QRectF &rect)
{
    painter.save();
    painter.setPen(QPen(QColor(160, 160, 160), 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect);
    painter.restore();
}

// The picture ready to be drawn fast: premultiplied pixels, as the painter blends them.
QImage forPainting(QImage image)
{
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}

} // namespace

PictureDrawing::PictureDrawing(QObject *parent)
    : QObject(parent)
    , m_drawn(CacheKilobytes)
{
}

void PictureDrawing::install(QTextDocument &document)
{
    if (isInstalled(document))
        return;
    auto *drawing = new PictureDrawing(&document);
    document.documentLayout()->registerHandler(QTextFormat::ImageObject, drawing);
}

bool PictureDrawing::isInstalled(const QTextDocument &document)
{
    return dynamic_cast<PictureDrawing *>(
               document.documentLayout()->handlerForObject(QTextFormat::ImageObject)) != nullptr;
}

QSizeF PictureDrawing::intrinsicSize(QTextDocument *document, int, const QTextFormat &format)
{
    const QTextImageFormat image = format.toImageFormat();
    QSizeF size(image.width(), image.height());
    if (size.width() <= 0 || size.height() <= 0) {
        const QVariant resource = document->resource(QTextDocument::ImageResource, QUrl(image.name()));
        QSizeF own;
        if (resource.userType() == QMetaType::QImage)
            own = resource.value<QImage>().size();
        else if (const auto picture = Picture::fromBytes(resource.toByteArray()))
            own = picture->pageSize();
        if (own.isEmpty())
            size = size.expandedTo({0, 0});
        else if (size.width() > 0)
            size.setHeight(size.width() * own.height() / own.width());
        else if (size.height() > 0)
            size.setWidth(size.height() * own.width() / own.height());
        else
            size = own;
    }
    // Sizes are pixels at 96 dpi; a document laid out for a printer measures in the printer's dots.
    if (const QPaintDevice *device = document->documentLayout()->paintDevice())
        size *= device->logicalDpiY() / ScreenDpi;
    return size;
}

void PictureDrawing::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *document, int,
                                const QTextFormat &format)
{
    if (rect.isEmpty())
        return;
    const QTextImageFormat imageFormat = format.toImageFormat();
    const QString name = imageFormat.name();
    const QVariant resource = document->resource(QTextDocument::ImageResource, QUrl(name));

    QSize pixels = painter->deviceTransform().mapRect(rect).size().toSize().expandedTo({1, 1});
    const int device = painter->device()->devType();
    const bool onScreen =
        device == QInternal::Widget || device == QInternal::Pixmap || device == QInternal::Image;
    if (!onScreen) {
        // A drawing of shapes goes to paper as shapes: sharp at any magnification, and small.
        if (resource.userType() != QMetaType::QImage) {
            const auto picture = Picture::fromBytes(resource.toByteArray());
            if (picture && picture->drawsAsShapes()) {
                const QSize onPage(qRound(imageFormat.width()), qRound(imageFormat.height()));
                if (!picture->shownAt(onPage).drawShapes(*painter, rect))
                    drawFrame(*painter, rect);
                return;
            }
        }
        const QSizeF onPage = imageFormat.width() > 0 && imageFormat.height() > 0
                                  ? QSizeF(imageFormat.width(), imageFormat.height())
                                  : rect.size();
        pixels = smallerOf(pixels, (onPage * PrintDetail).toSize());
    }

    // A document's pictures are its resources' bytes, which stay the same while the resource does: their
    // address, kept alive by the cache, names the content without reading it.
    const bool isImage = resource.userType() == QMetaType::QImage;
    const QByteArray bytes = isImage ? QByteArray() : resource.toByteArray();
    const QString key = name + QLatin1Char('#') +
                        (isImage ? QString::number(resource.value<QImage>().cacheKey())
                                 : QString::number(quintptr(bytes.constData())) + QLatin1Char('.') +
                                       QString::number(bytes.size())) +
                        QLatin1Char('@') + QString::number(pixels.width()) + QLatin1Char('x') +
                        QString::number(pixels.height());

    if (const Drawn *drawn = m_drawn.object(key)) {
        if (drawn->image.isNull())
            drawFrame(*painter, rect);
        else
            painter->drawImage(rect, drawn->image);
        return;
    }

    QImage image;
    if (isImage) {
        const QImage full = resource.value<QImage>();
        // Never larger than the picture itself: enlarging is left to the painter.
        image = full.isNull() || (pixels.width() >= full.width() && pixels.height() >= full.height())
                    ? full
                    : full.scaled(smallerOf(pixels, full.size()), Qt::IgnoreAspectRatio,
                                  Qt::SmoothTransformation);
    } else if (const auto picture = Picture::fromBytes(bytes)) {
        if (!picture->isMetafile())
            pixels = smallerOf(pixels, picture->pageSize()); // a bitmap's own pixels are all there is
        const QSize onPage(qRound(imageFormat.width()), qRound(imageFormat.height()));
        image = picture->shownAt(onPage).image(pixels);
    }
    if (!image.isNull())
        image = forPainting(std::move(image));
    if (image.isNull())
        drawFrame(*painter, rect);
    else
        painter->drawImage(rect, image);
    const qsizetype cost = std::max<qsizetype>(1, image.sizeInBytes() / 1024);
    m_drawn.insert(key, new Drawn{image, bytes}, cost);
}

} // namespace tw
