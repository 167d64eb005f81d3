#include "RtfReader.h"

#include "DocumentBuilder.h"
#include "RtfKeywords.h"
#include "RtfPicture.h"
#include "RtfTables.h"
#include "RtfTokenizer.h"
#include "SymbolFonts.h"
#include "TextDecoder.h"

#include "platform/TextFormats.h"

#include <QHashFunctions>
#include <QPageSize>
#include <QTextDocument>

#include <algorithm>
#include <array>
#include <cctype>
#include <unordered_map>
#include <vector>

namespace tw::rtf {

namespace {

enum class Destination : std::uint8_t {
    Text,   // the document's text
    Ignore, // read for its state only; shows nothing
    FontTable,
    ColorTable,
    Picture,        // collects the data of a \pict group
    Container,      // field, object, shape, \upr: only the child group named by `result` shows
    ContainerChild, // a child group of a container, until its first control word decides
    ShapeInstance,  // a shape's properties: only its picture (\sp with \sn pib) is read
    ShapeProperty,  // one \sp group
    ShapeName,      // its \sn: the name is collected
    ShapeValue,     // its \sv, when the name is "pib": a \pict here is the shape's picture
    Description,    // its \sv in a picture's {\*\picprop}, when the name is "wzDescription"
    OldList,        // \pn: Word 6 paragraph numbering
    OldListText,    // \pntxtb, \pntxta inside it
};

struct CharState {
    int font = -1;    // RTF font number; -1 is the document's default font
    int size = 1200;  // hundredths of a point
    int baseline = 0; // twips, negative = lowered
    quint32 color = 0;
    quint32 highlight = 0;
    bool hasColor = false;
    bool hasHighlight = false;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    bool caps = false;
    bool smallCaps = false;
    std::uint8_t vertical = 0; // 1 superscript, 2 subscript

    bool operator==(const CharState &) const = default;
};

struct CharStateHash {
    std::size_t operator()(const CharState &s) const
    {
        const int flags = s.hasColor | s.hasHighlight << 1 | s.bold << 2 | s.italic << 3 | s.underline << 4 |
                          s.strike << 5 | s.hidden << 6 | s.caps << 7 | s.smallCaps << 8 | s.vertical << 9;
        return qHashMulti(0, s.font, s.size, s.baseline, s.color, s.highlight, flags);
    }
};

struct TabStop {
    int twips;
    QTextOption::TabType type;
    bool operator==(const TabStop &) const = default;
};

struct ParaState {
    Qt::Alignment alignment = Qt::AlignLeft;
    QList<TabStop> tabs;
    int leftIndent = 0; // twips
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    bool keepWithNext = false;
    bool pageBreakBefore = false;
    bool inTable = false; // \intbl
    int tableLevel = 0;   // \itapN

    bool operator==(const ParaState &) const = default;
};

struct ParaStateHash {
    std::size_t operator()(const ParaState &s) const
    {
        std::size_t seed = qHashMulti(0, int(s.alignment), s.leftIndent, s.rightIndent, s.firstIndent,
                                      s.spaceBefore, s.spaceAfter, s.keepWithNext, s.pageBreakBefore);
        for (const TabStop &tab : s.tabs)
            seed = qHashMulti(seed, tab.twips, int(tab.type));
        return seed;
    }
};

// Word 6 paragraph numbering (\pn): what each paragraph it applies to starts with.
struct OldListFormat {
    enum class Kind : std::uint8_t { None, Bullet, Numbered, Continued };
    enum class Style : std::uint8_t { Decimal, UpperLetter, LowerLetter, UpperRoman, LowerRoman };
    Kind kind = Kind::None;
    Style style = Style::Decimal;
    int start = 1;
    int font = -1;  // \pnf; -1: the paragraph's own
    QString before; // \pntxtb
    QString after;  // \pntxta

    bool operator==(const OldListFormat &) const = default;
};

struct GroupState {
    Destination destination = Destination::Text;
    Destination resume = Destination::Text; // a container's result shows in this destination
    Keyword result = Keyword::Unknown;      // the child destination that shows a container's content
    bool ownsPicture = false;
    bool pictureProperties = false; // inside a picture's {\*\picprop}: its \sp groups describe the picture
    bool ownsList = false;          // a \pn group: its numbering applies to the paragraph when it ends
    bool nestedTableRow = false;    // inside {\*\nesttableprops}: row words define a nested table's row
    bool keepsState = false;        // {\*\twblankend}: read as no group, what it sets stays after it
    std::uint8_t listText = 0;      // OldListText: 1 for \pntxtb, 2 for \pntxta, 0 until one is named
    int unicodeSkip = 1;
    CharState ch;
    ParaState para;
    OldListFormat list;
};

struct FontEntry {
    QString name;
    int codePage = 0; // 0: the document's
    QFont::StyleHint family = QFont::AnyStyle;
};

// What a border word (\brdrs, \brdrw ...) applies to: the side of a row or of a cell named last.
struct BorderTarget {
    enum class Owner : std::uint8_t { None, Row, Cell };
    Owner owner = Owner::None;
    int side = 0;
};

constexpr int MaxFontNameBytes = 256;
constexpr int MaxTabStops = 64;
constexpr int MaxUnicodeSkip = 255;
constexpr int MaxPageTwips = 100 * 1440; // a page size or margin of a hundred inches is plenty
constexpr int MaxListText = 32;
// A picture's description: a sentence or two, as word processors give it.
constexpr qsizetype MaxDescription = 1000;

int clampInt(int value, int low, int high)
{
    return std::clamp(value, low, high);
}

QString byteCount(qsizetype bytes)
{
    constexpr qsizetype MB = 1024 * 1024;
    if (bytes >= MB && bytes % MB == 0)
        return QStringLiteral("%L1 MB").arg(bytes / MB);
    return QStringLiteral("%L1 bytes").arg(bytes);
}

QString tooLarge(const QString &what)
{
    return QStringLiteral("The file is too large to open: %1.").arg(what);
}

QString romanNumeral(int value)
{
    if (value <= 0 || value >= 4000)
        return QString::number(value);
    static const std::pair<int, const char *> parts[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
        {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
    QString text;
    for (const auto &[amount, letters] : parts)
        for (; value >= amount; value -= amount)
            text += QLatin1String(letters);
    return text;
}

// a to z, then aa, bb, ... as word processors count in letters.
QString letterNumeral(int value)
{
    if (value <= 0)
        return QString::number(value);
    return QString(qsizetype((value - 1) / 26 + 1), QChar(u'a' + (value - 1) % 26));
}

QString numberText(OldListFormat::Style style, int value)
{
    switch (style) {
    case OldListFormat::Style::UpperLetter:
        return letterNumeral(value).toUpper();
    case OldListFormat::Style::LowerLetter:
        return letterNumeral(value);
    case OldListFormat::Style::UpperRoman:
        return romanNumeral(value).toUpper();
    case OldListFormat::Style::LowerRoman:
        return romanNumeral(value);
    case OldListFormat::Style::Decimal:
        break;
    }
    return QString::number(value);
}

QFont::StyleHint familyHint(std::string_view word)
{
    if (word == "froman")
        return QFont::Serif;
    if (word == "fswiss")
        return QFont::SansSerif;
    if (word == "fmodern")
        return QFont::TypeWriter;
    if (word == "fscript")
        return QFont::Cursive;
    if (word == "fdecor")
        return QFont::Decorative;
    return QFont::AnyStyle;
}

class Reader {
public:
    Reader(std::string_view input, const ReadLimits &limits)
        : m_tokens(input)
        , m_limits(limits)
        , m_builder(DocumentBuilder::Limits{limits.characters, limits.paragraphs, limits.formatRuns,
                                            limits.pictures, limits.tableCells, limits.paragraphCharacters})
    {
        // A file has no more characters than bytes: room for them all saves copying the text as it grows.
        m_builder.reserveCharacters(qsizetype(input.size()));
    }

    bool read();
    const QString &error() const { return m_error; }
    bool endsEarly() const { return m_endsEarly; }
    const FilePage &page() const { return m_page; }
    DocumentBuilder &builder() { return m_builder; }

private:
    bool fail(const QString &message)
    {
        if (m_error.isEmpty())
            m_error = message;
        return false;
    }
    bool check(DocumentBuilder::Result result);

    bool beginGroup();
    bool endGroup();
    bool finishGroup(const GroupState &parent);
    bool skipGroup();
    bool endOfInput();
    bool handleWord(const Token &token);
    bool handleSymbol(char symbol);
    bool handleText(std::string_view bytes);
    bool handleByte(unsigned char byte);
    bool handleBinary(std::string_view bytes);

    bool fontTableWord(Keyword keyword, const Token &token, bool star);
    bool pictureWord(Keyword keyword, const Token &token, bool star);
    bool picturePropertiesWord();
    bool shapeWord(Keyword keyword, const Token &token, bool star);
    void appendToDescription(char16_t c);
    bool oldListWord(Keyword keyword, const Token &token, bool star);
    bool destinationWord(Keyword keyword);
    bool characterWord(Keyword keyword, const Token &token);
    bool paragraphWord(Keyword keyword, const Token &token);
    bool tableWord(Keyword keyword, const Token &token);

    bool appendChar(char16_t c);
    bool appendUnicode(int value);
    bool beforeContent();
    bool listMarker();
    bool flushBytes();
    bool endParagraph(bool pageBreak);
    bool endCell(int level);
    bool endRow(int level);
    int paragraphLevel() const;
    int rowLevel() const;
    bool addPictureData(std::string_view bytes, bool hex);
    bool finishPicture();
    bool finishFontEntry();
    bool commitColor();
    void finishOldList(GroupState &target);

    const ByteDecoder &decoder();
    const ByteDecoder &decoderOfFont(int font);
    int charFormat();
    int charFormat(const CharState &state);
    int blockFormat();
    QTextCharFormat makeCharFormat(const CharState &state) const;
    QTextBlockFormat makeBlockFormat(const ParaState &state) const;
    int codePageOfFont(int number) const;
    void charStateChanged() { m_charDirty = true; }
    qint64 colorAt(int index) const;
    BorderLine *borderTarget();

    Tokenizer m_tokens;
    const ReadLimits &m_limits;
    DocumentBuilder m_builder;
    QString m_error;
    bool m_endsEarly = false;
    FilePage m_page;

    GroupState m_state;
    std::vector<GroupState> m_stack; // the states of the enclosing groups
    // Groups nested deeper than the limit are read in the state of the deepest group kept, which is
    // restored whenever one of them closes.
    int m_overflow = 0;
    GroupState m_overflowBase;
    bool m_rootOpen = false;
    bool m_done = false;
    bool m_star = false; // \* was the last token
    int m_skip = 0;      // fallback bytes of \uN still to skip

    int m_documentCodePage = 1252;
    int m_defaultFont = -1;
    std::unordered_map<int, FontEntry> m_fonts;
    DecoderCache m_decoders;
    const ByteDecoder *m_decoder = nullptr;
    int m_decoderFont = -1;

    // Bytes of a double-byte code page waiting for their trail byte or the end of the run.
    QByteArray m_pendingBytes;
    const ByteDecoder *m_pendingDecoder = nullptr;
    int m_pendingFormat = 0;

    // The font-table entry being read.
    bool m_fontOpen = false;
    int m_fontNumber = 0;
    int m_fontCharset = -1;
    int m_fontCodePage = 0;
    QFont::StyleHint m_fontFamily = QFont::AnyStyle;
    std::size_t m_fontDepth = 0;
    QByteArray m_fontNameBytes;
    QString m_fontName;

    std::vector<qint64> m_colors; // 24-bit values; -1 is "auto"
    int m_red = 0;
    int m_green = 0;
    int m_blue = 0;
    bool m_colorSet = false;

    RtfPicture m_picture;
    int m_pictureHighNibble = -1;
    qint64 m_pixelBudget = PixelBudget;
    QTextOption::TabType m_nextTabType = QTextOption::LeftTab;

    // Shapes: the name of the \sp being read, and whether the shape showed its picture already (its \shprslt
    // is then another rendering of the same picture).
    QByteArray m_shapePropertyName;
    bool m_shapeShowedPicture = false;

    // Word 6 numbering being read, and the count of the paragraphs numbered so far.
    OldListFormat m_listRead;
    QByteArray m_listTextBytes;
    int m_listNumber = 0;
    bool m_listRunning = false;
    OldListFormat::Style m_listStyle = OldListFormat::Style::Decimal;

    // The paragraph being read: whether anything of it was added, whether it brought its own list text
    // (\pntext, \listtext), whether a page break comes before it.
    bool m_paragraphStarted = false;
    bool m_listTextSeen = false;
    bool m_pageBreakNext = false;
    bool m_paragraphNumbered = false;

    int m_footnotes = 0;

    // Table rows being defined, one per level (index 0 unused), and the cell whose \cellx is still to come.
    std::array<RowDefinition, MaxTableLevel + 1> m_rows;
    CellDefinition m_cell;
    BorderTarget m_border;

    std::unordered_map<CharState, int, CharStateHash> m_charFormats;
    std::unordered_map<ParaState, int, ParaStateHash> m_blockFormats;
    bool m_charDirty = true;
    int m_charFormat = 0;
};

bool Reader::check(DocumentBuilder::Result result)
{
    switch (result) {
    case DocumentBuilder::Result::Ok:
        return true;
    case DocumentBuilder::Result::TooManyCharacters:
        return fail(tooLarge(QStringLiteral("more than %L1 characters of text").arg(m_limits.characters)));
    case DocumentBuilder::Result::TooManyParagraphs:
        return fail(tooLarge(QStringLiteral("more than %L1 paragraphs").arg(m_limits.paragraphs)));
    case DocumentBuilder::Result::TooManyRuns:
        return fail(tooLarge(QStringLiteral("more than %L1 changes of formatting").arg(m_limits.formatRuns)));
    case DocumentBuilder::Result::TooManyPictures:
        return fail(tooLarge(QStringLiteral("more than %L1 pictures").arg(m_limits.pictures)));
    case DocumentBuilder::Result::TooManyCells:
        return fail(tooLarge(QStringLiteral("more than %L1 table cells").arg(m_limits.tableCells)));
    case DocumentBuilder::Result::ParagraphTooLong:
        return fail(tooLarge(
            QStringLiteral("a paragraph of more than %L1 characters").arg(m_limits.paragraphCharacters)));
    }
    return false;
}

bool Reader::read()
{
    while (!m_done) {
        const Token token = m_tokens.next();
        if (token.kind == Token::Kind::Word || token.kind == Token::Kind::Symbol ||
            token.kind == Token::Kind::Hex || token.kind == Token::Kind::Binary) {
            if (m_skip > 0) { // a \uN fallback: any of these counts as one character
                --m_skip;
                continue;
            }
        }
        bool ok = true;
        switch (token.kind) {
        case Token::Kind::End:
        case Token::Kind::Error: // binary data that runs past the end: the file is cut short there
            ok = endOfInput();
            break;
        case Token::Kind::GroupStart:
            m_skip = 0;
            ok = beginGroup();
            break;
        case Token::Kind::GroupEnd:
            m_skip = 0;
            ok = endGroup();
            break;
        case Token::Kind::Word:
            ok = handleWord(token);
            break;
        case Token::Kind::Symbol:
            ok = handleSymbol(token.symbol);
            break;
        case Token::Kind::Hex:
            m_star = false;
            ok = handleByte(token.byte);
            break;
        case Token::Kind::Binary:
            m_star = false;
            ok = handleBinary(token.text);
            break;
        case Token::Kind::Text: {
            m_star = false;
            std::string_view bytes = token.text;
            if (m_skip > 0) {
                const std::size_t skipped = std::min<std::size_t>(std::size_t(m_skip), bytes.size());
                m_skip -= int(skipped);
                bytes.remove_prefix(skipped);
            }
            if (!bytes.empty())
                ok = handleText(bytes);
            break;
        }
        }
        if (!ok || !m_error.isEmpty())
            return false;
    }
    return true;
}

// The input ends before the document's group closes: what was read is kept, every open group closed as
// if its brace had come.
bool Reader::endOfInput()
{
    m_endsEarly = true;
    m_skip = 0;
    while (!m_done)
        if (!endGroup())
            return false;
    return true;
}

bool Reader::beginGroup()
{
    m_star = false;
    if (!flushBytes())
        return false;
    if (!m_rootOpen) {
        m_rootOpen = true;
        return true;
    }
    // The document's own group is not on the stack.
    if (m_overflow > 0 || m_stack.size() + 2 > std::size_t(m_limits.groupDepth)) {
        if (m_overflow++ == 0)
            m_overflowBase = m_state;
    } else {
        m_stack.push_back(m_state);
    }
    m_state.ownsPicture = false;
    m_state.ownsList = false;
    switch (m_state.destination) {
    case Destination::Container:
        m_state.destination = Destination::ContainerChild;
        break;
    case Destination::Picture:
    case Destination::ContainerChild:
    case Destination::ShapeName:
    case Destination::Description:
    case Destination::OldListText:
        m_state.destination = Destination::Ignore;
        break;
    case Destination::OldList:
        m_state.destination = Destination::OldListText; // until a word says which
        m_state.listText = 0;
        m_listTextBytes.clear();
        break;
    default:
        break;
    }
    return true;
}

bool Reader::endGroup()
{
    m_star = false;
    if (!flushBytes())
        return false;
    if (m_overflow > 0) {
        if (!finishGroup(m_overflowBase))
            return false;
        if (m_state.ownsList)
            finishOldList(m_overflowBase);
        --m_overflow;
        m_state = m_overflowBase;
        charStateChanged();
        return true;
    }
    if (m_stack.empty()) { // the document's own group closes; anything after it is not read
        if (!finishGroup(m_state))
            return false;
        // The last paragraph has no \par. When it holds something in a table it is that table's last cell.
        if (m_builder.paragraphHasContent() && paragraphLevel() > 0 && !endCell(paragraphLevel()))
            return false;
        m_done = true;
        return check(m_builder.finish(blockFormat(), charFormat(), m_pageBreakNext));
    }
    if (!finishGroup(m_stack.back()))
        return false;
    const bool ownsList = m_state.ownsList;
    if (m_state.keepsState) {
        m_stack.back().ch = m_state.ch;
        m_stack.back().para = m_state.para;
    }
    m_state = std::move(m_stack.back());
    m_stack.pop_back();
    if (ownsList)
        finishOldList(m_state);
    charStateChanged();
    return true;
}

// What ends with a group: its picture, font-table entry, colour, list text.
bool Reader::finishGroup(const GroupState &parent)
{
    if (m_state.ownsPicture && !finishPicture())
        return false;
    if (m_state.destination == Destination::FontTable && m_fontOpen &&
        (m_fontDepth == m_stack.size() || parent.destination != Destination::FontTable) && !finishFontEntry())
        return false;
    if (m_state.destination == Destination::ColorTable && parent.destination != Destination::ColorTable &&
        m_colorSet && !commitColor())
        return false;
    if (m_state.destination == Destination::OldListText && m_state.listText != 0 &&
        parent.destination == Destination::OldList) {
        const ByteDecoder &bytes = decoderOfFont(m_listRead.font >= 0 ? m_listRead.font : m_state.ch.font);
        QString text = bytes.isMultiByte() ? bytes.decode(m_listTextBytes) : QString();
        if (!bytes.isMultiByte())
            for (const char b : std::as_const(m_listTextBytes))
                if (const char16_t c = bytes.character(static_cast<unsigned char>(b)))
                    text += QChar(c);
        text.removeIf([](QChar c) { return isDroppedCharacter(c.unicode()); });
        (m_state.listText == 2 ? m_listRead.after : m_listRead.before) = text.left(MaxListText);
        m_listTextBytes.clear();
    }
    return true;
}

void Reader::finishOldList(GroupState &target)
{
    target.list = m_listRead;
}

bool Reader::skipGroup()
{
    m_star = false;
    if (m_stack.empty() && m_overflow == 0) // never skip the whole document for a stray destination word
        return true;
    // When the input ends inside the group, the next token is the end: the file is read as far as it goes.
    m_tokens.skipGroup();
    if (m_overflow > 0) {
        --m_overflow;
        m_state = m_overflowBase;
    } else {
        m_state = std::move(m_stack.back());
        m_stack.pop_back();
    }
    charStateChanged();
    return true;
}

bool Reader::handleWord(const Token &token)
{
    if (!flushBytes())
        return false;
    const Keyword keyword = lookupKeyword(token.text);
    const bool star = m_star;
    m_star = false;

    switch (m_state.destination) {
    case Destination::FontTable:
        return fontTableWord(keyword, token, star);
    case Destination::ColorTable:
        switch (keyword) {
        case Keyword::Red:
        case Keyword::Green:
        case Keyword::Blue: {
            const int value = clampInt(token.parameter, 0, 255);
            (keyword == Keyword::Red ? m_red : keyword == Keyword::Green ? m_green : m_blue) = value;
            m_colorSet = true;
            return true;
        }
        case Keyword::SkipDestination:
            return skipGroup();
        default:
            return star ? skipGroup() : true;
        }
    case Destination::Picture:
        return pictureWord(keyword, token, star);
    case Destination::ContainerChild:
        if (keyword == m_state.result) {
            if (keyword == Keyword::ShapeResult && m_shapeShowedPicture)
                return skipGroup(); // another rendering of the picture the shape has shown
            m_state.destination = m_state.resume;
            return true;
        }
        if (keyword == Keyword::ShapeInstance && m_state.result == Keyword::ShapeResult) {
            m_state.destination = Destination::ShapeInstance;
            return true;
        }
        return skipGroup();
    case Destination::ShapeInstance:
    case Destination::ShapeProperty:
    case Destination::ShapeName:
    case Destination::ShapeValue:
    case Destination::Description:
        return shapeWord(keyword, token, star);
    case Destination::OldList:
    case Destination::OldListText:
        return oldListWord(keyword, token, star);
    case Destination::Text:
    case Destination::Ignore:
    case Destination::Container:
        break;
    }

    if (star) {
        switch (keyword) {
        case Keyword::ShapePicture:
        case Keyword::OldList:
            return destinationWord(keyword);
        case Keyword::PictureProperties:
            return picturePropertiesWord();
        case Keyword::NestedTableProperties:
            // The row of a table in a table: its words define that row, and its \nestrow ends it.
            m_state.nestedTableRow = true;
            return true;
        case Keyword::ExactFontSize:
            break;
        case Keyword::BlankEnd:
            m_state.keepsState = true; // read as the document it ends; other readers skip it
            return true;
        default:
            return skipGroup(); // an optional destination this reader does not know
        }
    }

    switch (keyword) {
    case Keyword::Unknown:
    case Keyword::Rtf:
        return true;
    case Keyword::Ansi:
        m_documentCodePage = 1252;
        m_decoder = nullptr;
        return true;
    case Keyword::Mac:
        m_documentCodePage = 10000;
        m_decoder = nullptr;
        return true;
    case Keyword::Pc:
        m_documentCodePage = 437;
        m_decoder = nullptr;
        return true;
    case Keyword::Pca:
        m_documentCodePage = 850;
        m_decoder = nullptr;
        return true;
    case Keyword::AnsiCodePage:
        if (token.parameter > 0)
            m_documentCodePage = token.parameter;
        m_decoder = nullptr;
        return true;
    case Keyword::DefaultFont:
        m_defaultFont = token.parameter;
        m_decoder = nullptr;
        charStateChanged();
        return true;
    case Keyword::UnicodeSkip:
        m_state.unicodeSkip = clampInt(token.parameter, 0, MaxUnicodeSkip);
        return true;
    case Keyword::PaperWidth:
    case Keyword::PaperHeight:
    case Keyword::MarginLeft:
    case Keyword::MarginRight:
    case Keyword::MarginTop:
    case Keyword::MarginBottom: {
        if (m_state.destination != Destination::Text)
            return true;
        const int twips = clampInt(token.parameter, 0, MaxPageTwips);
        switch (keyword) {
        case Keyword::PaperWidth:
            m_page.width = twips;
            break;
        case Keyword::PaperHeight:
            m_page.height = twips;
            break;
        case Keyword::MarginLeft:
            m_page.left = twips;
            break;
        case Keyword::MarginRight:
            m_page.right = twips;
            break;
        case Keyword::MarginTop:
            m_page.top = twips;
            break;
        default:
            m_page.bottom = twips;
            break;
        }
        return true;
    }
    case Keyword::Landscape:
        if (m_state.destination == Destination::Text)
            m_page.landscape = true;
        return true;
    case Keyword::Unicode:
        if (m_state.destination == Destination::Text && !m_state.ch.hidden && !appendUnicode(token.parameter))
            return false;
        m_skip = m_state.unicodeSkip;
        return true;
    case Keyword::ExactFontSize: {
        // Sizes that are not whole half-points: {\*\twfontsize1425} after \fs29 sets the enclosing group's
        // size to 14.25 points.
        const int size = clampInt(token.parameter, 100, 163800);
        m_state.ch.size = size;
        if (star && (!m_stack.empty() || m_overflow > 0)) {
            (m_overflow > 0 ? m_overflowBase : m_stack.back()).ch.size = size;
            m_state.destination = Destination::Ignore;
        }
        charStateChanged();
        return true;
    }
    case Keyword::FootnoteMark:
        // The note's text is not shown, but its number stays where the text refers to it.
        if (m_state.destination != Destination::Text || m_state.ch.hidden)
            return true;
        ++m_footnotes;
        for (const QChar c : QString::number(m_footnotes))
            if (!appendChar(c.unicode()))
                return false;
        return true;
    case Keyword::FontTable:
    case Keyword::ColorTable:
    case Keyword::Picture:
    case Keyword::Field:
    case Keyword::FieldResult:
    case Keyword::Object:
    case Keyword::ObjectResult:
    case Keyword::Shape:
    case Keyword::ShapeResult:
    case Keyword::ShapePicture:
    case Keyword::ShapeInstance:
    case Keyword::UnicodePair:
    case Keyword::UnicodeAlternative:
    case Keyword::ListText:
    case Keyword::OldList:
    case Keyword::SkipDestination:
        return destinationWord(keyword);
    default:
        break;
    }
    if (characterWord(keyword, token))
        return true;
    if (tableWord(keyword, token))
        return true;
    return paragraphWord(keyword, token);
}

bool Reader::destinationWord(Keyword keyword)
{
    if (m_stack.empty() && m_overflow == 0) // in the document's own group no destination starts
        return true;
    if (m_state.destination != Destination::Text)
        return skipGroup();
    switch (keyword) {
    case Keyword::FontTable:
        m_state.destination = Destination::FontTable;
        m_fontOpen = false;
        return true;
    case Keyword::ColorTable:
        m_state.destination = Destination::ColorTable;
        m_colors.clear();
        m_colorSet = false;
        m_red = m_green = m_blue = 0;
        return true;
    case Keyword::Picture:
        m_state.destination = Destination::Picture;
        m_state.ownsPicture = true;
        m_picture = RtfPicture{};
        m_pictureHighNibble = -1;
        return true;
    case Keyword::Field:
    case Keyword::Object:
    case Keyword::Shape:
    case Keyword::UnicodePair:
        if (keyword == Keyword::Shape)
            m_shapeShowedPicture = false;
        m_state.resume = m_state.destination;
        m_state.destination = Destination::Container;
        m_state.result = keyword == Keyword::Field    ? Keyword::FieldResult
                         : keyword == Keyword::Object ? Keyword::ObjectResult
                         : keyword == Keyword::Shape  ? Keyword::ShapeResult
                                                      : Keyword::UnicodeAlternative;
        return true;
    case Keyword::OldList:
        m_state.destination = Destination::OldList;
        m_state.ownsList = true;
        m_listRead = OldListFormat{};
        return true;
    case Keyword::ListText:
        m_listTextSeen = true; // the paragraph's number or bullet, written out by the file itself
        return true;
    case Keyword::ShapeInstance: // a shape's properties outside a shape
    case Keyword::SkipDestination:
        return skipGroup();
    default: // results met outside their container, \shppict: ordinary text
        return true;
    }
}

// {\*\picprop} directly inside a \pict: its shape properties are read for the picture's description.
bool Reader::picturePropertiesWord()
{
    if (m_overflow > 0 || m_stack.empty() || m_stack.back().destination != Destination::Picture ||
        m_state.destination != Destination::Ignore)
        return skipGroup();
    m_state.destination = Destination::ShapeInstance;
    m_state.pictureProperties = true;
    return true;
}

bool Reader::shapeWord(Keyword keyword, const Token &token, bool star)
{
    switch (m_state.destination) {
    case Destination::ShapeInstance:
        if (keyword == Keyword::ShapeProperty) {
            m_state.destination = Destination::ShapeProperty;
            m_shapePropertyName.clear();
            return true;
        }
        break;
    case Destination::ShapeProperty:
        if (keyword == Keyword::ShapePropertyName) {
            m_state.destination = Destination::ShapeName;
            return true;
        }
        if (keyword == Keyword::ShapePropertyValue && m_shapePropertyName == "pib") {
            m_state.destination = Destination::ShapeValue;
            return true;
        }
        if (keyword == Keyword::ShapePropertyValue && m_state.pictureProperties &&
            m_shapePropertyName == "wzDescription") {
            m_state.destination = Destination::Description;
            m_picture.description.clear();
            return true;
        }
        break;
    case Destination::Description:
        if (keyword == Keyword::Unicode) {
            appendToDescription(char16_t(token.parameter < 0 ? token.parameter + 65536 : token.parameter));
            m_skip = m_state.unicodeSkip;
            return true;
        }
        break;
    case Destination::ShapeValue:
        if (keyword == Keyword::Picture) {
            // The picture of a picture shape, shown where the shape stands.
            m_state.destination = Destination::Picture;
            m_state.ownsPicture = true;
            m_picture = RtfPicture{};
            m_pictureHighNibble = -1;
            return true;
        }
        break;
    default:
        break;
    }
    return star || keyword == Keyword::SkipDestination ? skipGroup() : true;
}

void Reader::appendToDescription(char16_t c)
{
    if (c >= 0x20 && c != 0x7f && m_picture.description.size() < MaxDescription)
        m_picture.description += QChar(c);
}

bool Reader::oldListWord(Keyword keyword, const Token &token, bool star)
{
    const int value = token.hasParameter ? token.parameter : 1;
    switch (keyword) {
    case Keyword::ListBullet:
        m_listRead.kind = OldListFormat::Kind::Bullet;
        return true;
    case Keyword::ListBody:
    case Keyword::ListLevel:
        m_listRead.kind = OldListFormat::Kind::Numbered;
        return true;
    case Keyword::ListContinue:
        m_listRead.kind = OldListFormat::Kind::Continued;
        return true;
    case Keyword::ListDecimal:
        m_listRead.style = OldListFormat::Style::Decimal;
        return true;
    case Keyword::ListUpperLetter:
        m_listRead.style = OldListFormat::Style::UpperLetter;
        return true;
    case Keyword::ListLowerLetter:
        m_listRead.style = OldListFormat::Style::LowerLetter;
        return true;
    case Keyword::ListUpperRoman:
        m_listRead.style = OldListFormat::Style::UpperRoman;
        return true;
    case Keyword::ListLowerRoman:
        m_listRead.style = OldListFormat::Style::LowerRoman;
        return true;
    case Keyword::ListStart:
        m_listRead.start = clampInt(value, 0, 32767);
        return true;
    case Keyword::ListFont:
        m_listRead.font = std::max(0, value);
        return true;
    case Keyword::ListTextBefore:
    case Keyword::ListTextAfter:
        if (m_state.destination == Destination::OldListText) {
            m_state.listText = keyword == Keyword::ListTextAfter ? 2 : 1;
            m_listTextBytes.clear();
        }
        return true;
    case Keyword::Unicode:
        m_skip = m_state.unicodeSkip;
        return true;
    case Keyword::SkipDestination:
        return skipGroup();
    default:
        return star ? skipGroup() : true;
    }
}

bool Reader::fontTableWord(Keyword keyword, const Token &token, bool star)
{
    switch (keyword) {
    case Keyword::Font:
        if (m_fontOpen && !finishFontEntry())
            return false;
        m_fontOpen = true;
        m_fontNumber = token.parameter;
        m_fontCharset = -1;
        m_fontCodePage = 0;
        m_fontFamily = QFont::AnyStyle;
        m_fontDepth = m_stack.size();
        m_fontNameBytes.clear();
        m_fontName.clear();
        return true;
    case Keyword::FontCharset:
        m_fontCharset = token.parameter;
        return true;
    case Keyword::FontCodePage:
        m_fontCodePage = std::max(0, token.parameter);
        return true;
    case Keyword::Unicode:
        if (m_fontOpen && m_fontName.size() < MaxFontNameBytes) {
            const int codePage = m_fontCodePage                     ? m_fontCodePage
                                 : codePageOfCharset(m_fontCharset) ? codePageOfCharset(m_fontCharset)
                                                                    : m_documentCodePage;
            const ByteDecoder &decoder = m_decoders.decoder(codePage);
            if (!m_fontNameBytes.isEmpty()) {
                if (decoder.isMultiByte()) {
                    m_fontName += decoder.decode(m_fontNameBytes);
                } else {
                    for (const char b : std::as_const(m_fontNameBytes))
                        m_fontName += QChar(decoder.character(static_cast<unsigned char>(b)));
                }
                m_fontNameBytes.clear();
            }
            const char16_t c = char16_t(token.parameter < 0 ? token.parameter + 65536 : token.parameter);
            if (!isDroppedCharacter(c))
                m_fontName += QChar(c);
        }
        m_skip = m_state.unicodeSkip;
        return true;
    case Keyword::UnicodeSkip:
        m_state.unicodeSkip = clampInt(token.parameter, 0, MaxUnicodeSkip);
        return true;
    case Keyword::SkipDestination:
        return skipGroup();
    case Keyword::Unknown:
        if (m_fontOpen && token.text.size() > 1 && token.text.front() == 'f' &&
            familyHint(token.text) != QFont::AnyStyle)
            m_fontFamily = familyHint(token.text);
        return star ? skipGroup() : true;
    default:
        return star ? skipGroup() : true; // {\*\panose ...}, {\*\falt ...}: not part of the name
    }
}

bool Reader::finishFontEntry()
{
    m_fontOpen = false;
    const int codePage = m_fontCodePage                     ? m_fontCodePage
                         : codePageOfCharset(m_fontCharset) ? codePageOfCharset(m_fontCharset)
                                                            : 0;
    const ByteDecoder &decoder = m_decoders.decoder(codePage ? codePage : m_documentCodePage);
    QString name = m_fontName;
    if (decoder.isMultiByte()) {
        name += decoder.decode(m_fontNameBytes);
    } else {
        for (const char b : std::as_const(m_fontNameBytes)) {
            const char16_t c = decoder.character(static_cast<unsigned char>(b));
            if (c)
                name += QChar(c);
        }
    }
    name.removeIf([](QChar c) { return isDroppedCharacter(c.unicode()); });
    // Bytes and \uN together: a name is as long as the longest that bytes alone give.
    if (name.size() > MaxFontNameBytes) {
        name.truncate(MaxFontNameBytes);
        if (name.back().isHighSurrogate())
            name.chop(1);
    }
    name = name.trimmed();
    int fontCodePage = codePage;
    // The font's own pictures, for the fonts whose map is known: declared with the symbol character set, or
    // with the ANSI one or none, with which Windows shows the same pictures.
    if ((m_fontCharset == 2 || m_fontCharset == 0 || m_fontCharset == 1 || m_fontCharset == -1) &&
        !m_fontCodePage) {
        const SymbolFont symbol = symbolFontOf(name);
        if (symbol != SymbolFont::None)
            fontCodePage = symbol == SymbolFont::Symbol ? SymbolCodePage : WingdingsCodePage;
    }
    auto it = m_fonts.find(m_fontNumber);
    if (it == m_fonts.end()) {
        if (m_fonts.size() >= std::size_t(m_limits.fonts))
            return fail(
                tooLarge(QStringLiteral("its font table has more than %1 fonts").arg(m_limits.fonts)));
        it = m_fonts.emplace(m_fontNumber, FontEntry{}).first;
    }
    it->second = FontEntry{name, fontCodePage, m_fontFamily};
    // Formats made before this entry may name the font differently.
    if (!m_charFormats.empty())
        m_charFormats.clear();
    m_decoder = nullptr;
    charStateChanged();
    return true;
}

bool Reader::commitColor()
{
    if (m_colors.size() >= std::size_t(m_limits.colors))
        return fail(
            tooLarge(QStringLiteral("its colour table has more than %1 colours").arg(m_limits.colors)));
    m_colors.push_back(m_colorSet ? qint64(m_red | m_green << 8 | m_blue << 16) : -1);
    m_colorSet = false;
    m_red = m_green = m_blue = 0;
    return true;
}

qint64 Reader::colorAt(int index) const
{
    return index >= 0 && std::size_t(index) < m_colors.size() ? m_colors[std::size_t(index)] : -1;
}

bool Reader::pictureWord(Keyword keyword, const Token &token, bool star)
{
    using Kind = RtfPicture::Kind;
    const int value = token.parameter;
    switch (keyword) {
    case Keyword::PngBlip:
        m_picture.kind = Kind::Png;
        return true;
    case Keyword::JpegBlip:
        m_picture.kind = Kind::Jpeg;
        return true;
    case Keyword::EmfBlip:
        m_picture.kind = Kind::Emf;
        return true;
    case Keyword::WindowsMetafile:
        m_picture.kind = Kind::Wmf;
        return true;
    case Keyword::DeviceIndependentBitmap:
        m_picture.kind = Kind::Dib;
        return true;
    case Keyword::WindowsBitmap:
        m_picture.kind = Kind::Bitmap;
        return true;
    case Keyword::MacPicture:
    case Keyword::OtherPicture:
        m_picture.kind = Kind::Other;
        return true;
    case Keyword::PictureWidth:
        m_picture.width = clampInt(value, 0, 1'000'000);
        return true;
    case Keyword::PictureHeight:
        m_picture.height = clampInt(value, 0, 1'000'000);
        return true;
    case Keyword::PictureGoalWidth:
        m_picture.goalWidth = clampInt(value, 0, 1'000'000);
        return true;
    case Keyword::PictureGoalHeight:
        m_picture.goalHeight = clampInt(value, 0, 1'000'000);
        return true;
    case Keyword::PictureScaleX:
        m_picture.scaleX = value;
        return true;
    case Keyword::PictureScaleY:
        m_picture.scaleY = value;
        return true;
    case Keyword::BitmapBitsPerPixel:
        m_picture.bitsPerPixel = value;
        return true;
    case Keyword::BitmapWidthBytes:
        m_picture.widthBytes = clampInt(value, 0, 1'000'000);
        return true;
    case Keyword::SkipDestination:
        return skipGroup();
    case Keyword::Unicode:
        m_skip = m_state.unicodeSkip;
        return true;
    default:
        return star ? skipGroup() : true;
    }
}

bool Reader::addPictureData(std::string_view bytes, bool hex)
{
    QByteArray &data = m_picture.data;
    if (!hex) {
        if (qsizetype(bytes.size()) > m_limits.pictureBytes - data.size())
            return fail(tooLarge(
                QStringLiteral("it holds a picture of more than %1").arg(byteCount(m_limits.pictureBytes))));
        data.append(bytes.data(), qsizetype(bytes.size()));
        return true;
    }
    if (qsizetype(bytes.size() / 2) > m_limits.pictureBytes - data.size())
        return fail(tooLarge(
            QStringLiteral("it holds a picture of more than %1").arg(byteCount(m_limits.pictureBytes))));
    const qsizetype start = data.size();
    data.resize(start + qsizetype(bytes.size() / 2) + 1);
    char *out = data.data() + start;
    int high = m_pictureHighNibble;
    for (const char c : bytes) {
        const int v = hexValue(c);
        if (v < 0)
            continue; // line breaks and spaces between the digits
        if (high < 0) {
            high = v;
        } else {
            *out++ = char(high << 4 | v);
            high = -1;
        }
    }
    m_pictureHighNibble = high;
    data.resize(out - data.constData());
    return true;
}

bool Reader::finishPicture()
{
    m_state.ownsPicture = false;
    // Pictures show in the text, and where a picture shape stands.
    const Destination parent = m_stack.empty() ? Destination::Ignore : m_stack.back().destination;
    if ((parent != Destination::Text && parent != Destination::ShapeValue) || m_state.ch.hidden)
        return true;
    m_shapeShowedPicture = m_shapeShowedPicture || parent == Destination::ShapeValue;
    if (m_picture.data.isEmpty() && m_picture.kind == RtfPicture::Kind::Unknown)
        return true; // an empty \pict group holds no picture
    if (!beforeContent())
        return false;
    const PictureData picture = preparePicture(m_picture, m_pixelBudget);
    m_picture = RtfPicture{};
    return check(m_builder.appendPicture(picture, charFormat()));
}

bool Reader::characterWord(Keyword keyword, const Token &token)
{
    CharState &ch = m_state.ch;
    const bool on = !token.hasParameter || token.parameter != 0;
    switch (keyword) {
    case Keyword::Plain:
        ch = CharState{};
        break;
    case Keyword::Font:
        ch.font = token.hasParameter ? token.parameter : 0;
        break;
    case Keyword::FontSize:
        ch.size = token.parameter > 0 ? clampInt(token.parameter, 2, 3276) * 50 : 1200;
        break;
    case Keyword::Bold:
        ch.bold = on;
        break;
    case Keyword::Italic:
        ch.italic = on;
        break;
    case Keyword::Underline:
        ch.underline = on;
        break;
    case Keyword::UnderlineNone:
        ch.underline = false;
        break;
    case Keyword::Strike:
        ch.strike = on;
        break;
    case Keyword::Hidden:
        ch.hidden = on;
        break;
    case Keyword::Caps:
        ch.caps = on;
        break;
    case Keyword::SmallCaps:
        ch.smallCaps = on;
        break;
    case Keyword::Color:
    case Keyword::Highlight: {
        const int index = token.parameter;
        const qint64 color = colorAt(index);
        const bool known = color >= 0;
        const quint32 value = known ? quint32(color) : 0;
        if (keyword == Keyword::Color) {
            ch.hasColor = known;
            ch.color = value;
        } else {
            ch.hasHighlight = known && index > 0;
            ch.highlight = ch.hasHighlight ? value : 0;
        }
        break;
    }
    case Keyword::Up:
    case Keyword::Down: {
        // Half-points; without a number, three points.
        const int halfPoints = clampInt(token.hasParameter ? token.parameter : 6, -3276, 3276);
        ch.baseline = (keyword == Keyword::Up ? 10 : -10) * halfPoints;
        break;
    }
    case Keyword::Superscript:
        ch.vertical = 1;
        break;
    case Keyword::Subscript:
        ch.vertical = 2;
        break;
    case Keyword::NoSuperSub:
        ch.vertical = 0;
        break;
    default:
        return false;
    }
    charStateChanged();
    return true;
}

int Reader::paragraphLevel() const
{
    const ParaState &para = m_state.para;
    return clampInt(para.tableLevel > 0 ? para.tableLevel : para.inTable ? 1 : 0, 0, MaxTableLevel);
}

// The table level that row and cell definitions apply to. Word defines a table's rows in front of them,
// where the paragraph before may lie outside the table; the rows of tables in tables are defined in
// {\*\nesttableprops}, among the paragraphs of their level.
int Reader::rowLevel() const
{
    return m_state.nestedTableRow ? std::max(2, paragraphLevel()) : 1;
}

BorderLine *Reader::borderTarget()
{
    switch (m_border.owner) {
    case BorderTarget::Owner::Row:
        return &m_rows[std::size_t(rowLevel())].borders[std::size_t(m_border.side)];
    case BorderTarget::Owner::Cell:
        return &m_cell.borders[std::size_t(m_border.side)];
    case BorderTarget::Owner::None:
        break;
    }
    return nullptr;
}

bool Reader::tableWord(Keyword keyword, const Token &token)
{
    const bool text = m_state.destination == Destination::Text;
    RowDefinition &row = m_rows[std::size_t(rowLevel())];
    const int twips = clampInt(token.parameter, -31680, 31680);
    const auto borderOf = [&](BorderTarget::Owner owner, int side) {
        m_border = BorderTarget{owner, side};
        if (BorderLine *line = borderTarget())
            *line = BorderLine{};
        return true;
    };
    const auto borderStyle = [&](QTextFrameFormat::BorderStyle style) {
        if (BorderLine *line = borderTarget())
            line->style = style;
        return true;
    };
    switch (keyword) {
    case Keyword::RowDefaults:
        row = RowDefinition{};
        m_cell = CellDefinition{};
        m_border = {};
        return true;
    case Keyword::RowLeft:
        row.left = clampInt(token.parameter, -MaxTableEdge, MaxTableEdge);
        return true;
    case Keyword::RowGap:
        row.gap = std::max(0, twips);
        return true;
    case Keyword::RowAlignLeft:
        row.alignment = Qt::AlignLeft;
        return true;
    case Keyword::RowAlignCenter:
        row.alignment = Qt::AlignHCenter;
        return true;
    case Keyword::RowAlignRight:
        row.alignment = Qt::AlignRight;
        return true;
    case Keyword::RowHeader:
        row.header = !token.hasParameter || token.parameter != 0;
        return true;
    case Keyword::RowPaddingLeft:
    case Keyword::RowPaddingRight:
    case Keyword::RowPaddingTop:
    case Keyword::RowPaddingBottom: {
        const Side side = keyword == Keyword::RowPaddingLeft    ? Left
                          : keyword == Keyword::RowPaddingRight ? Right
                          : keyword == Keyword::RowPaddingTop   ? Top
                                                                : Bottom;
        row.padding[side] = std::max(0, twips);
        return true;
    }
    case Keyword::RowBorderTop:
        return borderOf(BorderTarget::Owner::Row, Top);
    case Keyword::RowBorderLeft:
        return borderOf(BorderTarget::Owner::Row, Left);
    case Keyword::RowBorderBottom:
        return borderOf(BorderTarget::Owner::Row, Bottom);
    case Keyword::RowBorderRight:
        return borderOf(BorderTarget::Owner::Row, Right);
    case Keyword::RowBorderHorizontal:
        return borderOf(BorderTarget::Owner::Row, InsideHorizontal);
    case Keyword::RowBorderVertical:
        return borderOf(BorderTarget::Owner::Row, InsideVertical);
    case Keyword::CellBorderTop:
        return borderOf(BorderTarget::Owner::Cell, Top);
    case Keyword::CellBorderLeft:
        return borderOf(BorderTarget::Owner::Cell, Left);
    case Keyword::CellBorderBottom:
        return borderOf(BorderTarget::Owner::Cell, Bottom);
    case Keyword::CellBorderRight:
        return borderOf(BorderTarget::Owner::Cell, Right);
    case Keyword::ParagraphBorder:
        m_border = {}; // borders of paragraphs and characters are not shown
        return true;
    case Keyword::BorderSingle:
    case Keyword::BorderThick:
    case Keyword::BorderHairline:
        return borderStyle(QTextFrameFormat::BorderStyle_Solid);
    case Keyword::BorderDouble:
        return borderStyle(QTextFrameFormat::BorderStyle_Double);
    case Keyword::BorderDotted:
        return borderStyle(QTextFrameFormat::BorderStyle_Dotted);
    case Keyword::BorderDashed:
        return borderStyle(QTextFrameFormat::BorderStyle_Dashed);
    case Keyword::BorderDotDash:
        return borderStyle(QTextFrameFormat::BorderStyle_DotDash);
    case Keyword::BorderDotDotDash:
        return borderStyle(QTextFrameFormat::BorderStyle_DotDotDash);
    case Keyword::BorderEngrave:
        return borderStyle(QTextFrameFormat::BorderStyle_Groove);
    case Keyword::BorderEmboss:
        return borderStyle(QTextFrameFormat::BorderStyle_Ridge);
    case Keyword::BorderInset:
        return borderStyle(QTextFrameFormat::BorderStyle_Inset);
    case Keyword::BorderOutset:
        return borderStyle(QTextFrameFormat::BorderStyle_Outset);
    case Keyword::BorderNone:
        return borderStyle(QTextFrameFormat::BorderStyle_None);
    case Keyword::BorderWidth:
        if (BorderLine *line = borderTarget())
            line->width = clampInt(token.parameter, 0, 255);
        return true;
    case Keyword::BorderColor:
        if (BorderLine *line = borderTarget())
            line->color = colorAt(token.parameter);
        return true;
    case Keyword::CellShading:
        m_cell.shading = colorAt(token.parameter);
        return true;
    case Keyword::CellAlignTop:
        m_cell.verticalAlignment = Qt::AlignTop;
        return true;
    case Keyword::CellAlignCenter:
        m_cell.verticalAlignment = Qt::AlignVCenter;
        return true;
    case Keyword::CellAlignBottom:
        m_cell.verticalAlignment = Qt::AlignBottom;
        return true;
    case Keyword::CellMergeFirst:
        m_cell.mergeFirst = true;
        return true;
    case Keyword::CellMerged:
        m_cell.merged = true;
        return true;
    case Keyword::CellVerticalMergeFirst:
        m_cell.verticalMergeFirst = true;
        return true;
    case Keyword::CellVerticalMerged:
        m_cell.verticalMerged = true;
        return true;
    case Keyword::CellRight:
        m_cell.right = clampInt(token.parameter, -MaxTableEdge, MaxTableEdge);
        if (row.cells.size() < std::size_t(MaxRowCells))
            row.cells.push_back(m_cell);
        m_cell = CellDefinition{};
        m_border = {};
        return true;
    case Keyword::Cell:
        return !text || endCell(std::max(1, paragraphLevel()));
    case Keyword::NestedCell:
        return !text || endCell(std::max(2, paragraphLevel()));
    case Keyword::Row:
        return !text || endRow(std::max(1, paragraphLevel()));
    case Keyword::NestedRow:
        return !text || endRow(std::max(2, paragraphLevel()));
    default:
        return false;
    }
}

bool Reader::paragraphWord(Keyword keyword, const Token &token)
{
    ParaState &para = m_state.para;
    const bool text = m_state.destination == Destination::Text;
    const int twips = clampInt(token.parameter, -31680, 31680);
    switch (keyword) {
    case Keyword::ParagraphDefault:
        para = ParaState{};
        m_state.list = OldListFormat{};
        m_nextTabType = QTextOption::LeftTab;
        return true;
    case Keyword::AlignLeft:
        para.alignment = Qt::AlignLeft;
        return true;
    case Keyword::AlignCenter:
        para.alignment = Qt::AlignHCenter;
        return true;
    case Keyword::AlignRight:
        para.alignment = Qt::AlignRight;
        return true;
    case Keyword::AlignJustify:
        para.alignment = Qt::AlignJustify;
        return true;
    case Keyword::TabRight:
        m_nextTabType = QTextOption::RightTab;
        return true;
    case Keyword::TabCenter:
        m_nextTabType = QTextOption::CenterTab;
        return true;
    case Keyword::TabDecimal:
        m_nextTabType = QTextOption::DelimiterTab;
        return true;
    case Keyword::BarTab:
        // A bar tab draws a line at its position, which this reader does not; it is no stop for text.
        m_nextTabType = QTextOption::LeftTab;
        return true;
    case Keyword::TabStop:
        if (para.tabs.size() < MaxTabStops)
            para.tabs.append(TabStop{std::max(0, twips), m_nextTabType});
        m_nextTabType = QTextOption::LeftTab;
        return true;
    case Keyword::LeftIndent:
        para.leftIndent = twips;
        return true;
    case Keyword::RightIndent:
        para.rightIndent = twips;
        return true;
    case Keyword::FirstIndent:
        para.firstIndent = twips;
        return true;
    case Keyword::SpaceBefore:
        para.spaceBefore = std::max(0, twips);
        return true;
    case Keyword::SpaceAfter:
        para.spaceAfter = std::max(0, twips);
        return true;
    case Keyword::KeepWithNext:
        para.keepWithNext = true;
        return true;
    case Keyword::PageBreakBefore:
        para.pageBreakBefore = !token.hasParameter || token.parameter != 0;
        return true;
    case Keyword::InTable:
        para.inTable = true;
        return true;
    case Keyword::TableLevel:
        para.tableLevel = clampInt(token.parameter, 0, MaxTableLevel);
        return true;
    case Keyword::Par:
        return !text || endParagraph(false);
    case Keyword::Page:
        return !text || endParagraph(true);
    default:
        break;
    }

    if (!text || m_state.ch.hidden)
        return true;
    switch (keyword) {
    case Keyword::Line:
        return appendChar(QChar::LineSeparator);
    case Keyword::Tab:
        return appendChar(u'\t');
    case Keyword::EmDash:
        return appendChar(u'\u2014');
    case Keyword::EnDash:
        return appendChar(u'\u2013');
    case Keyword::EmSpace:
        return appendChar(u'\u2003');
    case Keyword::EnSpace:
        return appendChar(u'\u2002');
    case Keyword::QuarterEmSpace:
        return appendChar(u'\u2005');
    case Keyword::Bullet:
        return appendChar(u'\u2022');
    case Keyword::LeftQuote:
        return appendChar(u'\u2018');
    case Keyword::RightQuote:
        return appendChar(u'\u2019');
    case Keyword::LeftDoubleQuote:
        return appendChar(u'\u201c');
    case Keyword::RightDoubleQuote:
        return appendChar(u'\u201d');
    case Keyword::ZeroWidthJoiner:
        return appendChar(u'\u200d');
    case Keyword::ZeroWidthNonJoiner:
        return appendChar(u'\u200c');
    case Keyword::LeftToRightMark:
        return appendChar(u'\u200e');
    case Keyword::RightToLeftMark:
        return appendChar(u'\u200f');
    case Keyword::ZeroWidthBreak:
        return appendChar(u'\u200b');
    case Keyword::ZeroWidthNoBreak:
        return appendChar(u'\u2060');
    default:
        return true;
    }
}

bool Reader::handleSymbol(char symbol)
{
    if (!flushBytes())
        return false;
    if (symbol == '*') {
        m_star = true;
        return true;
    }
    m_star = false;
    if (symbol == '\\' || symbol == '{' || symbol == '}')
        return handleText(std::string_view(&symbol, 1));
    if (m_state.destination == Destination::ContainerChild)
        return skipGroup();
    if (m_state.destination != Destination::Text || m_state.ch.hidden)
        return true;
    switch (symbol) {
    case '~':
        return appendChar(u'\u00a0');
    case '-':
        return appendChar(u'\u00ad');
    case '_':
        return appendChar(u'\u2011');
    case '\t':
        return appendChar(u'\t');
    case '\n':
        return endParagraph(false);
    default:
        return true;
    }
}

bool Reader::handleText(std::string_view bytes)
{
    switch (m_state.destination) {
    case Destination::Text:
        break;
    case Destination::FontTable:
        for (const char b : bytes) {
            if (b == ';') {
                if (m_fontOpen && !finishFontEntry())
                    return false;
            } else if (m_fontOpen && m_fontNameBytes.size() < MaxFontNameBytes) {
                m_fontNameBytes.append(b);
            }
        }
        return true;
    case Destination::ColorTable:
        for (const char b : bytes)
            if (b == ';' && !commitColor())
                return false;
        return true;
    case Destination::Picture:
        return addPictureData(bytes, true);
    case Destination::ContainerChild:
        return skipGroup();
    case Destination::ShapeName:
        if (m_shapePropertyName.size() + qsizetype(bytes.size()) <= 16)
            m_shapePropertyName.append(bytes.data(), qsizetype(bytes.size()));
        else
            m_shapePropertyName = "?";
        m_shapePropertyName = m_shapePropertyName.trimmed();
        return true;
    case Destination::OldListText:
        if (m_listTextBytes.size() + qsizetype(bytes.size()) <= MaxListText)
            m_listTextBytes.append(bytes.data(), qsizetype(bytes.size()));
        return true;
    case Destination::Description:
        for (const char b : bytes)
            appendToDescription(decoder().character(static_cast<unsigned char>(b)));
        return true;
    case Destination::Ignore:
    case Destination::Container:
    case Destination::ShapeInstance:
    case Destination::ShapeProperty:
    case Destination::ShapeValue:
    case Destination::OldList:
        return true;
    }

    if (m_state.ch.hidden)
        return true;
    if (!beforeContent())
        return false;
    const ByteDecoder &bytesDecoder = decoder();
    if (bytesDecoder.isMultiByte()) {
        const int format = charFormat();
        if (!m_pendingBytes.isEmpty() && (m_pendingDecoder != &bytesDecoder || m_pendingFormat != format) &&
            !flushBytes())
            return false;
        if (m_pendingBytes.size() + qsizetype(bytes.size()) > m_limits.characters)
            return check(DocumentBuilder::Result::TooManyCharacters);
        m_pendingDecoder = &bytesDecoder;
        m_pendingFormat = format;
        m_pendingBytes.append(bytes.data(), qsizetype(bytes.size()));
        return true;
    }
    const int format = charFormat();
    char16_t *out = m_builder.reserve(qsizetype(bytes.size()));
    if (!out)
        return check(DocumentBuilder::Result::TooManyCharacters);
    qsizetype written = 0;
    for (const char b : bytes) {
        const char16_t c = bytesDecoder.character(static_cast<unsigned char>(b));
        if (c)
            out[written++] = c;
    }
    return check(m_builder.commit(written, format));
}

bool Reader::handleByte(unsigned char byte)
{
    const char c = static_cast<char>(byte);
    switch (m_state.destination) {
    case Destination::Text:
    case Destination::OldListText:
    case Destination::ShapeName:
    case Destination::Description:
        return handleText(std::string_view(&c, 1));
    case Destination::FontTable:
        if (m_fontOpen && m_fontNameBytes.size() < MaxFontNameBytes)
            m_fontNameBytes.append(c);
        return true;
    case Destination::ContainerChild:
        return skipGroup();
    default:
        return true;
    }
}

bool Reader::handleBinary(std::string_view bytes)
{
    if (!flushBytes())
        return false;
    if (m_state.destination == Destination::Picture)
        return addPictureData(bytes, false);
    if (m_state.destination == Destination::ContainerChild)
        return skipGroup();
    return true;
}

bool Reader::flushBytes()
{
    if (m_pendingBytes.isEmpty())
        return true;
    QString text = m_pendingDecoder->decode(m_pendingBytes);
    m_pendingBytes.clear();
    text.removeIf([](QChar c) { return isDroppedCharacter(c.unicode()); });
    return check(m_builder.append(text, m_pendingFormat));
}

// Before anything of a paragraph: the number or bullet of Word 6 numbering, unless the file wrote it out.
bool Reader::beforeContent()
{
    if (m_paragraphStarted)
        return true;
    m_paragraphStarted = true;
    return listMarker();
}

bool Reader::listMarker()
{
    const OldListFormat &list = m_state.list;
    if (m_listTextSeen || m_paragraphNumbered || m_state.destination != Destination::Text ||
        (list.kind != OldListFormat::Kind::Bullet && list.kind != OldListFormat::Kind::Numbered))
        return true;
    m_paragraphNumbered = true;
    QString marker = list.before;
    if (list.kind == OldListFormat::Kind::Numbered) {
        // Numbers count on through the paragraphs numbered alike; another style starts its own count.
        const bool continues = m_listRunning && m_listStyle == list.style;
        m_listNumber = continues ? std::min(m_listNumber + 1, 32767) : list.start;
        m_listRunning = true;
        m_listStyle = list.style;
        marker += numberText(list.style, m_listNumber);
    }
    marker += list.after;
    marker += u'\t';
    CharState markerState = m_state.ch;
    if (list.font >= 0)
        markerState.font = list.font;
    marker.removeIf([](QChar c) { return isDroppedCharacter(c.unicode()); });
    return check(m_builder.append(marker, charFormat(markerState)));
}

bool Reader::appendChar(char16_t c)
{
    if (isDroppedCharacter(c))
        return true;
    if (!beforeContent())
        return false;
    return check(m_builder.append(c, charFormat()));
}

bool Reader::appendUnicode(int value)
{
    if (value < 0)
        value += 65536;
    const int page = decoder().codePage();
    if (value >= 0xf020 && value <= 0xf0ff && (page == SymbolCodePage || page == WingdingsCodePage)) {
        // Word's form of a symbol font's byte: the font's own picture.
        if (!beforeContent())
            return false;
        const QString text = decoder().decode(QByteArray(1, char(value - 0xf000)));
        return check(m_builder.append(text, charFormat()));
    }
    if (value < 0)
        return appendChar(u'\ufffd');
    if (value > 0xffff) { // not RTF, but some writers put a whole code point in one \uN
        if (value > 0x10ffff)
            return appendChar(u'\ufffd');
        return appendChar(QChar::highSurrogate(char32_t(value))) &&
               appendChar(QChar::lowSurrogate(char32_t(value)));
    }
    return appendChar(char16_t(value));
}

bool Reader::endParagraph(bool pageBreak)
{
    if (!flushBytes() || !listMarker())
        return false;
    const bool breakBefore = m_pageBreakNext;
    m_pageBreakNext = pageBreak;
    if (!m_paragraphNumbered && m_state.list.kind != OldListFormat::Kind::Continued)
        m_listRunning = false; // a paragraph without a number ends the count
    m_paragraphStarted = false;
    m_listTextSeen = false;
    m_paragraphNumbered = false;
    return check(m_builder.endParagraph(blockFormat(), charFormat(), paragraphLevel(), breakBefore));
}

bool Reader::endCell(int level)
{
    if (!flushBytes() || !listMarker())
        return false;
    const bool breakBefore = m_pageBreakNext;
    m_pageBreakNext = false;
    m_paragraphStarted = false;
    m_listTextSeen = false;
    m_paragraphNumbered = false;
    return check(m_builder.endParagraph(blockFormat(), charFormat(), level, breakBefore)) &&
           check(m_builder.endCell(level));
}

bool Reader::endRow(int level)
{
    // Text after a row's last \cell: Word would not write it, but it is a cell's content all the same.
    if (m_builder.paragraphHasContent() && !endCell(level))
        return false;
    return check(m_builder.endRow(level, m_rows[std::size_t(level)]));
}

int Reader::codePageOfFont(int number) const
{
    const auto it = m_fonts.find(number);
    if (it != m_fonts.end() && it->second.codePage)
        return it->second.codePage;
    return m_documentCodePage;
}

const ByteDecoder &Reader::decoderOfFont(int font)
{
    return m_decoders.decoder(codePageOfFont(font < 0 ? m_defaultFont : font));
}

const ByteDecoder &Reader::decoder()
{
    const int font = m_state.ch.font < 0 ? m_defaultFont : m_state.ch.font;
    if (font != m_decoderFont || !m_decoder) {
        m_decoder = &m_decoders.decoder(codePageOfFont(font));
        m_decoderFont = font;
    }
    return *m_decoder;
}

int Reader::charFormat()
{
    if (!m_charDirty)
        return m_charFormat;
    m_charDirty = false;
    m_charFormat = charFormat(m_state.ch);
    return m_charFormat;
}

int Reader::charFormat(const CharState &state)
{
    const auto it = m_charFormats.find(state);
    if (it != m_charFormats.end())
        return it->second;
    const int index = m_builder.addCharFormat(makeCharFormat(state));
    m_charFormats.emplace(state, index);
    if (index >= m_limits.formats) // the index stays valid; the read stops at the next token
        fail(tooLarge(QStringLiteral("more than %L1 different character formats").arg(m_limits.formats)));
    return index;
}

int Reader::blockFormat()
{
    const auto it = m_blockFormats.find(m_state.para);
    if (it != m_blockFormats.end())
        return it->second;
    const int index = m_builder.addBlockFormat(makeBlockFormat(m_state.para));
    m_blockFormats.emplace(m_state.para, index);
    if (index >= m_limits.formats)
        fail(tooLarge(QStringLiteral("more than %L1 different paragraph formats").arg(m_limits.formats)));
    return index;
}

QTextCharFormat Reader::makeCharFormat(const CharState &state) const
{
    QTextCharFormat format;
    auto font = m_fonts.find(state.font < 0 ? m_defaultFont : state.font);
    if (font == m_fonts.end())
        font = m_fonts.find(m_defaultFont);
    if (font != m_fonts.end() && !font->second.name.isEmpty())
        setFontName(format, font->second.name, font->second.family);
    format.setFontPointSize(state.size / 100.0);
    format.setFontWeight(state.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(state.italic);
    format.setFontUnderline(state.underline);
    if (state.strike)
        format.setFontStrikeOut(true);
    if (state.caps)
        format.setFontCapitalization(QFont::AllUppercase);
    else if (state.smallCaps)
        format.setFontCapitalization(QFont::SmallCaps);
    if (state.hasColor)
        setColorValue(format, state.color);
    if (state.hasHighlight)
        format.setBackground(colorFromValue(state.highlight));
    if (state.vertical == 1)
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (state.vertical == 2)
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    if (state.baseline)
        setBaselineTwips(format, state.baseline);
    return format;
}

QTextBlockFormat Reader::makeBlockFormat(const ParaState &state) const
{
    QTextBlockFormat format;
    format.setAlignment(state.alignment);
    if (state.leftIndent)
        format.setLeftMargin(qreal(state.leftIndent) / TwipsPerPixel);
    if (state.rightIndent)
        format.setRightMargin(qreal(state.rightIndent) / TwipsPerPixel);
    if (state.firstIndent)
        format.setTextIndent(qreal(state.firstIndent) / TwipsPerPixel);
    if (state.spaceBefore)
        format.setTopMargin(qreal(state.spaceBefore) / TwipsPerPixel);
    if (state.spaceAfter)
        format.setBottomMargin(qreal(state.spaceAfter) / TwipsPerPixel);
    setKeepWithNext(format, state.keepWithNext);
    if (state.pageBreakBefore)
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    // After the indents, which Qt's tab positions count from.
    QList<TabStopTwips> tabs;
    tabs.reserve(state.tabs.size());
    for (const TabStop &tab : state.tabs)
        tabs.append(TabStopTwips{tab.twips, tab.type});
    setTabStopsTwips(format, tabs);
    return format;
}

// Where the RTF starts: "{\rtf", after an optional byte-order mark and white space.
qsizetype rtfStart(const QByteArray &data)
{
    qsizetype at = data.startsWith("\xef\xbb\xbf") ? 3 : 0;
    while (at < data.size() && (data[at] == ' ' || data[at] == '\t' || data[at] == '\r' || data[at] == '\n'))
        ++at;
    if (data.sliced(at).startsWith("{\\rtf")) {
        const qsizetype after = at + 5;
        if (after == data.size() || !std::isalpha(static_cast<unsigned char>(data[after])))
            return at;
    }
    return -1;
}

} // namespace

bool startsLikeRtf(const QByteArray &head, QString *error)
{
    if (rtfStart(head) >= 0)
        return true;
    if (error)
        *error = QStringLiteral("The file is not an RTF document.");
    return false;
}

QString endsEarlyWarning()
{
    return QStringLiteral("The file ends early; the part that could be read is shown.");
}

namespace {

bool readRtfWithPage(const QByteArray &data, QTextDocument &document, QString *error, QString *warning,
                     const ReadLimits &limits, FilePage *page)
{
    const auto failWith = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    if (warning)
        warning->clear();
    if (data.size() > limits.inputBytes)
        return failWith(tooLarge(QStringLiteral("it is larger than %1").arg(byteCount(limits.inputBytes))));
    if (!startsLikeRtf(data, error))
        return false;
    const qsizetype start = rtfStart(data);

    Reader reader(std::string_view(data.constData() + start, std::size_t(data.size() - start)), limits);
    if (!reader.read())
        return failWith(reader.error());
    reader.builder().apply(document);
    if (page)
        *page = reader.page();
    if (warning && reader.endsEarly())
        *warning = endsEarlyWarning();
    return true;
}

} // namespace

PageSetup pageSetupOf(const FilePage &page, const PageSetup &fallback)
{
    if (!page.named())
        return fallback;
    PageSetup setup = fallback;
    if (page.width && page.height) {
        const auto points = [](int twips) { return twips / double(TwipsPerPoint); };
        if (const std::optional<Paper> paper =
                paperOfSize(QPageSize(QSizeF(points(*page.width), points(*page.height)), QPageSize::Point)))
            setup.paper = *paper;
    }
    setup.orientation = page.landscape || (page.width && page.height && *page.width > *page.height)
                            ? QPageLayout::Landscape
                            : QPageLayout::Portrait;
    // RTF's own defaults: an inch and a quarter at the sides, an inch above and below.
    const PageMarginsTwips margins{page.left.value_or(1800), page.right.value_or(1800),
                                   page.top.value_or(1440), page.bottom.value_or(1440)};
    // Margins that would leave less than two inches of the paper to write on are not the file's page.
    const QSizeF paper = pageSizeOf(setup.paper).size(QPageSize::Point);
    const bool across = setup.orientation == QPageLayout::Landscape;
    const double width = (across ? paper.height() : paper.width()) * TwipsPerPoint;
    const double height = (across ? paper.width() : paper.height()) * TwipsPerPoint;
    constexpr int Room = 2 * 1440;
    if (margins.left + margins.right + Room <= width && margins.top + margins.bottom + Room <= height)
        setup.margins = margins;
    return setup;
}

bool readRtf(const QByteArray &data, QTextDocument &document, QString *error, QString *warning)
{
    return readRtf(data, document, error, warning, ReadLimits{});
}

bool readRtf(const QByteArray &data, QTextDocument &document, FilePage &page, QString *error,
             QString *warning)
{
    return readRtfWithPage(data, document, error, warning, ReadLimits{}, &page);
}

bool readRtf(const QByteArray &data, QTextDocument &document, QString *error, QString *warning,
             const ReadLimits &limits)
{
    return readRtfWithPage(data, document, error, warning, limits, nullptr);
}
} // namespace tw::rtf
