#pragma once

// Reads what a Windows metafile draws, record by record, without the program's player: the polygons and
// lines with the brush and pen they are drawn with, and the texts. Tests hold the drawings of the program
// to geometry of their own with it.

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QtEndian>

#include <cmath>
#include <map>
#include <optional>
#include <variant>
#include <vector>

struct MetafileShape {
    enum class Kind { Polygon, Polyline, Text };
    Kind kind = Kind::Polygon;
    std::vector<QPointF> points; // a text: its reference point
    std::optional<QColor> brush; // the fill; none for a hollow brush
    std::optional<QColor> pen;   // none for the null pen
    int penWidth = 0;
    QString text;
};

struct MetafileDrawing {
    bool valid = false;
    int mapMode = 0;
    QPointF windowOrigin;
    QSizeF windowExtent;
    int objectsDeclared = 0; // the header's size of the object table
    int mostObjects = 0;     // the most objects alive at once, as the records create and delete them
    std::vector<MetafileShape> shapes;

    std::vector<MetafileShape> where(MetafileShape::Kind kind) const
    {
        std::vector<MetafileShape> found;
        for (const MetafileShape &shape : shapes)
            if (shape.kind == kind)
                found.push_back(shape);
        return found;
    }
    // The filled polygons of one colour.
    std::vector<MetafileShape> filled(QColor colour) const
    {
        std::vector<MetafileShape> found;
        for (const MetafileShape &shape : where(MetafileShape::Kind::Polygon))
            if (shape.brush == colour)
                found.push_back(shape);
        return found;
    }
};

inline MetafileDrawing readMetafile(const QByteArray &bytes)
{
    MetafileDrawing drawing;
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const auto word = [&](qsizetype at) { return qFromLittleEndian<qint16>(data + at); };
    const auto uword = [&](qsizetype at) { return qFromLittleEndian<quint16>(data + at); };
    const auto colour = [&](qsizetype at) {
        const quint32 value = qFromLittleEndian<quint32>(data + at);
        return QColor(int(value & 0xff), int((value >> 8) & 0xff), int((value >> 16) & 0xff));
    };
    if (bytes.size() < 18 || uword(0) != 1 || uword(2) != 9)
        return drawing;
    drawing.objectsDeclared = uword(10);

    struct Pen {
        std::optional<QColor> colour;
        int width = 0;
    };
    struct Font {};
    using Object = std::variant<std::monostate, Pen, std::optional<QColor>, Font>;
    std::vector<Object> table;
    Pen pen{QColor(Qt::black), 0};
    std::optional<QColor> brush = QColor(Qt::white);
    qsizetype at = 18;
    while (at + 6 <= bytes.size()) {
        const quint32 size = qFromLittleEndian<quint32>(data + at);
        const quint16 function = uword(at + 4);
        if (size < 3 || at + qsizetype(size) * 2 > bytes.size())
            return drawing;
        const qsizetype p = at + 6; // the parameters
        const auto create = [&](Object object) {
            std::size_t slot = 0;
            while (slot < table.size() && !std::holds_alternative<std::monostate>(table[slot]))
                ++slot;
            if (slot == table.size())
                table.push_back(object);
            else
                table[slot] = object;
            int alive = 0;
            for (const Object &o : table)
                alive += std::holds_alternative<std::monostate>(o) ? 0 : 1;
            drawing.mostObjects = std::max(drawing.mostObjects, alive);
        };
        switch (function) {
        case 0x0000:
            drawing.valid = true;
            return drawing;
        case 0x0103:
            drawing.mapMode = word(p);
            break;
        case 0x020B:
            drawing.windowOrigin = QPointF(word(p + 2), word(p));
            break;
        case 0x020C:
            drawing.windowExtent = QSizeF(word(p + 2), word(p));
            break;
        case 0x02FA: // pen: style, width, (unused), colour
            create(Pen{(uword(p) & 0xf) == 5 ? std::nullopt : std::optional(colour(p + 6)), word(p + 2)});
            break;
        case 0x02FC: // brush: style, colour, hatch
            create(uword(p) == 1 ? std::optional<QColor>() : std::optional(colour(p + 2)));
            break;
        case 0x02FB: // font: the tests read texts, not their fonts
            create(Font{});
            break;
        case 0x012D: {
            const std::size_t index = uword(p);
            if (index < table.size()) {
                if (const auto *selected = std::get_if<Pen>(&table[index]))
                    pen = *selected;
                else if (const auto *selected = std::get_if<std::optional<QColor>>(&table[index]))
                    brush = *selected;
            }
            break;
        }
        case 0x01F0:
            if (uword(p) < table.size())
                table[uword(p)] = std::monostate{};
            break;
        case 0x0324:
        case 0x0325: {
            MetafileShape shape;
            shape.kind = function == 0x0324 ? MetafileShape::Kind::Polygon : MetafileShape::Kind::Polyline;
            const int count = word(p);
            for (int i = 0; i < count; ++i)
                shape.points.emplace_back(word(p + 2 + 4 * i), word(p + 4 + 4 * i));
            shape.brush = function == 0x0324 ? brush : std::nullopt;
            shape.pen = pen.colour;
            shape.penWidth = pen.width;
            drawing.shapes.push_back(shape);
            break;
        }
        case 0x0521: { // length, string (padded), y, x
            const int length = word(p);
            const qsizetype after = p + 2 + (length + 1) / 2 * 2;
            MetafileShape shape;
            shape.kind = MetafileShape::Kind::Text;
            shape.text = QString::fromLatin1(bytes.mid(p + 2, length));
            shape.points.emplace_back(word(after + 2), word(after));
            drawing.shapes.push_back(shape);
            break;
        }
        default:
            break;
        }
        at += qsizetype(size) * 2;
    }
    return drawing;
}

// The area of a simple polygon.
inline double polygonArea(const std::vector<QPointF> &points)
{
    double twice = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const QPointF a = points[i];
        const QPointF b = points[(i + 1) % points.size()];
        twice += a.x() * b.y() - b.x() * a.y();
    }
    return std::abs(twice) / 2;
}
