#pragma once

#include <QPointer>
#include <QQuickImageProvider>

namespace brevane::toolkit {

// Registered with one engine in place of a provider that somebody else owns: the engine
// deletes the proxy, never the target. A target that is gone answers with empty pictures.
class ProxyImageProvider : public QQuickImageProvider {
    Q_OBJECT
public:
    explicit ProxyImageProvider(QQuickImageProvider* target);

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
    QPixmap requestPixmap(const QString& id, QSize* size, const QSize& requestedSize) override;

private:
    QPointer<QQuickImageProvider> target_;
};

} // namespace brevane::toolkit
