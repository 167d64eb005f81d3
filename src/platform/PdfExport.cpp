#include "PdfExport.h"

#include <QAbstractTextDocumentLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>
#include <QTextFrame>

#include <memory>

namespace tw {

QPageLayout worksheetPageLayout(QPageLayout::Orientation orientation)
{
    return QPageLayout(QPageSize(QPageSize::Letter), orientation, QMarginsF(0.5, 0.5, 0.5, 0.5),
                       QPageLayout::Inch);
}

bool printDocument(const QTextDocument &document, QPagedPaintDevice &device, QString *error)
{
    QPainter painter;
    if (!painter.begin(&device)) {
        if (error)
            *error = QStringLiteral("The printer could not be started.");
        return false;
    }

    // QTextDocument::print would add a 2 cm margin and page numbers of its own. Instead a copy is laid out
    // for the device itself, so text is measured with the device's font metrics, and the document's sizes in
    // pixels (pictures, tab stops) are scaled to its resolution by the layout.
    const std::unique_ptr<QTextDocument> copy(document.clone());
    copy->documentLayout()->setPaintDevice(&device);
    QTextFrameFormat frame = copy->rootFrame()->frameFormat();
    frame.setMargin(0);
    frame.setPadding(0);
    frame.setBorder(0);
    copy->rootFrame()->setFrameFormat(frame);
    const QSizeF page(device.width(), device.height());
    copy->setPageSize(page);

    const int pages = copy->pageCount();
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black); // text without a colour of its own prints black
    for (int index = 0; index < pages; ++index) {
        if (index > 0 && !device.newPage()) {
            if (error)
                *error = QStringLiteral("A new page could not be started.");
            return false;
        }
        const QRectF view(0, index * page.height(), page.width(), page.height());
        painter.save();
        painter.translate(0, -view.top());
        painter.setClipRect(view);
        // A line that starts exactly at the page's lower edge belongs to the next page; a clip that touches
        // it would also draw it here, hidden by the clip but still in the PDF's text.
        context.clip = view.adjusted(0, 0.5, 0, -0.5);
        copy->documentLayout()->draw(&painter, context);
        painter.restore();
    }
    if (!painter.end()) {
        if (error)
            *error = QStringLiteral("Printing could not be finished.");
        return false;
    }
    return true;
}

bool writePdf(const QTextDocument &document, const QString &path, QPageLayout::Orientation orientation,
              QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    {
        QPdfWriter writer(&file);
        writer.setCreator(QStringLiteral("Tallyworks"));
        writer.setResolution(1200); // fine enough that glyph positions are those of the layout
        if (!writer.setPageLayout(worksheetPageLayout(orientation))) {
            if (error)
                *error = QStringLiteral("The page could not be set up.");
            file.cancelWriting();
            return false;
        }
        if (!printDocument(document, writer, error)) {
            file.cancelWriting();
            return false;
        }
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace tw
