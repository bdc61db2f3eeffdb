/*
 * Forwards each request to the target while it exists. target_ is a QPointer and turns null once
 * the target is destroyed; requests then get nothing, of size 0x0.
 */
#include "ui/toolkit/proxyimageprovider.h"

namespace brevane::toolkit {

namespace {

// What a request gets once the target is gone: nothing, of size 0x0.
template <typename Picture> Picture nothing(QSize* size)
{
    if (size)
        *size = QSize(0, 0);
    return Picture();
}

} // namespace

ProxyImageProvider::ProxyImageProvider(QQuickImageProvider* target)
    : QQuickImageProvider(target ? target->imageType() : QQuickImageProvider::Pixmap,
                          target ? target->flags() : QQmlImageProviderBase::Flags()),
      target_(target)
{
}

QImage ProxyImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    if (!target_)
        return nothing<QImage>(size);
    return target_->requestImage(id, size, requestedSize);
}

QPixmap ProxyImageProvider::requestPixmap(const QString& id, QSize* size, const QSize& requestedSize)
{
    if (!target_)
        return nothing<QPixmap>(size);
    return target_->requestPixmap(id, size, requestedSize);
}

} // namespace brevane::toolkit
