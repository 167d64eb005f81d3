#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPointF>
#include <QSize>
#include <QString>

#include <optional>
#include <vector>

namespace tw::pictures {

// Writes the program's own drawings as Windows metafiles: outlines, filled polygons, lines and text in a
// frame of logical units, x to the right and y downwards from the top left corner. The metafile is the kind
// RTF carries (\wmetafile8): no placeable header, the frame given by its first records (anisotropic
// mapping, window origin and extent), so word processors and WmfPicture show exactly the frame. Only
// records every player draws the same way are written: polygons and polylines with solid pens and
// brushes, and plain text; curves are made of straight pieces by the caller, hatching of lines.
class WmfWriter {
public:
    // A frame of `size` logical units; points are rounded to whole units and kept inside the range a
    // metafile can hold.
    explicit WmfWriter(QSize size);

    // Lines from now on: solid, `width` logical units wide, ends cut square at their points, corners
    // rounded; nothing without a colour.
    void setPen(std::optional<QColor> color, int width = 0);
    // The inside of polygons from now on; nothing without a colour.
    void setBrush(std::optional<QColor> color);
    // Text from now on: the face and the height of its em, in logical units.
    void setFont(const QString &face, int emHeight);

    // A closed shape, filled with the brush and outlined with the pen.
    void polygon(const std::vector<QPointF> &points);
    // An open line through the points, with the pen.
    void polyline(const std::vector<QPointF> &points);
    void line(QPointF from, QPointF to) { polyline({from, to}); }
    // One line of Latin-1 text, centred on `at` horizontally, its top at `at`.
    void centredText(QPointF at, const QString &text);

    // The metafile: its header, the records so far and the end record.
    QByteArray finish() const;

private:
    void record(quint16 function, const QList<int> &words, const QByteArray &tail = {});
    void points(quint16 function, const std::vector<QPointF> &points);
    int create(quint16 function, const QList<int> &words, const QByteArray &tail = {});
    void replace(int &current, int created);

    QByteArray m_records;
    quint32 m_largestRecord = 0; // in words
    std::vector<bool> m_objects; // the object table: slots in use
    std::size_t m_mostObjects = 0;
    int m_pen = -1; // the selected objects' slots; -1 for the stock ones
    int m_brush = -1;
    int m_font = -1;
};

} // namespace tw::pictures
