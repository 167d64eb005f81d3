#include "Paper.h"

#include "TextFormats.h"

#include <QByteArray>
#include <QSizeF>

#include <cstring>

#if defined(__GLIBC__)
#include <langinfo.h>
#include <locale.h>
#endif

namespace tw {

namespace {

// Paper sizes in millimetres: A4 210 × 297, Letter 215.9 × 279.4. A locale or a printer that rounds them
// (216 × 279) still counts.
std::optional<Paper> paperOfMillimetres(double width, double height)
{
    if (width > height)
        std::swap(width, height);
    const auto near = [](double a, double b) { return std::abs(a - b) <= 1.5; };
    if (near(width, 210) && near(height, 297))
        return Paper::A4;
    if (near(width, 215.9) && near(height, 279.4))
        return Paper::Letter;
    return std::nullopt;
}

QString localeNameForPaper()
{
    for (const char *variable : {"LC_ALL", "LC_PAPER", "LANG"}) {
        const QByteArray value = qgetenv(variable);
        if (!value.isEmpty())
            return QString::fromLocal8Bit(value);
    }
    return {};
}

} // namespace

std::optional<Paper> paperNamed(QStringView name)
{
    if (name.compare(u"a4", Qt::CaseInsensitive) == 0)
        return Paper::A4;
    if (name.compare(u"letter", Qt::CaseInsensitive) == 0)
        return Paper::Letter;
    return std::nullopt;
}

QString paperName(Paper paper)
{
    return paper == Paper::A4 ? QStringLiteral("A4") : QStringLiteral("Letter");
}

std::optional<Paper> paperOfSize(const QPageSize &size)
{
    if (!size.isValid())
        return std::nullopt;
    const QSizeF mm = size.size(QPageSize::Millimeter);
    return paperOfMillimetres(mm.width(), mm.height());
}

QPageSize pageSizeOf(Paper paper)
{
    return QPageSize(paper == Paper::A4 ? QPageSize::A4 : QPageSize::Letter);
}

QPageLayout pageLayoutOf(const PageSetup &page)
{
    const auto points = [](int twips) { return twips / double(TwipsPerPoint); };
    const PageMarginsTwips &m = page.margins;
    const QMarginsF margins(points(m.left), points(m.top), points(m.right), points(m.bottom));
    return QPageLayout(pageSizeOf(page.paper), page.orientation, margins, QPageLayout::Point);
}

Paper paperOfLocaleName(QStringView name)
{
    // The territory: "en_US.UTF-8@euro" gives "US".
    qsizetype end = name.size();
    for (const QChar stop : {u'.', u'@'}) {
        const qsizetype at = name.indexOf(stop);
        if (at >= 0)
            end = std::min(end, at);
    }
    const QStringView base = name.first(end);
    const qsizetype underscore = base.indexOf(u'_');
    if (underscore < 0)
        return Paper::A4;
    const QString territory = base.sliced(underscore + 1).toString().toUpper();
    // The countries whose locales print on Letter.
    static const QStringList letter{"US", "CA", "MX", "PH", "PR", "CL", "CO", "VE",
                                    "CR", "GT", "PA", "SV", "DO", "NI", "BZ"};
    return letter.contains(territory) ? Paper::Letter : Paper::A4;
}

Paper localePaper()
{
#if defined(__GLIBC__)
    // The C library's own answer for the locale the environment names, when that locale is installed.
    if (const locale_t locale = newlocale(LC_PAPER_MASK, "", locale_t(nullptr))) {
        // These items are numbers, handed back in the place of the string pointer.
        const auto number = [locale](nl_item item) {
            const char *raw = nl_langinfo_l(item, locale);
            unsigned int value = 0;
            std::memcpy(&value, &raw, sizeof value);
            return double(value);
        };
        const std::optional<Paper> paper =
            paperOfMillimetres(number(_NL_PAPER_WIDTH), number(_NL_PAPER_HEIGHT));
        freelocale(locale);
        if (paper)
            return *paper;
    }
#endif
    return paperOfLocaleName(localeNameForPaper());
}

} // namespace tw
