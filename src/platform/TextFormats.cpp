#include "TextFormats.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QTextDocument>
#include <QUrl>

#include <atomic>
#include <cmath>

namespace tw {

QString fontName(const QTextCharFormat &format)
{
    const QStringList families = format.fontFamilies().toStringList();
    return families.isEmpty() ? QString() : families.first();
}

void setFontName(QTextCharFormat &format, const QString &name)
{
    format.setFontFamilies(QStringList{name});
}

QColor colorFromValue(quint32 value)
{
    return QColor(int(value & 0xff), int((value >> 8) & 0xff), int((value >> 16) & 0xff));
}

quint32 valueFromColor(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return quint32(rgb.red()) | (quint32(rgb.green()) << 8) | (quint32(rgb.blue()) << 16);
}

quint32 colorValue(const QTextCharFormat &format)
{
    if (!format.hasProperty(QTextFormat::ForegroundBrush))
        return 0;
    return valueFromColor(format.foreground().color());
}

void setColorValue(QTextCharFormat &format, quint32 value)
{
    format.setForeground(colorFromValue(value));
}

int baselineTwips(const QTextCharFormat &format)
{
    return format.intProperty(TextProperty::BaselineTwips);
}

void setBaselineTwips(QTextCharFormat &format, int twips)
{
    if (twips == 0) {
        format.clearProperty(TextProperty::BaselineTwips);
        format.clearProperty(QTextFormat::TextBaselineOffset);
        return;
    }
    format.setProperty(TextProperty::BaselineTwips, twips);
    const double points = format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize() : 12.0;
    format.setBaselineOffset(100.0 * twips / (points * TwipsPerPoint));
}

QList<int> tabStopsTwips(const QTextBlockFormat &format)
{
    return format.property(TextProperty::TabStopsTwips).value<QList<int>>();
}

void setTabStopsTwips(QTextBlockFormat &format, const QList<int> &twips)
{
    if (twips.isEmpty()) {
        format.clearProperty(TextProperty::TabStopsTwips);
        format.clearProperty(QTextFormat::TabPositions);
        return;
    }
    format.setProperty(TextProperty::TabStopsTwips, QVariant::fromValue(twips));
    QList<QTextOption::Tab> tabs;
    tabs.reserve(twips.size());
    for (int t : twips)
        tabs.append(QTextOption::Tab(qreal(t) / TwipsPerPixel, QTextOption::LeftTab));
    format.setTabPositions(tabs);
}

bool insertPicture(QTextCursor &cursor, const PictureData &picture, const QTextCharFormat &format)
{
    QBuffer buffer;
    buffer.setData(picture.encoded);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // canRead before size: the ICO reader cannot read any more once it has been asked for the size.
    if (!reader.canRead())
        return false;
    const QSize natural = reader.size();

    // Every picture gets a name of its own: two pastes of the same file must stay two objects.
    static std::atomic<quint64> counter{0};
    const QString name = QStringLiteral("twpic:%1").arg(++counter);
    QTextDocument *document = cursor.document();
    document->addResource(QTextDocument::ImageResource, QUrl(name), picture.encoded);

    QTextImageFormat image;
    image.merge(format);
    image.setObjectType(QTextFormat::ImageObject);
    image.setName(name);
    const QSize size = picture.pixelSize.isValid() ? picture.pixelSize : natural;
    if (size.isValid()) {
        image.setWidth(size.width());
        image.setHeight(size.height());
    }
    cursor.insertImage(image);
    return true;
}

QByteArray pictureBytes(const QTextDocument &document, const QTextImageFormat &format)
{
    const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(format.name()));
    if (resource.userType() == QMetaType::QByteArray)
        return resource.toByteArray();
    if (resource.userType() == QMetaType::QImage) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        resource.value<QImage>().save(&buffer, "PNG");
        return png;
    }
    return {};
}

} // namespace tw
