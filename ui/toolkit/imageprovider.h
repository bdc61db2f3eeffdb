#pragma once

#include <QByteArray>
#include <QCache>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPixmap>
#include <QQuickImageProvider>
#include <QString>

namespace brevane::toolkit {

// Pictures by id, served to QML as "image://<provider>/<id>". A picture is either kept for good
// (setPixmap) or named by its source (setSource): encoded bytes and/or a file, decoded when
// the view asks for it and kept in a cache bounded in bytes; a picture
// that falls out of the cache is read again from its file when it is needed.
// A source is read header first (readBoundedImage): a picture larger than the bounds is
// refused, shown as missing and its reason logged; others are decoded at the size asked
// for, and that decode serves every request of that size or smaller.
// Owners share the provider by shared pointer and hand views a ProxyImageProvider, since an
// engine deletes the providers registered with it.
class ImageProvider : public QQuickImageProvider {
    Q_OBJECT
public:
    static constexpr qsizetype defaultCacheBytes = 64 * 1024 * 1024;

    // An asynchronous provider is asked on the engine's loading thread, so that reading and
    // decoding never hold up the GUI thread.
    explicit ImageProvider(bool asynchronous = false, qsizetype cacheBytes = defaultCacheBytes);

    // Kept until the provider goes; replaces an earlier picture or source of the same id.
    void setPixmap(const QString& id, const QPixmap& pixmap);
    // The picture is decoded from `bytes` the first time it is asked for, and from `file`
    // after that; bytes are dropped once decoded if the file is there to read again.
    void setSource(const QString& id, const QString& file, const QByteArray& bytes = QByteArray());

    // Safe on any thread. An unknown id or a picture that cannot be read or is refused
    // gives a null image. `size` receives the picture's own size; a requested size (the
    // Image's sourceSize) gives the picture at decodeSize(own size, requested): fitted
    // inside it keeping the aspect ratio, never enlarged.
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
    QPixmap requestPixmap(const QString& id, QSize* size, const QSize& requestedSize) override;

    // Bytes of decoded pictures held by the cache, and how many decodes it has taken.
    qsizetype cachedBytes() const;
    int decodeCount() const;

private:
    struct Source {
        QString file;
        QByteArray bytes;
    };

    // A source's picture as decoded last, or a refusal (null image, size as its header said).
    struct Decoded {
        QImage image;
        QSize original;
    };

    QImage find(const QString& id, QSize requested, QSize* original);

    mutable QMutex mutex_;
    QHash<QString, QImage> kept_;
    QHash<QString, Source> sources_;
    QCache<QString, Decoded> cache_;
    int decodes_ = 0;
};

} // namespace brevane::toolkit
