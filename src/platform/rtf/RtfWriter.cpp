#include "RtfWriter.h"

#include "platform/Fonts.h"
#include "platform/Paper.h"
#include "platform/TextFormats.h"
#include "platform/rtf/CodePages.h"
#include "platform/rtf/RtfPicture.h"
#include "platform/rtf/RtfTables.h"
#include "platform/rtf/SymbolFonts.h"

#include <QHash>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw::rtf {

namespace {

// Worksheet rows are 85 columns of 11-point Courier New, 561 points; they must fit between the margins in
// Word and LibreOffice without wrapping (trailing blanks of a line do not wrap there). On Letter they do. A4
// is 17 points narrower: there fixed-pitch text is set this much closer (\expndtw, in twips per character),
// which leaves room to spare in LibreOffice, whose spacing does not tighten the last character of a run.
constexpr int A4FixedPitchSpacing = -4;
// Single line spacing of Courier New (and of its twin Liberation Mono) as a multiple of the font size. A
// paragraph with raised or lowered characters gets exactly this spacing: word processors would otherwise
// make its line taller by the offset, and a fraction bar would stand apart from its denominator.
constexpr double FixedPitchLineSpacing = 2320.0 / 2048.0;
constexpr int PictureHexPerLine = 128;
// Room for the header in front of the body; a header with many fonts and colours is copied in front instead.
constexpr qsizetype HeaderReserve = 4096;
// Output lines are broken now and then for whoever reads the file; readers ignore bare line breaks.
constexpr std::size_t PreferredLineLength = 200;

// Byte of each UTF-16 code unit in a code page, 0 when the code page lacks it. Built once from the decoding
// tables; a linear search per character would be far too slow for long worksheets.
class EncodeTable {
public:
    explicit EncodeTable(CodePage page)
        : m_unicodeFirst(page == CodePage::Oem437)
    {
        m_bytes.fill(0);
        for (int b = 255; b >= 128; --b) // the lowest byte wins where a code page maps one character twice
            m_bytes[decodeByte(page, static_cast<unsigned char>(b))] = static_cast<unsigned char>(b);
    }
    unsigned char byteOf(char16_t c) const { return m_bytes[c]; }
    // Readers that pass over a font's OEM character set (AbiWord, pandoc) read its bytes as Windows-1252
    // ("\'b3" as "³"): in such a font a character goes as \uN first, its byte after it for readers
    // without Unicode.
    bool unicodeFirst() const { return m_unicodeFirst; }

private:
    std::array<unsigned char, 65536> m_bytes;
    bool m_unicodeFirst;
};

const EncodeTable &encodeTable(CodePage page)
{
    static const EncodeTable ansi(CodePage::Windows1252);
    static const EncodeTable oem(CodePage::Oem437);
    return page == CodePage::Oem437 ? oem : ansi;
}

// The RTF text being built, written straight into the QByteArray that is returned. Control words set a
// flag so that the delimiting blank is written only where text follows them.
//
// The header (font and colour tables) can only be written once the body has been walked, so the body is
// written behind a reserved stretch and the header goes into the end of that stretch afterwards; Qt drops
// the unused front of a byte array without copying, so the body is never copied.
class Output {
public:
    explicit Output(qsizetype capacity = 256, qsizetype reservedFront = 0)
        : m_front(reservedFront)
    {
        m_data.resize(reservedFront + std::max<qsizetype>(capacity, 64));
        m_pos = m_data.data() + reservedFront;
        m_end = m_data.data() + m_data.size();
        m_lineStart = reservedFront;
    }

    std::string_view view() const { return {m_data.constData() + m_front, std::size_t(used() - m_front)}; }

    void raw(std::string_view s)
    {
        reserve(qsizetype(s.size()));
        std::memcpy(m_pos, s.data(), s.size());
        m_pos += s.size();
    }
    void rawChar(char c)
    {
        reserve(1);
        *m_pos++ = c;
    }
    void word(std::string_view w)
    {
        raw(w);
        m_delimit = true;
    }
    void word(std::string_view w, long long n)
    {
        raw(w);
        number(n);
        m_delimit = true;
    }
    // A control symbol (\{, \'hh, \~ ...) ends itself; what follows needs no delimiter.
    void symbol(std::string_view s)
    {
        raw(s);
        m_delimit = false;
    }
    void text(char c)
    {
        reserve(2);
        if (m_delimit) {
            *m_pos++ = ' ';
            m_delimit = false;
        }
        *m_pos++ = c;
    }
    // The character a reader without Unicode shows instead of a \uN: written as "\uN?", the usual form.
    void fallback(char c)
    {
        rawChar(c);
        m_delimit = false;
    }
    void number(long long n)
    {
        reserve(24);
        m_pos = std::to_chars(m_pos, m_end, n).ptr;
    }
    void hexByte(unsigned char b)
    {
        static constexpr char Hex[] = "0123456789abcdef";
        reserve(2);
        *m_pos++ = Hex[b >> 4];
        *m_pos++ = Hex[b & 15];
    }
    void lineBreak()
    {
        rawChar('\n');
        m_lineStart = used();
        m_delimit = false;
    }
    void lineBreakIfLong()
    {
        if (used() - m_lineStart > qsizetype(PreferredLineLength))
            lineBreak();
    }
    void reserve(qsizetype n)
    {
        if (m_end - m_pos < n)
            grow(n);
    }

    // The finished file: `header` followed by everything written.
    QByteArray take(std::string_view header)
    {
        const qsizetype headerSize = qsizetype(header.size());
        m_data.resize(used());
        if (headerSize <= m_front) {
            std::memcpy(m_data.data() + m_front - headerSize, header.data(), header.size());
            m_data.remove(0, m_front - headerSize);
        } else {
            m_data.remove(0, m_front);
            m_data.prepend(header.data(), headerSize);
        }
        return std::move(m_data);
    }

private:
    qsizetype used() const { return m_pos - m_data.constData(); }
    void grow(qsizetype n)
    {
        const qsizetype offset = used();
        m_data.resize(std::max(m_data.size() * 2, offset + n));
        m_pos = m_data.data() + offset;
        m_end = m_data.data() + m_data.size();
    }

    QByteArray m_data;
    qsizetype m_front;
    char *m_pos;
    char *m_end;
    qsizetype m_lineStart;
    bool m_delimit = false;
};

enum class FontFamily { Nil, Roman, Swiss, Modern, Script };

struct FontEntry {
    QString name;
    FontFamily family;
    bool oem;          // character set 255, code page 437
    QString standIn;   // the font a word processor without this one should use
    SymbolFont symbol; // character set 2, the font's own pictures
};

bool oneOf(const QString &name, std::initializer_list<const char *> names)
{
    for (const char *candidate : names)
        if (name.compare(QLatin1String(candidate), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A word processor that lacks the font picks a stand-in of the same family and pitch. The family comes from
// the name (the fonts teachers are offered), or from the format's hints for anything else; never from the
// fonts installed here, so that the same document gives the same file on every machine.
FontFamily familyOf(const QString &name, const QTextCharFormat &format)
{
    if (oneOf(name,
              {"Courier New", "Courier", "Terminal", "Consolas", "Lucida Console", "Lucida Sans Typewriter",
               "Fixedsys", "Liberation Mono", "DejaVu Sans Mono", "Noto Mono", "FreeMono", "Monaco"}))
        return FontFamily::Modern;
    if (oneOf(name,
              {"Times New Roman", "Times", "Georgia", "Garamond", "Book Antiqua", "Bookman Old Style",
               "Palatino Linotype", "Century Schoolbook", "Cambria", "Liberation Serif", "DejaVu Serif"}))
        return FontFamily::Roman;
    if (oneOf(name, {"Arial", "Arial Narrow", "Arial Black", "Helvetica", "Verdana", "Tahoma", "Calibri",
                     "Segoe UI", "Trebuchet MS", "Century Gothic", "Franklin Gothic Medium", "MS Sans Serif",
                     "Lucida Sans Unicode", "Liberation Sans", "DejaVu Sans"}))
        return FontFamily::Swiss;
    if (oneOf(name, {"Comic Sans MS", "Comic Neue", "Brush Script MT", "Lucida Handwriting"}))
        return FontFamily::Script;
    if (format.fontFixedPitch())
        return FontFamily::Modern;
    if (!format.hasProperty(QTextFormat::FontStyleHint)) // an unset hint reads as SansSerif
        return FontFamily::Nil;
    switch (format.fontStyleHint()) {
    case QFont::Serif:
        return FontFamily::Roman;
    case QFont::SansSerif:
        return FontFamily::Swiss;
    case QFont::TypeWriter:
    case QFont::Monospace:
        return FontFamily::Modern;
    case QFont::Cursive:
        return FontFamily::Script;
    default:
        return FontFamily::Nil;
    }
}

std::string_view familyWord(FontFamily family)
{
    switch (family) {
    case FontFamily::Roman:
        return "\\froman";
    case FontFamily::Swiss:
        return "\\fswiss";
    case FontFamily::Modern:
        return "\\fmodern";
    case FontFamily::Script:
        return "\\fscript";
    case FontFamily::Nil:
        break;
    }
    return "\\fnil";
}

// Character formatting as RTF carries it. Qt gives every distinct format an index in the document, so this
// is worked out once per format, not once per run.
struct CharState {
    int font = -1;
    int sizeHundredths = -1; // point size in 1/100 point
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool caps = false;
    bool smallCaps = false;
    int color = 0;     // index into the colour table, 0 = automatic
    int highlight = 0; // index into the colour table, 0 = none
    int offsetHalfPoints = 0;
    int spacingTwips = 0;      // \expndtw: added to each character's width
    std::uint8_t vertical = 0; // 1 superscript, 2 subscript
    const EncodeTable *encoding = &encodeTable(CodePage::Windows1252);
    SymbolFont symbol = SymbolFont::None;
    bool image = false;
};

int roundHalfAwayFromZero(double value)
{
    return int(value < 0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5));
}

std::string encodedName(const QString &name, CodePage page)
{
    Output name8;
    const EncodeTable &table = encodeTable(page);
    for (const QChar qc : name) {
        const char16_t c = qc.unicode();
        // The name ends at ';': any of these inside it is written as a hex escape.
        if (c >= 0x20 && c < 0x7f && c != u';' && c != u'\\' && c != u'{' && c != u'}') {
            name8.text(char(c));
        } else if (const unsigned char b = c < 0x80 ? static_cast<unsigned char>(c) : table.byteOf(c)) {
            name8.symbol("\\'");
            name8.hexByte(b);
        } else {
            name8.word("\\u", c > 32767 ? int(c) - 65536 : int(c));
            name8.fallback('?');
        }
    }
    return std::string(name8.view());
}

class Writer {
public:
    Writer(const QTextDocument &document, const PageSetup &page)
        : m_document(document)
        , m_formats(document.allFormats())
        , m_text(document.toRawText())
        , m_page(page)
        // Worksheets come out at about one byte per character plus the run formatting.
        , m_body(m_text.size() + m_text.size() / 4 + 1024, HeaderReserve)
    {
        const QFont defaultFont = document.defaultFont();
        m_defaultFontName = defaultFont.family();
        const double defaultSize = defaultFont.pointSizeF();
        m_defaultSizeHundredths = defaultSize > 0 ? int(std::lround(defaultSize * 100)) : 1200;
        m_charStates.resize(m_formats.size());
        m_paragraphs.resize(m_formats.size());
        // The document's own font is font 0, the one \deff0 names.
        fontIndex(m_defaultFontName, QTextCharFormat());
    }

    QByteArray write();

private:
    const CharState &charState(int formatIndex);
    int fontIndex(const QString &name, const QTextCharFormat &format);
    int colorIndex(quint32 value);
    const std::string &paragraphWords(int formatIndex);
    int exactLineTwips(const QTextBlock &block);

    void applyCharState(const CharState &state);
    void writeText(const QChar *text, qsizetype length, const EncodeTable &table);
    void writeSymbolText(const QChar *text, qsizetype length, SymbolFont font);
    void writePicture(const QTextImageFormat &format);
    void writeHeader(Output &header) const;

    // The content of the document or of a cell; tables in it are one level deeper.
    void writeFrame(QTextFrame::iterator it, QTextFrame::iterator end, int level, bool lastEndsDocument);
    void writeBlock(const QTextBlock &block, int level, std::string_view ending);
    void writeTable(QTextTable *table, int level);
    void writeRowDefinition(QTextTable *table, int row, const std::vector<int> &edges);
    void writeBorder(std::string_view side, double width, QTextFrameFormat::BorderStyle style,
                     const QBrush &brush);

    const QTextDocument &m_document;
    const QList<QTextFormat> m_formats;
    const QString m_text;
    QString m_defaultFontName;
    int m_defaultSizeHundredths;
    const PageSetup m_page;

    std::vector<std::optional<CharState>> m_charStates;
    std::vector<std::optional<std::string>> m_paragraphs;
    QList<FontEntry> m_fonts;
    QHash<QString, int> m_fontIndex;
    QList<quint32> m_colors; // entries 1..n of the colour table
    QHash<quint32, int> m_colorIndex;

    Output m_body;
    CharState m_current;     // what a reader has in force at the end of m_body
    std::string m_paragraph; // the paragraph properties a reader has in force
    bool m_anyParagraph = false;
};

int Writer::fontIndex(const QString &name, const QTextCharFormat &format)
{
    const auto found = m_fontIndex.constFind(name);
    if (found != m_fontIndex.cend())
        return *found;
    const bool oem = name.compare(QLatin1String("Terminal"), Qt::CaseInsensitive) == 0;
    m_fonts.append({name, familyOf(name, format), oem, fontStandIn(name), symbolFontOf(name)});
    const int index = int(m_fonts.size()) - 1;
    m_fontIndex.insert(name, index);
    return index;
}

int Writer::colorIndex(quint32 value)
{
    const auto found = m_colorIndex.constFind(value);
    if (found != m_colorIndex.cend())
        return *found;
    m_colors.append(value);
    const int index = int(m_colors.size());
    m_colorIndex.insert(value, index);
    return index;
}

const CharState &Writer::charState(int formatIndex)
{
    if (formatIndex < 0 || std::size_t(formatIndex) >= m_charStates.size()) {
        static const CharState none;
        return none;
    }
    std::optional<CharState> &slot = m_charStates[std::size_t(formatIndex)];
    if (slot)
        return *slot;

    const QTextCharFormat format = m_formats.at(formatIndex).toCharFormat();
    CharState state;
    QString name = tw::fontName(format);
    if (name.isEmpty())
        name = m_defaultFontName;
    state.font = fontIndex(name, format);
    state.encoding = &encodeTable(m_fonts.at(state.font).oem ? CodePage::Oem437 : CodePage::Windows1252);
    state.symbol = m_fonts.at(state.font).symbol;

    const double points = format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize() : 0.0;
    // Sizes beyond what word processors accept (1638 points) or nonsense values fall back to the default.
    state.sizeHundredths =
        points > 0 && points <= 1638 ? std::max(50, int(std::lround(points * 100))) : m_defaultSizeHundredths;
    state.bold = format.fontWeight() >= QFont::DemiBold;
    state.italic = format.fontItalic();
    state.underline = format.fontUnderline();
    state.strike = format.fontStrikeOut();
    state.caps = format.fontCapitalization() == QFont::AllUppercase;
    state.smallCaps = format.fontCapitalization() == QFont::SmallCaps;
    state.color = format.hasProperty(QTextFormat::ForegroundBrush) ? colorIndex(colorValue(format)) : 0;
    if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush)
        state.highlight = colorIndex(valueFromColor(format.background().color()));
    state.offsetHalfPoints = roundHalfAwayFromZero(baselineTwips(format) / 10.0);
    if (m_page.paper == Paper::A4 && m_fonts.at(state.font).family == FontFamily::Modern)
        state.spacingTwips = A4FixedPitchSpacing;
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        state.vertical = 1;
    else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        state.vertical = 2;
    state.image = format.isImageFormat();
    slot = state;
    return *slot;
}

// "\pard" and the paragraph's properties, ready to write. Distinct block formats are few, so the text is
// made once per format.
const std::string &Writer::paragraphWords(int formatIndex)
{
    static const std::string plain = "\\pard\\ql";
    if (formatIndex < 0 || std::size_t(formatIndex) >= m_paragraphs.size())
        return plain;
    std::optional<std::string> &slot = m_paragraphs[std::size_t(formatIndex)];
    if (slot)
        return *slot;

    const QTextBlockFormat format = m_formats.at(formatIndex).toBlockFormat();
    Output out;
    out.raw("\\pard");
    const Qt::Alignment alignment = format.alignment();
    if (alignment & Qt::AlignHCenter)
        out.raw("\\qc");
    else if (alignment & Qt::AlignRight)
        out.raw("\\qr");
    else if (alignment & Qt::AlignJustify)
        out.raw("\\qj");
    else
        out.raw("\\ql");

    // Indents and spacing are in pixels at 96 dpi in the document; a loaded file may have them.
    const auto twips = [](double pixels) { return roundHalfAwayFromZero(pixels * TwipsPerPixel); };
    if (const int v = twips(format.leftMargin()))
        out.word("\\li", v);
    if (const int v = twips(format.rightMargin()))
        out.word("\\ri", v);
    if (const int v = twips(format.textIndent()))
        out.word("\\fi", v);
    if (const int v = twips(format.topMargin()))
        out.word("\\sb", v);
    if (const int v = twips(format.bottomMargin()))
        out.word("\\sa", v);

    if (keepsWithNext(format))
        out.raw("\\keepn");
    if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        out.raw("\\pagebb");

    for (const TabStopTwips &tab : typedTabStops(format)) {
        if (tab.type == QTextOption::RightTab)
            out.raw("\\tqr");
        else if (tab.type == QTextOption::CenterTab)
            out.raw("\\tqc");
        else if (tab.type == QTextOption::DelimiterTab)
            out.raw("\\tqdec");
        out.word("\\tx", std::max(0, tab.twips));
    }
    slot = std::string(out.view());
    return *slot;
}

// The exact line spacing a paragraph with raised or lowered characters needs, from its largest font size;
// 0 for other paragraphs, and for those with pictures, which would be cut to the spacing.
int Writer::exactLineTwips(const QTextBlock &block)
{
    int largest = 0;
    bool shifted = false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const CharState &state = charState(it.fragment().charFormatIndex());
        if (state.image)
            return 0;
        shifted = shifted || state.offsetHalfPoints != 0;
        largest = std::max(largest, state.sizeHundredths);
    }
    if (!shifted)
        return 0;
    return int(std::lround(largest / 100.0 * TwipsPerPoint * FixedPitchLineSpacing));
}

void Writer::applyCharState(const CharState &s)
{
    CharState &c = m_current;
    // Output lines are broken where words are written, never for a change of format that writes none: the
    // file depends on what the document shows alone.
    if (s.font != c.font || s.sizeHundredths != c.sizeHundredths || s.bold != c.bold ||
        s.italic != c.italic || s.underline != c.underline || s.strike != c.strike || s.caps != c.caps ||
        s.smallCaps != c.smallCaps || s.color != c.color || s.highlight != c.highlight ||
        s.vertical != c.vertical || s.offsetHalfPoints != c.offsetHalfPoints)
        m_body.lineBreakIfLong();
    if (s.font != c.font)
        m_body.word("\\f", s.font);
    if (s.sizeHundredths != c.sizeHundredths) {
        // RTF counts sizes in half-points. A size between them (the answer key's 14.25 points) is written
        // rounded to the nearest half-point, halves up (\fs29), for every word processor, directly followed
        // by the exact size in hundredths of a point in an ignorable group of our own, which our reader
        // applies to the group it stands in, so the size reads back exactly.
        m_body.word("\\fs", (s.sizeHundredths + 25) / 50);
        if (s.sizeHundredths % 50 != 0) {
            m_body.raw("{\\*\\twfontsize");
            m_body.number(s.sizeHundredths);
            m_body.symbol("}");
        }
    }
    if (s.bold != c.bold)
        m_body.word(s.bold ? "\\b" : "\\b0");
    if (s.italic != c.italic)
        m_body.word(s.italic ? "\\i" : "\\i0");
    if (s.underline != c.underline)
        m_body.word(s.underline ? "\\ul" : "\\ulnone");
    if (s.strike != c.strike)
        m_body.word(s.strike ? "\\strike" : "\\strike0");
    if (s.caps != c.caps)
        m_body.word(s.caps ? "\\caps" : "\\caps0");
    if (s.smallCaps != c.smallCaps)
        m_body.word(s.smallCaps ? "\\scaps" : "\\scaps0");
    if (s.color != c.color)
        m_body.word("\\cf", s.color);
    if (s.highlight != c.highlight)
        m_body.word("\\highlight", s.highlight);
    if (s.vertical != c.vertical)
        m_body.word(s.vertical == 1 ? "\\super" : s.vertical == 2 ? "\\sub" : "\\nosupersub");
    if (s.offsetHalfPoints != c.offsetHalfPoints) {
        // A lowered run ends with \dn0 and a raised one with \up0: AbiWord takes \dn for subscript and
        // \up for superscript, and ends each only with its own word.
        if (c.offsetHalfPoints < 0 && s.offsetHalfPoints >= 0)
            m_body.word("\\dn", 0);
        else if (c.offsetHalfPoints > 0 && s.offsetHalfPoints <= 0)
            m_body.word("\\up", 0);
        if (s.offsetHalfPoints < 0)
            m_body.word("\\dn", -s.offsetHalfPoints);
        else if (s.offsetHalfPoints > 0)
            m_body.word("\\up", s.offsetHalfPoints);
    }
    if (s.spacingTwips != c.spacingTwips)
        m_body.word("\\expndtw", s.spacingTwips);
    c = s;
}

void Writer::writeText(const QChar *text, qsizetype length, const EncodeTable &table)
{
    Output &out = m_body;
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x20 && c < 0x7f) {
            if (c == u'\\' || c == u'{' || c == u'}') {
                const char escaped[2] = {'\\', char(c)};
                out.symbol({escaped, 2});
            } else {
                if (c == u' ')
                    out.lineBreakIfLong();
                out.text(char(c));
            }
            continue;
        }
        switch (c) {
        case u'\t':
            out.word("\\tab");
            continue;
        case 0x2028: // QChar::LineSeparator, a line break inside the paragraph
            out.word("\\line");
            continue;
        case 0x00a0:
            out.symbol("\\~");
            continue;
        case 0x00ad:
            out.symbol("\\-");
            continue;
        case 0x2011:
            out.symbol("\\_");
            continue;
        case 0x2029: // paragraph and frame markers of the document, and objects that are not pictures
        case 0xfdd0:
        case 0xfdd1:
        case 0xfdef:
        case 0xfffc:
            continue;
        default:
            break;
        }
        if (c < 0x20 || c == 0x7f) // other control characters have no place in a word processor's text
            continue;
        if (const unsigned char b = table.byteOf(c)) {
            if (table.unicodeFirst())
                out.word("\\u", c > 32767 ? int(c) - 65536 : int(c));
            const char escaped[2] = {'\\', '\''};
            out.symbol({escaped, 2});
            out.hexByte(b);
            continue;
        }
        // Not in the font's code page: Unicode with "?" for readers without it. Surrogate pairs come as two
        // code units and so as two \u, as RTF wants them.
        out.word("\\u", c > 32767 ? int(c) - 65536 : int(c));
        out.fallback('?');
    }
}

// What the picture shows, for screen readers and word processors, as Word writes it:
// {\*\picprop{\sp{\sn wzDescription}{\sv ...}}}.
void writeDescription(Output &out, const QString &description)
{
    if (description.isEmpty())
        return;
    out.raw("{\\*\\picprop{\\sp{\\sn wzDescription}{\\sv ");
    const EncodeTable &table = encodeTable(CodePage::Windows1252);
    for (const QChar qc : description) {
        const char16_t c = qc.unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            const char escaped[2] = {'\\', char(c)};
            out.raw({escaped, 2});
        } else if (c >= 0x20 && c < 0x7f) {
            out.rawChar(char(c));
        } else if (c < 0x20 || c == 0x7f) {
            continue;
        } else if (const unsigned char b = table.byteOf(c)) {
            out.raw("\\'");
            out.hexByte(b);
        } else {
            out.raw("\\u");
            out.number(c > 32767 ? int(c) - 65536 : int(c));
            out.rawChar('?');
        }
    }
    out.raw("}}}");
}

void Writer::writePicture(const QTextImageFormat &format)
{
    const auto picture = rtfPictureOf(pictureBytes(m_document, format));
    if (!picture)
        return;

    const int goalWidth = format.width() > 0 ? roundHalfAwayFromZero(format.width() * TwipsPerPixel)
                                             : picture->pageSize.width() * TwipsPerPixel;
    const int goalHeight = format.height() > 0 ? roundHalfAwayFromZero(format.height() * TwipsPerPixel)
                                               : picture->pageSize.height() * TwipsPerPixel;
    Output &out = m_body;
    out.raw("{\\pict");
    out.raw(picture->kind);
    out.word("\\picw", picture->width);
    out.word("\\pich", picture->height);
    out.word("\\picwgoal", goalWidth);
    out.word("\\pichgoal", goalHeight);
    writeDescription(out, pictureDescription(format));

    const QByteArray &bytes = picture->data;
    out.reserve(bytes.size() * 2 + bytes.size() / (PictureHexPerLine / 2) + 2);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i % (PictureHexPerLine / 2) == 0)
            out.rawChar('\n');
        out.hexByte(static_cast<unsigned char>(bytes[i]));
    }
    out.symbol("}");
    out.lineBreak();
}

void Writer::writeHeader(Output &header) const
{
    header.raw("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl");
    for (qsizetype i = 0; i < m_fonts.size(); ++i) {
        const FontEntry &font = m_fonts.at(i);
        header.raw("\n{\\f");
        header.number(i);
        header.raw(familyWord(font.family));
        header.raw(font.oem                          ? "\\fcharset255"
                   : font.symbol != SymbolFont::None ? "\\fcharset2"
                                                     : "\\fcharset0");
        if (font.family == FontFamily::Modern)
            header.raw("\\fprq1");
        else if (font.family != FontFamily::Nil)
            header.raw("\\fprq2");
        if (font.oem)
            header.raw("\\cpg437");
        if (!font.standIn.isEmpty()) {
            header.raw("{\\*\\falt ");
            header.raw(encodedName(font.standIn, font.oem ? CodePage::Oem437 : CodePage::Windows1252));
            header.rawChar('}');
        }
        header.rawChar(' ');
        header.raw(encodedName(font.name, font.oem ? CodePage::Oem437 : CodePage::Windows1252));
        header.raw(";}");
    }
    header.raw("}\n{\\colortbl;");
    for (const quint32 value : m_colors) {
        header.raw("\\red");
        header.number(value & 0xff);
        header.raw("\\green");
        header.number((value >> 8) & 0xff);
        header.raw("\\blue");
        header.number((value >> 16) & 0xff);
        header.rawChar(';');
    }
    header.raw("}\n{\\*\\generator Tallyworks;}\n");
    // From millimetres: Qt gives A4 in whole points.
    QSizeF paper = pageSizeOf(m_page.paper).size(QPageSize::Millimeter) * (1440 / 25.4);
    const bool landscape = m_page.orientation == QPageLayout::Landscape;
    if (landscape)
        paper.transpose();
    header.word("\\paperw", std::lround(paper.width()));
    header.word("\\paperh", std::lround(paper.height()));
    header.word("\\margl", m_page.margins.left);
    header.word("\\margr", m_page.margins.right);
    header.word("\\margt", m_page.margins.top);
    header.word("\\margb", m_page.margins.bottom);
    if (landscape)
        header.raw("\\landscape");
    header.lineBreak();
}

void Writer::writeSymbolText(const QChar *text, qsizetype length, SymbolFont font)
{
    // Every byte of a symbol font is one of its pictures, letters and digits included.
    Output &out = m_body;
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\t' || c == 0x2028 || c == 0x2029 || c == 0xfffc || c == 0xfdd0 || c == 0xfdd1 ||
            c == 0xfdef || c < 0x20 || c == 0x7f) {
            writeText(text + i, 1, encodeTable(CodePage::Windows1252));
            continue;
        }
        char32_t code = c;
        if (QChar::isHighSurrogate(c) && i + 1 < length && text[i + 1].isLowSurrogate())
            code = QChar::surrogateToUcs4(c, text[++i].unicode());
        if (const auto b = symbolByte(font, code)) {
            if (*b >= 0x20 && *b < 0x7f && *b != '\\' && *b != '{' && *b != '}') {
                out.text(char(*b)); // in this font the letter is the picture
            } else {
                const char escaped[2] = {'\\', '\''};
                out.symbol({escaped, 2});
                out.hexByte(*b);
            }
            continue;
        }
        const QString units = QString::fromUcs4(&code, 1);
        for (const QChar unit : units) {
            out.word("\\u", unit.unicode() > 32767 ? int(unit.unicode()) - 65536 : int(unit.unicode()));
            out.fallback('?');
        }
    }
}

void Writer::writeBlock(const QTextBlock &block, int level, std::string_view ending)
{
    // Every block starts with its paragraph properties when they differ from the paragraph before: RTF keeps
    // them across \par until the next \pard. Paragraphs in tables say so, and how deep. A line of stacked
    // fractions has an exact height, so word processors do not open it up for the raised and lowered parts.
    std::string words = paragraphWords(block.blockFormatIndex());
    if (const int exact = exactLineTwips(block); exact > 0)
        words += "\\sl" + std::to_string(-exact) + "\\slmult0"; // negative: exactly this, not at least
    if (level > 0) {
        words += "\\intbl";
        if (level > 1)
            words += "\\itap" + std::to_string(level);
    }
    if (!m_anyParagraph || words != m_paragraph) {
        m_body.word(words);
        m_paragraph = std::move(words);
    }
    m_anyParagraph = true;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int length = fragment.length();
        const int position = fragment.position();
        const int formatIndex = fragment.charFormatIndex();
        const CharState &state = charState(formatIndex);
        applyCharState(state);
        if (state.image) {
            const QTextImageFormat image = m_formats.at(formatIndex).toImageFormat();
            for (int i = 0; i < length; ++i)
                if (m_text.at(position + i) == QChar::ObjectReplacementCharacter)
                    writePicture(image);
        } else if (state.symbol != SymbolFont::None) {
            writeSymbolText(m_text.constData() + position, length, state.symbol);
        } else {
            writeText(m_text.constData() + position, length, *state.encoding);
        }
    }
    // An empty paragraph is as high as its mark, whose formatting is what stands at its \par (or at the
    // end of the document).
    if (block.length() <= 1)
        applyCharState(charState(block.charFormatIndex()));
    if (!ending.empty()) {
        m_body.word(ending);
        m_body.lineBreak();
    }
}

void Writer::writeFrame(QTextFrame::iterator it, QTextFrame::iterator end, int level, bool lastEndsDocument)
{
    const std::string_view cellEnd = level == 0 ? std::string_view() : level == 1 ? "\\cell" : "\\nestcell";
    bool first = true;
    while (it != end) {
        if (QTextFrame *frame = it.currentFrame()) {
            ++it;
            if (auto *table = qobject_cast<QTextTable *>(frame))
                writeTable(table, level + 1);
            else // a frame of some other kind: its paragraphs stand where it is
                writeFrame(frame->begin(), frame->end(), level, false);
            first = false;
            continue;
        }
        const QTextBlock block = it.currentBlock();
        ++it;
        const bool last = it == end;
        // Qt keeps an empty paragraph in front of a table that starts the document or a cell; a reader
        // makes it again.
        if (first && !last && block.length() <= 1 && it.currentFrame() &&
            qobject_cast<QTextTable *>(it.currentFrame())) {
            first = false;
            continue;
        }
        first = false;
        if (last)
            writeBlock(block, level, level > 0 ? cellEnd : lastEndsDocument ? std::string_view() : "\\par");
        else
            writeBlock(block, level, "\\par");
    }
}

void Writer::writeBorder(std::string_view side, double width, QTextFrameFormat::BorderStyle style,
                         const QBrush &brush)
{
    if (style == QTextFrameFormat::BorderStyle_None || width <= 0)
        return;
    m_body.raw(side);
    m_body.raw(borderStyleWord(style));
    m_body.word("\\brdrw", std::clamp(roundHalfAwayFromZero(width * TwipsPerPixel), 1, 255));
    if (brush.style() != Qt::NoBrush)
        m_body.word("\\brdrcf", colorIndex(valueFromColor(brush.color())));
}

void Writer::writeRowDefinition(QTextTable *table, int row, const std::vector<int> &edges)
{
    const int columns = table->columns();
    // Places of a row that no cell covers, at its ends, are left out: the row is that much shorter.
    int firstColumn = 0;
    int lastColumn = columns - 1;
    const auto isFiller = [&](int column) {
        const QTextTableCell cell = table->cellAt(row, column);
        return cell.row() == row && cell.column() == column &&
               isFillerCell(cell.format().toTableCellFormat());
    };
    while (firstColumn < lastColumn && isFiller(firstColumn))
        ++firstColumn;
    while (lastColumn > firstColumn && isFiller(lastColumn))
        --lastColumn;

    // The row's paddings are those of its cells; a cell joined from the row above has the other row's.
    int own = firstColumn;
    while (own < lastColumn && table->cellAt(row, own).row() != row)
        own = table->cellAt(row, own).column() + table->cellAt(row, own).columnSpan();
    const QTextTableCellFormat first =
        table->cellAt(row, std::min(own, lastColumn)).format().toTableCellFormat();
    const auto twips = [](double pixels) { return roundHalfAwayFromZero(pixels * TwipsPerPixel); };
    const int gap = twips(first.leftPadding());
    m_body.word("\\trowd");
    m_body.word("\\trgaph", gap);
    m_body.word("\\trleft", edges[std::size_t(firstColumn)]);
    const QTextTableFormat format = table->format();
    if (format.alignment() & Qt::AlignHCenter)
        m_body.word("\\trqc");
    else if (format.alignment() & Qt::AlignRight)
        m_body.word("\\trqr");
    if (row < format.headerRowCount())
        m_body.word("\\trhdr");
    // Paddings in twips (the fN3 words say so) where they are not the gap's.
    const auto padding = [&](std::string_view word, std::string_view unit, int value) {
        m_body.word(word, value);
        m_body.word(unit);
    };
    if (const int right = twips(first.rightPadding()); right != gap)
        padding("\\trpaddr", "\\trpaddfr3", right);
    if (const int top = twips(first.topPadding()))
        padding("\\trpaddt", "\\trpaddft3", top);
    if (const int bottom = twips(first.bottomPadding()))
        padding("\\trpaddb", "\\trpaddfb3", bottom);

    for (int column = firstColumn; column <= lastColumn;) {
        const QTextTableCell cell = table->cellAt(row, column);
        const QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
        const int end = std::min(columns, cell.column() + cell.columnSpan());
        if (cell.rowSpan() > 1)
            m_body.word(cell.row() == row ? "\\clvmgf" : "\\clvmrg");
        if (cellFormat.verticalAlignment() == QTextCharFormat::AlignMiddle)
            m_body.word("\\clvertalc");
        else if (cellFormat.verticalAlignment() == QTextCharFormat::AlignBottom)
            m_body.word("\\clvertalb");
        writeBorder("\\clbrdrt", cellFormat.topBorder(), cellFormat.topBorderStyle(),
                    cellFormat.topBorderBrush());
        writeBorder("\\clbrdrl", cellFormat.leftBorder(), cellFormat.leftBorderStyle(),
                    cellFormat.leftBorderBrush());
        writeBorder("\\clbrdrb", cellFormat.bottomBorder(), cellFormat.bottomBorderStyle(),
                    cellFormat.bottomBorderBrush());
        writeBorder("\\clbrdrr", cellFormat.rightBorder(), cellFormat.rightBorderStyle(),
                    cellFormat.rightBorderBrush());
        if (cellFormat.hasProperty(QTextFormat::BackgroundBrush) &&
            cellFormat.background().style() != Qt::NoBrush)
            m_body.word("\\clcbpat", colorIndex(valueFromColor(cellFormat.background().color())));
        m_body.word("\\cellx", edges[std::size_t(end)]);
        m_body.lineBreakIfLong();
        column = std::max(column + 1, end);
    }
}

void Writer::writeTable(QTextTable *table, int level)
{
    const int rows = table->rows();
    const int columns = table->columns();
    if (rows <= 0 || columns <= 0)
        return;
    // Column edges in twips: as read, or from the widths Qt has.
    std::vector<int> edges = tableEdgesTwips(table->format());
    if (int(edges.size()) != columns + 1) {
        edges.assign(1, roundHalfAwayFromZero(table->format().leftMargin() * TwipsPerPixel));
        const QList<QTextLength> widths = table->format().columnWidthConstraints();
        for (int c = 0; c < columns; ++c) {
            const QTextLength width = c < widths.size() ? widths[c] : QTextLength();
            const int twips = width.type() == QTextLength::FixedLength
                                  ? roundHalfAwayFromZero(width.rawValue() * TwipsPerPixel)
                                  : 10800 / columns;
            edges.push_back(edges.back() + std::max(MinCellWidth, twips));
        }
    }

    for (int row = 0; row < rows; ++row) {
        if (level == 1) {
            writeRowDefinition(table, row, edges);
            m_body.lineBreak();
        }
        bool leading = true;
        int trailingFrom = columns;
        while (trailingFrom > 0) {
            const QTextTableCell cell = table->cellAt(row, trailingFrom - 1);
            if (cell.row() != row || cell.column() != trailingFrom - 1 ||
                !isFillerCell(cell.format().toTableCellFormat()))
                break;
            --trailingFrom;
        }
        for (int column = 0; column < trailingFrom;) {
            const QTextTableCell cell = table->cellAt(row, column);
            column = std::max(column + 1, cell.column() + cell.columnSpan());
            if (leading && isFillerCell(cell.format().toTableCellFormat()))
                continue;
            leading = false;
            if (cell.row() != row) { // a cell joined to the one above: empty here
                const std::string ending = level == 1 ? "\\cell" : "\\nestcell";
                std::string words = paragraphWords(-1) + "\\intbl";
                if (level > 1)
                    words += "\\itap" + std::to_string(level);
                if (words != m_paragraph) {
                    m_body.word(words);
                    m_paragraph = std::move(words);
                }
                m_body.word(ending);
                m_body.lineBreak();
                continue;
            }
            writeFrame(cell.begin(), cell.end(), level, false);
        }
        if (level == 1) {
            m_body.word("\\row");
            m_body.lineBreak();
        } else {
            m_body.raw("{\\*\\nesttableprops");
            writeRowDefinition(table, row, edges);
            m_body.word("\\nestrow");
            m_body.symbol("}");
            m_body.raw("{\\nonesttables\\par}");
            m_body.lineBreak();
        }
    }
}

// Where the document's content ends for word processors: before the blank lines at its end (a worksheet's
// closing rows of blanks). Printed here they make no page of their own, but a word processor would start a
// page for them after a band that ends near the foot of one, and print it empty; so they go into an
// ignorable group of our own, which our reader reads as the document's end.
QTextFrame::iterator contentEnd(QTextFrame *root)
{
    const auto blank = [](const QTextBlock &block) {
        if (block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            return false;
        const QString text = block.text();
        return std::all_of(text.begin(), text.end(), [](QChar c) { return c == u' ' || c == u'\t'; });
    };
    // Only lines after a line that shows: the paragraph a table ends with stays with it.
    QTextFrame::iterator end = root->end();
    while (end != root->begin()) {
        QTextFrame::iterator before = end;
        --before;
        if (before == root->begin() || before.currentFrame() || !blank(before.currentBlock()))
            break;
        QTextFrame::iterator previous = before;
        --previous;
        if (previous.currentFrame())
            break;
        end = before;
    }
    return end;
}

QByteArray Writer::write()
{
    QTextFrame *root = m_document.rootFrame();
    const QTextFrame::iterator end = contentEnd(root);
    // An empty last paragraph makes no line in word processors (the file ends after the \par before it): it
    // stays outside the group, where it keeps the formatting of its mark.
    QTextFrame::iterator last = root->end();
    --last;
    const bool lastEmpty = !last.currentFrame() && last.currentBlock().length() <= 1;
    const QTextFrame::iterator blankEnd = lastEmpty ? last : root->end();
    if (end == root->end() || end == blankEnd) {
        writeFrame(root->begin(), root->end(), 0, true);
    } else {
        writeFrame(root->begin(), end, 0, true);
        // The blank lines: their first \par ends the last paragraph that shows. Our reader reads the group as
        // no group, so what it sets stays in force after it, for the last paragraph; others skip it whole.
        m_body.raw("{\\*\\twblankend");
        m_body.word("\\par");
        m_body.lineBreak();
        writeFrame(end, blankEnd, 0, !lastEmpty);
        m_body.symbol("}");
        if (lastEmpty)
            writeFrame(blankEnd, root->end(), 0, true);
    }
    m_body.raw("}\n");

    Output header;
    writeHeader(header);
    return m_body.take(header.view());
}

} // namespace

QByteArray writeRtf(const QTextDocument &document, const PageSetup &page)
{
    return Writer(document, page).write();
}

int letterSpacingTwips(const QString &fontName, const QTextCharFormat &format, Paper paper)
{
    return paper == Paper::A4 && familyOf(fontName, format) == FontFamily::Modern ? A4FixedPitchSpacing : 0;
}

} // namespace tw::rtf
