#include "ui/toolkit/imageprovider.h"

#include <QFile>
#include <QMutexLocker>
#include <QUrl>

namespace ComponentModel {

namespace {

QImage decode(const QByteArray& bytes, const QString& file)
{
    QImage image;
    if (!bytes.isEmpty())
        image.loadFromData(bytes);
    else if (!file.isEmpty())
        image.load(file);
    return image;
}

} // namespace

ImageProvider::ImageProvider(bool asynchronous, qsizetype cacheBytes)
    : QQuickImageProvider(QQuickImageProvider::Image, asynchronous
                                                          ? QQmlImageProviderBase::ForceAsynchronousImageLoading
                                                          : QQmlImageProviderBase::Flags()),
      m_cache(cacheBytes)
{
}

void ImageProvider::setPixmap(const QString& id, const QPixmap& pixmap)
{
    const QImage image = pixmap.toImage();
    QMutexLocker lock(&m_mutex);
    m_sources.remove(id);
    m_cache.remove(id);
    m_kept.insert(id, image);
}

void ImageProvider::setSource(const QString& id, const QString& file, const QByteArray& bytes)
{
    QMutexLocker lock(&m_mutex);
    m_kept.remove(id);
    m_cache.remove(id);
    m_sources.insert(id, Source{file, bytes});
}

QImage ImageProvider::find(const QString& id)
{
    Source source;
    {
        QMutexLocker lock(&m_mutex);
        if (const auto kept = m_kept.constFind(id); kept != m_kept.constEnd())
            return *kept;
        if (const QImage* cached = m_cache.object(id))
            return *cached;
        const auto found = m_sources.constFind(id);
        if (found == m_sources.constEnd())
            return QImage();
        source = *found;
    }
    // Decoded without the lock: other requests need not wait for this one.
    const QImage image = decode(source.bytes, source.file);
    const bool fromBytes = !source.bytes.isEmpty();
    const bool fileThere = fromBytes && !source.file.isEmpty() && QFile::exists(source.file);

    QMutexLocker lock(&m_mutex);
    ++m_decodes;
    auto current = m_sources.find(id);
    // The source may have been replaced meanwhile; then this picture is stale.
    if (current == m_sources.end() || current->file != source.file ||
        current->bytes.constData() != source.bytes.constData())
        return image;
    if (fileThere)
        current->bytes = QByteArray(); // the file holds them; they need not stay in memory
    if (!image.isNull())
        m_cache.insert(id, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes()));
    return image;
}

QImage ImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    // The engine hands over the id as it stands in the address: "{" and "}" of a braced
    // UUID arrive percent-encoded.
    QImage image = find(QUrl::fromPercentEncoding(id.toUtf8()));
    if (size)
        *size = image.isNull() ? QSize(0, 0) : image.size();
    if (image.width() > 0 && image.height() > 0 && requestedSize.width() > 0 && requestedSize.height() > 0)
        image = image.scaled(requestedSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

QPixmap ImageProvider::requestPixmap(const QString& id, QSize* size, const QSize& requestedSize)
{
    return QPixmap::fromImage(requestImage(id, size, requestedSize));
}

qsizetype ImageProvider::cachedBytes() const
{
    QMutexLocker lock(&m_mutex);
    return m_cache.totalCost();
}

int ImageProvider::decodeCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_decodes;
}

} // namespace ComponentModel
