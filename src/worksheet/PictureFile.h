#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

namespace tw {

// A picture file as the worksheet takes it in.
struct PictureFile {
    QImage image;       // the picture, for a preview
    QByteArray encoded; // what the worksheet keeps: the file's own JPEG or PNG bytes, otherwise a PNG
    QSize pageSize;     // its own size on the page, pixels at 96 dpi
};

// Reads a JPEG, PNG, BMP, GIF or icon file, a device-independent bitmap (with or without its file header)
// or a Windows metafile. The kind is told by the content, not by the name: a .dib is a bitmap whatever its
// extension says. Nothing, with a reason fit for the user, when the file cannot be read as a picture.
std::optional<PictureFile> readPictureFile(const QString &path, QString *error = nullptr);

// The size a picture takes on a worksheet: its own, made smaller (keeping its shape) where it would not fit
// the page's text area.
QSize worksheetPictureSize(QSize pageSize);

} // namespace tw
