#include "ui/toolkit/imageprovider.h"

#include "ui/toolkit/boundedimage.h"

#include <QDebug>
#include <QFile>
#include <QMutexLocker>
#include <QUrl>

namespace brevane::toolkit {

namespace {

BoundedImage decode(const QByteArray& bytes, const QString& file, QSize requested)
{
    if (!bytes.isEmpty())
        return readBoundedImage(bytes, requested);
    BoundedImage none;
    if (file.isEmpty())
        return none;
    QFile opened(file);
    if (!opened.open(QIODevice::ReadOnly)) {
        none.refusal = opened.errorString();
        return none;
    }
    return readBoundedImage(&opened, requested);
}

QImage scaledTo(const QImage& image, QSize size)
{
    if (image.isNull() || image.size() == size)
        return image;
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

ImageProvider::ImageProvider(bool asynchronous, qsizetype cacheBytes)
    : QQuickImageProvider(QQuickImageProvider::Image, asynchronous
                                                          ? QQmlImageProviderBase::ForceAsynchronousImageLoading
                                                          : QQmlImageProviderBase::Flags()),
      cache_(cacheBytes)
{
}

void ImageProvider::setPixmap(const QString& id, const QPixmap& pixmap)
{
    const QImage image = pixmap.toImage();
    QMutexLocker lock(&mutex_);
    sources_.remove(id);
    cache_.remove(id);
    kept_.insert(id, image);
}

void ImageProvider::setSource(const QString& id, const QString& file, const QByteArray& bytes)
{
    QMutexLocker lock(&mutex_);
    kept_.remove(id);
    cache_.remove(id);
    sources_.insert(id, Source{file, bytes});
}

QImage ImageProvider::find(const QString& id, QSize requested, QSize* original)
{
    Source source;
    {
        QMutexLocker lock(&mutex_);
        QImage ready; // scaled without the lock
        if (const auto kept = kept_.constFind(id); kept != kept_.constEnd()) {
            ready = *kept;
            *original = kept->size();
        } else if (const Decoded* cached = cache_.object(id)) {
            *original = cached->original;
            if (cached->image.isNull())
                return QImage(); // refused: its header said too much
            // A decode at this size or larger is scaled down, never decoded again.
            const QSize wanted = decodeSize(cached->original, requested);
            if (cached->image.width() >= wanted.width() && cached->image.height() >= wanted.height())
                ready = cached->image;
        }
        if (!ready.isNull()) {
            lock.unlock();
            return scaledTo(ready, decodeSize(*original, requested));
        }
        const auto found = sources_.constFind(id);
        if (found == sources_.constEnd())
            return QImage();
        source = *found;
    }
    // Decoded without the lock: other requests need not wait for this one.
    const BoundedImage decoded = decode(source.bytes, source.file, requested);
    const bool fromBytes = !source.bytes.isEmpty();
    const bool fileThere = fromBytes && !source.file.isEmpty() && QFile::exists(source.file);
    // A missing file or bytes that are no picture say nothing: the file may come later.
    const bool refused = decoded.image.isNull() && decoded.original.isValid();
    if (refused)
        qWarning().noquote() << "picture" << id << "not shown:" << decoded.refusal;
    *original = decoded.image.isNull() ? QSize() : decoded.original;

    QMutexLocker lock(&mutex_);
    ++decodes_;
    auto current = sources_.find(id);
    // The source may have been replaced meanwhile; then this picture is stale.
    if (current == sources_.end() || current->file != source.file ||
        current->bytes.constData() != source.bytes.constData())
        return decoded.image;
    if (fileThere)
        current->bytes = QByteArray(); // the file holds them; they need not stay in memory
    // A refusal is kept too, so that its header is not read again each time.
    if (!decoded.image.isNull() || refused)
        cache_.insert(id, new Decoded{decoded.image, decoded.original},
                      qMax<qsizetype>(1, decoded.image.sizeInBytes()));
    return decoded.image;
}

QImage ImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    // The engine hands over the id as it stands in the address: "{" and "}" of a braced
    // UUID arrive percent-encoded.
    QSize original;
    const QImage image = find(QUrl::fromPercentEncoding(id.toUtf8()), requestedSize, &original);
    if (size)
        *size = image.isNull() ? QSize(0, 0) : original;
    return image;
}

QPixmap ImageProvider::requestPixmap(const QString& id, QSize* size, const QSize& requestedSize)
{
    return QPixmap::fromImage(requestImage(id, size, requestedSize));
}

qsizetype ImageProvider::cachedBytes() const
{
    QMutexLocker lock(&mutex_);
    return cache_.totalCost();
}

int ImageProvider::decodeCount() const
{
    QMutexLocker lock(&mutex_);
    return decodes_;
}

} // namespace brevane::toolkit
