/*
 * Decodes pictures for the screen, checking their size from the header before decoding. decodeSize
 * picks the decoded size: fitted to the request and never enlarged. readBoundedImage reads the
 * header size and refuses, with a reason, a picture whose size cannot be read or exceeds the
 * bounds. Otherwise it decodes the picture at the decodeSize result. The byte-array overload wraps
 * the bytes in a read-only buffer and uses the device overload.
 */
#include "ui/toolkit/boundedimage.h"

#include <QBuffer>
#include <QImageReader>

namespace brevane::toolkit {

QSize decodeSize(QSize original, QSize requested)
{
    // A size with a zero or negative side comes back unchanged, before any division by its sides.
    if (original.isEmpty())
        return original;
    QSize target = original;
    // With both sides given, 4000x1000 requested into 1024x256 gives 1024x256. With only width 500
    // given, 2000x1000 gives 500x250.
    if (requested.width() > 0 && requested.height() > 0)
        target = original.scaled(requested, Qt::KeepAspectRatio);
    else if (requested.width() > 0)
        target = QSize(requested.width(), int(qint64(original.height()) * requested.width() / original.width()));
    else if (requested.height() > 0)
        target = QSize(int(qint64(original.width()) * requested.height() / original.height()), requested.height());
    // A request of 3000 wide for a 2000x1000 picture gives 3000x1500, which is not smaller, so the
    // original 2000x1000 is kept.
    if (target.width() >= original.width() || target.height() >= original.height())
        return original; // never enlarged: the view scales a small picture up itself
    // Rounding down can give a zero side: 10000x1 at width 100 gives 100x0, which is raised to
    // 100x1.
    return target.expandedTo(QSize(1, 1));
}

BoundedImage readBoundedImage(QIODevice* device, QSize requested)
{
    BoundedImage result;
    QImageReader reader(device);
    reader.setDecideFormatFromContent(true);
    // Qt's own limit would refuse some pictures within the bounds; the bounds decide.
    reader.setAllocationLimit(int(kMaxPicturePixels * 4 / (1024 * 1024)) + 1);
    result.original = reader.size();
    if (!result.original.isValid()) {
        // canRead true means the format is recognised but no size was found.
        result.refusal = reader.canRead() ? QStringLiteral("its size cannot be read")
                                          : QStringLiteral("not a picture: ") + reader.errorString();
        return result;
    }
    const QSize original = result.original;
    // The product is taken in 64 bits. 8192x8192 passes the side test, but its 67,108,864 pixels
    // exceed the 40,000,000 limit.
    if (original.width() > kMaxPictureSide || original.height() > kMaxPictureSide ||
        qint64(original.width()) * original.height() > kMaxPicturePixels) {
        // The last placeholder becomes 40.
        result.refusal = QStringLiteral("%1 x %2 pixels, more than %3 on a side or %4 megapixels")
                             .arg(original.width())
                             .arg(original.height())
                             .arg(kMaxPictureSide)
                             .arg(kMaxPicturePixels / 1'000'000);
        return result;
    }
    const QSize target = decodeSize(original, requested);
    if (target != original)
        reader.setScaledSize(target);
    if (!reader.read(&result.image)) {
        // Resetting the image means a failed read always returns a null image, as the struct's
        // rule requires.
        result.image = QImage();
        result.refusal = QStringLiteral("cannot be decoded: ") + reader.errorString();
    }
    return result;
}

BoundedImage readBoundedImage(const QByteArray& bytes, QSize requested)
{
    // The copy is needed because QBuffer requires a non-const array.
    QByteArray data = bytes; // shares the bytes; QBuffer wants a non-const array
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return readBoundedImage(&buffer, requested);
}

} // namespace brevane::toolkit
