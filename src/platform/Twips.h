#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace tw {

// Window and control geometry is given in twips (1/1440 inch). At the usual 96 dots per inch a pixel is
// 15 twips; on a screen with another logical resolution everything keeps its size in inches.
inline constexpr double TwipsPerInch = 1440.0;
inline constexpr double StandardDpi = 96.0;

double twipsPerPixel(double logicalDpi = StandardDpi);

int pixelsFromTwips(double twips, double logicalDpi = StandardDpi);
int twipsFromPixels(int pixels, double logicalDpi = StandardDpi);
QSize pixelsFromTwips(QSize twips, double logicalDpi = StandardDpi);
QSize twipsFromPixels(QSize pixels, double logicalDpi = StandardDpi);
QRect pixelsFromTwips(QRect twips, double logicalDpi = StandardDpi);

// Top-left corner that centres a window on a screen, both sizes in the same unit:
// left = (screen width - window width) / 2, top = (screen height - window height) / 2.
QPoint centredPosition(QSize screen, QSize window);

} // namespace tw
