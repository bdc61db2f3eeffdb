/*
 * Forwards image and pixmap requests to another provider. It takes that provider's image type and
 * flags at construction, so the engine treats both alike. With no target it answers with an empty
 * picture and a zero size.
 */
#include "componentmodel/proxyimageprovider.h"

namespace ComponentModel {

ProxyImageProvider::ProxyImageProvider(QQuickImageProvider* target)
    : QQuickImageProvider(target ? target->imageType() : QQuickImageProvider::Pixmap,
                          target ? target->flags() : QQmlImageProviderBase::Flags()),
      m_target(target)
{
}

QImage ProxyImageProvider::requestImage(const QString& id, QSize* size,
                                        const QSize& requestedSize)
{
    if (!m_target) {
        if (size)
            *size = QSize(0, 0);
        return {};
    }
    return m_target->requestImage(id, size, requestedSize);
}

QPixmap ProxyImageProvider::requestPixmap(const QString& id, QSize* size,
                                          const QSize& requestedSize)
{
    if (!m_target) {
        if (size)
            *size = QSize(0, 0);
        return {};
    }
    return m_target->requestPixmap(id, size, requestedSize);
}

} // namespace ComponentModel
