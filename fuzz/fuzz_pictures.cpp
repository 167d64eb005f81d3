// libFuzzer target for the picture readers: any bytes, read as a picture file or a document's picture is
// (every kind told by content: PNG, JPEG, GIF, BMP, DIB, icons, Windows and enhanced metafiles), drawn
// small as a view draws it (and a drawing of shapes as a printer gets it) and turned into what a saved RTF
// file holds; then the same bytes as each kind
// of RTF picture group declares them. Nothing may crash, hang or overrun; refusing input is fine.

#include "platform/TextFormats.h"
#include "platform/pictures/Picture.h"
#include "platform/pictures/PictureDrawing.h"
#include "platform/rtf/RtfPicture.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// Drawn this small, every picture costs little; the readers and the player run all the same.
constexpr QSize DrawnAt{48, 48};
// Qt decodes a bitmap whole before it scales it; beyond this the fuzzer would only measure Qt's decoders.
constexpr qint64 DecodedPixels = 1'000'000;

void drawInDocument(const QByteArray &bytes)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    if (!tw::insertPicture(cursor, {bytes, DrawnAt}))
        return;
    tw::PictureDrawing::install(document);
    QImage canvas(64, 64, QImage::Format_RGB32);
    QPainter painter(&canvas);
    document.documentLayout()->draw(&painter, {});
}

// A drawing of shapes goes to paper as shapes: played onto a PDF page.
void drawOnPaper(const tw::Picture &picture)
{
    if (!picture.drawsAsShapes())
        return;
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    QPdfWriter writer(&pdf);
    writer.setResolution(300);
    QPainter painter(&writer);
    painter.setClipRect(0, 0, 300, 300);
    (void)picture.shownAt(DrawnAt).drawShapes(painter, QRectF(20, 20, 200, 200));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_pictures";
    static char *argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
    // Qt's image readers complain about every damaged picture; the fuzzer's own output is what matters.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    if (const auto picture = tw::Picture::fromBytes(bytes)) {
        const QSize own = picture->pageSize();
        if (own.isEmpty())
            __builtin_trap(); // a picture that was read has a size
        qint64 decoded = qint64(own.width()) * own.height();
        if (picture->format() == tw::PictureFormat::Gif && size >= 10) // decoded onto its logical screen
            decoded = std::max(decoded, qint64(quint8(bytes[6]) | quint8(bytes[7]) << 8) *
                                            (quint8(bytes[8]) | quint8(bytes[9]) << 8));
        if (picture->isMetafile() || decoded <= DecodedPixels) {
            drawInDocument(bytes);
            drawOnPaper(*picture);
            (void)tw::rtf::rtfPictureOf(bytes);
        }
    }

    using Kind = tw::rtf::RtfPicture::Kind;
    for (const Kind kind : {Kind::Png, Kind::Jpeg, Kind::Emf, Kind::Wmf, Kind::Dib, Kind::Bitmap}) {
        tw::rtf::RtfPicture picture;
        picture.kind = kind;
        picture.data = bytes;
        // A device-dependent bitmap's shape comes from its control words; the first bytes choose them.
        picture.width = size > 0 ? 1 + data[0] % 64 : 8;
        picture.height = size > 1 ? 1 + data[1] % 64 : 8;
        picture.bitsPerPixel = size > 2 ? (data[2] % 3 == 0 ? 1 : data[2] % 3 == 1 ? 24 : 32) : 1;
        qint64 budget = tw::rtf::PixelBudget;
        const tw::PictureData prepared = tw::rtf::preparePicture(picture, budget);
        if (!tw::Picture::fromBytes(prepared.encoded))
            __builtin_trap(); // what the reader keeps is always a picture
    }
    return 0;
}
