#pragma once

#include <QMap>
#include <QPixmap>
#include <QQuickImageProvider>
#include <QString>

namespace ComponentModel {

// An in-memory store of pictures by id, served to QML as "image://<provider>/<id>". Pictures
// are only added or replaced while the provider lives. Owners share it by shared pointer and
// hand views a ProxyImageProvider, since an engine deletes the providers registered with it.
class ImageProvider : public QQuickImageProvider {
    Q_OBJECT
  public:
    ImageProvider();

    void setPixmap(const QString& id, const QPixmap& pixmap);

    // An unknown id gives a null pixmap. `size` receives the stored size; a requested size
    // with both sides positive scales to exactly that size.
    QPixmap requestPixmap(const QString& id, QSize* size, const QSize& requestedSize) override;

  private:
    QMap<QString, QPixmap> m_pixmaps;
};

} // namespace ComponentModel
