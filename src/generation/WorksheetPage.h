#pragma once

#include "platform/Paper.h"

#include <functional>
#include <optional>

namespace tw {

// The page worksheets are made for. Every page the program makes in one run is on the same paper: the page
// of a saved RTF file, the PDF, and the paper the print dialog starts with.

// The paper of this run: the one setWorksheetPaper chose, otherwise the default printer's paper when that is
// A4 or Letter, otherwise the paper of the locale (LC_PAPER). Worked out at the first call, not at start-up:
// asking the print system can take a moment.
Paper worksheetPaper();
void setWorksheetPaper(Paper paper);

// Where worksheetPaper() learns the default printer's paper; the print system is not part of this library.
// Without a source (the tests, the batch tool with --paper) the printer is not asked.
void setDefaultPrinterPaperSource(std::function<std::optional<Paper>()> source);

// Margins of the worksheet page in twips. A quarter inch at the sides leaves room for a worksheet row of 85
// columns of 11-point Courier New on Letter paper; on A4 the RTF writer sets such text a little closer.
inline constexpr PageMarginsTwips WorksheetMargins{360, 360, 720, 720};

// This run's paper with the worksheet's margins; answer keys print in landscape.
PageSetup worksheetPage(QPageLayout::Orientation orientation = QPageLayout::Portrait);

} // namespace tw
