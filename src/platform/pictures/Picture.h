#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

class QPainter;

namespace tw {

// Every kind of picture the program takes in: from the clip-art picker, the automatic clip art, the batch
// tool's --clipart and the pictures of an opened RTF file.
enum class PictureFormat {
    Png,
    Jpeg,
    Gif,
    Bmp,  // a bitmap file, with its file header
    Dib,  // a device-independent bitmap without the file header (.dib files, RTF \dibitmap)
    Icon, // an icon file: several sizes of one picture
    Wmf,  // a Windows metafile, with or without its placeable header
    Emf,  // an enhanced metafile: kept, and shown only when it holds nothing but a bitmap
};

// One picture as the program keeps it: the bytes it came as, never changed (a saved worksheet writes them
// back as they were), their kind, and the picture's own size on the page. Reading looks at the headers
// only; the pixels are decoded, or the metafile played, when the picture is drawn. Copies share the bytes.
class Picture {
public:
    Picture() = default;

    // Reads bytes of any kind above, telling the kind from the content, never from a file name. Nothing, with
    // a reason fit for the user ("the file is empty"), when they are not a picture of these kinds.
    static std::optional<Picture> fromBytes(const QByteArray &bytes, QString *error = nullptr);
    // Reads a picture file that a teacher chose. Beyond fromBytes, the picture must really draw (a
    // damaged photograph is refused now, not shown as an empty frame later), and a photograph stored
    // sideways is kept upright, since not every word processor turns it.
    static std::optional<Picture> fromFile(const QString &path, QString *error = nullptr);

    bool isNull() const { return !m_data; }
    PictureFormat format() const;
    bool isMetafile() const;
    // The bytes it came as.
    const QByteArray &bytes() const;
    // Its own size on the page in pixels at 96 dpi: a bitmap's pixels (the largest picture of an icon), a
    // metafile's size from its header or its drawing.
    QSize pageSize() const;

    // The same picture as a document shows it, at `pageSize` (pixels at 96 dpi) rather than its own size:
    // a metafile then draws its thinnest lines one such pixel wide.
    Picture shownAt(QSize pageSize) const;

    // The picture drawn at exactly `pixels`, smoothly scaled, a metafile played on white. A null image, with
    // the reason, when it cannot be drawn (damaged data, an enhanced metafile's drawing, too large).
    QImage image(QSize pixels, QString *error = nullptr) const;
    // At its own size.
    QImage image() const { return image(pageSize()); }

    // Whether the picture is a drawing of shapes that every device draws as such (a Windows metafile
    // without pixel tricks): printers and PDFs then get its shapes rather than its pixels.
    bool drawsAsShapes() const;
    // Draws such a picture's shapes with the painter into `target`, its lines as wide as on the page at
    // `pageSize`. False, with the reason, for a picture that does not draw as shapes or cannot be drawn.
    bool drawShapes(QPainter &painter, const QRectF &target, QString *error = nullptr) const;

private:
    struct Data;
    std::shared_ptr<const Data> m_data;
};

// The size a picture takes on a worksheet: its own, made smaller (keeping its shape) where it would not fit
// the text area of the page.
QSize worksheetPictureSize(QSize pageSize);

} // namespace tw
