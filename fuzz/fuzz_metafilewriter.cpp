// libFuzzer target for the metafile writer and its reader: the bytes are a list of drawing commands (pens,
// brushes, fonts, polygons and lines with points anywhere, text) for WmfWriter; what it writes must always
// be a Windows metafile the picture reader takes, of the frame asked for, that draws as shapes, and that
// plays to the end both as pixels and as shapes on a PDF page.

#include "platform/pictures/Picture.h"
#include "platform/pictures/WmfWriter.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

class Input {
public:
    Input(const std::uint8_t *data, std::size_t size)
        : m_data(data)
        , m_size(size)
    {
    }
    bool atEnd() const { return m_at >= m_size; }
    int byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    int word() { return qint16(quint16(byte() | byte() << 8)); }

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_metafilewriter";
    static char *argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Input in(data, size);
    const QSize frame(1 + (in.word() & 0x7fff), 1 + (in.word() & 0x7fff));
    tw::pictures::WmfWriter writer(frame);
    for (int command = 0; !in.atEnd() && command < 200; ++command) {
        const auto colour = [&in] { return QColor(in.byte(), in.byte(), in.byte()); };
        switch (in.byte() % 7) {
        case 0:
            writer.setPen(in.byte() % 4 ? std::optional(colour()) : std::nullopt, in.word());
            break;
        case 1:
            writer.setBrush(in.byte() % 4 ? std::optional(colour()) : std::nullopt);
            break;
        case 2: {
            QString face;
            for (int n = in.byte() % 40; n > 0; --n)
                face += QChar(in.byte());
            writer.setFont(face, in.word());
            break;
        }
        case 3:
        case 4: {
            std::vector<QPointF> points;
            for (int n = in.byte(); n > 0; --n)
                points.emplace_back(in.word() * 1.5, in.word() * 1.5); // beyond what a metafile holds, too
            if (command % 2)
                writer.polygon(points);
            else
                writer.polyline(points);
            break;
        }
        case 5:
            writer.line({double(in.word()), double(in.word())}, {double(in.word()), double(in.word())});
            break;
        default: {
            QString text;
            for (int n = in.byte() % 64; n > 0; --n)
                text += QChar(in.byte());
            writer.centredText({double(in.word()), double(in.word())}, text);
            break;
        }
        }
    }
    const QByteArray metafile = writer.finish();

    const auto picture = tw::Picture::fromBytes(metafile);
    if (!picture || picture->format() != tw::PictureFormat::Wmf || !picture->drawsAsShapes())
        __builtin_trap(); // the program's own drawings are always metafiles of shapes
    const tw::Picture shown = picture->shownAt({48, 32});
    if (shown.image({48, 32}).isNull())
        __builtin_trap();
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    QPdfWriter writerPdf(&pdf);
    writerPdf.setResolution(300);
    QPainter painter(&writerPdf);
    if (!shown.drawShapes(painter, QRectF(10, 10, 200, 130)))
        __builtin_trap();
    return 0;
}
