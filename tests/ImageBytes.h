#pragma once

// Pictures as the files that hold them: an image encoded in a format Qt writes (PNG, JPEG, BMP, ...).

#include <QBuffer>
#include <QByteArray>
#include <QImage>

inline QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}
