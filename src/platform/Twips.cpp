#include "Twips.h"

#include <cmath>

namespace tw {

namespace {

double validDpi(double logicalDpi)
{
    // A screen that reports no resolution is treated as a standard one rather than dividing by zero.
    return logicalDpi > 0 ? logicalDpi : StandardDpi;
}

} // namespace

double twipsPerPixel(double logicalDpi)
{
    return TwipsPerInch / validDpi(logicalDpi);
}

int pixelsFromTwips(double twips, double logicalDpi)
{
    return static_cast<int>(std::lround(twips / twipsPerPixel(logicalDpi)));
}

int twipsFromPixels(int pixels, double logicalDpi)
{
    return static_cast<int>(std::lround(pixels * twipsPerPixel(logicalDpi)));
}

QSize pixelsFromTwips(QSize twips, double logicalDpi)
{
    return {pixelsFromTwips(twips.width(), logicalDpi), pixelsFromTwips(twips.height(), logicalDpi)};
}

QSize twipsFromPixels(QSize pixels, double logicalDpi)
{
    return {twipsFromPixels(pixels.width(), logicalDpi), twipsFromPixels(pixels.height(), logicalDpi)};
}

QRect pixelsFromTwips(QRect twips, double logicalDpi)
{
    return {QPoint(pixelsFromTwips(twips.x(), logicalDpi), pixelsFromTwips(twips.y(), logicalDpi)),
            pixelsFromTwips(twips.size(), logicalDpi)};
}

QPoint centredPosition(QSize screen, QSize window)
{
    return {(screen.width() - window.width()) / 2, (screen.height() - window.height()) / 2};
}

} // namespace tw
