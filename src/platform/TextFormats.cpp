#include "TextFormats.h"

#include "pictures/Bitmaps.h"
#include "pictures/Picture.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace tw {

QString fontName(const QTextCharFormat &format)
{
    if (format.hasProperty(TextProperty::FontName))
        return format.stringProperty(TextProperty::FontName);
    const QStringList families = format.fontFamilies().toStringList();
    return families.isEmpty() ? QString() : families.first();
}

namespace {

// Whether Qt finds a font of that name: installed under it, or under a substitute or an alias. Each name is
// looked up once. A long worksheet is composed beside the window, so the cache has a lock.
bool isAvailable(const QString &name)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return true; // no font database without a GUI application: nothing is looked up then either
    static QMutex lock;
    const QMutexLocker locked(&lock);
    static QHash<QString, bool> known;
    if (known.size() > 4096) // files full of made-up names cannot make the cache grow without end
        known.clear();
    const QString key = name.toCaseFolded();
    const auto found = known.constFind(key);
    if (found != known.cend())
        return *found;
    const bool available = !QFont::substitutes(name).isEmpty() || QFontDatabase::hasFamily(name);
    known.insert(key, available);
    return available;
}

// Generic names fontconfig resolves to an installed font of that kind.
QString standIn(QFont::StyleHint hint)
{
    switch (hint) {
    case QFont::Serif:
        return QStringLiteral("serif");
    case QFont::TypeWriter:
    case QFont::Monospace:
        return QStringLiteral("monospace");
    case QFont::Cursive:
        return QStringLiteral("cursive");
    case QFont::Decorative:
        return QStringLiteral("fantasy");
    default:
        return QStringLiteral("sans-serif");
    }
}

} // namespace

void setFontName(QTextCharFormat &format, const QString &name, QFont::StyleHint hint)
{
    if (hint != QFont::AnyStyle)
        format.setFontStyleHint(hint);
    if (name.isEmpty() || isAvailable(name)) {
        format.clearProperty(TextProperty::FontName);
        format.setFontFamilies(QStringList{name});
        return;
    }
    format.setProperty(TextProperty::FontName, name);
    format.setFontFamilies(QStringList{standIn(hint)});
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

namespace {

QTextCharFormat onBaseline(QTextCharFormat format)
{
    format.clearProperty(QTextFormat::TextBaselineOffset);
    return format;
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == QChar::Nbsp;
}

bool drawnLowered(const QTextCharFormat &format)
{
    return baselineTwips(format) != 0 && format.hasProperty(QTextFormat::TextBaselineOffset);
}

} // namespace

void insertFormattedText(QTextCursor &cursor, const QString &text, const QTextCharFormat &format)
{
    if (!drawnLowered(format) || std::none_of(text.begin(), text.end(), isBlank)) {
        cursor.insertText(text, format);
        return;
    }
    const QTextCharFormat blankFormat = onBaseline(format);
    for (qsizetype start = 0; start < text.size();) {
        const bool blank = isBlank(text[start]);
        qsizetype end = start + 1;
        while (end < text.size() && isBlank(text[end]) == blank)
            ++end;
        cursor.insertText(text.mid(start, end - start), blank ? blankFormat : format);
        start = end;
    }
}

void drawBlanksOnBaseline(QTextDocument &document, int from, int to)
{
    struct Run {
        int from;
        int to;
        QTextCharFormat format;
    };
    QList<Run> runs;
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!drawnLowered(format) || format.isImageFormat())
                continue;
            const QString text = fragment.text();
            for (qsizetype k = 0; k < text.size(); ++k) {
                const int position = fragment.position() + int(k);
                if (!isBlank(text[k]) || position < from || position >= to)
                    continue;
                if (!runs.isEmpty() && runs.last().to == position && runs.last().format == onBaseline(format))
                    ++runs.last().to;
                else
                    runs.append({position, position + 1, onBaseline(format)});
            }
        }
    }
    // One edit: a document on the screen is laid out again once, not after every run.
    QTextCursor editor(&document);
    editor.beginEditBlock();
    for (const Run &run : runs) {
        editor.setPosition(run.from);
        editor.setPosition(run.to, QTextCursor::KeepAnchor);
        editor.setCharFormat(run.format);
    }
    editor.endEditBlock();
}

QList<int> tabStopsTwips(const QTextBlockFormat &format)
{
    return format.property(TextProperty::TabStopsTwips).value<QList<int>>();
}

QList<TabStopTwips> typedTabStops(const QTextBlockFormat &format)
{
    QList<TabStopTwips> stops;
    if (format.hasProperty(TextProperty::TabStopsTwips)) {
        const QList<int> twips = tabStopsTwips(format);
        const QList<int> kinds = format.property(TextProperty::TabStopKinds).value<QList<int>>();
        stops.reserve(twips.size());
        for (qsizetype i = 0; i < twips.size(); ++i)
            stops.append({twips[i], kinds.size() == twips.size() ? QTextOption::TabType(kinds[i])
                                                                 : QTextOption::LeftTab});
        return stops;
    }
    // Stops set through Qt alone count from the start of the first line.
    const double lineStart = format.leftMargin() + format.textIndent();
    for (const QTextOption::Tab &tab : format.tabPositions())
        stops.append({int(std::lround((tab.position + lineStart) * TwipsPerPixel)), tab.type});
    return stops;
}

void setTabStopsTwips(QTextBlockFormat &format, const QList<int> &twips)
{
    QList<TabStopTwips> stops;
    stops.reserve(twips.size());
    for (const int t : twips)
        stops.append({t, QTextOption::LeftTab});
    setTabStopsTwips(format, stops);
}

void setTabStopsTwips(QTextBlockFormat &format, const QList<TabStopTwips> &stops)
{
    const bool hanging = format.textIndent() < 0;
    if (stops.isEmpty() && !hanging) {
        format.clearProperty(TextProperty::TabStopsTwips);
        format.clearProperty(TextProperty::TabStopKinds);
        format.clearProperty(QTextFormat::TabPositions);
        return;
    }
    const double lineStart = format.leftMargin() + format.textIndent();
    QList<int> twips;
    QList<int> kinds;
    QList<QTextOption::Tab> tabs;
    bool allLeft = true;
    for (const TabStopTwips &stop : stops) {
        twips.append(stop.twips);
        kinds.append(int(stop.type));
        allLeft = allLeft && stop.type == QTextOption::LeftTab;
        const double position = double(stop.twips) / TwipsPerPixel - lineStart;
        if (position <= 0) // before the line starts: no stop for its text
            continue;
        QTextOption::Tab tab(position, stop.type);
        if (stop.type == QTextOption::DelimiterTab)
            tab.delimiter = QLatin1Char('.');
        tabs.append(tab);
    }
    if (hanging) {
        // The first tab of a hanging line goes to where the other lines start, unless a stop comes first.
        const QTextOption::Tab implicit(-format.textIndent(), QTextOption::LeftTab);
        const auto after = std::find_if(tabs.begin(), tabs.end(), [&](const QTextOption::Tab &tab) {
            return tab.position > implicit.position;
        });
        if (after == tabs.begin() || (after - 1)->position < implicit.position)
            tabs.insert(after, implicit);
    }
    format.setProperty(TextProperty::TabStopsTwips, QVariant::fromValue(twips));
    if (allLeft)
        format.clearProperty(TextProperty::TabStopKinds);
    else
        format.setProperty(TextProperty::TabStopKinds, QVariant::fromValue(kinds));
    if (tabs.isEmpty())
        format.clearProperty(QTextFormat::TabPositions);
    else
        format.setTabPositions(tabs);
}

bool insertPicture(QTextCursor &cursor, const PictureData &picture, const QTextCharFormat &format)
{
    const auto read = Picture::fromBytes(picture.encoded);
    if (!read)
        return false;

    // Every picture gets a name of its own: two pastes of the same file must stay two objects.
    static std::atomic<quint64> counter{0};
    const QString name = QStringLiteral("twpic:%1").arg(++counter);
    QTextDocument *document = cursor.document();
    document->addResource(QTextDocument::ImageResource, QUrl(name), picture.encoded);

    QTextImageFormat image;
    image.merge(format);
    image.setObjectType(QTextFormat::ImageObject);
    image.setName(name);
    const QSize size = picture.pixelSize.isValid() ? picture.pixelSize : read->pageSize();
    image.setWidth(size.width());
    image.setHeight(size.height());
    if (!picture.description.isEmpty())
        image.setProperty(TextProperty::PictureDescription, picture.description);
    else
        image.clearProperty(TextProperty::PictureDescription);
    cursor.insertImage(image);
    return true;
}

QString pictureDescription(const QTextImageFormat &format)
{
    return format.stringProperty(TextProperty::PictureDescription);
}

QByteArray pictureBytes(const QTextDocument &document, const QTextImageFormat &format)
{
    const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(format.name()));
    if (resource.userType() == QMetaType::QByteArray)
        return resource.toByteArray();
    if (resource.userType() == QMetaType::QImage)
        return pictures::encodePng(resource.value<QImage>());
    return {};
}

bool keepsWithNext(const QTextBlockFormat &format)
{
    return format.boolProperty(TextProperty::KeepWithNext);
}

void setKeepWithNext(QTextBlockFormat &format, bool keep)
{
    // Only a kept paragraph carries the property, so paragraphs that differ in nothing else share a format.
    if (keep)
        format.setProperty(TextProperty::KeepWithNext, true);
    else
        format.clearProperty(TextProperty::KeepWithNext);
}

} // namespace tw
