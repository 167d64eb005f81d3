#include "PdfExport.h"

#include "DocumentPrinting.h"

#include <QFile>
#include <QPdfWriter>
#include <QTextDocument>

namespace tw {

bool writePdf(const QTextDocument &document, const QString &path, QPageLayout::Orientation orientation,
              QString *error)
{
    QFile probe(path);
    if (!probe.open(QIODevice::WriteOnly)) {
        if (error)
            *error = probe.errorString();
        return false;
    }
    probe.close();

    QPdfWriter writer(path);
    writer.setCreator(QStringLiteral("Tallyworks"));
    writer.setResolution(1200);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), orientation, QMarginsF(0, 0, 0, 0)));
    printDocument(document, writer);
    return true;
}

} // namespace tw
