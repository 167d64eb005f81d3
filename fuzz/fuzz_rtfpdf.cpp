// libFuzzer target for printing what was opened: any bytes the reader accepts are laid out on pages and
// written as PDF, in memory. Printing must never crash, hang or overrun.
//
// Qt keeps every font it has made in a cache that it trims on a timer, from the event loop; the events
// are processed after each input so that an hour's run keeps a steady size.

#include "FuzzApplication.h"

#include "platform/PdfExport.h"
#include "platform/rtf/RtfReader.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QPdfWriter>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    startFuzzApplication("fuzz_rtfpdf");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QTextDocument document;
    if (tw::rtf::readRtf(bytes, document) && document.characterCount() < 20000) {
        QBuffer pdf;
        pdf.open(QBuffer::WriteOnly);
        QPdfWriter writer(&pdf);
        writer.setResolution(1200);
        writer.setPageLayout(tw::pageLayoutOf({tw::Paper::Letter, {360, 360, 720, 720}}));
        tw::printDocument(document, writer);
    }
    QCoreApplication::processEvents();
    return 0;
}
