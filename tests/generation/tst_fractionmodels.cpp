// The fraction models' pictures: the geometry each metafile draws, read back record by record, against
// the geometry of the model's numbers computed here (sector boundaries, part widths, tick positions within
// 0.1 mm, equal parts within 1 % of their area); the pixels the program's picture reader draws inside each
// part; the description that goes with each picture; and the printout, which gets the shapes themselves.

#include "MetafileShapes.h"

#include "generation/FractionModels.h"
#include "generation/RichTextDocument.h"
#include "platform/PdfExport.h"
#include "platform/pictures/Picture.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace tw;
using Kind = MetafileShape::Kind;

namespace {

constexpr double Pi = std::numbers::pi;
// A twip is 1/1440 inch and an inch is 25.4 mm, so a millimetre is about 56.7 twips. The divisor
// is a double, so the quotient keeps its fraction.
constexpr double TwipsPerMillimetre = 1440 / 25.4;
// About 5.67 twips, a little over a third of a page pixel, because a page pixel is 15 twips here.
constexpr double Tolerance = 0.1 * TwipsPerMillimetre; // 0.1 mm

double distance(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// The angle of a point clockwise from twelve o'clock around the centre, in [0, 2 pi).
double clockAngle(QPointF centre, QPointF p)
{
    // The x offset goes in first and the y offset is turned round because y grows downwards. That
    // puts zero at twelve o'clock and makes angles grow clockwise: a point straight to the right
    // gives atan2(r, 0), a quarter turn.
    const double angle = std::atan2(p.x() - centre.x(), centre.y() - p.y());
    // atan2 is negative for the left half, so nine o'clock comes as -pi/2 and leaves as 3 pi/2. A
    // point a hair left of twelve therefore ends just under 2 pi, not near 0, and callers that
    // compare angles have to allow for that jump.
    return angle < 0 ? angle + 2 * Pi : angle;
}

// The inverse of clockAngle(). Sine and cosine repeat after a full turn, so an angle of 2 pi gives
// the point at twelve again and callers need not wrap the last boundary.
QPointF pointAt(QPointF centre, double radius, double angle)
{
    return {centre.x() + radius * std::sin(angle), centre.y() - radius * std::cos(angle)};
}

// The list must hold at least one point, since the first one seeds all four limits.
QRectF boundsOf(const std::vector<QPointF> &points)
{
    double left = points.front().x(), right = left, top = points.front().y(), bottom = top;
    for (const QPointF &p : points) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// The mean of the corners, not the centre of the area; for evenly spaced corners of dots, squares
// and stars the two coincide. It divides by the number of points, so the list must not be empty.
QPointF centroidOf(const std::vector<QPointF> &points)
{
    QPointF sum;
    for (const QPointF &p : points)
        sum += p;
    return sum / double(points.size());
}

// The lines drawn with the given pen width.
std::vector<MetafileShape> linesOfWidth(const MetafileDrawing &drawing, int width)
{
    // Keeps the order in which where() gives the shapes. numberLines() depends on it when it takes
    // the first line as the axis and the rest as ticks from left to right.
    std::vector<MetafileShape> lines;
    for (const MetafileShape &shape : drawing.where(Kind::Polyline))
        if (shape.penWidth == width)
            lines.push_back(shape);
    return lines;
}

// The hollow polygon the model is outlined with (bars, circles, area models have one).
MetafileShape outlineOf(const MetafileDrawing &drawing)
{
    // The first polygon with a pen and no brush is taken. Without one the result is a default
    // shape, which the corner counts in circles() and bars() turn into a failure.
    for (const MetafileShape &shape : drawing.where(Kind::Polygon))
        if (!shape.brush && shape.pen)
            return shape;
    return {};
}

// The checks shared by the picture tests. A failing QVERIFY or QCOMPARE returns from this helper
// alone: the test is marked as failed, but the caller's next lines still run.
void checkFrame(const MetafileDrawing &drawing, const models::Model &model)
{
    QVERIFY(drawing.valid);
    QCOMPARE(drawing.mapMode, 8); // anisotropic: the window fills the picture's frame on the page
    QCOMPARE(drawing.windowOrigin, QPointF(0, 0));
    // The window is measured in twips at 15 to a pixel, which is 1440 twips over 96 pixels to the
    // inch. The geometry checks below rely on this same scale.
    QCOMPARE(drawing.windowExtent, QSizeF(model.pixelSize * 15));
    // A player may size its object table from the count declared in the header, so a drawing that
    // holds more pens and brushes at once could lose some of them.
    QVERIFY(drawing.mostObjects <= drawing.objectsDeclared);
}

// The picture as the program's reader draws it, at four times its size on the page.
QImage rendered(const models::Model &model)
{
    // Bytes that cannot be read as a picture give a null image, not a failure at this point.
    const auto picture = Picture::fromBytes(model.metafile);
    if (!picture)
        return {};
    // With four image pixels to a page pixel, 15 twips cover 4 image pixels. meanAt() and lookAt()
    // convert with the same 4/15, so a change of scale here has to be made there too.
    return picture->shownAt(model.pixelSize)
        .image(model.pixelSize * 4)
        .convertToFormat(QImage::Format_Grayscale8);
}

// The mean grey of the image at points given in twips of the model.
double meanAt(const QImage &image, const std::vector<QPointF> &twips)
{
    double sum = 0;
    // The point (150, 75) in twips is read at image pixel (40, 20). Points must lie inside the
    // picture, as pixel() needs a valid position.
    for (const QPointF &t : twips)
        sum += qGray(image.pixel((t * 4 / 15).toPoint()));
    return sum / double(twips.size());
}

// How a part's inside is drawn: shaded (grey tone and black hatching, nothing white) or white.
enum class Look { White, Shaded, Mixed };
// Samples the inside of a part and demands agreement from the whole sample. One point that differs
// makes the result Mixed, which no test expects, so a stray line or a gap in the shading shows up
// as a failure.
Look lookAt(const QImage &image, const std::vector<QPointF> &twips)
{
    int white = 0;
    int whiteless = 0;
    for (const QPointF &t : twips) {
        const int grey = qGray(image.pixel((t * 4 / 15).toPoint()));
        // The two limits leave a gap on purpose of the result: greys from 226 to 244 count as
        // neither white nor shaded, so a faint tint ends as Mixed.
        white += grey >= 245 ? 1 : 0;
        whiteless += grey <= 225 ? 1 : 0;
    }
    // An empty list of points would also end here, as zero equals zero, so callers pass at least
    // one point.
    if (white == int(twips.size()))
        return Look::White;
    return whiteless == int(twips.size()) ? Look::Shaded : Look::Mixed;
}

// A grid of points over a rectangle, `margin` inside it.
std::vector<QPointF> pointsIn(QRectF rect, double margin)
{
    std::vector<QPointF> points;
    // The margin keeps samples off the lines on the part's border, and has to stay under half of
    // the shorter side or the rectangle turns inside out.
    const QRectF inner = rect.adjusted(margin, margin, -margin, -margin);
    // Seven steps each way with both ends included make 49 points. An 80 twip square with no
    // margin is sampled about 13.3 twips apart, or some 3.6 image pixels.
    for (int i = 0; i <= 6; ++i)
        for (int j = 0; j <= 6; ++j)
            points.emplace_back(inner.left() + inner.width() * i / 6, inner.top() + inner.height() * j / 6);
    return points;
}

} // namespace

// Qt Test runs each slot once for every row that the slot with the same name plus _data adds, and
// QFETCH reads the row's columns by name and type. The picture tests take one path: build a model,
// compare its description, read the metafile back, run checkFrame(), then measure the shapes. All
// but numberLines() finally render the picture and look at its pixels. They share no state.
class TestFractionModels : public QObject {
    Q_OBJECT

private slots:
    // The rows cover no shading (4, 0), a full disc (5, 5) and discs with one sector left white,
    // up to 19 narrow sectors. A row is named like the fraction it shows, so parts 8 and shaded 3
    // become "3/8".
    void circles_data()
    {
        QTest::addColumn<int>("parts");
        QTest::addColumn<int>("shaded");
        for (const auto &[parts, shaded] : std::vector<std::pair<int, int>>{
                 {2, 1}, {3, 2}, {4, 0}, {5, 5}, {7, 3}, {8, 3}, {12, 11}, {16, 9}, {19, 10}})
            QTest::addRow("%d/%d", shaded, parts) << parts << shaded;
    }
    void circles()
    {
        QFETCH(int, parts);
        QFETCH(int, shaded);
        const models::Model model = models::circle(parts, shaded);
        QCOMPARE(model.description,
                 QStringLiteral("circle in %1 equal parts, %2")
                     .arg(parts)
                     .arg(shaded ? QStringLiteral("%1 shaded").arg(shaded) : QStringLiteral("none shaded")));
        const MetafileDrawing drawing = readMetafile(model.metafile);
        checkFrame(drawing, model);

        // The outline: a circle filling the frame, every corner on it and every edge within 0.1 mm of it.
        const QPointF centre(model.pixelSize.width() * 7.5, model.pixelSize.height() * 7.5);
        const std::vector<QPointF> rim = outlineOf(drawing).points;
        // Besides asking for a reasonably round polygon, this stops the test on a missing outline
        // before its corners are used.
        QVERIFY(rim.size() > 36);
        // The radius is the mean distance of the corners from the centre, and later checks measure
        // against this drawn radius. The frame width is used just once, to see that the circle
        // fills the frame to within a pixel.
        double radius = 0;
        for (const QPointF &p : rim)
            radius += distance(p, centre) / double(rim.size());
        QVERIFY2(std::abs(radius - model.pixelSize.width() * 7.5) < 15, qPrintable(QString::number(radius)));
        for (std::size_t i = 0; i < rim.size(); ++i) {
            const QPointF a = rim[i];
            // The remainder closes the polygon, so the edge from the last corner back to the first
            // is checked too.
            const QPointF b = rim[(i + 1) % rim.size()];
            QVERIFY(std::abs(distance(a, centre) - radius) < Tolerance);
            // An edge between two points of the circle comes nearest to the centre at its
            // midpoint, so this gap is the most by which the straight edge cuts inside the true
            // arc.
            QVERIFY(radius - distance((a + b) / 2, centre) < Tolerance);
        }

        // The sector boundaries: a radius to every k/parts of the turn.
        const double step = 2 * Pi / parts;
        // Sorted by the angle of their outer ends, so the lines may be drawn in any order. The one
        // at twelve o'clock has to measure as angle 0, not just under 2 pi, to come first.
        std::vector<MetafileShape> radii = linesOfWidth(drawing, models::OutlineWidth);
        QCOMPARE(int(radii.size()), parts);
        std::sort(radii.begin(), radii.end(), [&](const MetafileShape &a, const MetafileShape &b) {
            return clockAngle(centre, a.points.back()) < clockAngle(centre, b.points.back());
        });
        for (int k = 0; k < parts; ++k) {
            // The direction of each line matters: the first point is the centre and the last is on
            // the rim, as the sort above assumes.
            QVERIFY(distance(radii[std::size_t(k)].points.front(), centre) < Tolerance);
            // With 8 parts, boundary 3 is expected at 3/8 of a turn, which is 135 degrees.
            QVERIFY2(distance(radii[std::size_t(k)].points.back(), pointAt(centre, radius, k * step)) <
                         Tolerance,
                     qPrintable(QStringLiteral("boundary %1").arg(k)));
        }

        // The shaded sectors: the first `shaded` clockwise from twelve, each from its boundary to the
        // next, each a `parts`-th of the disc within 1 %.
        const std::vector<MetafileShape> sectors = drawing.filled(models::ShadeGrey);
        // The sectors are not sorted here, unlike the radii, so the model has to draw its grey
        // polygons clockwise from twelve for index k to match.
        QCOMPARE(int(sectors.size()), shaded);
        for (int k = 0; k < shaded; ++k) {
            // A copy, because the centre is removed from it to leave the arc alone. The area below
            // is taken from the untouched polygon.
            std::vector<QPointF> points = sectors[std::size_t(k)].points;
            if (parts > 1) {
                QVERIFY(distance(points.front(), centre) < Tolerance);
                points.erase(points.begin());
            }
            QVERIFY(distance(points.front(), pointAt(centre, radius, k * step)) < Tolerance);
            // For the last sector of a full disc, k + 1 equals parts and the angle is a full turn,
            // which pointAt() brings back to twelve o'clock.
            if (parts > 1)
                QVERIFY(distance(points.back(), pointAt(centre, radius, (k + 1) * step)) < Tolerance);
            // Straight edges cannot follow an arc exactly, so the polygon is allowed to miss the
            // true sector area by 1 %.
            const double share = Pi * radius * radius / parts;
            QVERIFY2(std::abs(polygonArea(sectors[std::size_t(k)].points) - share) < 0.01 * share,
                     qPrintable(QStringLiteral("sector %1").arg(k)));
        }

        // The hatching stays inside the shaded sectors.
        const std::vector<MetafileShape> hatching = linesOfWidth(drawing, models::HatchWidth);
        QCOMPARE(hatching.empty(), shaded == 0);
        for (const MetafileShape &line : hatching)
            for (const QPointF &end : line.points) {
                const double from = distance(end, centre);
                QVERIFY(from < radius + Tolerance);
                // Near the centre an angle says nothing, because a tiny shift can turn it
                // anywhere. On a fully shaded disc there is no side boundary to cross, so the
                // distance check above is enough.
                if (from < Tolerance || shaded == parts)
                    continue;
                double angle = clockAngle(centre, end);
                // The cut lies in the middle of the unshaded part, as far from both edges of the
                // shading as possible. For 3 of 8 the shading ends at 135 degrees and the cut is
                // at 180 + 67.5 = 247.5, so an end at 359.9 degrees becomes -0.1 and is judged
                // against the edge at twelve.
                if (angle > Pi + shaded * step / 2)
                    angle -= 2 * Pi; // just left of twelve o'clock
                // Angle times distance is an arc length in twips, which lets the 0.1 mm tolerance
                // apply at any distance from the centre. An angular limit would be too strict
                // close to it.
                QVERIFY(angle * from > -Tolerance && (angle - shaded * step) * from < Tolerance);
            }

        // Drawn: grey and hatched inside each shaded sector, white inside the others.
        const QImage image = rendered(model);
        QVERIFY(!image.isNull());
        // Twenty points per sector, kept between 0.45 and 0.9 of the radius and in the middle 40 %
        // of the angle, stay clear of the boundary lines, the rim and the crowded centre.
        for (int k = 0; k < parts; ++k) {
            std::vector<QPointF> inside;
            for (double r : {0.45, 0.6, 0.75, 0.9})
                for (double t : {0.3, 0.4, 0.5, 0.6, 0.7})
                    inside.push_back(pointAt(centre, r * radius, (k + t) * step));
            QCOMPARE(lookAt(image, inside), k < shaded ? Look::Shaded : Look::White);
        }
    }

    // Includes an empty bar, a full one and one with a single white part among 19.
    void bars_data()
    {
        QTest::addColumn<int>("parts");
        QTest::addColumn<int>("shaded");
        for (const auto &[parts, shaded] :
             std::vector<std::pair<int, int>>{{2, 1}, {3, 0}, {6, 4}, {9, 9}, {13, 5}, {19, 18}})
            QTest::addRow("%d/%d", shaded, parts) << parts << shaded;
    }
    void bars()
    {
        QFETCH(int, parts);
        QFETCH(int, shaded);
        const models::Model model = models::bar(parts, shaded);
        QCOMPARE(model.description,
                 QStringLiteral("bar in %1 equal parts, %2")
                     .arg(parts)
                     .arg(shaded ? QStringLiteral("%1 shaded").arg(shaded) : QStringLiteral("none shaded")));
        const MetafileDrawing drawing = readMetafile(model.metafile);
        checkFrame(drawing, model);

        // The outline fills the frame; parts are a `parts`-th of its width each.
        const std::vector<QPointF> corners = outlineOf(drawing).points;
        // Has to precede boundsOf(), which cannot take an empty list.
        QCOMPARE(int(corners.size()), 4);
        const QRectF outline = boundsOf(corners);
        QVERIFY(outline.left() < 15 && outline.top() < 15);
        QVERIFY(model.pixelSize.width() * 15 - outline.right() < 15);
        const double part = outline.width() / parts;

        std::vector<MetafileShape> dividers = linesOfWidth(drawing, models::OutlineWidth);
        // The two ends of the bar belong to the outline, so 6 parts need 5 dividers.
        QCOMPARE(int(dividers.size()), parts - 1);
        std::sort(dividers.begin(), dividers.end(), [](const MetafileShape &a, const MetafileShape &b) {
            return a.points[0].x() < b.points[0].x();
        });
        // Divider k is at index k - 1 after the sort. Both of its ends are compared with the same
        // x, which also proves the line upright.
        for (int k = 1; k < parts; ++k)
            for (const QPointF &end : dividers[std::size_t(k - 1)].points)
                QVERIFY(std::abs(end.x() - (outline.left() + k * part)) < Tolerance);

        const std::vector<MetafileShape> filled = drawing.filled(models::ShadeGrey);
        QCOMPARE(int(filled.size()), shaded);
        for (int k = 0; k < shaded; ++k) {
            const std::vector<QPointF> &p = filled[std::size_t(k)].points;
            // Iterators to the leftmost and rightmost corners, so it does not matter at which
            // corner the polygon starts. The fills themselves must come from left to right.
            const auto [left, right] =
                std::minmax_element(p.begin(), p.end(), [](QPointF a, QPointF b) { return a.x() < b.x(); });
            QVERIFY(std::abs(left->x() - (outline.left() + k * part)) < Tolerance);
            QVERIFY(std::abs(right->x() - (outline.left() + (k + 1) * part)) < Tolerance);
            // The side positions say nothing about height; the area catches a fill that has the
            // right width but does not reach from top to bottom.
            const double area = part * outline.height();
            QVERIFY(std::abs(polygonArea(p) - area) < 0.01 * area);
        }

        const QImage image = rendered(model);
        for (int k = 0; k < parts; ++k) {
            const QRectF inside(outline.left() + k * part, outline.top(), part, outline.height());
            // 25 twips are nearly 7 image pixels, enough to keep the samples off the outline and
            // the dividers.
            QCOMPARE(lookAt(image, pointsIn(inside, 25)), k < shaded ? Look::Shaded : Look::White);
        }
    }

    // The object kind travels as an int column and sets() casts it back to the enumeration. The
    // name column holds the plural the description has to use.
    void sets_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("shaded");
        QTest::addColumn<int>("object");
        QTest::addColumn<QString>("name");
        QTest::newRow("2 dots") << 2 << 1 << int(models::SetObject::Dots) << "dots";
        QTest::newRow("7 stars") << 7 << 3 << int(models::SetObject::Stars) << "stars";
        QTest::newRow("12 squares") << 12 << 12 << int(models::SetObject::Squares) << "squares";
        QTest::newRow("13 dots") << 13 << 0 << int(models::SetObject::Dots) << "dots";
        QTest::newRow("19 stars") << 19 << 6 << int(models::SetObject::Stars) << "stars";
    }
    void sets()
    {
        QFETCH(int, count);
        QFETCH(int, shaded);
        QFETCH(int, object);
        QFETCH(QString, name);
        const models::Model model = models::set(count, shaded, models::SetObject(object));
        QCOMPARE(model.description, QStringLiteral("set of %1 %2, %3")
                                        .arg(count)
                                        .arg(name, shaded ? QStringLiteral("%1 shaded").arg(shaded)
                                                          : QStringLiteral("none shaded")));
        const MetafileDrawing drawing = readMetafile(model.metafile);
        checkFrame(drawing, model);

        // In rows of at most six, as few rows as that allows, the rows as even as they can be.
        const int rows = (count + 5) / 6;
        // Both divisions round up. 7 objects take (7 + 5) / 6 = 2 rows and (7 + 1) / 2 = 4
        // columns; 19 take 4 rows and 5 columns, with 4 objects in the last row. The count must be
        // at least 1, or the row count is 0 and divides here.
        const int columns = (count + rows - 1) / rows;
        QCOMPARE(model.pixelSize, QSize(columns * models::SetCell, rows * models::SetCell));
        // Each object one outlined polygon, in reading order; the first `shaded` filled grey.
        std::vector<MetafileShape> outlines;
        // Polygons drawn without a pen are left out, so one that merely fills does not count as an
        // object.
        for (const MetafileShape &shape : drawing.where(Kind::Polygon))
            if (shape.pen)
                outlines.push_back(shape);
        QCOMPARE(int(outlines.size()), count);
        const double cell = models::SetCell * 15.0;
        for (int i = 0; i < count; ++i) {
            const QRectF box = boundsOf(outlines[std::size_t(i)].points);
            // The remainder gives the column and the whole quotient the row, both from 0, and the
            // half moves to the middle of the cell. With 4 columns, object 5 is in column 1 of row
            // 1, centred 1.5 cells from the left.
            QVERIFY(std::abs(box.center().x() - (i % columns + 0.5) * cell) < Tolerance);
            QVERIFY(std::abs(box.center().y() - (i / columns + 0.5) * cell) < 0.1 * cell); // stars sit low
            // An unshaded object must have no brush at all; one filled with white would fail here
            // too.
            QCOMPARE(outlines[std::size_t(i)].brush,
                     i < shaded ? std::optional(models::ShadeGrey) : std::nullopt);
        }
        // Counts over all grey shapes, with or without a pen, so a grey piece beyond the outlined
        // objects is noticed.
        QCOMPARE(int(drawing.filled(models::ShadeGrey).size()), shaded);

        const QImage image = rendered(model);
        for (int i = 0; i < count; ++i) {
            // The samples sit round the mean of the corners, not the middle of the box, because a
            // star's box is not centred on the star.
            const QPointF centre = centroidOf(outlines[std::size_t(i)].points);
            QCOMPARE(lookAt(image, pointsIn(QRectF(centre - QPointF(40, 40), QSizeF(80, 80)), 0)),
                     i < shaded ? Look::Shaded : Look::White);
        }
    }

    void numberLines_data()
    {
        QTest::addColumn<int>("wholes");
        QTest::addColumn<int>("denominator");
        // Counted in ticks, not in wholes: 17 with denominator 6 is the point 17/6, between 2 and
        // 3.
        QTest::addColumn<int>("point"); // -1: none
        QTest::newRow("3/4") << 1 << 4 << 3;
        QTest::newRow("1/19") << 1 << 19 << 1;
        QTest::newRow("5/2") << 3 << 2 << 5;
        QTest::newRow("17/6") << 3 << 6 << 17;
        QTest::newRow("no point") << 2 << 5 << -1;
    }
    void numberLines()
    {
        QFETCH(int, wholes);
        QFETCH(int, denominator);
        QFETCH(int, point);
        constexpr int Width = 560;
        // Without a point this reads "-1/5". It is still handed to the model, and the comparison
        // below shows that it stays out of the description.
        const QString named = QStringLiteral("%1/%2").arg(point).arg(denominator);
        const models::Model model = models::numberLine(
            wholes, denominator, point < 0 ? std::nullopt : std::optional(point), named, Width);
        QString description =
            QStringLiteral("number line from 0 to %1 with a tick at every 1/%2").arg(wholes).arg(denominator);
        if (point >= 0)
            description += QStringLiteral(", a point at ") + named;
        QCOMPARE(model.description, description);
        const MetafileDrawing drawing = readMetafile(model.metafile);
        checkFrame(drawing, model);

        // The line, then a tick at every 1/d from 0 to its end, equally spaced; the whole ones longer.
        std::vector<MetafileShape> lines = linesOfWidth(drawing, models::OutlineWidth);
        // The axis has to be drawn before the ticks, as both use the same pen width and nothing
        // but the order tells them apart here.
        const MetafileShape line = lines.front();
        lines.erase(lines.begin());
        const double y = line.points[0].y();
        const double start = line.points[0].x();
        const double end = line.points[1].x();
        QCOMPARE(line.points[1].y(), y);
        QVERIFY(start > 0 && end < Width * 15);
        // Both ends carry a tick, hence one more than the number of steps: 3 wholes in sixths have
        // 19.
        QCOMPARE(int(lines.size()), wholes * denominator + 1);
        for (int i = 0; i <= wholes * denominator; ++i) {
            const MetafileShape &tick = lines[std::size_t(i)];
            // The length is a double and is multiplied first, so nothing is cut to an integer. On
            // a line to 3 in halves, tick 5 lies 5/6 of the way along.
            QVERIFY(std::abs(tick.points[0].x() - (start + (end - start) * i / (wholes * denominator))) <
                    Tolerance);
            QCOMPARE(tick.points[0].x(), tick.points[1].x());
            const double reach = std::abs(tick.points[1].y() - tick.points[0].y());
            // 200 twips, about 3.5 mm, separate the long ticks from the short ones; a tick of
            // exactly that length fails on both sides.
            QVERIFY(i % denominator == 0 ? reach > 200 : reach < 200);
        }
        // The whole numbers, each centred under its tick.
        const std::vector<MetafileShape> labels = drawing.where(Kind::Text);
        QCOMPARE(int(labels.size()), wholes + 1);
        for (int w = 0; w <= wholes; ++w) {
            QCOMPARE(labels[std::size_t(w)].text, QString::number(w));
            QVERIFY(std::abs(labels[std::size_t(w)].points[0].x() - (start + (end - start) * w / wholes)) <
                    Tolerance);
            // y grows downwards, so a greater y is below the line.
            QVERIFY(labels[std::size_t(w)].points[0].y() > y);
        }
        // The point: a black dot centred on the line at point/denominator.
        const std::vector<MetafileShape> dots = drawing.filled(Qt::black);
        QCOMPARE(int(dots.size()), point < 0 ? 0 : 1);
        if (point >= 0) {
            const QPointF at = centroidOf(dots[0].points);
            QVERIFY(std::abs(at.x() - (start + (end - start) * point / (wholes * denominator))) < Tolerance);
            QVERIFY(std::abs(at.y() - y) < Tolerance);
            // numberLineX() takes the value as a plain number, such as 2.83 for 17/6, and has to
            // give the x in twips at which the dot was drawn, to less than one twip.
            QVERIFY(std::abs(models::numberLineX(wholes, Width, double(point) / denominator) - at.x()) < 1);
        }
    }

    // A row name gives the two factors: the denominators are the columns and rows, the numerators
    // how many of them are shaded. "2/3 x 3/4" shades 2 of 3 columns and 3 of 4 rows, so 6 of the
    // 12 parts are shaded twice.
    void areas_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("shadedColumns");
        QTest::addColumn<int>("shadedRows");
        QTest::newRow("2/3 x 3/4") << 3 << 4 << 2 << 3;
        QTest::newRow("1/2 x 1/2") << 2 << 2 << 1 << 1;
        QTest::newRow("7/10 x 1/9") << 10 << 9 << 7 << 1;
        QTest::newRow("18/19 x 18/19") << 19 << 19 << 18 << 18;
        QTest::newRow("empty 5 by 2") << 5 << 2 << 0 << 0;
    }
    void areas()
    {
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(int, shadedColumns);
        QFETCH(int, shadedRows);
        const models::Model model = models::area(columns, rows, shadedColumns, shadedRows);
        const QString shading =
            shadedColumns == 0 && shadedRows == 0
                ? QStringLiteral("none shaded")
                : QStringLiteral("%1 columns shaded one way and %2 rows the other, %3 parts "
                                 "shaded twice")
                      .arg(shadedColumns)
                      .arg(shadedRows)
                      .arg(shadedColumns * shadedRows);
        QCOMPARE(model.description,
                 QStringLiteral("square in %1 columns and %2 rows, ").arg(columns).arg(rows) + shading);
        const MetafileDrawing drawing = readMetafile(model.metafile);
        checkFrame(drawing, model);

        const QRectF square = boundsOf(outlineOf(drawing).points);
        const double width = square.width() / columns;
        const double height = square.height() / rows;
        // The grid: every column and row boundary in its place.
        const std::vector<MetafileShape> grid = linesOfWidth(drawing, models::OutlineWidth);
        QCOMPARE(int(grid.size()), columns - 1 + rows - 1);
        // The order of the grid lines is left open, so each expected boundary is searched for.
        // Together with the exact count above, this leaves no room for an extra line.
        for (int i = 1; i < columns; ++i)
            QVERIFY(std::any_of(grid.begin(), grid.end(), [&](const MetafileShape &l) {
                return std::abs(l.points[0].x() - (square.left() + i * width)) < Tolerance &&
                       l.points[0].x() == l.points[1].x();
            }));
        for (int j = 1; j < rows; ++j)
            QVERIFY(std::any_of(grid.begin(), grid.end(), [&](const MetafileShape &l) {
                return std::abs(l.points[0].y() - (square.top() + j * height)) < Tolerance &&
                       l.points[0].y() == l.points[1].y();
            }));
        // The overlap, shaded twice, is a c parts of the b d, within 1 %; the parts shaded once the rest of
        // the shaded columns and rows.
        const double cell = width * height;
        // Areas are summed, so a region may be drawn as one polygon or as many.
        double twice = 0;
        for (const MetafileShape &shape : drawing.filled(models::DoubleShadeGrey))
            twice += polygonArea(shape.points);
        double once = 0;
        for (const MetafileShape &shape : drawing.filled(models::ShadeGrey))
            once += polygonArea(shape.points);
        const int twiceCells = shadedColumns * shadedRows;
        // Shaded columns and shaded rows both contain the overlap, so it is taken off twice. For
        // 2/3 x 3/4 that is 2 * 4 + 3 * 3 - 2 * 6 = 5 parts shaded once, 6 twice and 1 not at all,
        // 12 together.
        const int onceCells = shadedColumns * rows + shadedRows * columns - 2 * twiceCells;
        // With no shading expected both sides are 0, so the comparison has to admit equality; a
        // strict one would fail the empty square.
        QVERIFY(std::abs(twice - twiceCells * cell) <= 0.01 * twiceCells * cell);
        QVERIFY(std::abs(once - onceCells * cell) <= 0.01 * onceCells * cell);

        // Drawn: each part as dark as its shading, the overlap darkest.
        const QImage image = rendered(model);
        double twiceSum = 0, onceSum = 0;
        int twiceParts = 0, onceParts = 0;
        for (int i = 0; i < columns; ++i)
            for (int j = 0; j < rows; ++j) {
                const QRectF part(square.left() + i * width, square.top() + j * height, width, height);
                // The margin follows the size of the part, because a fixed one would not suit both
                // a grid of 2 by 2 and one of 19 by 19.
                const std::vector<QPointF> inside = pointsIn(part, std::min(width, height) / 5);
                const int times = (i < shadedColumns ? 1 : 0) + (j < shadedRows ? 1 : 0);
                // Look does not tell one layer of shading from two. That difference is left to the
                // mean greys collected below.
                QCOMPARE(lookAt(image, inside), times == 0 ? Look::White : Look::Shaded);
                if (times == 2) {
                    twiceSum += meanAt(image, inside);
                    ++twiceParts;
                } else if (times == 1) {
                    onceSum += meanAt(image, inside);
                    ++onceParts;
                }
            }
        // The empty square has neither kind of part, and without this condition the means would
        // divide by zero.
        if (twiceParts > 0 && onceParts > 0)
            QVERIFY(twiceSum / twiceParts < onceSum / onceParts);
    }

    // What a teacher prints or saves as PDF gets the models' shapes, not pictures of them: no image in the
    // PDF, and the description stays with the picture in the document.
    void printedAsShapes()
    {
        RichTextDocument document(RichTextDocument::WorksheetBase);
        for (const models::Model &model :
             {models::circle(8, 3), models::bar(5, 2), models::set(7, 4, models::SetObject::Stars),
              models::area(3, 4, 2, 3), models::numberLine(2, 3, 4, QStringLiteral("4/3"), 560)}) {
            // The line break after each picture keeps it in a paragraph of its own, so the count
            // at the end finds five separate pictures.
            QVERIFY(document.insertPicture(model.data()));
            document.insertText(u"\n");
        }
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("models.pdf"));
        QString error;
        QVERIFY2(writePdf(*document.document(), pdf, PageSetup{Paper::A4, {720, 720, 720, 720}}, &error),
                 qPrintable(error));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Guards the search below, which an empty or cut-off file would pass for the wrong reason.
        QVERIFY(bytes.size() > 1000);
        // A PDF image is a stream object whose dictionary stays readable even when the stream data
        // is compressed, so searching the raw bytes finds it.
        QVERIFY2(!bytes.contains("/Subtype /Image"), "a model went into the PDF as a bitmap");

        int pictures = 0;
        // A picture sits in the text as a fragment with an image format, so the walk goes through
        // the blocks and then the fragments of each.
        for (QTextBlock block = document.document()->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat()) {
                    ++pictures;
                    QVERIFY(!pictureDescription(it.fragment().charFormat().toImageFormat()).isEmpty());
                }
        // Also shows that the loop met the pictures at all; with none found, no description would
        // have been checked.
        QCOMPARE(pictures, 5);
    }
};

// Starts the tests with a GUI application, which the fonts, text layout and painting used here
// need.
QTEST_MAIN(TestFractionModels)
#include "tst_fractionmodels.moc"
