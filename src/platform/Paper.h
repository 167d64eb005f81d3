#pragma once

#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringView>

#include <optional>

namespace tw {

// The two papers worksheets are made for.
enum class Paper { Letter, A4 };

// "a4" or "letter", in any letter case.
std::optional<Paper> paperNamed(QStringView name);
QString paperName(Paper paper);
// A4 or Letter for those sizes (in either orientation), nothing for any other.
std::optional<Paper> paperOfSize(const QPageSize &size);
QPageSize pageSizeOf(Paper paper);

// The paper of the locale the environment names for LC_PAPER (LC_ALL, LC_PAPER, then LANG): what the C
// library knows of that locale, or, when the locale is not installed, Letter for the countries that use it
// and A4 for the others.
Paper localePaper();
// Letter for a locale name of a Letter country ("en_US.UTF-8", "fr_CA"), A4 for any other name.
Paper paperOfLocaleName(QStringView name);

struct PageMarginsTwips {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// The page a file is written for: an RTF file's page set-up, a PDF's pages.
struct PageSetup {
    Paper paper = Paper::Letter;
    PageMarginsTwips margins;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
};
QPageLayout pageLayoutOf(const PageSetup &page);

} // namespace tw
