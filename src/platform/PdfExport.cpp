#include "PdfExport.h"

#include "LineBreaking.h"
#include "SafeWrite.h"
#include "TextFormats.h"
#include "pictures/PictureDrawing.h"
#include "rtf/RtfWriter.h"

#include <QAbstractTextDocumentLayout>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace tw {

namespace {

// Worksheet rows up to this much wider than the page print smaller instead of wrapping; anything wider (a
// paragraph typed without line breaks) wraps as usual.
constexpr double LargestShrink = 1.25;
// Text of a proportional font is measured this many characters at a time, so that a long paragraph is known
// to be too wide after its first words.
constexpr qsizetype MeasureChunk = 160;

bool showsOnPaper(const QTextCharFormat &format)
{
    return format.fontUnderline() || format.fontStrikeOut() || format.fontOverline() ||
           format.hasProperty(QTextFormat::BackgroundBrush);
}

// A paragraph of blanks without underlines: nothing of it shows on paper.
bool isBlank(const QTextBlock &block)
{
    if (!block.text().trimmed().isEmpty())
        return false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (showsOnPaper(it.fragment().charFormat()))
            return false;
    }
    return true;
}

bool holdsLoweredText(const QTextBlock &block)
{
    for (auto it = block.begin(); !it.atEnd(); ++it)
        if (baselineTwips(it.fragment().charFormat()) != 0)
            return true;
    return false;
}

// How wide the paragraphs of a document are at their natural width, without laying the document out:
// worksheet rows are set in a fixed-pitch font, whose characters all have one width. Only text in other
// fonts is measured, and only as far as needed to know it is too wide.
class NaturalWidths {
public:
    NaturalWidths(const QTextDocument &document, QPaintDevice &device)
        : m_document(document)
        , m_device(device)
        , m_formats(document.allFormats())
        , m_fonts(std::size_t(m_formats.size()))
        , m_pixelScale(device.logicalDpiX() / 96.0)
    {
    }

    // The width of the block's text up to its last visible character (trailing blanks may hang into the
    // margin), with its indents; any value above `limit` only says that it is wider than that, and a value
    // at or below `fits` may be more than the width, saying only that the block fits in `fits`.
    double usedWidth(const QTextBlock &block, double fits, double limit);
    // At least the block's width at its natural width, its indents included; nothing when that cannot be
    // told without laying it out.
    std::optional<double> mostWidth(const QTextBlock &block);

private:
    struct FontWidths {
        QFontMetricsF metrics;
        bool fixedPitch = false;
        double advance = 0; // of every character, in a fixed-pitch font
        // A character's width does not depend on its neighbours but for kerning and ligatures: no letter
        // or word spacing, no capitals made from small letters.
        bool plainCharacters = false;
        std::unordered_map<char16_t, double> characters; // the advances of single characters met so far
    };
    FontWidths &fontOf(int formatIndex);
    double measuredWithTabs(const QTextBlock &block) const;
    std::optional<double> mostWidth(const QTextBlock &block, double indents);

    const QTextDocument &m_document;
    QPaintDevice &m_device;
    const QList<QTextFormat> m_formats;
    std::vector<std::optional<FontWidths>> m_fonts;
    const double m_pixelScale; // document pixels (96 dpi) to device pixels
};

NaturalWidths::FontWidths &NaturalWidths::fontOf(int formatIndex)
{
    std::optional<FontWidths> &slot = m_fonts[std::size_t(formatIndex)];
    if (!slot) {
        const QTextCharFormat format = m_formats.at(formatIndex).toCharFormat();
        const QFont font = format.font().resolve(m_document.defaultFont());
        FontWidths &widths = slot.emplace(FontWidths{QFontMetricsF(font, &m_device), false, 0, false, {}});
        // Letter spacing, capitals and sub- or superscripts change the widths a fixed-pitch font would give.
        widths.plainCharacters = font.letterSpacing() == 0 && font.wordSpacing() == 0 &&
                                 font.capitalization() == QFont::MixedCase &&
                                 format.verticalAlignment() == QTextCharFormat::AlignNormal;
        widths.fixedPitch = widths.plainCharacters && QFontInfo(font).fixedPitch();
        widths.advance = widths.metrics.horizontalAdvance(QLatin1Char('M'));
    }
    return *slot;
}

// At least the block's width, without shaping its text: fixed-pitch text as it is, other text as its
// characters' own advances with room for kerning. Nothing when that cannot be told.
std::optional<double> NaturalWidths::mostWidth(const QTextBlock &block, double indents)
{
    constexpr double KerningRoom = 1.1;
    double width = indents;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        if (format.isImageFormat()) {
            width += std::max(0.0, format.toImageFormat().width()) * m_pixelScale;
            continue;
        }
        FontWidths &font = fontOf(fragment.charFormatIndex());
        if (font.fixedPitch) {
            width += double(fragment.length()) * font.advance;
            continue;
        }
        if (!font.plainCharacters)
            return std::nullopt;
        double sum = 0;
        for (const QChar c : fragment.text()) {
            if (c.isSurrogate())
                return std::nullopt;
            auto [known, isNew] = font.characters.try_emplace(c.unicode(), 0.0);
            if (isNew)
                known->second = font.metrics.horizontalAdvance(c);
            sum += known->second;
        }
        width += sum * KerningRoom;
    }
    return width;
}

// Qt scales tab stops, spacing above and below paragraphs, tables and pictures to the device's resolution
// when it lays a document out for it, but not the paragraphs' left, right and first-line indents, and it
// draws small capitals at a size meant for the screen's resolution. In the copy that is printed the
// indents are scaled here and small capitals become what the screen shows: capitals, lower-case letters at
// seven tenths of the size.
void matchTheScreen(QTextDocument &copy, double scale)
{
    constexpr double SmallCapsSize = 0.7;
    QTextCursor editor(&copy);
    editor.beginEditBlock();
    for (QTextBlock block = copy.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        if (format.leftMargin() != 0 || format.rightMargin() != 0 || format.textIndent() != 0) {
            format.setLeftMargin(format.leftMargin() * scale);
            format.setRightMargin(format.rightMargin() * scale);
            format.setTextIndent(format.textIndent() * scale);
            editor.setPosition(block.position());
            editor.setBlockFormat(format);
        }
        // The runs are noted before any is changed: a change splits and joins the document's fragments.
        struct Run {
            int position;
            QString text;
            QTextCharFormat format;
        };
        std::vector<Run> smallCapitals;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().fontCapitalization() == QFont::SmallCaps)
                smallCapitals.push_back({fragment.position(), fragment.text(), fragment.charFormat()});
        }
        for (const Run &run : smallCapitals) {
            QTextCharFormat capitals = run.format;
            capitals.setFontCapitalization(QFont::AllUppercase);
            QTextCharFormat small = capitals;
            const double points =
                capitals.fontPointSize() > 0 ? capitals.fontPointSize() : copy.defaultFont().pointSizeF();
            if (points > 0)
                small.setFontPointSize(points * SmallCapsSize);
            // One change for each run of lower-case letters and each run of the others.
            const QString &text = run.text;
            for (qsizetype from = 0; from < text.size();) {
                const bool lower = text[from].isLower();
                qsizetype to = from + 1;
                while (to < text.size() && text[to].isLower() == lower)
                    ++to;
                editor.setPosition(run.position + int(from));
                editor.setPosition(run.position + int(to), QTextCursor::KeepAnchor);
                editor.setCharFormat(lower ? small : capitals);
                from = to;
            }
        }
    }
    editor.endEditBlock();
}

// The copy that is printed is drawn as the saved file's word processors draw it. On A4, fixed-pitch text
// is set as closely as the RTF writer sets it (\expndtw), so that the columns stand where a word processor
// puts them. And a fraction bar or an answer blank, underscores that are also underlined, is one line: the
// underline alone, the underscores made invisible (they stay in the PDF's text), where Qt would draw each
// underscore's own line a little above the underline.
void drawAsWordProcessors(QTextDocument &copy, const QPagedPaintDevice &device)
{
    const std::optional<Paper> paper = paperOfSize(device.pageLayout().pageSize());
    // Qt takes an absolute letter spacing in pixels of the screen's 96 dots per inch and scales it to the
    // device itself.
    constexpr double PixelsPerTwip = 1.0 / TwipsPerPixel;
    const QString defaultFont = copy.defaultFont().family();
    struct Change {
        int position;
        int length;
        QTextCharFormat format;
    };
    std::vector<Change> changes;
    for (QTextBlock block = copy.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat())
                continue;
            bool changed = false;
            if (paper) {
                QString name = fontName(format);
                if (name.isEmpty())
                    name = defaultFont;
                if (const int twips = rtf::letterSpacingTwips(name, format, *paper)) {
                    format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
                    format.setFontLetterSpacing(twips * PixelsPerTwip);
                    changed = true;
                }
            }
            const QString text = fragment.text();
            if (!format.fontUnderline() || !text.contains(u'_')) {
                // Word processors leave the last character of each run of closer text as it is.
                if (changed && fragment.length() > 1)
                    changes.push_back({fragment.position(), fragment.length() - 1, format});
                continue;
            }
            QTextCharFormat bar = format;
            bar.setUnderlineColor(format.hasProperty(QTextFormat::ForegroundBrush)
                                      ? format.foreground().color()
                                      : QColor(Qt::black));
            bar.setForeground(Qt::transparent);
            for (qsizetype from = 0; from < text.size();) {
                const bool underscore = text[from] == u'_';
                qsizetype to = from + 1;
                while (to < text.size() && (text[to] == u'_') == underscore)
                    ++to;
                if (underscore || changed)
                    changes.push_back(
                        {fragment.position() + int(from), int(to - from), underscore ? bar : format});
                from = to;
            }
        }
    }
    if (changes.empty())
        return;
    QTextCursor editor(&copy);
    editor.beginEditBlock();
    for (const Change &change : changes) {
        editor.setPosition(change.position);
        editor.setPosition(change.position + change.length, QTextCursor::KeepAnchor);
        editor.setCharFormat(change.format);
    }
    editor.endEditBlock();
}

std::optional<double> NaturalWidths::mostWidth(const QTextBlock &block)
{
    const QTextBlockFormat format = block.blockFormat();
    return mostWidth(block, format.leftMargin() + format.rightMargin() + std::max(0.0, format.textIndent()));
}

// A paragraph with tab characters: its tab stops decide its width, so it is laid out on its own.
double NaturalWidths::measuredWithTabs(const QTextBlock &block) const
{
    QTextLayout layout(block.text(), m_document.defaultFont(), &m_device);
    layout.setFormats(block.textFormats());
    QTextOption option = m_document.defaultTextOption();
    option.setWrapMode(QTextOption::NoWrap);
    QList<QTextOption::Tab> tabs = block.blockFormat().tabPositions();
    for (QTextOption::Tab &tab : tabs)
        tab.position *= m_pixelScale;
    option.setTabs(tabs);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(std::numeric_limits<float>::max() / 4);
    layout.endLayout();
    return line.isValid() ? line.naturalTextWidth() : 0.0;
}

double NaturalWidths::usedWidth(const QTextBlock &block, double fits, double limit)
{
    const QTextBlockFormat blockFormat = block.blockFormat();
    // Qt's layout takes a paragraph's margins and indent as they are, in the device's pixels.
    const double indents =
        blockFormat.leftMargin() + blockFormat.rightMargin() + std::max(0.0, blockFormat.textIndent());
    if (block.text().contains(QLatin1Char('\t')))
        return indents + measuredWithTabs(block);
    // Shaping text to measure it costs more than laying it out: a line that surely fits is not measured.
    if (const std::optional<double> most = mostWidth(block, indents); most && *most <= fits)
        return *most;

    double width = indents;
    double used = indents; // up to the last character that is not a blank
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        if (format.isImageFormat()) {
            width += std::max(0.0, format.toImageFormat().width()) * m_pixelScale;
            used = width;
            continue;
        }
        const QString text = fragment.text();
        qsizetype visible = text.size();
        while (visible > 0 && text[visible - 1].isSpace())
            --visible;
        const FontWidths &font = fontOf(fragment.charFormatIndex());
        if (font.fixedPitch) {
            if (visible > 0)
                used = width + double(visible) * font.advance;
            width += double(text.size()) * font.advance;
        } else {
            const QFontMetricsF &metrics = font.metrics;
            for (qsizetype from = 0; from < text.size() && width <= limit; from += MeasureChunk) {
                const QStringView chunk =
                    QStringView(text).sliced(from, std::min(MeasureChunk, text.size() - from));
                if (from < visible) {
                    const qsizetype shown = std::min(chunk.size(), visible - from);
                    used = width + metrics.horizontalAdvance(chunk.first(shown).toString());
                }
                width += metrics.horizontalAdvance(chunk.toString());
            }
        }
        if (width > limit)
            return width;
    }
    return used;
}

// The blanks at the ends of a paragraph draw nothing, yet a PDF gets each as a glyph of its own, and most of
// a worksheet is blanks: the rows between bands, the columns left of the problems. So blanks that end a
// paragraph are left out of what is printed, and blanks of a fixed-pitch font that start a left-aligned
// paragraph become an indent of their width. Blanks that show (underlined: a line to write on) stay.
class BlankEnds {
public:
    BlankEnds(QTextDocument &document, QPaintDevice &device)
        : m_document(document)
        , m_device(device)
    {
    }

    void drop()
    {
        QTextCursor editor(&m_document);
        editor.beginEditBlock();
        for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
            const QString text = block.text();
            qsizetype end = text.size();
            while (end > 0 && text[end - 1] == QLatin1Char(' '))
                --end;
            for (auto it = block.begin(); !it.atEnd() && end < text.size(); ++it) {
                const QTextFragment fragment = it.fragment();
                const qsizetype fragmentEnd = fragment.position() + fragment.length() - block.position();
                if (fragmentEnd > end && showsOnPaper(fragment.charFormat()))
                    end = fragmentEnd;
            }
            if (end < text.size()) {
                editor.setPosition(block.position() + int(end));
                editor.setPosition(block.position() + int(text.size()), QTextCursor::KeepAnchor);
                editor.removeSelectedText();
            }
            if (end > 0)
                dropLeadingBlanks(block, editor);
        }
        editor.endEditBlock();
    }

private:
    void dropLeadingBlanks(const QTextBlock &block, QTextCursor &editor)
    {
        QTextBlockFormat format = block.blockFormat();
        if (format.alignment() & (Qt::AlignHCenter | Qt::AlignRight | Qt::AlignJustify) ||
            format.layoutDirection() == Qt::RightToLeft)
            return;
        int blanks = 0;
        double width = 0;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QString text = fragment.text();
            const std::optional<double> advance = blankAdvance(fragment.charFormatIndex());
            qsizetype k = 0;
            while (k < text.size() && text[k] == QLatin1Char(' ') && advance)
                ++k;
            blanks += int(k);
            width += double(k) * advance.value_or(0);
            if (k < text.size())
                break;
        }
        if (blanks == 0)
            return;
        editor.setPosition(block.position());
        editor.setPosition(block.position() + blanks, QTextCursor::KeepAnchor);
        editor.removeSelectedText();
        // The layout takes the indent in the device's pixels.
        format.setTextIndent(format.textIndent() + width);
        editor.setBlockFormat(format);
    }

    // The width of a blank in this format when it is one of a fixed-pitch font that does not show.
    std::optional<double> blankAdvance(int formatIndex)
    {
        const auto found = m_advances.find(formatIndex);
        if (found != m_advances.end())
            return found->second;
        const QTextCharFormat format = m_document.allFormats().at(formatIndex).toCharFormat();
        const QFont font = format.font().resolve(m_document.defaultFont());
        std::optional<double> advance;
        if (!showsOnPaper(format) && QFontInfo(font).fixedPitch() && font.letterSpacing() == 0 &&
            font.wordSpacing() == 0 && format.verticalAlignment() == QTextCharFormat::AlignNormal)
            advance = QFontMetricsF(font, &m_device).horizontalAdvance(QLatin1Char(' '));
        m_advances.emplace(formatIndex, advance);
        return advance;
    }

    QTextDocument &m_document;
    QPaintDevice &m_device;
    std::map<int, std::optional<double>> m_advances;
};

// Worksheet rows have a fixed number of characters and must not wrap: the scale at which the widest row
// that is not far too wide fits `width`.
double fittingScale(const QTextDocument &document, QPaintDevice &device, double width)
{
    NaturalWidths widths(document, device);
    const double limit = width * LargestShrink;
    double widest = 0;
    for (QTextFrame::iterator it = document.rootFrame()->begin(); !it.atEnd(); ++it) {
        if (it.currentFrame()) // table cells wrap within their columns
            continue;
        const double used = widths.usedWidth(it.currentBlock(), width, limit);
        if (used <= limit)
            widest = std::max(widest, used);
    }
    return widest > width ? width / widest : 1.0;
}

// One piece of the laid-out document that a page break cannot cut: a line, a row of a table, a frame.
struct Slice {
    double top;
    double bottom;
    bool glued = false;       // no page break between it and the slice before
    bool breakBefore = false; // the document asks for a new page before it
    bool blank = false;       // shows nothing: blank lines at the end of a document make no page of their own
};

// The slices of the laid-out document, top to bottom, with the rules that join them, gathered piece by
// piece (see Piece) in the coordinates of the whole document.
class Slicer {
public:
    std::vector<Slice> slices;

    // The items of the piece's root frame from `first` up to, not including, `end`; y in the piece's
    // layout becomes offset + factor * y.
    void addPiece(const QTextDocument &document, int first, int end, double offset, double factor)
    {
        m_layout = document.documentLayout();
        m_offset = offset;
        m_factor = factor;
        int index = 0;
        for (QTextFrame::iterator it = document.rootFrame()->begin(); !it.atEnd() && index < end;
             ++it, ++index) {
            if (index < first)
                continue;
            if (QTextFrame *frame = it.currentFrame()) {
                if (auto *table = qobject_cast<QTextTable *>(frame))
                    addTable(*table);
                else
                    add(m_layout->frameBoundingRect(frame));
                m_keepWithPrevious = false;
                m_breakAfterPrevious = false;
                continue;
            }
            addBlock(it.currentBlock());
        }
    }

private:
    void add(const QRectF &rect, bool glued = false, bool blank = false)
    {
        Slice slice{m_offset + m_factor * rect.top(), m_offset + m_factor * rect.bottom()};
        slice.blank = blank;
        slice.glued = glued || m_keepWithPrevious;
        slice.breakBefore = m_breakAfterPrevious;
        m_keepWithPrevious = false;
        m_breakAfterPrevious = false;
        slices.push_back(slice);
    }

    void addBlock(const QTextBlock &block)
    {
        const QTextBlockFormat format = block.blockFormat();
        const QTextLayout *layout = block.layout();
        if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            m_breakAfterPrevious = true;
        if (layout && layout->lineCount() > 0) {
            const double origin = m_layout->blockBoundingRect(block).top() - layout->boundingRect().top();
            const bool together = format.nonBreakableLines();
            const bool blank = isBlank(block);
            for (int k = 0; k < layout->lineCount(); ++k) {
                const QTextLine line = layout->lineAt(k);
                add(QRectF(0, origin + line.y(), 1, line.height()), k > 0 && together, blank);
            }
        }
        m_keepWithPrevious = keepsWithNext(format) || holdsLoweredText(block);
        m_breakAfterPrevious = format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter;
    }

    // A table breaks between its rows. A row starts where the first paragraph of its highest cell starts,
    // less the cell's padding and border.
    void addTable(const QTextTable &table)
    {
        const QRectF whole = m_layout->frameBoundingRect(const_cast<QTextTable *>(&table));
        const QTextTableFormat format = table.format();
        const double inset = format.cellPadding() + format.border();
        std::vector<double> rowTops;
        for (int r = 0; r < table.rows(); ++r) {
            double top = r == 0 ? whole.top() : std::numeric_limits<double>::infinity();
            for (int c = 0; c < table.columns() && r > 0; ++c) {
                const QTextTableCell cell = table.cellAt(r, c);
                if (cell.isValid() && cell.row() == r)
                    top = std::min(
                        top, m_layout->blockBoundingRect(cell.firstCursorPosition().block()).top() - inset);
            }
            if (std::isfinite(top))
                rowTops.push_back(std::clamp(top, whole.top(), whole.bottom()));
            // A row whose cells all come down from the row above is part of that row.
        }
        for (std::size_t r = 0; r < rowTops.size(); ++r) {
            const double bottom = r + 1 < rowTops.size() ? rowTops[r + 1] : whole.bottom();
            add(QRectF(0, rowTops[r], 1, std::max(0.0, bottom - rowTops[r])));
        }
    }

    const QAbstractTextDocumentLayout *m_layout = nullptr;
    double m_offset = 0;
    double m_factor = 1;
    bool m_keepWithPrevious = false;
    bool m_breakAfterPrevious = false;
};

// Qt's document layout keeps positions in 1/64 pixel in 32 bits, and past 2^24 pixels of one layout (2^23
// where lines have a fixed height) it never finishes: at 1200 dots per inch, about 700 pages. A document
// is therefore laid out in pieces of at most this height, each in a document of its own.
constexpr double LayoutReach = double(1 << 22);

// At least how high items of the document's root frame come out when laid out for the device, without
// laying them out: lines times the highest line a paragraph's characters can make, for a paragraph at most
// twice its natural width over the column's width in lines (no two lines that follow each other hold less
// than a column between them), for text in tables or of unknown width a line for every character.
class HeightBounds {
public:
    HeightBounds(const QTextDocument &document, QPaintDevice &device, double columnWidth, double pageHeight)
        : m_document(document)
        , m_device(device)
        , m_widths(document, device)
        , m_formats(document.allFormats())
        , m_lines(std::size_t(m_formats.size()), -1.0)
        , m_scale(device.logicalDpiY() / 96.0)
        , m_column(columnWidth)
        , m_pageHeight(pageHeight)
    {
    }

    double ofBlock(const QTextBlock &block, bool inRootFrame)
    {
        const QTextBlockFormat format = block.blockFormat();
        double line = 0;
        for (auto it = block.begin(); !it.atEnd(); ++it)
            line = std::max(line, lineOf(it.fragment().charFormatIndex()));
        if (line == 0)
            line = lineOf(block.charFormatIndex());
        const double given = std::max(0.0, format.lineHeight()) * m_scale;
        switch (format.lineHeightType()) {
        case QTextBlockFormat::FixedHeight:
        case QTextBlockFormat::MinimumHeight:
            line = std::max(line, given);
            break;
        case QTextBlockFormat::LineDistanceHeight:
            line += given;
            break;
        case QTextBlockFormat::ProportionalHeight:
            line *= std::max(1.0, format.lineHeight() / 100);
            break;
        default:
            break;
        }
        const QString text = block.text();
        double lines = double(text.size()) + 1;
        if (inRootFrame && !text.contains(QLatin1Char('\t'))) {
            if (const std::optional<double> width = m_widths.mostWidth(block); width && m_column > 0) {
                const double separators = double(text.count(QChar::LineSeparator));
                lines = std::min(lines, separators + 2 + 2 * *width / m_column);
            }
        }
        return (std::max(0.0, format.topMargin()) + std::max(0.0, format.bottomMargin())) * m_scale +
               lines * line;
    }

    double ofFrame(const QTextFrame &frame)
    {
        const QTextFrameFormat format = frame.frameFormat();
        double edges = 2 * (std::max(0.0, format.margin()) + std::max(0.0, format.border()) +
                            std::max(0.0, format.padding()));
        double cellEdges = 0;
        if (format.isTableFormat()) {
            const QTextTableFormat table = format.toTableFormat();
            cellEdges = 2 * (std::max(0.0, table.cellSpacing()) + std::max(0.0, table.border()) +
                             std::max(0.0, table.cellPadding()));
        }
        double height = 0;
        int paragraphs = 0;
        for (QTextFrame::iterator it = frame.begin(); !it.atEnd(); ++it) {
            if (const QTextFrame *child = it.currentFrame())
                height += ofFrame(*child);
            else
                height += ofBlock(it.currentBlock(), false);
            ++paragraphs;
        }
        // Every paragraph may open a cell of its own.
        height += (edges + double(paragraphs) * cellEdges + 2 * m_pixel) * m_scale;
        if (format.height().type() == QTextLength::FixedLength)
            height += std::max(0.0, format.height().rawValue()) * m_scale;
        return height;
    }

private:
    // The highest line the characters of a format make: their font's height with room for its leading and
    // for lowered or raised text, or a picture's height.
    double lineOf(int formatIndex)
    {
        double &line = m_lines[std::size_t(formatIndex)];
        if (line >= 0)
            return line;
        const QTextCharFormat format = m_formats.at(formatIndex).toCharFormat();
        if (format.isImageFormat()) {
            const double height = format.toImageFormat().height();
            line = height > 0 ? height * m_scale * 1.5 : m_pageHeight;
            return line;
        }
        const QFont font = format.font().resolve(m_document.defaultFont());
        const QFontMetricsF metrics(font, &m_device);
        const double shift = std::abs(double(baselineTwips(format))) / 1440 * m_device.logicalDpiY();
        line = 2 * (metrics.height() + std::abs(metrics.leading()) + shift) + m_pixel;
        return line;
    }

    const QTextDocument &m_document;
    QPaintDevice &m_device;
    NaturalWidths m_widths;
    const QList<QTextFormat> m_formats;
    std::vector<double> m_lines;
    const double m_scale;
    const double m_column;
    const double m_pageHeight;
    const double m_pixel = 1;
};

// A stretch of the document's root frame laid out on its own. Each piece after the first starts with the
// last item of the piece before, which puts the piece's own first item exactly where the whole document's
// layout would: its place below that item is what the layout makes of the two. That item is neither sliced
// nor drawn again.
struct Piece {
    int firstItem = 0; // of the whole document's root frame
    int endItem = 0;
    double bound = 0;

    std::unique_ptr<QTextDocument> copy; // null: the document itself
    std::unique_ptr<QImage> coarse;      // laid out at a lower resolution than the device's, when set
    double factor = 1;                   // device pixels per pixel of the piece's layout
    int skip = 0;                        // items of the copy before this piece's own
    double offset = 0;                   // y of the piece's layout in the whole document
    double start = 0;                    // y where this piece's own items start
};

struct RootItem {
    int start;    // first position
    int end;      // position after it
    bool isFrame; // a table or another frame
};

std::vector<RootItem> rootItems(const QTextDocument &document)
{
    std::vector<RootItem> items;
    for (QTextFrame::iterator it = document.rootFrame()->begin(); !it.atEnd(); ++it) {
        if (const QTextFrame *frame = it.currentFrame())
            items.push_back({frame->firstPosition() - 1, frame->lastPosition() + 1, true});
        else
            items.push_back({it.currentBlock().position(),
                             it.currentBlock().position() + it.currentBlock().length() - 1, false});
    }
    return items;
}

double measuredHeight(const QTextDocument &document, QPaintDevice &device, const QSizeF &page,
                      const std::vector<RootItem> &items, int item);

// Pieces of at most LayoutReach each, a single item taller than that (a very long table) in a piece of its
// own, laid out at the resolution that brings it within reach.
std::vector<Piece> cutIntoPieces(const QTextDocument &document, QPaintDevice &device, const QSizeF &page,
                                 const std::vector<RootItem> &items)
{
    HeightBounds bounds(document, device, page.width(), page.height());
    std::vector<double> heights;
    heights.reserve(items.size());
    for (QTextFrame::iterator it = document.rootFrame()->begin(); !it.atEnd(); ++it)
        heights.push_back(it.currentFrame() ? bounds.ofFrame(*it.currentFrame())
                                            : bounds.ofBlock(it.currentBlock(), true));
    std::vector<Piece> pieces;
    Piece piece;
    for (int i = 0; i < int(items.size()); ++i) {
        double &height = heights[std::size_t(i)];
        if (items[std::size_t(i)].isFrame && height > LayoutReach)
            height = std::min(height, measuredHeight(document, device, page, items, i));
        if (piece.endItem > piece.firstItem && piece.bound + height > LayoutReach) {
            pieces.push_back(std::move(piece));
            piece = Piece{};
            piece.firstItem = i;
            piece.bound = heights[std::size_t(i - 1)]; // the item it starts below
        }
        piece.endItem = i + 1;
        piece.bound += height;
    }
    pieces.push_back(std::move(piece));
    return pieces;
}

// The piece's items, with the item before them, in a document of their own with the whole document's
// settings and pictures.
std::unique_ptr<QTextDocument> copyOfPiece(const QTextDocument &document, const std::vector<RootItem> &items,
                                           const Piece &piece)
{
    const int lead = std::max(0, piece.firstItem - 1);
    QTextCursor selection(const_cast<QTextDocument *>(&document));
    selection.setPosition(items[std::size_t(lead)].start);
    selection.setPosition(items[std::size_t(piece.endItem - 1)].end, QTextCursor::KeepAnchor);
    auto copy = std::make_unique<QTextDocument>();
    copy->setUndoRedoEnabled(false);
    copy->setDefaultFont(document.defaultFont());
    copy->setDefaultTextOption(document.defaultTextOption());
    copy->setIndentWidth(document.indentWidth());
    copy->rootFrame()->setFrameFormat(document.rootFrame()->frameFormat());
    QTextCursor into(copy.get());
    into.insertFragment(QTextDocumentFragment(selection));
    if (!items[std::size_t(lead)].isFrame) {
        const QTextBlock first = document.findBlock(items[std::size_t(lead)].start);
        into.setPosition(0);
        into.setBlockFormat(first.blockFormat());
        into.setBlockCharFormat(first.charFormat());
    }
    for (QTextBlock block = copy->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QUrl name(format.toImageFormat().name());
            const QVariant resource = document.resource(QTextDocument::ImageResource, name);
            if (resource.isValid())
                copy->addResource(QTextDocument::ImageResource, name, resource);
        }
    }
    return copy;
}

// A layout device of the given resolution.
std::unique_ptr<QImage> coarseDevice(double dpi)
{
    auto image = std::make_unique<QImage>(1, 1, QImage::Format_RGB32);
    image->setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image->setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    return image;
}

// Lays the piece's copy out for the device, or at a lower resolution where the device's would take it out
// of reach. The copy's layout shows the pictures.
void layOutPiece(Piece &piece, QTextDocument &laid, QPaintDevice &device, const QSizeF &page)
{
    QPaintDevice *layoutDevice = &device;
    piece.factor = 1;
    if (piece.bound > LayoutReach) {
        double dpi = device.logicalDpiY();
        while (piece.bound * dpi / device.logicalDpiY() > LayoutReach && dpi > 40)
            dpi /= 2;
        piece.coarse = coarseDevice(dpi);
        layoutDevice = piece.coarse.get();
        piece.factor = double(device.logicalDpiY()) / piece.coarse->logicalDpiY();
    }
    PictureDrawing::install(laid);
    laid.documentLayout()->setPaintDevice(layoutDevice);
    laid.setTextWidth(page.width() / piece.factor);
    // Qt drops a paragraph's shaped glyphs once it is laid out and shapes them again to draw it; kept, the
    // text is shaped once.
    for (QTextBlock block = laid.begin(); block.isValid(); block = block.next())
        block.layout()->setCacheEnabled(true);
    laid.documentLayout()->documentSize(); // lays the document out
}

// The top of the n-th item of a laid-out document's root frame.
double itemTop(const QTextDocument &document, int n)
{
    QTextFrame::iterator it = document.rootFrame()->begin();
    for (int k = 0; k < n && !it.atEnd(); ++k)
        ++it;
    if (it.atEnd())
        return document.documentLayout()->documentSize().height();
    if (QTextFrame *frame = it.currentFrame())
        return document.documentLayout()->frameBoundingRect(frame).top();
    return document.documentLayout()->blockBoundingRect(it.currentBlock()).top();
}

// How high a table or frame whose bound is out of reach really is: laid out alone at a very low resolution,
// with room for that resolution's rounding.
double measuredHeight(const QTextDocument &document, QPaintDevice &device, const QSizeF &page,
                      const std::vector<RootItem> &items, int item)
{
    Piece piece;
    piece.firstItem = item;
    piece.endItem = item + 1;
    const std::unique_ptr<QTextDocument> copy = copyOfPiece(document, items, piece);
    const std::unique_ptr<QImage> coarse = coarseDevice(device.logicalDpiY() / 32.0);
    const double factor = double(device.logicalDpiY()) / coarse->logicalDpiY();
    PictureDrawing::install(*copy);
    copy->documentLayout()->setPaintDevice(coarse.get());
    copy->setTextWidth(page.width() / factor);
    const double height = copy->documentLayout()->documentSize().height();
    return 1.5 * height * factor + page.height();
}

// Where each page starts in the laid-out document: pages are filled line by line and cut before the last
// slice that may start a page. A run of joined slices taller than a page is cut where it runs over, and a
// single slice taller than a page (a very large picture) is cut at the page's height.
std::vector<double> pageTops(std::vector<Slice> slices, double pageHeight)
{
    while (!slices.empty() && slices.back().blank)
        slices.pop_back();
    std::vector<double> tops{0.0};
    // A line whose bottom lies this little below the page's edge still fits (rounding of the layout).
    const double tolerance = pageHeight * 1e-6;
    double pageTop = 0;
    std::size_t first = 0; // the page's first slice
    for (std::size_t i = 0; i < slices.size(); ++i) {
        const Slice &slice = slices[i];
        if (slice.breakBefore && i > first) {
            pageTop = slice.top;
            first = i;
            tops.push_back(pageTop);
        }
        if (slice.bottom - pageTop <= pageHeight + tolerance)
            continue;
        std::size_t at = i;
        while (at > first && slices[at].glued)
            --at;
        if (at == first)
            at = i;
        if (at > first) {
            pageTop = slices[at].top;
            first = at;
            tops.push_back(pageTop);
            i = at - 1;
            continue;
        }
        while (slice.bottom - pageTop > pageHeight + tolerance) {
            pageTop += pageHeight;
            tops.push_back(pageTop);
        }
        first = i; // the rest of the tall slice opens the page; the next slice may go below it
    }
    return tops;
}

} // namespace

bool printDocument(const QTextDocument &document, QPagedPaintDevice &device, QString *error)
{
    // The document stays as it is (a view may show it): a copy is printed.
    const std::unique_ptr<QTextDocument> copy(document.clone());
    return printSpentDocument(*copy, device, error);
}

namespace {

// The pages of one document on a device whose painting has begun, the first on the page it is on.
bool paintSpentDocument(QTextDocument &document, QPagedPaintDevice &device, QPainter &painter, QString *error)
{
    // QTextDocument::print would add a 2 cm margin and page numbers of its own. Instead the document is laid
    // out for the device itself, so text is measured with the device's font metrics, and the document's sizes
    // in pixels (pictures, tab stops) are scaled to its resolution by the layout. It is laid out once, as one
    // long page; the pages are cut from it here, where the rules that keep bands together are known.
    document.setUndoRedoEnabled(false);
    QTextOption breaking = document.defaultTextOption();
    breaking.setWrapMode(lineBreaking(document));
    document.setDefaultTextOption(breaking);
    // Every change to the copy is made before it has a layout: a layout would be told of each and redo its
    // work for the whole document, once for the indents, once for the blanks, once for the frame.
    matchTheScreen(document, device.logicalDpiX() / 96.0);
    drawAsWordProcessors(document, device);
    BlankEnds(document, device).drop();
    QTextFrameFormat frame = document.rootFrame()->frameFormat();
    frame.setMargin(0);
    frame.setPadding(0);
    frame.setBorder(0);
    document.rootFrame()->setFrameFormat(frame);
    const double scale = fittingScale(document, device, device.width());
    const QSizeF page(device.width() / scale, device.height() / scale);
    // A document too long for one layout is laid out in pieces (see LayoutReach), each after the other.
    const std::vector<RootItem> items = rootItems(document);
    std::vector<Piece> pieces = cutIntoPieces(document, device, page, items);
    Slicer slicer;
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        Piece &piece = pieces[p];
        if (pieces.size() > 1) {
            piece.copy = copyOfPiece(document, items, piece);
            // The item it starts below, and before a table the end of the paragraph before that.
            if (piece.firstItem > 0)
                piece.skip = items[std::size_t(piece.firstItem - 1)].isFrame ? 2 : 1;
        }
        QTextDocument &laid = piece.copy ? *piece.copy : document;
        layOutPiece(piece, laid, device, page);
        if (p > 0) {
            const Piece &before = pieces[p - 1];
            const QTextDocument &above = before.copy ? *before.copy : document;
            const int lead = piece.firstItem - 1 - before.firstItem + before.skip;
            const double leadTop = before.offset + before.factor * itemTop(above, lead);
            piece.offset = leadTop - piece.factor * itemTop(laid, piece.skip - 1);
            piece.start = piece.offset + piece.factor * itemTop(laid, piece.skip);
        }
        slicer.addPiece(laid, piece.skip, piece.skip + piece.endItem - piece.firstItem, piece.offset,
                        piece.factor);
    }

    const std::vector<double> tops = pageTops(std::move(slicer.slices), page.height());
    // Glyphs may reach a little beyond their line (lowered operators, underlines): the whole sheet of paper
    // is theirs, the painter's origin being the corner of the printable area.
    const QPageLayout layout = device.pageLayout();
    const int dpi = device.logicalDpiX();
    const QRectF paper =
        QRectF(layout.fullRectPixels(dpi)).translated(-layout.paintRectPixels(dpi).topLeft());

    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black); // text without a colour of its own prints black
    std::size_t first = 0;                               // the first piece that may reach into the page
    for (std::size_t index = 0; index < tops.size(); ++index) {
        if (index > 0 && !device.newPage()) {
            if (error)
                *error = QStringLiteral("A new page could not be started.");
            return false;
        }
        const double top = tops[index];
        const double bottom = index + 1 < tops.size() ? tops[index + 1] : top + page.height();
        while (first + 1 < pieces.size() && pieces[first + 1].start <= top)
            ++first;
        for (std::size_t p = first; p < pieces.size() && (p == first || pieces[p].start < bottom); ++p) {
            const Piece &piece = pieces[p];
            // Only the lines of this page are drawn, each by its own piece: the line that starts where the
            // next page starts belongs there, and one drawn here, even outside the paper, would still be in
            // the PDF's text.
            const double from = std::max(top, piece.start);
            const double to = p + 1 < pieces.size() ? std::min(bottom, pieces[p + 1].start) : bottom;
            if (to <= from)
                continue;
            const QTextDocument &laid = piece.copy ? *piece.copy : document;
            const double width = page.width() / piece.factor;
            painter.save();
            painter.setClipRect(paper);
            painter.scale(scale, scale);
            painter.translate(0, piece.offset - top);
            painter.scale(piece.factor, piece.factor);
            context.clip = QRectF(-width, (from - piece.offset) / piece.factor + 0.5 / piece.factor,
                                  3 * width, std::max(0.0, (to - from - 1.0) / piece.factor));
            laid.documentLayout()->draw(&painter, context);
            painter.restore();
        }
    }
    return true;
}

bool endPainting(QPainter &painter, QString *error)
{
    if (!painter.end()) {
        if (error)
            *error = QStringLiteral("Printing could not be finished.");
        return false;
    }
    return true;
}

} // namespace

bool printSpentDocument(QTextDocument &document, QPagedPaintDevice &device, QString *error)
{
    QPainter painter;
    if (!painter.begin(&device)) {
        if (error)
            *error = QStringLiteral("The printer could not be started.");
        return false;
    }
    return paintSpentDocument(document, device, painter, error) && endPainting(painter, error);
}

namespace {

bool writePdfWith(const QString &path, const PageSetup &page, QString *error,
                  const std::function<bool(QPagedPaintDevice &, QString *)> &print)
{
    const WriteResult written = writeFileSafely(path, [&](QIODevice &device, QString *reason) {
        QPdfWriter writer(&device);
        writer.setCreator(QStringLiteral("Tallyworks"));
        writer.setResolution(1200); // fine enough that glyph positions are those of the layout
        if (!writer.setPageLayout(pageLayoutOf(page))) {
            *reason = QStringLiteral("The page could not be set up.");
            return false;
        }
        return print(writer, reason);
    });
    if (!written && error)
        *error = written.error;
    return written.ok;
}

} // namespace

bool writePdf(const QTextDocument &document, const QString &path, const PageSetup &page, QString *error)
{
    return writePdfWith(path, page, error, [&document](QPagedPaintDevice &device, QString *reason) {
        return printDocument(document, device, reason);
    });
}

bool writeSpentPdf(QTextDocument &document, const QString &path, const PageSetup &page, QString *error)
{
    return writePdfWith(path, page, error, [&document](QPagedPaintDevice &device, QString *reason) {
        return printSpentDocument(document, device, reason);
    });
}

bool writePdf(const QList<PdfPart> &parts, const QString &path, QString *error)
{
    const WriteResult written = writeFileSafely(path, [&](QIODevice &device, QString *reason) {
        QPdfWriter writer(&device);
        writer.setCreator(QStringLiteral("Tallyworks"));
        writer.setResolution(1200); // fine enough that glyph positions are those of the layout
        QPainter painter;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            // A new page layout takes effect with the page started after it.
            if (!writer.setPageLayout(pageLayoutOf(parts[i].page))) {
                *reason = QStringLiteral("The page could not be set up.");
                return false;
            }
            if (i == 0 && !painter.begin(&writer)) {
                *reason = QStringLiteral("The printer could not be started.");
                return false;
            }
            if (i > 0 && !writer.newPage()) {
                *reason = QStringLiteral("A new page could not be started.");
                return false;
            }
            const std::unique_ptr<QTextDocument> copy(parts[i].document->clone());
            if (!paintSpentDocument(*copy, writer, painter, reason))
                return false;
        }
        return parts.isEmpty() || endPainting(painter, reason);
    });
    if (!written && error)
        *error = written.error;
    return written.ok;
}

} // namespace tw
