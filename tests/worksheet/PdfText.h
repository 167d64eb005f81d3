#pragma once

// What poppler reads from a PDF: the pages with their size in points and their text.

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

struct PdfPage {
    double width = 0;
    double height = 0;
    QStringList words;
    QList<double> lefts; // of the words, in points from the page's left edge
    QString text() const { return words.join(QLatin1Char(' ')); }
};

inline bool havePopplerTool(const char *name)
{
    return !QStandardPaths::findExecutable(QLatin1String(name)).isEmpty();
}

inline bool havePdfToText()
{
    return havePopplerTool("pdftotext");
}

inline QList<PdfPage> readPdf(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression tag(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">|"
                                                       "<word xMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    QList<PdfPage> pages;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (!m.captured(1).isEmpty())
            pages.append({m.captured(1).toDouble(), m.captured(2).toDouble(), {}, {}});
        else if (!pages.isEmpty()) {
            pages.last().words.append(m.captured(4));
            pages.last().lefts.append(m.captured(3).toDouble());
        }
    }
    return pages;
}
