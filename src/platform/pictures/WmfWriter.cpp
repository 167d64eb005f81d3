/*
 * Builds a Windows metafile in memory from pens, brushes, a font, polygons, polylines and centred
 * text. The constructor writes the drawing state that later records rely on, and each drawing call
 * then appends records through record(), which also tracks the largest one. Pens, brushes and
 * fonts go through create() and replace(), which mirror the slot table a player keeps, so the slot
 * numbers written match the player's. finish() puts the header, whose totals are known only then,
 * before the records and closes with the end record.
 */
#include "WmfWriter.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace tw::pictures {

namespace {

enum Function : quint16 {
    Eof = 0x0000,
    SetBkMode = 0x0102,
    SetMapMode = 0x0103,
    SetPolyFillMode = 0x0106,
    SelectObject = 0x012D,
    SetTextAlign = 0x012E,
    DeleteObject = 0x01F0,
    SetTextColor = 0x0209,
    SetWindowOrg = 0x020B,
    SetWindowExt = 0x020C,
    CreatePenIndirect = 0x02FA,
    CreateFontIndirect = 0x02FB,
    CreateBrushIndirect = 0x02FC,
    Polygon = 0x0324,
    Polyline = 0x0325,
    TextOut = 0x0521,
};

constexpr int Anisotropic = 8;
constexpr int Transparent = 1;
constexpr int Alternate = 1;
constexpr int AlignCentreTop = 6; // TA_CENTER | TA_TOP
constexpr int SolidFlatRound = 0x0000 | 0x0200 | 0x0000; // solid, flat ends, round corners
constexpr int NullPen = 5;
constexpr int SolidBrush = 0;
constexpr int NullBrush = 1;
constexpr int HeaderWords = 9;

// Keeps the low 16 bits, so a negative value is stored in two's complement: -12 becomes 0xFFF4.
void appendWord(QByteArray &bytes, int value)
{
    uchar le[2];
    qToLittleEndian(quint16(value), le);
    bytes.append(reinterpret_cast<const char *>(le), 2);
}

void appendLong(QByteArray &bytes, quint32 value)
{
    uchar le[4];
    qToLittleEndian(value, le);
    bytes.append(reinterpret_cast<const char *>(le), 4);
}

// Rounds and clamps to the signed 16 bits of a metafile coordinate, so 40000 becomes 32767 rather
// than wrapping to a negative number.
int coordinate(double value)
{
    return int(std::clamp(std::lround(value), -32768L, 32767L));
}

// Red sits in the lowest byte: (255, 128, 0) gives 0x000080FF, which callers write as the low word
// 0x80FF, then the high word 0.
quint32 colorRef(QColor color)
{
    return quint32(color.red()) | quint32(color.green()) << 8 | quint32(color.blue()) << 16;
}

} // namespace

WmfWriter::WmfWriter(QSize size)
{
    // The map mode must come first, since a player honours the window extent only in a scalable
    // mode. Origin and extent take y before x.
    record(SetMapMode, {Anisotropic});
    record(SetWindowOrg, {0, 0});
    record(SetWindowExt, {coordinate(size.height()), coordinate(size.width())});
    record(SetBkMode, {Transparent});
    record(SetPolyFillMode, {Alternate});
    record(SetTextAlign, {AlignCentreTop});
    record(SetTextColor, {0, 0});
}

void WmfWriter::record(quint16 function, const QList<int> &words, const QByteArray &tail)
{
    QByteArray params;
    for (int word : words)
        appendWord(params, word);
    params += tail;
    if (params.size() % 2)
        params += '\0';
    // Counted in 16-bit words, including the three of size and function: two parameters make 5.
    // The padding above keeps this exact.
    const quint32 size = quint32(3 + params.size() / 2);
    appendLong(m_records, size);
    appendWord(m_records, function);
    m_records += params;
    m_largestRecord = std::max(m_largestRecord, size);
}

int WmfWriter::create(quint16 function, const QList<int> &words, const QByteArray &tail)
{
    // A new object takes the lowest free slot of the table, as every player counts them.
    const auto free = std::find(m_objects.begin(), m_objects.end(), false);
    const int slot = int(free - m_objects.begin());
    if (free == m_objects.end())
        m_objects.push_back(true);
    else
        *free = true;
    // The peak, not the current count, because the header must announce a table big enough for the
    // fullest moment.
    m_mostObjects =
        std::max(m_mostObjects, std::size_t(std::count(m_objects.begin(), m_objects.end(), true)));
    record(function, words, tail);
    record(SelectObject, {slot});
    return slot;
}

// The new object is already created and selected when this runs, so the old one is never deleted
// while in use. Both therefore hold slots briefly: with a pen in 0 and a brush in 1, a second pen
// takes 2, then 0 is freed for the next object.
void WmfWriter::replace(int &current, int created)
{
    if (current >= 0) {
        record(DeleteObject, {current});
        m_objects[std::size_t(current)] = false;
    }
    current = created;
}

void WmfWriter::setPen(std::optional<QColor> color, int width)
{
    const quint32 c = color ? colorRef(*color) : 0;
    replace(m_pen, create(CreatePenIndirect, {color ? SolidFlatRound : NullPen, color ? width : 0, 0,
                                              int(c & 0xffff), int(c >> 16)}));
}

void WmfWriter::setBrush(std::optional<QColor> color)
{
    const quint32 c = color ? colorRef(*color) : 0;
    replace(m_brush,
            create(CreateBrushIndirect, {color ? SolidBrush : NullBrush, int(c & 0xffff), int(c >> 16), 0}));
}

void WmfWriter::setFont(const QString &face, int emHeight)
{
    // Height negative: the em, not the character cell. Weight normal; the flags, character set (ANSI)
    // and the quality bytes are zero; then the face, ended by a zero.
    QByteArray tail(8, '\0');
    // Cut to 31 bytes so that the name and its closing zero fit the 32-byte face field.
    tail += face.toLatin1().left(31);
    tail += '\0';
    replace(m_font, create(CreateFontIndirect, {-emHeight, 0, 0, 0, 400}, tail));
}

void WmfWriter::points(quint16 function, const std::vector<QPointF> &points)
{
    // The point count leads, and here x precedes y.
    QList<int> words{int(points.size())};
    words.reserve(1 + 2 * qsizetype(points.size()));
    for (const QPointF &point : points)
        words << coordinate(point.x()) << coordinate(point.y());
    record(function, words);
}

void WmfWriter::polygon(const std::vector<QPointF> &shape)
{
    if (shape.size() >= 3)
        points(Polygon, shape);
}

void WmfWriter::polyline(const std::vector<QPointF> &line)
{
    if (line.size() >= 2)
        points(Polyline, line);
}

void WmfWriter::centredText(QPointF at, const QString &text)
{
    const QByteArray bytes = text.toLatin1();
    QByteArray params;
    appendWord(params, int(bytes.size()));
    params += bytes;
    // Padded here because the coordinates after the text must start on a whole word; the count
    // keeps the unpadded length.
    if (params.size() % 2)
        params += '\0';
    appendWord(params, coordinate(at.y()));
    appendWord(params, coordinate(at.x()));
    record(TextOut, {}, params);
}

QByteArray WmfWriter::finish() const
{
    QByteArray file;
    // Header, records and the 3-word end record. With only the constructor's 31 words, that is 9 +
    // 31 + 3 = 43.
    const quint32 words = quint32(HeaderWords + m_records.size() / 2 + 3);
    appendWord(file, 1); // in memory
    appendWord(file, HeaderWords);
    appendWord(file, 0x0300);
    appendLong(file, words);
    appendWord(file, int(m_mostObjects));
    appendLong(file, m_largestRecord);
    appendWord(file, 0);
    file += m_records;
    appendLong(file, 3);
    appendWord(file, Eof);
    return file;
}

} // namespace tw::pictures
