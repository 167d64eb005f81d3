#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;

namespace tw::pictures {

// A Windows metafile (.wmf): a list of drawing commands, which Qt cannot read. This plays the commands that
// clip art uses (shapes, lines, text, bitmaps, clipping, the window mapping) with QPainter; commands that
// only matter on a Windows screen (palettes, escapes) are passed over.
//
// The bytes come from any file the user picks: every read is bounds-checked, tables and stacks are capped,
// and drawing stops with an error when it runs too long.
class WmfPicture {
public:
    // Reads the headers. Nothing, with the reason, when the bytes are not a metafile.
    static std::optional<WmfPicture> fromData(const QByteArray &data, QString *error = nullptr);

    // The picture's size on the page in pixels at 96 dpi: from the placeable header when the file has one,
    // otherwise from its drawing extent.
    QSize pageSize() const { return m_pageSize; }

    // Draws the picture on white at the given size. `onPage`: the size it is shown at on the page, pixels at
    // 96 dpi (its own by default), which sets how wide a line of one pixel is drawn. A null image, with the
    // reason, when the picture cannot be drawn.
    QImage render(QSize pixels, QString *error = nullptr, QSizeF onPage = {}) const;

    // Whether the picture draws the same as shapes on any device, a printer's page or a PDF: it combines
    // nothing with what lies below it bit by bit (masks, inverting), which only pixels can show.
    bool drawsAsShapes() const { return !m_needsPixels; }
    // Plays the picture's shapes, lines and text with the painter into `target` (in the painter's
    // coordinates), so they stay sharp at any magnification. `onPage` as for render. False, with the
    // reason, when it takes too long.
    bool draw(QPainter &painter, const QRectF &target, QSizeF onPage = {}, QString *error = nullptr) const;

    // The metafile as RTF and the Windows clipboard carry it: without the placeable header of a .wmf file.
    // The frame that header gave is put in records of its own at the start (map mode, window origin and
    // extent), so every player shows the same part of the drawing; the records follow unchanged. A
    // metafile without the header is returned as it is.
    static QByteArray withoutPlaceableHeader(const QByteArray &data);

    // How long render() may draw before it gives up on a picture (milliseconds).
    static constexpr int DrawingTimeLimitMs = 10000;

private:
    WmfPicture() = default;
    bool play(QPainter &painter, const QRectF &target, double pixelScale) const;

    QByteArray m_data;
    qsizetype m_firstRecord = 0; // byte offset of the first record after the headers
    int m_objectCount = 0;       // size of the object table the header asks for
    // The logical rectangle that fills the picture; width and height may be negative (a flipped axis).
    struct Frame {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };
    Frame m_frame;
    QSize m_pageSize;
    bool m_needsPixels = false;
};

} // namespace tw::pictures
