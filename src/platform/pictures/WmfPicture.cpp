#include "WmfPicture.h"

#include "Bitmaps.h"

#include "platform/rtf/CodePages.h"

#include <QElapsedTimer>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <variant>
#include <vector>

namespace tw::pictures {

namespace {

constexpr quint32 PlaceableKey = 0x9AC6CDD7;
constexpr qsizetype PlaceableHeaderBytes = 22;
constexpr qsizetype MetaHeaderBytes = 18;
constexpr qsizetype RecordHeaderBytes = 6;

// Limits for what a file may ask of the player.
constexpr int MaxObjects = 65535;
constexpr int MaxSavedStates = 1024;
constexpr int MaxRenderSide = 8192;
constexpr qint64 MaxRenderPixels = 32 * 1024 * 1024;

enum Function : quint16 {
    Eof = 0x0000,
    SaveDC = 0x001E,
    SetBkMode = 0x0102,
    SetMapMode = 0x0103,
    SetRop2 = 0x0104,
    SetPolyFillMode = 0x0106,
    SetStretchBltMode = 0x0107,
    RestoreDC = 0x0127,
    InvertRegion = 0x012A,
    PaintRegion = 0x012B,
    SelectClipRegion = 0x012C,
    SelectObject = 0x012D,
    SetTextAlign = 0x012E,
    DibCreatePatternBrush = 0x0142,
    DeleteObject = 0x01F0,
    CreatePatternBrush = 0x01F9,
    SetBkColor = 0x0201,
    SetTextColor = 0x0209,
    SetWindowOrg = 0x020B,
    SetWindowExt = 0x020C,
    OffsetWindowOrg = 0x020F,
    LineTo = 0x0213,
    MoveTo = 0x0214,
    OffsetClipRgn = 0x0220,
    FillRegion = 0x0228,
    CreatePenIndirect = 0x02FA,
    CreateFontIndirect = 0x02FB,
    CreateBrushIndirect = 0x02FC,
    CreatePalette = 0x00F7,
    Polygon = 0x0324,
    Polyline = 0x0325,
    ScaleWindowExt = 0x0410,
    ExcludeClipRect = 0x0415,
    IntersectClipRect = 0x0416,
    Ellipse = 0x0418,
    Rectangle = 0x041B,
    SetPixel = 0x041F,
    FrameRegion = 0x0429,
    TextOut = 0x0521,
    PolyPolygon = 0x0538,
    RoundRect = 0x061C,
    PatBlt = 0x061D,
    CreateRegion = 0x06FF,
    Arc = 0x0817,
    Pie = 0x081A,
    Chord = 0x0830,
    DibBitBlt = 0x0940,
    ExtTextOut = 0x0A32,
    DibStretchBlt = 0x0B41,
    SetDIBitsToDevice = 0x0D33,
    StretchDib = 0x0F43,
};

enum MapMode {
    MM_TEXT = 1,
    MM_LOMETRIC,
    MM_HIMETRIC,
    MM_LOENGLISH,
    MM_HIENGLISH,
    MM_TWIPS,
    MM_ISOTROPIC,
    MM_ANISOTROPIC
};

// The parameters of one record, read as little-endian words. A read past the end gives 0; records whose
// arrays or strings reach past their end are checked with has() before they are read.
struct Record {
    quint16 function = 0;
    const uchar *params = nullptr;
    qsizetype bytes = 0;

    bool has(qsizetype words) const { return bytes >= words * 2; }
    qint16 s(int word) const { return has(word + 1) ? qFromLittleEndian<qint16>(params + 2 * word) : 0; }
    quint16 u(int word) const { return has(word + 1) ? qFromLittleEndian<quint16>(params + 2 * word) : 0; }
    quint32 u32(int word) const { return quint32(u(word)) | (quint32(u(word + 1)) << 16); }
    const uchar *at(qsizetype byte) const { return params + byte; }
    // The bytes from `byte` to the record's end.
    QByteArrayView view(qsizetype byte) const
    {
        return byte < bytes ? QByteArrayView(params + byte, bytes - byte) : QByteArrayView();
    }
};

// Calls `visit` for every record from `offset` until the end-of-file record, the end of the data or a record
// whose size cannot be right. Returns the number of records visited; `visit` returns false to stop.
template <typename Visit> int forEachRecord(const QByteArray &data, qsizetype offset, Visit visit)
{
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    int count = 0;
    while (offset + RecordHeaderBytes <= data.size()) {
        const quint32 words = qFromLittleEndian<quint32>(bytes + offset);
        const quint16 function = qFromLittleEndian<quint16>(bytes + offset + 4);
        if (words < 3 || qint64(words) * 2 > data.size() - offset)
            break;
        ++count;
        if (function == Eof)
            break;
        const Record record{function, bytes + offset + RecordHeaderBytes,
                            qsizetype(words) * 2 - RecordHeaderBytes};
        if (!visit(record))
            break;
        offset += qsizetype(words) * 2;
    }
    return count;
}

bool isMetaHeader(const uchar *header)
{
    const quint16 type = qFromLittleEndian<quint16>(header);
    const quint16 headerWords = qFromLittleEndian<quint16>(header + 2);
    const quint16 version = qFromLittleEndian<quint16>(header + 4);
    return (type == 1 || type == 2) && headerWords == 9 && (version == 0x0100 || version == 0x0300);
}

QColor colorRef(quint32 value)
{
    // A palette index (high byte 1) needs the palette of a Windows screen; black is the honest guess.
    if ((value >> 24) == 1)
        return Qt::black;
    return QColor(int(value & 0xff), int((value >> 8) & 0xff), int((value >> 16) & 0xff));
}

// --- objects ---

struct Pen {
    Qt::PenStyle style = Qt::SolidLine;
    int width = 0; // logical units; 0 = one device pixel
    QColor color = Qt::black;
    Qt::PenCapStyle cap = Qt::RoundCap;
    Qt::PenJoinStyle join = Qt::RoundJoin;
};

struct Brush {
    enum class Kind { Solid, Null, Hatched, Pattern };
    Kind kind = Kind::Solid;
    QColor color = Qt::white;
    Qt::BrushStyle hatch = Qt::HorPattern;
    QImage pattern;
};

struct Font {
    int height = 0;
    int width = 0;
    int escapement = 0; // tenths of a degree, counter-clockwise
    int weight = 0;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charset = 0;
    QString face;
};

struct Region {
    QList<QRect> rects; // logical
};

struct Palette {};

using Object = std::variant<std::monostate, Pen, Brush, Font, Region, Palette>;

Pen readPen(const Record &r)
{
    Pen pen;
    const quint16 style = r.u(0);
    switch (style & 0x0f) {
    case 1:
        pen.style = Qt::DashLine;
        break;
    case 2:
        pen.style = Qt::DotLine;
        break;
    case 3:
        pen.style = Qt::DashDotLine;
        break;
    case 4:
        pen.style = Qt::DashDotDotLine;
        break;
    case 5:
        pen.style = Qt::NoPen;
        break;
    default:
        pen.style = Qt::SolidLine;
        break;
    }
    switch (style & 0x0f00) {
    case 0x0100:
        pen.cap = Qt::SquareCap;
        break;
    case 0x0200:
        pen.cap = Qt::FlatCap;
        break;
    default:
        break;
    }
    switch (style & 0xf000) {
    case 0x1000:
        pen.join = Qt::BevelJoin;
        break;
    case 0x2000:
        pen.join = Qt::MiterJoin;
        break;
    default:
        break;
    }
    pen.width = std::abs(int(r.s(1)));
    pen.color = colorRef(r.u32(3));
    return pen;
}

Brush readBrush(const Record &r)
{
    Brush brush;
    brush.color = colorRef(r.u32(1));
    switch (r.u(0)) {
    case 1:
        brush.kind = Brush::Kind::Null;
        break;
    case 2: {
        brush.kind = Brush::Kind::Hatched;
        static const Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                                 Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        const quint16 hatch = r.u(3);
        brush.hatch = hatch < std::size(hatches) ? hatches[hatch] : Qt::HorPattern;
        break;
    }
    default: // solid, and brush kinds that a brush record cannot describe on its own
        brush.kind = Brush::Kind::Solid;
        break;
    }
    return brush;
}

QString decodeFace(const uchar *bytes, qsizetype size)
{
    QString face;
    for (qsizetype i = 0; i < size && bytes[i] != 0; ++i)
        face += QChar(rtf::decodeByte(rtf::CodePage::Windows1252, bytes[i]));
    return face.trimmed();
}

Font readFont(const Record &r)
{
    Font font;
    font.height = r.s(0);
    font.width = r.s(1);
    font.escapement = r.s(2);
    font.weight = r.s(4);
    if (r.has(9)) {
        const uchar *flags = r.at(10);
        font.italic = flags[0] != 0;
        font.underline = flags[1] != 0;
        font.strikeOut = flags[2] != 0;
        font.charset = flags[3];
    }
    if (r.bytes > 18)
        font.face = decodeFace(r.at(18), std::min<qsizetype>(32, r.bytes - 18));
    return font;
}

Region readRegion(const Record &r)
{
    // nextInChain, objectType, objectCount(2 words), regionSize, scanCount, maxScan, bounding rectangle,
    // then the scans: count, top, bottom, count / 2 (left, right) pairs, count again.
    Region region;
    const int scanCount = r.u(5);
    const QRect bounds(QPoint(r.s(7), r.s(8)), QPoint(r.s(9) - 1, r.s(10) - 1));
    int word = 11;
    for (int scan = 0; scan < scanCount; ++scan) {
        if (!r.has(word + 3))
            break;
        const int count = r.u(word);
        const int top = r.s(word + 1);
        const int bottom = r.s(word + 2);
        if (count % 2 != 0 || !r.has(word + 3 + count + 1))
            break;
        for (int i = 0; i < count; i += 2) {
            const int left = r.s(word + 3 + i);
            const int right = r.s(word + 4 + i);
            if (right > left && bottom > top)
                region.rects << QRect(left, top, right - left, bottom - top);
        }
        word += 4 + count;
    }
    if (region.rects.isEmpty() && bounds.isValid())
        region.rects << bounds;
    return region;
}

// Text bytes in the code page of the font's character set.
QString decodeText(const uchar *bytes, qsizetype size, int charset)
{
    const auto singleByte = [&](rtf::CodePage page) {
        QString text(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < size; ++i)
            text[i] = QChar(rtf::decodeByte(page, bytes[i]));
        return text;
    };
    const char *name = nullptr;
    switch (charset) {
    case 255:
        return singleByte(rtf::CodePage::Oem437);
    case 128:
        name = "Shift_JIS";
        break;
    case 129:
        name = "windows-949";
        break;
    case 134:
        name = "GBK";
        break;
    case 136:
        name = "Big5";
        break;
    case 161:
        name = "windows-1253";
        break;
    case 162:
        name = "windows-1254";
        break;
    case 163:
        name = "windows-1258";
        break;
    case 177:
        name = "windows-1255";
        break;
    case 178:
        name = "windows-1256";
        break;
    case 186:
        name = "windows-1257";
        break;
    case 204:
        name = "windows-1251";
        break;
    case 222:
        name = "windows-874";
        break;
    case 238:
        name = "windows-1250";
        break;
    default:
        break;
    }
    if (name) {
        QStringDecoder decoder(name);
        if (decoder.isValid()) {
            QString text = decoder.decode(QByteArrayView(bytes, size));
            if (!decoder.hasError())
                return text;
        }
    }
    return singleByte(rtf::CodePage::Windows1252);
}

QPainter::CompositionMode penRasterOp(quint16 rop2)
{
    switch (rop2) {
    case 1:
        return QPainter::RasterOp_ClearDestination;
    case 2:
        return QPainter::RasterOp_NotSourceAndNotDestination;
    case 3:
        return QPainter::RasterOp_NotSourceAndDestination;
    case 4:
        return QPainter::RasterOp_NotSource;
    case 5:
        return QPainter::RasterOp_SourceAndNotDestination;
    case 6:
        return QPainter::RasterOp_NotDestination;
    case 7:
        return QPainter::RasterOp_SourceXorDestination;
    case 8:
        return QPainter::RasterOp_NotSourceOrNotDestination;
    case 9:
        return QPainter::RasterOp_SourceAndDestination;
    case 10:
        return QPainter::RasterOp_NotSourceXorDestination;
    case 12:
        return QPainter::RasterOp_NotSourceOrDestination;
    case 14:
        return QPainter::RasterOp_SourceOrNotDestination;
    case 15:
        return QPainter::RasterOp_SourceOrDestination;
    case 16:
        return QPainter::RasterOp_SetDestination;
    default:
        return QPainter::CompositionMode_SourceOver;
    }
}

// The bitmap raster operations that clip art uses; the operation code is the third byte of the value.
enum class Blt {
    Copy,
    Or,
    And,
    Xor,
    AndNotDest,
    NotCopy,
    NotOr,
    NotSrcOrDest,
    InvertDest,
    Pattern,
    PatternXor,
    Black,
    White,
    Nothing
};

Blt bltOperation(quint32 rop)
{
    switch ((rop >> 16) & 0xff) {
    case 0xCC:
        return Blt::Copy;
    case 0xEE:
        return Blt::Or;
    case 0x88:
        return Blt::And;
    case 0x66:
        return Blt::Xor;
    case 0x44:
        return Blt::AndNotDest;
    case 0x33:
        return Blt::NotCopy;
    case 0x11:
        return Blt::NotOr;
    case 0xBB:
        return Blt::NotSrcOrDest;
    case 0x55:
        return Blt::InvertDest;
    case 0xF0:
        return Blt::Pattern;
    case 0x5A:
        return Blt::PatternXor;
    case 0x00:
        return Blt::Black;
    case 0xFF:
        return Blt::White;
    case 0xAA:
        return Blt::Nothing;
    default:
        return Blt::Copy;
    }
}

// The drawing state of a Windows device context, as SaveDC keeps it.
struct State {
    double windowX = 0;
    double windowY = 0;
    double windowWidth = 1;
    double windowHeight = 1;
    Pen pen;
    Brush brush;
    Font font;
    QColor textColor = Qt::black;
    QColor backgroundColor = Qt::white;
    bool opaqueBackground = true;
    Qt::FillRule fillRule = Qt::OddEvenFill;
    quint16 rop2 = 13;
    bool smoothStretch =
        false; // HALFTONE: stretched bitmaps are blended, otherwise their pixels are repeated
    quint16 textAlign = 0;
    QPointF position;            // logical
    std::optional<QRegion> clip; // device pixels
};

// Plays records with a painter onto a rectangle of its device that shows the logical frame: an image's
// pixels, or a printer's page, where the shapes stay shapes.
class Player {
public:
    Player(QPainter &painter, const QRectF &target, double frameX, double frameY, double frameWidth,
           double frameHeight, double pixelScale, int objectCount)
        : m_painter(painter)
        , m_target(target)
        , m_pixelScale(pixelScale)
    {
        m_state.windowX = frameX;
        m_state.windowY = frameY;
        m_state.windowWidth = frameWidth;
        m_state.windowHeight = frameHeight;
        m_objects.resize(std::clamp(objectCount, 0, MaxObjects));
        // The picture draws inside its rectangle only; the clip regions of the file narrow that further.
        m_painter.save();
        m_painter.setClipRect(target, Qt::IntersectClip);
        m_painter.save();
        setHints();
        m_clock.start();
    }
    ~Player()
    {
        m_painter.restore();
        m_painter.restore();
    }
    Player(const Player &) = delete;
    Player &operator=(const Player &) = delete;

    bool timedOut() const { return m_clock.elapsed() > WmfPicture::DrawingTimeLimitMs; }
    void play(const Record &r);

private:
    // --- mapping ---
    double scaleX() const { return m_target.width() / m_state.windowWidth; }
    double scaleY() const { return m_target.height() / m_state.windowHeight; }
    QPointF map(double x, double y) const
    {
        return {m_target.left() + (x - m_state.windowX) * scaleX(),
                m_target.top() + (y - m_state.windowY) * scaleY()};
    }
    void setHints()
    {
        m_painter.setRenderHint(QPainter::Antialiasing);
        m_painter.setRenderHint(QPainter::TextAntialiasing);
    }
    QRectF mapRect(double left, double top, double right, double bottom) const
    {
        return QRectF(map(left, top), map(right, bottom)).normalized();
    }
    double mapLength(double logical) const { return logical * (std::abs(scaleX()) + std::abs(scaleY())) / 2; }
    QPolygonF points(const Record &r, int firstWord, int count) const;

    // --- objects and state ---
    void create(Object object);
    void select(int index);
    void restore(int which);
    void applyClip();
    void setClip(std::optional<QRegion> clip);
    QRegion deviceRegion(const Region &region) const;

    // --- drawing ---
    void prepare(bool raster);
    QPen pen() const;
    void fill(const QPainterPath &path, const Brush &brush);
    void shape(QPainterPath path, bool closed = true);
    void arc(const Record &r, int kind);
    void text(double x, double y, const QString &string, const std::vector<double> &advances,
              bool updatePosition, const std::optional<QRectF> &opaque, const std::optional<QRectF> &clip);
    QFont font() const;
    void blt(Blt operation, const QRectF &target, const QImage *image, QRect source, bool mirrorX,
             bool mirrorY);
    void bitmap(quint32 rop, double x, double y, double width, double height, const QImage &image,
                QRect source, bool sourceFromBottom);
    void extTextOut(const Record &r);

    QPainter &m_painter;
    QRectF m_target;
    double m_pixelScale; // device pixels per pixel at 96 dpi: the width of a one-pixel line
    State m_state;
    std::vector<State> m_saved;
    std::vector<Object> m_objects;
    QElapsedTimer m_clock;
};

QPolygonF Player::points(const Record &r, int firstWord, int count) const
{
    QPolygonF polygon;
    if (count <= 0 || !r.has(firstWord + 2 * qsizetype(count)))
        return polygon;
    polygon.reserve(count);
    for (int i = 0; i < count; ++i)
        polygon << map(r.s(firstWord + 2 * i), r.s(firstWord + 2 * i + 1));
    return polygon;
}

void Player::create(Object object)
{
    const auto free = std::find_if(m_objects.begin(), m_objects.end(),
                                   [](const Object &o) { return std::holds_alternative<std::monostate>(o); });
    if (free != m_objects.end())
        *free = std::move(object);
    else if (m_objects.size() < MaxObjects) // files that understate their table still play
        m_objects.push_back(std::move(object));
}

void Player::select(int index)
{
    if (index < 0 || std::size_t(index) >= m_objects.size())
        return;
    const Object &object = m_objects[std::size_t(index)];
    if (const auto *pen = std::get_if<Pen>(&object))
        m_state.pen = *pen;
    else if (const auto *brush = std::get_if<Brush>(&object))
        m_state.brush = *brush;
    else if (const auto *font = std::get_if<Font>(&object))
        m_state.font = *font;
    else if (const auto *region = std::get_if<Region>(&object))
        setClip(deviceRegion(*region));
}

void Player::restore(int which)
{
    // Negative: that many states back; positive: the state saved at that depth (1 = the first).
    const int depth = int(m_saved.size());
    const int target = which < 0 ? depth + which : which - 1;
    if (target < 0 || target >= depth)
        return;
    m_state = m_saved[std::size_t(target)];
    m_saved.resize(std::size_t(target));
    applyClip();
}

QRegion Player::deviceRegion(const Region &region) const
{
    QRegion device;
    for (const QRect &rect : region.rects)
        device += mapRect(rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height())
                      .toAlignedRect();
    return device;
}

void Player::setClip(std::optional<QRegion> clip)
{
    m_state.clip = std::move(clip);
    applyClip();
}

void Player::applyClip()
{
    // Back to the picture's own rectangle, then narrowed: a file's clip never reaches beyond the picture.
    m_painter.restore();
    m_painter.save();
    setHints();
    if (m_state.clip)
        m_painter.setClipRegion(*m_state.clip, Qt::IntersectClip);
}

void Player::prepare(bool raster)
{
    const QPainter::CompositionMode mode =
        raster ? penRasterOp(m_state.rop2) : QPainter::CompositionMode_SourceOver;
    m_painter.setCompositionMode(mode);
    // Blended edges would be combined bit by bit with what lies below.
    m_painter.setRenderHint(QPainter::Antialiasing, mode == QPainter::CompositionMode_SourceOver);
}

QPen Player::pen() const
{
    if (m_state.pen.style == Qt::NoPen)
        return Qt::NoPen;
    const double width =
        m_state.pen.width == 0 ? m_pixelScale : std::max(m_pixelScale, mapLength(m_state.pen.width));
    QPen pen(m_state.pen.color, width, m_state.pen.style, m_state.pen.cap, m_state.pen.join);
    return pen;
}

void Player::fill(const QPainterPath &path, const Brush &brush)
{
    switch (brush.kind) {
    case Brush::Kind::Null:
        return;
    case Brush::Kind::Solid:
        m_painter.fillPath(path, brush.color);
        return;
    case Brush::Kind::Hatched:
        if (m_state.opaqueBackground)
            m_painter.fillPath(path, m_state.backgroundColor);
        m_painter.fillPath(path, QBrush(brush.color, brush.hatch));
        return;
    case Brush::Kind::Pattern: {
        QBrush texture(brush.pattern);
        texture.setTransform(QTransform::fromScale(m_pixelScale, m_pixelScale));
        m_painter.fillPath(path, texture);
        return;
    }
    }
}

void Player::shape(QPainterPath path, bool closed)
{
    if (m_state.rop2 == 11) // R2_NOP draws nothing
        return;
    prepare(true);
    path.setFillRule(m_state.fillRule);
    if (closed)
        fill(path, m_state.brush);
    const QPen outline = pen();
    if (outline.style() != Qt::NoPen)
        m_painter.strokePath(path, outline);
}

void Player::arc(const Record &r, int kind)
{
    // yEnd, xEnd, yStart, xStart, bottom, right, top, left; the arc runs counter-clockwise in logical space
    // from the ray through the start point to the ray through the end point.
    const QRectF box = mapRect(r.s(7), r.s(6), r.s(5), r.s(4));
    if (box.width() <= 0 || box.height() <= 0)
        return;
    const QPointF start = map(r.s(3), r.s(2));
    const QPointF end = map(r.s(1), r.s(0));
    const QPointF centre = box.center();
    // The angles Qt takes are those of the ellipse's parameter, not of the ray through the point.
    const auto angle = [&](QPointF point) {
        const double dx = (point.x() - centre.x()) / (box.width() / 2);
        const double dy = (centre.y() - point.y()) / (box.height() / 2);
        return std::atan2(dy, dx) * 180 / std::numbers::pi;
    };
    const double from = angle(start);
    double sweep = angle(end) - from;
    // A flipped axis turns logical counter-clockwise into clockwise on the image.
    const bool flipped = (scaleX() < 0) != (scaleY() < 0);
    if (!flipped) {
        while (sweep <= 0)
            sweep += 360;
    } else {
        while (sweep >= 0)
            sweep -= 360;
    }

    QPainterPath path;
    if (kind == Pie)
        path.moveTo(centre);
    else
        path.arcMoveTo(box, from);
    path.arcTo(box, from, sweep);
    if (kind != Arc)
        path.closeSubpath();
    shape(path, kind != Arc);
}

QFont Player::font() const
{
    const Font &spec = m_state.font;
    QFont font(spec.face.isEmpty() ? QStringLiteral("Arial") : spec.face);
    const double pointsPerPixel = 72.0 / m_painter.device()->logicalDpiY();
    double pixels = spec.height == 0 ? 16 * m_pixelScale : std::abs(spec.height * scaleY());
    if (spec.height > 0) {
        // A positive height is that of the character cell; the font's size is that of its em.
        QFont probe = font;
        probe.setPointSizeF(100 * pointsPerPixel);
        const double cell = QFontMetricsF(probe, m_painter.device()).height();
        if (cell > 0)
            pixels *= 100 / cell;
    }
    font.setPointSizeF(std::clamp(pixels, 0.5, 10000.0) * pointsPerPixel);
    if (spec.weight > 0)
        font.setWeight(QFont::Weight(std::clamp(spec.weight, 1, 1000)));
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    font.setStrikeOut(spec.strikeOut);
    if (spec.width != 0) {
        const double average = QFontMetricsF(font, m_painter.device()).averageCharWidth();
        if (average > 0)
            font.setStretch(
                std::clamp(int(std::lround(100 * std::abs(spec.width * scaleX()) / average)), 1, 4000));
    }
    return font;
}

void Player::text(double x, double y, const QString &string, const std::vector<double> &advances,
                  bool updatePosition, const std::optional<QRectF> &opaque, const std::optional<QRectF> &clip)
{
    if (string.isEmpty() && !opaque)
        return;
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter.setRenderHint(QPainter::Antialiasing);
    if (opaque)
        m_painter.fillRect(*opaque, m_state.backgroundColor);
    if (string.isEmpty())
        return;

    const QFont qfont = font();
    const QFontMetricsF metrics(qfont, m_painter.device());
    std::vector<double> positions; // of each character, from the text's left end
    double width = 0;
    for (qsizetype i = 0; i < string.size(); ++i) {
        positions.push_back(width);
        width += std::size_t(i) < advances.size() ? advances[std::size_t(i)]
                                                  : metrics.horizontalAdvance(string[i]);
    }
    if (advances.empty())
        width = metrics.horizontalAdvance(string);

    const QPointF reference = updatePosition ? map(m_state.position.x(), m_state.position.y()) : map(x, y);
    double left = 0;
    switch (m_state.textAlign & 0x0006) {
    case 0x0002:
        left = -width;
        break;
    case 0x0006:
        left = -width / 2;
        break;
    default:
        break;
    }
    double baseline = 0;
    switch (m_state.textAlign & 0x0018) {
    case 0x0018:
        break;
    case 0x0008:
        baseline = -metrics.descent();
        break;
    default:
        baseline = metrics.ascent();
        break;
    }

    m_painter.save();
    if (clip)
        m_painter.setClipRect(*clip, Qt::IntersectClip);
    m_painter.translate(reference);
    m_painter.rotate(-m_state.font.escapement / 10.0);
    if (m_state.opaqueBackground && !opaque)
        m_painter.fillRect(QRectF(left, baseline - metrics.ascent(), width, metrics.height()),
                           m_state.backgroundColor);
    m_painter.setFont(qfont);
    m_painter.setPen(m_state.textColor);
    if (advances.empty()) {
        m_painter.drawText(QPointF(left, baseline), string);
    } else {
        for (qsizetype i = 0; i < string.size(); ++i)
            m_painter.drawText(QPointF(left + positions[std::size_t(i)], baseline), QString(string[i]));
    }
    m_painter.restore();

    if (updatePosition) {
        const double logicalWidth = width / std::abs(scaleX());
        if ((m_state.textAlign & 0x0006) == 0)
            m_state.position.rx() += logicalWidth;
        else if ((m_state.textAlign & 0x0006) == 0x0002)
            m_state.position.rx() -= logicalWidth;
    }
}

void Player::extTextOut(const Record &r)
{
    // y, x, string length, options, [rectangle], string (padded to a word), [advances]
    if (!r.has(4))
        return;
    const double y = r.s(0);
    const double x = r.s(1);
    const int length = std::max(0, int(r.s(2)));
    const quint16 options = r.u(3);
    int word = 4;
    std::optional<QRectF> rect;
    if (options & 0x0006) {
        if (!r.has(8))
            return;
        rect = mapRect(r.s(4), r.s(5), r.s(6), r.s(7));
        word = 8;
    }
    const qsizetype stringBytes = std::min<qsizetype>(length, r.bytes - 2 * word);
    const QString string =
        decodeText(r.at(2 * word), std::max<qsizetype>(0, stringBytes), m_state.font.charset);
    std::vector<double> advances;
    const int advanceWord = word + (length + 1) / 2;
    if (length > 0 && string.size() == length && r.has(advanceWord + length)) {
        advances.reserve(std::size_t(length));
        for (int i = 0; i < length; ++i)
            advances.push_back(std::abs(r.s(advanceWord + i) * scaleX()));
    }
    const bool opaque = options & 0x0002;
    const bool clipped = options & 0x0004;
    text(x, y, string, advances, m_state.textAlign & 0x0001, opaque ? rect : std::nullopt,
         clipped ? rect : std::nullopt);
}

void Player::blt(Blt operation, const QRectF &target, const QImage *image, QRect source, bool mirrorX,
                 bool mirrorY)
{
    if (operation == Blt::Nothing || target.isEmpty())
        return;
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    switch (operation) {
    case Blt::Black:
    case Blt::White:
        m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        m_painter.fillRect(target, operation == Blt::Black ? Qt::black : Qt::white);
        return;
    case Blt::InvertDest:
        m_painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        m_painter.fillRect(target, Qt::black);
        m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        return;
    case Blt::Pattern:
    case Blt::PatternXor: {
        m_painter.setCompositionMode(operation == Blt::Pattern ? QPainter::CompositionMode_SourceOver
                                                               : QPainter::RasterOp_SourceXorDestination);
        QPainterPath path;
        path.addRect(target);
        fill(path, m_state.brush);
        m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        return;
    }
    default:
        break;
    }
    if (!image || image->isNull())
        return;
    source = source.intersected(image->rect());
    if (source.isEmpty())
        return;
    QImage part = image->copy(source);
    if (mirrorX || mirrorY)
        part = part.mirrored(mirrorX, mirrorY);
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    switch (operation) {
    case Blt::Or:
        mode = QPainter::RasterOp_SourceOrDestination;
        break;
    case Blt::And:
        mode = QPainter::RasterOp_SourceAndDestination;
        break;
    case Blt::Xor:
        mode = QPainter::RasterOp_SourceXorDestination;
        break;
    case Blt::AndNotDest:
        mode = QPainter::RasterOp_SourceAndNotDestination;
        break;
    case Blt::NotCopy:
        mode = QPainter::RasterOp_NotSource;
        break;
    case Blt::NotOr:
        mode = QPainter::RasterOp_NotSourceAndNotDestination;
        break;
    case Blt::NotSrcOrDest:
        mode = QPainter::RasterOp_NotSourceOrDestination;
        break;
    default:
        break;
    }
    // Masks combined bit by bit must keep their hard edges.
    const bool copy = mode == QPainter::CompositionMode_SourceOver;
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, copy && m_state.smoothStretch);
    m_painter.setCompositionMode(mode);
    if (part.hasAlphaChannel() && !copy)
        part = part.convertToFormat(QImage::Format_RGB32);
    m_painter.drawImage(target, part);
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void Player::bitmap(quint32 rop, double x, double y, double width, double height, const QImage &image,
                    QRect source, bool sourceFromBottom)
{
    if (sourceFromBottom && !image.isNull())
        source.moveTop(image.height() - source.top() - source.height());
    const QPointF a = map(x, y);
    const QPointF b = map(x + width, y + height);
    blt(bltOperation(rop), QRectF(a, b).normalized(), &image, source, b.x() < a.x(), b.y() < a.y());
}

void Player::play(const Record &r)
{
    switch (r.function) {
    // --- state ---
    case SaveDC:
        if (m_saved.size() < MaxSavedStates)
            m_saved.push_back(m_state);
        break;
    case RestoreDC:
        restore(r.s(0));
        break;
    case SetWindowOrg:
        m_state.windowY = r.s(0);
        m_state.windowX = r.s(1);
        break;
    case OffsetWindowOrg:
        m_state.windowY += r.s(0);
        m_state.windowX += r.s(1);
        break;
    case SetWindowExt:
        if (r.s(0) != 0 && r.s(1) != 0) {
            m_state.windowHeight = r.s(0);
            m_state.windowWidth = r.s(1);
        }
        break;
    case ScaleWindowExt: {
        // yDenom, yNum, xDenom, xNum
        const double height = r.s(0) != 0 ? m_state.windowHeight * r.s(1) / r.s(0) : 0;
        const double width = r.s(2) != 0 ? m_state.windowWidth * r.s(3) / r.s(2) : 0;
        if (height != 0 && width != 0) {
            m_state.windowHeight = height;
            m_state.windowWidth = width;
        }
        break;
    }
    case SetBkMode:
        m_state.opaqueBackground = r.u(0) == 2;
        break;
    case SetBkColor:
        m_state.backgroundColor = colorRef(r.u32(0));
        break;
    case SetTextColor:
        m_state.textColor = colorRef(r.u32(0));
        break;
    case SetTextAlign:
        m_state.textAlign = r.u(0);
        break;
    case SetPolyFillMode:
        m_state.fillRule = r.u(0) == 2 ? Qt::WindingFill : Qt::OddEvenFill;
        break;
    case SetRop2:
        m_state.rop2 = r.u(0);
        break;
    case SetStretchBltMode:
        m_state.smoothStretch = r.u(0) == 4;
        break;
    case MoveTo:
        m_state.position = QPointF(r.s(1), r.s(0));
        break;

    // --- objects ---
    case CreatePenIndirect:
        create(readPen(r));
        break;
    case CreateBrushIndirect:
        create(readBrush(r));
        break;
    case CreateFontIndirect:
        create(readFont(r));
        break;
    case CreateRegion:
        create(readRegion(r));
        break;
    case CreatePalette:
        create(Palette{});
        break;
    case CreatePatternBrush: {
        // An old monochrome pattern: type, width, height, bytes per row, planes and bits (bytes), a pointer.
        Brush brush;
        const int width = r.s(1);
        const int height = r.s(2);
        const int rowBytes = r.s(3);
        const bool mono = r.has(5) && r.at(8)[0] == 1 && r.at(9)[0] == 1;
        if (mono && width > 0 && height > 0 && width <= 64 && height <= 64 && rowBytes * 8 >= width &&
            r.bytes >= 14 + qsizetype(rowBytes) * height) {
            QImage pattern(width, height, QImage::Format_RGB32);
            for (int row = 0; row < height; ++row)
                for (int column = 0; column < width; ++column) {
                    const uchar byte = r.at(14 + qsizetype(row) * rowBytes + column / 8)[0];
                    pattern.setPixel(column, row, (byte >> (7 - column % 8)) & 1 ? 0xffffffff : 0xff000000);
                }
            brush.kind = Brush::Kind::Pattern;
            brush.pattern = pattern;
        } else {
            brush.kind = Brush::Kind::Null;
        }
        create(brush);
        break;
    }
    case DibCreatePatternBrush: {
        // style, colour usage, bitmap
        Brush brush;
        brush.pattern = r.bytes > 4 ? decodeDib(r.view(4), r.u(1) == 1) : QImage();
        brush.kind = brush.pattern.isNull() ? Brush::Kind::Null : Brush::Kind::Pattern;
        create(brush);
        break;
    }
    case SelectObject:
        select(r.u(0));
        break;
    case SelectClipRegion: {
        const int index = r.u(0);
        if (index >= 0 && std::size_t(index) < m_objects.size() &&
            std::holds_alternative<Region>(m_objects[std::size_t(index)]))
            select(index);
        else
            setClip(std::nullopt);
        break;
    }
    case DeleteObject: {
        const int index = r.u(0);
        if (std::size_t(index) < m_objects.size())
            m_objects[std::size_t(index)] = std::monostate{};
        break;
    }

    // --- clipping ---
    case IntersectClipRect:
    case ExcludeClipRect: {
        const QRect rect = mapRect(r.s(3), r.s(2), r.s(1), r.s(0)).toAlignedRect();
        const QRegion current = m_state.clip.value_or(QRegion(m_target.toAlignedRect()));
        setClip(r.function == IntersectClipRect ? current.intersected(rect) : current.subtracted(rect));
        break;
    }
    case OffsetClipRgn:
        if (m_state.clip) {
            const QPointF offset = map(r.s(1), r.s(0)) - map(0, 0);
            setClip(m_state.clip->translated(offset.toPoint()));
        }
        break;

    // --- lines and shapes ---
    case LineTo: {
        const QPointF to(r.s(1), r.s(0));
        QPainterPath path(map(m_state.position.x(), m_state.position.y()));
        path.lineTo(map(to.x(), to.y()));
        m_state.position = to;
        shape(path, false);
        break;
    }
    case Polyline:
    case Polygon: {
        const QPolygonF polygon = points(r, 1, r.s(0));
        if (polygon.size() < 2)
            break;
        QPainterPath path;
        path.addPolygon(polygon);
        if (r.function == Polygon)
            path.closeSubpath();
        shape(path, r.function == Polygon);
        break;
    }
    case PolyPolygon: {
        const int polygons = r.u(0);
        if (!r.has(1 + qsizetype(polygons)))
            break;
        QPainterPath path;
        int word = 1 + polygons;
        for (int i = 0; i < polygons; ++i) {
            const int count = r.u(1 + i);
            const QPolygonF polygon = points(r, word, count);
            if (polygon.size() != count)
                break;
            path.addPolygon(polygon);
            path.closeSubpath();
            word += 2 * count;
        }
        shape(path);
        break;
    }
    case Rectangle: {
        QPainterPath path;
        path.addRect(mapRect(r.s(3), r.s(2), r.s(1), r.s(0)));
        shape(path);
        break;
    }
    case RoundRect: {
        // corner height, corner width, bottom, right, top, left
        QPainterPath path;
        path.addRoundedRect(mapRect(r.s(5), r.s(4), r.s(3), r.s(2)), std::abs(r.s(1) * scaleX()) / 2,
                            std::abs(r.s(0) * scaleY()) / 2);
        shape(path);
        break;
    }
    case Ellipse: {
        QPainterPath path;
        path.addEllipse(mapRect(r.s(3), r.s(2), r.s(1), r.s(0)));
        shape(path);
        break;
    }
    case Arc:
    case Pie:
    case Chord:
        arc(r, r.function);
        break;
    case SetPixel: {
        const QPointF at = map(r.s(3), r.s(2));
        m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        m_painter.fillRect(QRectF(at, QSizeF(m_pixelScale, m_pixelScale)), colorRef(r.u32(0)));
        break;
    }
    case FillRegion:
    case PaintRegion: {
        const int index = r.u(0);
        if (std::size_t(index) >= m_objects.size())
            break;
        const auto *region = std::get_if<Region>(&m_objects[std::size_t(index)]);
        if (!region)
            break;
        Brush brush = m_state.brush;
        if (r.function == FillRegion) {
            const auto *chosen = std::size_t(r.u(1)) < m_objects.size()
                                     ? std::get_if<Brush>(&m_objects[std::size_t(r.u(1))])
                                     : nullptr;
            if (!chosen)
                break;
            brush = *chosen;
        }
        QPainterPath path;
        path.addRegion(deviceRegion(*region));
        m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        fill(path, brush);
        break;
    }

    // --- text ---
    case TextOut: {
        // length, string (padded to a word), y, x
        const int length = std::max(0, int(r.s(0)));
        const int after = 1 + (length + 1) / 2;
        if (!r.has(after + 2))
            break;
        text(r.s(after + 1), r.s(after), decodeText(r.at(2), length, m_state.font.charset), {},
             m_state.textAlign & 0x0001, std::nullopt, std::nullopt);
        break;
    }
    case ExtTextOut:
        extTextOut(r);
        break;

    // --- bitmaps ---
    case PatBlt: {
        // operation, height, width, y, x
        const QPointF a = map(r.s(5), r.s(4));
        const QPointF b = map(r.s(5) + r.s(3), r.s(4) + r.s(2));
        blt(bltOperation(r.u32(0)), QRectF(a, b).normalized(), nullptr, {}, false, false);
        break;
    }
    case StretchDib: {
        // operation, colour usage, source height, width, y, x, target height, width, y, x, bitmap
        if (!r.has(11))
            break;
        const QImage image = decodeDib(r.view(22), r.u(2) == 1);
        bitmap(r.u32(0), r.s(10), r.s(9), r.s(8), r.s(7), image, QRect(r.s(6), r.s(5), r.s(4), r.s(3)), true);
        break;
    }
    case DibStretchBlt: {
        const bool withBitmap = r.bytes > 22;
        if (!withBitmap) {
            // operation, source height, width, y, x, reserved, target height, width, y, x
            const QPointF a = map(r.s(10), r.s(9));
            const QPointF b = map(r.s(10) + r.s(8), r.s(9) + r.s(7));
            blt(bltOperation(r.u32(0)), QRectF(a, b).normalized(), nullptr, {}, false, false);
            break;
        }
        // operation, source height, width, y, x, target height, width, y, x, bitmap
        const QImage image = decodeDib(r.view(20));
        bitmap(r.u32(0), r.s(9), r.s(8), r.s(7), r.s(6), image, QRect(r.s(5), r.s(4), r.s(3), r.s(2)), false);
        break;
    }
    case DibBitBlt: {
        const bool withBitmap = r.bytes > 18;
        if (!withBitmap) {
            // operation, source y, x, reserved, height, width, y, x
            const QPointF a = map(r.s(8), r.s(7));
            const QPointF b = map(r.s(8) + r.s(6), r.s(7) + r.s(5));
            blt(bltOperation(r.u32(0)), QRectF(a, b).normalized(), nullptr, {}, false, false);
            break;
        }
        // operation, source y, x, height, width, target y, x, bitmap
        const QImage image = decodeDib(r.view(16));
        bitmap(r.u32(0), r.s(7), r.s(6), r.s(5), r.s(4), image, QRect(r.s(3), r.s(2), r.s(5), r.s(4)), false);
        break;
    }
    case SetDIBitsToDevice: {
        // colour usage, scan count, start scan, source y, x, height, width, target y, x, bitmap
        if (!r.has(9))
            break;
        const QImage image = decodeDib(r.view(18), r.u(0) == 1);
        bitmap(0x00CC0020, r.s(8), r.s(7), r.s(6), r.s(5), image, QRect(r.s(4), r.s(3), r.s(6), r.s(5)),
               true);
        break;
    }

    default:
        // Palettes, escapes, text spacing, mapper flags and the like change nothing on the picture.
        break;
    }
}

// Whether the record combines what it draws with what lies below bit by bit (inverting, masking), which
// only a drawing in pixels can show: a printer's page knows shapes, not the pixels beneath them.
bool combinesPixels(const Record &r)
{
    switch (r.function) {
    case SetRop2:
        return r.u(0) != 13 && r.u(0) != 11; // drawing over, or not at all
    case InvertRegion:
        return true;
    case PatBlt:
    case DibBitBlt:
    case DibStretchBlt:
    case StretchDib: {
        const Blt operation = bltOperation(r.u32(0));
        return operation != Blt::Copy && operation != Blt::Pattern && operation != Blt::Black &&
               operation != Blt::White && operation != Blt::Nothing;
    }
    default:
        return false;
    }
}

// --- the picture's extent, for files without a placeable header ---

struct Extent {
    bool any = false;
    double left = 0, top = 0, right = 0, bottom = 0;
    void add(double x, double y)
    {
        if (!any) {
            left = right = x;
            top = bottom = y;
            any = true;
            return;
        }
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
};

void addRecordExtent(const Record &r, Extent &extent)
{
    const auto box = [&](int first) { // bottom, right, top, left from `first`
        extent.add(r.s(first + 3), r.s(first + 2));
        extent.add(r.s(first + 1), r.s(first));
    };
    switch (r.function) {
    case MoveTo:
    case LineTo:
        extent.add(r.s(1), r.s(0));
        break;
    case Polygon:
    case Polyline:
        for (int i = 0, n = r.s(0); i < n && r.has(1 + 2 * i + 2); ++i)
            extent.add(r.s(1 + 2 * i), r.s(2 + 2 * i));
        break;
    case PolyPolygon: {
        const int polygons = r.u(0);
        int total = 0;
        for (int i = 0; i < polygons && r.has(2 + i); ++i)
            total += r.u(1 + i);
        for (int i = 0, first = 1 + polygons; i < total && r.has(first + 2 * i + 2); ++i)
            extent.add(r.s(first + 2 * i), r.s(first + 2 * i + 1));
        break;
    }
    case Rectangle:
    case Ellipse:
        box(0);
        break;
    case RoundRect:
        box(2);
        break;
    case Arc:
    case Pie:
    case Chord:
        box(4);
        break;
    case TextOut: {
        const int after = 1 + (std::max(0, int(r.s(0))) + 1) / 2;
        extent.add(r.s(after + 1), r.s(after));
        break;
    }
    case ExtTextOut:
        extent.add(r.s(1), r.s(0));
        break;
    case PatBlt:
        extent.add(r.s(5), r.s(4));
        extent.add(r.s(5) + r.s(3), r.s(4) + r.s(2));
        break;
    case StretchDib:
        extent.add(r.s(10), r.s(9));
        extent.add(r.s(10) + r.s(8), r.s(9) + r.s(7));
        break;
    case DibStretchBlt: {
        const int first = r.bytes > 22 ? 6 : 7;
        extent.add(r.s(first + 3), r.s(first + 2));
        extent.add(r.s(first + 3) + r.s(first + 1), r.s(first + 2) + r.s(first));
        break;
    }
    case DibBitBlt: {
        const int first = r.bytes > 18 ? 4 : 5;
        extent.add(r.s(first + 3), r.s(first + 2));
        extent.add(r.s(first + 3) + r.s(first + 1), r.s(first + 2) + r.s(first));
        break;
    }
    case SetDIBitsToDevice:
        extent.add(r.s(8), r.s(7));
        extent.add(r.s(8) + r.s(6), r.s(7) + r.s(5));
        break;
    default:
        break;
    }
}

// Logical units per inch of the fixed map modes; 0 for modes whose units a file does not say.
double unitsPerInch(int mapMode)
{
    switch (mapMode) {
    case MM_TEXT:
        return 96;
    case MM_LOMETRIC:
        return 254;
    case MM_HIMETRIC:
        return 2540;
    case MM_LOENGLISH:
        return 100;
    case MM_HIENGLISH:
        return 1000;
    case MM_TWIPS:
        return 1440;
    default:
        return 0;
    }
}

} // namespace

QByteArray WmfPicture::withoutPlaceableHeader(const QByteArray &data)
{
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    if (data.size() < PlaceableHeaderBytes + MetaHeaderBytes ||
        qFromLittleEndian<quint32>(bytes) != PlaceableKey || !isMetaHeader(bytes + PlaceableHeaderBytes))
        return data;
    const qint16 left = qFromLittleEndian<qint16>(bytes + 6);
    const qint16 top = qFromLittleEndian<qint16>(bytes + 8);
    const qint16 right = qFromLittleEndian<qint16>(bytes + 10);
    const qint16 bottom = qFromLittleEndian<qint16>(bytes + 12);

    QByteArray header = data.mid(PlaceableHeaderBytes, MetaHeaderBytes);
    const qsizetype headerBytes = qsizetype(qFromLittleEndian<quint16>(bytes + PlaceableHeaderBytes + 2)) * 2;
    const QByteArray rest = data.mid(PlaceableHeaderBytes + headerBytes);
    QByteArray frame;
    const auto word = [&frame](int value) {
        uchar le[2];
        qToLittleEndian(quint16(value), le);
        frame.append(reinterpret_cast<const char *>(le), 2);
    };
    const auto record = [&](quint16 function, std::initializer_list<int> parameters) {
        word(int(3 + parameters.size()));
        word(0);
        word(function);
        for (int parameter : parameters)
            word(parameter);
    };
    record(SetMapMode, {MM_ANISOTROPIC});
    record(SetWindowOrg, {top, left});
    record(SetWindowExt, {bottom - top, right - left});
    // The header counts the file's words and its longest record.
    auto *h = reinterpret_cast<uchar *>(header.data());
    qToLittleEndian(quint32((header.size() + frame.size() + rest.size()) / 2), h + 6);
    qToLittleEndian(std::max<quint32>(qFromLittleEndian<quint32>(h + 12), 5), h + 12);
    qToLittleEndian(quint16(MetaHeaderBytes / 2), h + 2);
    return header + frame + rest;
}

std::optional<WmfPicture> WmfPicture::fromData(const QByteArray &data, QString *error)
{
    const auto fail = [error](const char *reason) -> std::optional<WmfPicture> {
        if (error)
            *error = QString::fromLatin1(reason);
        return std::nullopt;
    };
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());

    WmfPicture picture;
    picture.m_data = data;
    qsizetype header = 0;
    bool placeable = false;
    if (data.size() >= PlaceableHeaderBytes && qFromLittleEndian<quint32>(bytes) == PlaceableKey) {
        placeable = true;
        header = PlaceableHeaderBytes;
    }
    if (data.size() < header + MetaHeaderBytes || !isMetaHeader(bytes + header))
        return fail("it is not a Windows metafile");
    const quint16 headerWords = qFromLittleEndian<quint16>(bytes + header + 2);
    picture.m_objectCount = qFromLittleEndian<quint16>(bytes + header + 10);
    picture.m_firstRecord = header + qsizetype(headerWords) * 2;

    // Where the drawing lies when the file does not say: the first window it sets, else what it draws.
    int mapMode = MM_TEXT;
    QPointF windowOrigin;
    std::optional<QSizeF> windowExtent;
    Extent extent;
    const int records = forEachRecord(data, picture.m_firstRecord, [&](const Record &r) {
        switch (r.function) {
        case SetMapMode:
            mapMode = r.u(0);
            break;
        case SetWindowOrg:
            if (!windowExtent)
                windowOrigin = QPointF(r.s(1), r.s(0));
            break;
        case SetWindowExt:
            if (!windowExtent && r.s(0) != 0 && r.s(1) != 0)
                windowExtent = QSizeF(r.s(1), r.s(0));
            break;
        default:
            addRecordExtent(r, extent);
            break;
        }
        picture.m_needsPixels = picture.m_needsPixels || combinesPixels(r);
        return true;
    });
    if (records == 0)
        return fail("the metafile holds no drawing");

    double unitsInch = 0;
    if (placeable) {
        const qint16 left = qFromLittleEndian<qint16>(bytes + 6);
        const qint16 top = qFromLittleEndian<qint16>(bytes + 8);
        const qint16 right = qFromLittleEndian<qint16>(bytes + 10);
        const qint16 bottom = qFromLittleEndian<qint16>(bytes + 12);
        const quint16 inch = qFromLittleEndian<quint16>(bytes + 14);
        if (right != left && bottom != top) {
            picture.m_frame = {left, top, right - left, bottom - top};
            unitsInch = inch != 0 ? inch : 1440;
        }
    }
    if (picture.m_frame.width == 0) {
        const bool metric = mapMode >= MM_LOMETRIC && mapMode <= MM_TWIPS;
        if (windowExtent) {
            picture.m_frame = {int(windowOrigin.x()), int(windowOrigin.y()), int(windowExtent->width()),
                               int(windowExtent->height())};
            // A window of its own without a metric mode is meant for a player that sets the mapping (as
            // on the clipboard): its units say nothing about the size.
            unitsInch = metric ? unitsPerInch(mapMode) : 0;
        } else if (extent.any && extent.right > extent.left && extent.bottom > extent.top) {
            // The fixed metric modes count y upwards.
            picture.m_frame = {int(extent.left), int(metric ? extent.bottom : extent.top),
                               int(extent.right - extent.left),
                               int(metric ? extent.top - extent.bottom : extent.bottom - extent.top)};
            unitsInch = unitsPerInch(mapMode);
        } else {
            return fail("the metafile holds no drawing");
        }
    }

    QSizeF page(std::abs(picture.m_frame.width), std::abs(picture.m_frame.height));
    if (unitsInch > 0) {
        page *= 96.0 / unitsInch;
    } else {
        // Units the file does not name: shown at a clip-art size, at most five inches on its longer side.
        const double longer = std::max(page.width(), page.height());
        if (longer > 480)
            page *= 480 / longer;
    }
    picture.m_pageSize = QSize(std::clamp(int(std::lround(page.width())), 1, MaxRenderSide),
                               std::clamp(int(std::lround(page.height())), 1, MaxRenderSide));
    return picture;
}

bool WmfPicture::play(QPainter &painter, const QRectF &target, double pixelScale) const
{
    bool timedOut = false;
    Player player(painter, target, m_frame.x, m_frame.y, m_frame.width, m_frame.height, pixelScale,
                  m_objectCount);
    forEachRecord(m_data, m_firstRecord, [&](const Record &r) {
        player.play(r);
        timedOut = player.timedOut();
        return !timedOut;
    });
    return !timedOut;
}

QImage WmfPicture::render(QSize pixels, QString *error, QSizeF onPage) const
{
    if (pixels.isEmpty() || pixels.width() > MaxRenderSide || pixels.height() > MaxRenderSide ||
        qint64(pixels.width()) * pixels.height() > MaxRenderPixels) {
        if (error)
            *error = QStringLiteral("the picture is too large to draw");
        return {};
    }
    QImage image(pixels, QImage::Format_RGB32);
    if (image.isNull()) {
        if (error)
            *error = QStringLiteral("there is not enough memory to draw the picture");
        return {};
    }
    image.fill(Qt::white);
    bool drawn = false;
    {
        QPainter painter(&image);
        drawn = play(painter, QRectF(image.rect()),
                     double(pixels.width()) / (onPage.width() > 0 ? onPage.width() : m_pageSize.width()));
    }
    if (!drawn) {
        if (error)
            *error = QStringLiteral("the picture takes too long to draw");
        return {};
    }
    return image;
}

bool WmfPicture::draw(QPainter &painter, const QRectF &target, QSizeF onPage, QString *error) const
{
    if (target.isEmpty())
        return true;
    const double pixelScale = target.width() / (onPage.width() > 0 ? onPage.width() : m_pageSize.width());
    if (!play(painter, target, pixelScale)) {
        if (error)
            *error = QStringLiteral("the picture takes too long to draw");
        return false;
    }
    return true;
}

} // namespace tw::pictures
