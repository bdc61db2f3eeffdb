#include "componentmodel/imageprovider.h"

#include <QUrl>

namespace ComponentModel {

ImageProvider::ImageProvider() : QQuickImageProvider(QQuickImageProvider::Pixmap) {}

void ImageProvider::setPixmap(const QString& id, const QPixmap& pixmap) {
    m_pixmaps.insert(id, pixmap);
}

QPixmap ImageProvider::requestPixmap(const QString& id, QSize* size, const QSize& requestedSize) {
    // The engine hands over the id as it stands in the address: "{" and "}" of a braced
    // UUID arrive percent-encoded.
    QPixmap pixmap = m_pixmaps.value(QUrl::fromPercentEncoding(id.toUtf8()));
    if (size)
        *size = pixmap.isNull() ? QSize(0, 0) : pixmap.size();
    if (pixmap.width() > 0 && pixmap.height() > 0 && requestedSize.width() > 0 &&
        requestedSize.height() > 0) {
        pixmap = pixmap.scaled(requestedSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return pixmap;
}

} // namespace ComponentModel
