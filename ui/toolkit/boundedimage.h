#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class QIODevice;

namespace brevane::toolkit {

// The largest picture decoded for the screen: at most kMaxPictureSide pixels on a side and
// kMaxPicturePixels in all. A few bytes of a site's picture may claim far more; those are
// refused from their header, before anything is decoded.
inline constexpr int kMaxPictureSide = 8192;
inline constexpr qint64 kMaxPicturePixels = 40'000'000;

// The size a picture of size `original` is decoded at for a request of `requested`: with
// both sides positive it fits inside, keeping its aspect ratio; with one side positive that
// side is met; never larger than the original, never a side below one pixel. The original
// when no side is positive.
QSize decodeSize(QSize original, QSize requested);

struct BoundedImage {
    QImage image;    // null when refused or unreadable
    QSize original;  // as the header says; invalid when it could not be read
    QString refusal; // why nothing was decoded, in a few words; empty when decoded
};

// Reads the picture in `device` (its format told from its content): the header first, then,
// when the picture is within the bounds, the picture decoded at decodeSize(original, requested).
BoundedImage readBoundedImage(QIODevice* device, QSize requested);
BoundedImage readBoundedImage(const QByteArray& bytes, QSize requested);

} // namespace brevane::toolkit
