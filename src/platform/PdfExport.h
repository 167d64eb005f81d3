#pragma once

#include <QPageLayout>
#include <QString>

class QTextDocument;

namespace tw {

// Prints the whole document to a PDF file on Letter paper, as it is formatted on screen.
bool writePdf(const QTextDocument &document, const QString &path,
              QPageLayout::Orientation orientation = QPageLayout::Portrait, QString *error = nullptr);

} // namespace tw
