#include "WorksheetPage.h"

namespace tw {

namespace {

struct PaperChoice {
    std::optional<Paper> paper;
    std::function<std::optional<Paper>()> printerSource;
};

PaperChoice &choice()
{
    static PaperChoice instance;
    return instance;
}

} // namespace

Paper worksheetPaper()
{
    PaperChoice &c = choice();
    if (!c.paper) {
        std::optional<Paper> printer;
        if (c.printerSource)
            printer = c.printerSource();
        c.paper = printer ? *printer : localePaper();
    }
    return *c.paper;
}

void setWorksheetPaper(Paper paper)
{
    choice().paper = paper;
}

void setDefaultPrinterPaperSource(std::function<std::optional<Paper>()> source)
{
    choice().printerSource = std::move(source);
}

PageSetup worksheetPage(QPageLayout::Orientation orientation)
{
    return {worksheetPaper(), WorksheetMargins, orientation};
}

} // namespace tw
