#pragma once

#include "platform/TextFormats.h"

#include <QByteArray>
#include <QColor>
#include <QSize>
#include <QString>

#include <optional>
#include <vector>

namespace tw {

// Visual fraction models, drawn from their numbers alone: circles and bars cut into equal parts, sets of
// objects, number lines and area models. Each is a Windows metafile of straight lines and polygons (curves
// in pieces far finer than a printer's dot), so the window, the printout, the PDF and word processors all
// draw the same shapes. Coordinates are twips, 15 to a pixel of the page at 96 dpi, so every boundary
// lies within a hundredth of a millimetre of its computed place.
//
// A shaded part is filled with a grey tone and hatched with black lines, so that it shows on a
// black-and-white printer and to a student who cannot tell colours apart. Unshaded parts are white: the
// student's to colour.
namespace models {

inline constexpr int TwipsPerPixel = 15;
// Lines are at least a pixel of the page wide (15 twips, a quarter millimetre): the picture reader draws
// no metafile line thinner, as Windows does not on the screen, and word processors then draw them alike.
inline constexpr int OutlineWidth = 20;    // twips: a point
inline constexpr int HatchWidth = 15;      // twips
inline constexpr double HatchSpacing = 90; // twips between hatch lines, about 1.6 mm
inline const QColor ShadeGrey{192, 192, 192};
inline const QColor DoubleShadeGrey{144, 144, 144}; // the overlap of an area model

inline constexpr QSize CircleSize{96, 96}; // 2.54 cm across
inline constexpr QSize BarSize{216, 36};   // 5.7 cm by 0.95 cm
inline constexpr QSize AreaSize{120, 120}; // 3.2 cm square
inline constexpr int SetCell = 28;         // pixels a set's object takes, with the room around it
inline constexpr int NumberLineHeight = 46;

enum class SetObject { Dots, Stars, Squares };

// One model: the metafile, its size on the page and what it shows in words.
struct Model {
    QByteArray metafile;
    QSize pixelSize;
    QString description;

    PictureData data() const { return {metafile, pixelSize, description}; }
};

// A circle cut into `parts` equal sectors from twelve o'clock clockwise, the first `shaded` of them shaded.
Model circle(int parts, int shaded, QSize size = CircleSize);
// A bar cut into `parts` equal parts from the left, the first `shaded` of them shaded.
Model bar(int parts, int shaded, QSize size = BarSize);
// `count` objects in rows of at most six, the first `shaded` in reading order shaded.
Model set(int count, int shaded, SetObject object);
// The columns of a set of `count` objects, and its rows.
int setColumns(int count);
int setRows(int count);

// A number line from 0 to `wholes`, with a tick at every 1/`denominator` and the whole numbers written
// below their ticks; with `point`, a dot at point/denominator, which `pointText` names in the description
// ("3/4", "1 1/4").
Model numberLine(int wholes, int denominator, std::optional<int> point, const QString &pointText,
                 int widthPixels);
// Where a number line of that width puts the value numerator/denominator (of its 0 to `wholes`), in
// twips from its left edge; and the height of its line.
double numberLineX(int wholes, int widthPixels, double value);
inline constexpr int NumberLineY = 14 * TwipsPerPixel;

// A square cut into `columns` columns and `rows` rows: the first `shadedColumns` columns shaded one way
// (hatched rising), the first `shadedRows` rows the other (hatched falling), and where they meet shaded
// twice, darker and cross-hatched. With none of either, an empty grid.
Model area(int columns, int rows, int shadedColumns, int shadedRows, QSize size = AreaSize);

} // namespace models

// One line of a problem drawn with models, as the worksheet and its key lay it out (generators/ModelRows.h):
// its label (the problem's number, on its first line), a model, and the text after it (a line to write on,
// a fraction, an answer); without a model the text stands where the model would.
struct ModelLine {
    QString label;
    std::optional<models::Model> model;
    QString text;
};
// A problem: one line, or several one above the other (two models to compare, a product over its model).
using ModelCell = std::vector<ModelLine>;

} // namespace tw
