/*
 * Turns counts of parts into pictures: each public drawing function scales its pixel size to
 * twips, computes the cuts from the part numbers and feeds a WmfWriter, then returns the finished
 * metafile with its pixel size and a description in words. Shapes are plain point lists from
 * sector and rectangle, so one list can serve both the grey fill and hatch. The writer's pen and
 * brush stay in force until set again, and later records paint over earlier ones. Fills therefore
 * come first, then hatching, then outlines; set goes through these steps object by object instead.
 */
#include "FractionModels.h"

#include "platform/pictures/WmfWriter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace tw::models {

namespace {

using pictures::WmfWriter;
using Points = std::vector<QPointF>;

constexpr double Pi = std::numbers::pi;
// Curves are drawn in straight pieces that stray at most this far from them: two hundredths of a
// millimetre, a sixth of a printer's dot at 1200 dots per inch.
constexpr double CurveTolerance = 1;
// Where an outline lies inside the frame, so that its whole width is drawn.
constexpr double Inset = OutlineWidth / 2.0 + 0.5;
const QColor Black{0, 0, 0};
const QString LabelFace = QStringLiteral("Times New Roman");
constexpr int LabelEm = 16 * TwipsPerPixel; // 12 points

QSize twips(QSize pixels)
{
    return pixels * TwipsPerPixel;
}

// The point of a circle at `angle` clockwise from twelve o'clock (y grows downwards).
QPointF onCircle(QPointF centre, double radius, double angle)
{
    return {centre.x() + radius * std::sin(angle), centre.y() - radius * std::cos(angle)};
}

// The arc from angle `from` to `to` clockwise, both ends included, in equal pieces within CurveTolerance.
Points arc(QPointF centre, double radius, double from, double to)
{
    // A chord spanning the angle step strays radius * (1 - cos(step / 2)) from its arc, and
    // setting that equal to CurveTolerance gives this formula. For the 96-pixel circle the radius
    // is 709.5 twips and the step about 0.106, so a full turn takes 60 pieces. The min keeps the
    // acos argument from going below 0 for a tiny radius.
    const double step = 2 * std::acos(1 - std::min(1.0, CurveTolerance / radius));
    // The 1e-9 keeps rounding noise in an exact quotient from adding a piece; an empty arc still
    // gets one.
    const int pieces = std::max(1, int(std::ceil((to - from) / step - 1e-9)));
    Points points;
    points.reserve(std::size_t(pieces) + 1);
    for (int i = 0; i <= pieces; ++i)
        points.push_back(onCircle(centre, radius, from + (to - from) * i / pieces));
    return points;
}

// A partial sector starts at the centre, so closing the polygon draws both radii. A full turn
// leaves the centre out, otherwise a radius would be outlined at twelve o'clock.
Points sector(QPointF centre, double radius, double from, double to)
{
    Points points = arc(centre, radius, from, to);
    if (to - from < 2 * Pi - 1e-9)
        points.insert(points.begin(), centre);
    else
        points.pop_back(); // the whole circle: its last point is its first
    return points;
}

Points rectangle(double left, double top, double right, double bottom)
{
    return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

enum class Hatch { Rising = 1, Falling = -1 };

// Hatches the inside of a simple polygon with parallel lines at 45 degrees, `spacing` apart: the lines
// x + y = c (rising to the right) or x - y = c (falling), each cut where it crosses the outline. The lines
// sit on one grid for the whole picture, so parts hatched one after the other join up.
void hatch(WmfWriter &writer, const Points &polygon, Hatch direction, double spacing = HatchSpacing)
{
    const double s = direction == Hatch::Rising ? 1 : -1;
    // All points of one hatch line share this value, so the lowest and highest level of the
    // corners bound the lines that can meet the polygon.
    const auto level = [s](QPointF p) { return p.x() + s * p.y(); };
    double low = level(polygon.front());
    double high = low;
    for (const QPointF &p : polygon) {
        low = std::min(low, level(p));
        high = std::max(high, level(p));
    }
    // Neighbouring lines x + y = c lie (difference in c) / sqrt(2) apart, so c must advance by
    // spacing * sqrt(2): about 127.3 for 90 twips.
    const double step = spacing * std::numbers::sqrt2;
    std::vector<double> crossings;
    // Starting at a multiple of step, not at low itself, is what puts separately hatched polygons
    // on the same grid.
    for (double c = std::ceil(low / step) * step; c < high; c += step) {
        crossings.clear();
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const QPointF p = polygon[i];
            const QPointF q = polygon[(i + 1) % polygon.size()];
            const double fp = level(p) - c;
            const double fq = level(q) - c;
            // A corner exactly on the line counts as the low side, so a closed outline yields an
            // even number of crossings and the pairing below holds. It also means fp and fq differ
            // past this point, so the division cannot be by zero.
            if ((fp > 0) == (fq > 0))
                continue;
            crossings.push_back(p.x() + fp / (fp - fq) * (q.x() - p.x()));
        }
        std::sort(crossings.begin(), crossings.end());
        // Sorted by x, the crossings alternate between entering and leaving. With three of four
        // sectors shaded, a line through the unshaded upper left quarter can have four crossings
        // and is drawn as two pieces.
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
            const double x0 = crossings[i];
            const double x1 = crossings[i + 1];
            if (x1 - x0 < 1)
                continue;
            // Solving x + s * y = c for y gives s * (c - x), because s is 1 or -1 and so its own
            // inverse.
            writer.line({x0, s * (c - x0)}, {x1, s * (c - x1)});
        }
    }
}

QString shadedWords(int shaded)
{
    return shaded == 0 ? QStringLiteral("none shaded") : QStringLiteral("%1 shaded").arg(shaded);
}

} // namespace

Model circle(int parts, int shaded, QSize size)
{
    const QSize frame = twips(size);
    const QPointF centre(frame.width() / 2.0, frame.height() / 2.0);
    const double radius = std::min(frame.width(), frame.height()) / 2.0 - Inset;
    // Needs parts of at least 1, as does the division in bar.
    const auto boundary = [parts](int k) { return 2 * Pi * k / parts; };

    WmfWriter writer(frame);
    if (shaded > 0) {
        writer.setPen(std::nullopt);
        writer.setBrush(ShadeGrey);
        for (int k = 0; k < shaded; ++k)
            writer.polygon(sector(centre, radius, boundary(k), boundary(k + 1)));
        writer.setPen(Black, HatchWidth);
        // The shaded sectors are hatched as one shape, so the lines run unbroken across the cuts
        // between them.
        hatch(writer, sector(centre, radius, 0, boundary(shaded)), Hatch::Rising);
    }
    writer.setPen(Black, OutlineWidth);
    writer.setBrush(std::nullopt);
    writer.polygon(sector(centre, radius, 0, 2 * Pi));
    // An undivided circle gets no radius. Otherwise k starts at 0, because twelve o'clock is a cut
    // too.
    if (parts > 1)
        for (int k = 0; k < parts; ++k)
            writer.line(centre, onCircle(centre, radius, boundary(k)));
    return {writer.finish(), size,
            QStringLiteral("circle in %1 equal parts, %2").arg(parts).arg(shadedWords(shaded))};
}

Model bar(int parts, int shaded, QSize size)
{
    const QSize frame = twips(size);
    const double top = Inset;
    const double bottom = frame.height() - Inset;
    // Spreads the parts over the width between the insets: a 216-pixel bar is 3240 twips, so the
    // first of four cuts lies at 10.5 + 3219 / 4 = 815.25. A shaded count above parts would reach
    // beyond the outline.
    const auto boundary = [&](int k) { return Inset + (frame.width() - 2 * Inset) * k / parts; };

    WmfWriter writer(frame);
    if (shaded > 0) {
        writer.setPen(std::nullopt);
        writer.setBrush(ShadeGrey);
        for (int k = 0; k < shaded; ++k)
            writer.polygon(rectangle(boundary(k), top, boundary(k + 1), bottom));
        writer.setPen(Black, HatchWidth);
        hatch(writer, rectangle(boundary(0), top, boundary(shaded), bottom), Hatch::Rising);
    }
    writer.setPen(Black, OutlineWidth);
    writer.setBrush(std::nullopt);
    writer.polygon(rectangle(boundary(0), top, boundary(parts), bottom));
    for (int k = 1; k < parts; ++k)
        writer.line({boundary(k), top}, {boundary(k), bottom});
    return {writer.finish(), size,
            QStringLiteral("bar in %1 equal parts, %2").arg(parts).arg(shadedWords(shaded))};
}

int setRows(int count)
{
    // Rounds count / 6 up; an empty set still has one row, which keeps setColumns from dividing by
    // zero.
    return std::max(1, (count + 5) / 6);
}

int setColumns(int count)
{
    const int rows = setRows(count);
    // Spreads the objects evenly rather than filling rows of six: 7 objects need two rows and get
    // 4 columns, so they stand as 4 and 3.
    return std::max(1, (count + rows - 1) / rows);
}

Model set(int count, int shaded, SetObject object)
{
    const int columns = setColumns(count);
    const QSize size(columns * SetCell, setRows(count) * SetCell);
    const double cell = SetCell * TwipsPerPixel;
    const auto shape = [&](int i) {
        const QPointF centre((i % columns + 0.5) * cell, (i / columns + 0.5) * cell);
        switch (object) {
        case SetObject::Dots:
            return sector(centre, 10 * TwipsPerPixel, 0, 2 * Pi);
        case SetObject::Squares: {
            const double half = 9 * TwipsPerPixel;
            return rectangle(centre.x() - half, centre.y() - half, centre.x() + half, centre.y() + half);
        }
        case SetObject::Stars:
            break;
        }
        Points star;
        // Ten corners, 36 degrees apart, alternate between the tips and the notches. A star
        // reaches its full radius upwards but only about 0.81 of it downwards, so its centre is
        // moved down by a tenth of the radius to look centred in the cell.
        const double outer = 11.5 * TwipsPerPixel;
        for (int k = 0; k < 10; ++k)
            star.push_back(
                onCircle(centre + QPointF(0, 0.1 * outer), k % 2 ? 0.42 * outer : outer, Pi * k / 5));
        return star;
    };

    // Each object in one record, filled and outlined; the black hatching over a shaded one's black outline
    // changes nothing that shows.
    WmfWriter writer(twips(size));
    for (int i = 0; i < count; ++i) {
        // The brush changes just at the first object and at the first unshaded one; with none
        // shaded, both are object 0 and it starts without a fill.
        if (i == 0 || i == shaded) {
            writer.setPen(Black, OutlineWidth);
            writer.setBrush(i < shaded ? std::optional(ShadeGrey) : std::nullopt);
        }
        writer.polygon(shape(i));
        if (i < shaded) {
            writer.setPen(Black, HatchWidth);
            hatch(writer, shape(i), Hatch::Rising, HatchSpacing * 2 / 3); // finer: the objects are small
            // The next object's outline needs the wide pen back; the grey brush is still set.
            writer.setPen(Black, OutlineWidth);
        }
    }
    const QString name = object == SetObject::Dots    ? QStringLiteral("dot")
                         : object == SetObject::Stars ? QStringLiteral("star")
                                                      : QStringLiteral("square");
    return {writer.finish(), size,
            QStringLiteral("set of %1 %2%3, %4")
                .arg(count)
                .arg(name, count == 1 ? QString() : QStringLiteral("s"), shadedWords(shaded))};
}

namespace {
// The room left of 0 and right of the last whole number, for their labels.
constexpr double NumberLineEnds = 12 * TwipsPerPixel;
} // namespace

double numberLineX(int wholes, int widthPixels, double value)
{
    // At 300 pixels the line is 4500 - 360 = 4140 twips long, so 0.75 on a line from 0 to 2 lies
    // at 180 + 4140 * 0.75 / 2 = 1732.5.
    const double length = widthPixels * TwipsPerPixel - 2 * NumberLineEnds;
    return NumberLineEnds + length * value / wholes;
}

Model numberLine(int wholes, int denominator, std::optional<int> point, const QString &pointText,
                 int widthPixels)
{
    const QSize size(widthPixels, NumberLineHeight);
    const double y = NumberLineY;
    const int ticks = wholes * denominator;
    // Takes a tick index, not a value; the cast keeps 3 / 4 from becoming 0.
    const auto x = [&](int tick) { return numberLineX(wholes, widthPixels, double(tick) / denominator); };

    WmfWriter writer(twips(size));
    writer.setPen(Black, OutlineWidth);
    writer.setBrush(std::nullopt);
    writer.line({x(0), y}, {x(ticks), y});
    for (int i = 0; i <= ticks; ++i) {
        const double reach = (i % denominator == 0 ? 9 : 5) * TwipsPerPixel;
        writer.line({x(i), y - reach}, {x(i), y + reach});
    }
    writer.setFont(LabelFace, LabelEm);
    for (int whole = 0; whole <= wholes; ++whole)
        writer.centredText({x(whole * denominator), y + 11 * TwipsPerPixel}, QString::number(whole));
    QString description =
        QStringLiteral("number line from 0 to %1 with a tick at every 1/%2").arg(wholes).arg(denominator);
    // Tests whether a point was given, so a point at tick 0 is drawn too. The point counts ticks:
    // 5 with denominator 4 lies at 1 1/4. Its text goes into the description only.
    if (point) {
        writer.setPen(std::nullopt);
        writer.setBrush(Black);
        writer.polygon(sector({x(*point), y}, 5 * TwipsPerPixel, 0, 2 * Pi));
        description += QStringLiteral(", a point at ") + pointText;
    }
    return {writer.finish(), size, description};
}

Model area(int columns, int rows, int shadedColumns, int shadedRows, QSize size)
{
    const QSize frame = twips(size);
    const auto column = [&](int i) { return Inset + (frame.width() - 2 * Inset) * i / columns; };
    const auto row = [&](int j) { return Inset + (frame.height() - 2 * Inset) * j / rows; };
    const double left = column(0);
    const double right = column(columns);
    const double top = row(0);
    const double bottom = row(rows);

    WmfWriter writer(frame);
    if (shadedColumns > 0 || shadedRows > 0) {
        const double columnsEnd = column(shadedColumns);
        const double rowsEnd = row(shadedRows);
        writer.setPen(std::nullopt);
        writer.setBrush(ShadeGrey);
        // The grey areas are split into rectangles that do not overlap: columns below the shaded
        // rows, rows right of the shaded columns, and the shared corner in its darker tone.
        if (shadedColumns > 0 && shadedRows < rows)
            writer.polygon(rectangle(left, rowsEnd, columnsEnd, bottom));
        if (shadedRows > 0 && shadedColumns < columns)
            writer.polygon(rectangle(columnsEnd, top, right, rowsEnd));
        if (shadedColumns > 0 && shadedRows > 0) {
            writer.setBrush(DoubleShadeGrey);
            writer.polygon(rectangle(left, top, columnsEnd, rowsEnd));
        }
        writer.setPen(Black, HatchWidth);
        // Unlike the fills, the hatching covers the full columns and the full rows, which is what
        // crosses the lines in the shared corner.
        if (shadedColumns > 0)
            hatch(writer, rectangle(left, top, columnsEnd, bottom), Hatch::Rising);
        if (shadedRows > 0)
            hatch(writer, rectangle(left, top, right, rowsEnd), Hatch::Falling);
    }
    writer.setPen(Black, OutlineWidth);
    writer.setBrush(std::nullopt);
    writer.polygon(rectangle(left, top, right, bottom));
    for (int i = 1; i < columns; ++i)
        writer.line({column(i), top}, {column(i), bottom});
    for (int j = 1; j < rows; ++j)
        writer.line({left, row(j)}, {right, row(j)});

    QString description = QStringLiteral("square in %1 columns and %2 rows, ").arg(columns).arg(rows);
    // With 2 of 3 columns and 3 of 4 rows, 2 * 3 = 6 of the 12 parts are shaded twice, the product
    // of 2/3 and 3/4.
    if (shadedColumns == 0 && shadedRows == 0)
        description += QStringLiteral("none shaded");
    else
        description +=
            QStringLiteral("%1 columns shaded one way and %2 rows the other, %3 parts shaded twice")
                .arg(shadedColumns)
                .arg(shadedRows)
                .arg(shadedColumns * shadedRows);
    return {writer.finish(), size, description};
}

} // namespace tw::models
