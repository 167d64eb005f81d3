#include "ScreenInfo.h"

#include "Twips.h"

#include <QGuiApplication>
#include <QScreen>

namespace tw {

QSize ScreenInfo::sizeTwips() const
{
    return twipsFromPixels(sizePixels(), logicalDpi());
}

std::uint64_t ScreenInfo::colourCount() const
{
    const int bits = colourPlanes() * bitsPerPixel();
    if (bits <= 0)
        return 1;
    if (bits >= 64)
        return UINT64_MAX;
    return std::uint64_t{1} << bits;
}

namespace {

// Without a screen (a broken display connection) the windows still get sensible numbers.
constexpr QSize FallbackSize{800, 600};

} // namespace

QSize SystemScreenInfo::sizePixels() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : FallbackSize;
}

double SystemScreenInfo::logicalDpi() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInch() : StandardDpi;
}

int SystemScreenInfo::bitsPerPixel() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->depth() : 24;
}

namespace {

ScreenInfo *&installedScreenInfo()
{
    static ScreenInfo *installed = nullptr;
    return installed;
}

} // namespace

ScreenInfo &screenInfo()
{
    static SystemScreenInfo system;
    ScreenInfo *installed = installedScreenInfo();
    return installed ? *installed : system;
}

void installScreenInfo(ScreenInfo *info)
{
    installedScreenInfo() = info;
}

int screenPixels(double twips)
{
    return pixelsFromTwips(twips, screenInfo().logicalDpi());
}

QSize screenPixels(QSize twips)
{
    return pixelsFromTwips(twips, screenInfo().logicalDpi());
}

} // namespace tw
