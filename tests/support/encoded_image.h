#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

// A picture of one colour in `format` ("JPG", "PNG"), as a site or a file would hold it.
inline QByteArray encodedImage(QColor color, QSize size = QSize(16, 8), const char* format = "JPG")
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return data;
}

// A picture of few bytes that decodes to `size`: one bit a pixel, one colour, as PNG.
inline QByteArray bombImage(QSize size)
{
    QImage image(size, QImage::Format_Mono);
    image.fill(1);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}
