#pragma once

// What this program keeps in Qt's text formats beyond Qt's own properties. The document model, the RTF
// writer and the RTF reader all go through these helpers, so a value set by one is read the same way by the
// others.

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextFormat>
#include <QTextImageFormat>

#include <utility>

namespace tw {

namespace TextProperty {
// Char format, int: baseline offset in twips (1/20 point), negative = lowered. Kept exactly so that RTF
// \dnN / \upN round-trip; Qt only renders QTextCharFormat::baselineOffset, a percentage of the font size.
inline constexpr int BaselineTwips = QTextFormat::UserProperty + 1;
// Block format, QList<int>: tab stop positions in twips from the margin, as RTF and word processors give
// them, kept exactly beside Qt's own tab positions (which count from where the line starts).
inline constexpr int TabStopsTwips = QTextFormat::UserProperty + 2;
// Table format, QList<int>: the edges of a table's columns in twips, the first being the table's left.
inline constexpr int TableEdgesTwips = QTextFormat::UserProperty + 3;
// Table cell format, bool: a place in a row shorter than its table, which no cell of the row covers.
inline constexpr int FillerCell = QTextFormat::UserProperty + 4;
// Char format, QString: the font's name as the document gives it, when no installed font has that name
// and Qt's font families hold a stand-in instead (see setFontName).
inline constexpr int FontName = QTextFormat::UserProperty + 5;
// Block format, QList<int>: the QTextOption::TabType of each stop, when not all are left stops.
inline constexpr int TabStopKinds = QTextFormat::UserProperty + 6;
// Block format, bool: the paragraph stays on the page of the paragraph after it (RTF \keepn). The rows of a
// band of problems carry it, so no page ends inside a problem.
inline constexpr int KeepWithNext = QTextFormat::UserProperty + 7;
// Image format, QString: what the picture shows, in words, for screen readers and word processors (RTF
// {\*\picprop} wzDescription).
inline constexpr int PictureDescription = QTextFormat::UserProperty + 8;
} // namespace TextProperty

inline constexpr int TwipsPerPoint = 20;
inline constexpr int TwipsPerPixel = 15; // at 96 dots per inch, the resolution documents are laid out in

// Font name of a char format: the name it was given, or "" when none is set.
QString fontName(const QTextCharFormat &format);
// A font that is not installed is drawn with a stand-in of its kind (serif, sans serif, fixed pitch ...;
// `hint`, where known, says which), the name kept beside it for saving. Asking Qt for a font that is not
// there costs a search through all installed fonts each time, and a file can name thousands of them.
void setFontName(QTextCharFormat &format, const QString &name, QFont::StyleHint hint = QFont::AnyStyle);

// Colours are 24-bit values with red in the low byte (black 0, red 255, green 65280, blue 16711680).
// A format without a foreground colour reads as black.
quint32 colorValue(const QTextCharFormat &format);
void setColorValue(QTextCharFormat &format, quint32 value);
QColor colorFromValue(quint32 value);
quint32 valueFromColor(const QColor &color);

int baselineTwips(const QTextCharFormat &format);
// Sets the exact offset and the rendered one; call again after the font size changes.
void setBaselineTwips(QTextCharFormat &format, int twips);

// A lowered blank shows nothing but its underline, and Qt draws touching underlines of a line at the lowest
// of them: one lowered, underlined blank beside an underlined numerator pulls the whole fraction bar down
// through the denominator. Blanks are therefore drawn on the baseline. Their exact offset in twips stays in
// the format, so saving, reading and the attribute queries are unchanged.
//
// Inserts `text` at the cursor with `format`, its blanks drawn on the baseline.
void insertFormattedText(QTextCursor &cursor, const QString &text, const QTextCharFormat &format);
// Draws the lowered blanks from position `from` to `to` on the baseline.
void drawBlanksOnBaseline(QTextDocument &document, int from, int to);

struct TabStopTwips {
    int twips;
    QTextOption::TabType type = QTextOption::LeftTab; // DelimiterTab aligns on a decimal point

    bool operator==(const TabStopTwips &) const = default;
};

QList<int> tabStopsTwips(const QTextBlockFormat &format);
// The stops with their kinds.
QList<TabStopTwips> typedTabStops(const QTextBlockFormat &format);
// Sets the stops, and Qt's tab positions from them. Word processors count stops from the margin, Qt from
// where the first line starts (after the paragraph's indents), and a hanging first line has a stop where
// the other lines start: set the indents first.
void setTabStopsTwips(QTextBlockFormat &format, const QList<int> &twips);
void setTabStopsTwips(QTextBlockFormat &format, const QList<TabStopTwips> &stops);

bool keepsWithNext(const QTextBlockFormat &format);
void setKeepWithNext(QTextBlockFormat &format, bool keep);

// Pictures stand in the text as image objects whose name refers to a document resource holding the
// picture's file bytes as they came (PNG, JPEG, a metafile, ...; see pictures/Picture.h), so a saved
// document writes them back unchanged. Width and height of the image format are in pixels at 96 dpi.
struct PictureData {
    PictureData(QByteArray encoded = {}, QSize pixelSize = {}, QString description = {})
        : encoded(std::move(encoded))
        , pixelSize(pixelSize)
        , description(std::move(description))
    {
    }

    QByteArray encoded;  // the picture file's bytes
    QSize pixelSize;     // size on the page, pixels at 96 dpi; invalid: the picture's own
    QString description; // what it shows, in words; may be empty
};

// Inserts the picture at the cursor (replacing its selection) with the given char format for the object.
// Returns false when the bytes are not a picture of a kind the program reads.
bool insertPicture(QTextCursor &cursor, const PictureData &picture, const QTextCharFormat &format = {});
// What a picture object shows, in words: its description, or "" without one.
QString pictureDescription(const QTextImageFormat &format);
// The bytes of a picture object in the document, or empty when the name has no resource.
QByteArray pictureBytes(const QTextDocument &document, const QTextImageFormat &format);

} // namespace tw
