#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <memory>

class QAction;

namespace brevane::toolkit {
class ImageProvider;
}
namespace brevane::store {
class Photo;
} // namespace brevane::store

namespace brevane::viewmodel {

// One photo of a user's grid: its thumbnail in the shared provider, its title, the "new"
// mark and the commands view, show in folder and copy address.
class PhotoViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Cant'create PhotoViewModel!")
    Q_MOC_INCLUDE(<QAction>)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString photo READ photo CONSTANT)
    Q_PROPERTY(bool isNew READ isNew CONSTANT)
    Q_PROPERTY(QAction* previewPhotoAction READ previewPhotoAction CONSTANT)
    Q_PROPERTY(QAction* showPhotoAction READ showPhotoAction CONSTANT)
    Q_PROPERTY(QAction* copyUrlAction READ copyUrlAction CONSTANT)
    // After the others, which keep their order.
    Q_PROPERTY(QString background READ background CONSTANT)

public:
    using PhotoPointer = std::shared_ptr<brevane::store::Photo>;
    using ImageProviderPointer = std::shared_ptr<toolkit::ImageProvider>;

    // Names the photo's thumbnail in `photos` (fetched bytes or its file), read when shown;
    // the record's bytes move over, the record keeps none.
    PhotoViewModel(PhotoPointer record, bool isNew, ImageProviderPointer photos, QObject* parent = nullptr);
    ~PhotoViewModel() override;

    QString title() const;
    QString photo() const { return photoId_; }
    bool isNew() const { return isNew_; }
    QAction* previewPhotoAction() const { return action(previewPhotoAction_, &PhotoViewModel::previewPhoto); }
    QAction* showPhotoAction() const { return action(showPhotoAction_, &PhotoViewModel::showPhoto); }
    QAction* copyUrlAction() const { return action(copyUrlAction_, &PhotoViewModel::copyUrl); }
    const PhotoPointer& record() const { return record_; }
    // The colour shown around and before the thumbnail ("#rrggbb"), the same every time for
    // the same photo id.
    QString background() const;

signals:
    // A short answer to the person's command ("Address copied", or why it could not be done).
    void noticed(QString text);

public slots:
    void previewPhoto();
    void showPhoto();
    void copyUrl();

private:
    // Made when first asked for: a start restores thousands of photos, and only the
    // few on screen or under the menu ever need theirs.
    QAction* action(QAction*& made, void (PhotoViewModel::*slot)()) const;
    QString localFile() const;
    // Whether the photo's file is there; says so when not.
    bool downloaded();
    void takeThumbnail();

    ImageProviderPointer photos_;
    QString photoId_;
    bool isNew_;
    mutable QAction* previewPhotoAction_ = nullptr;
    mutable QAction* showPhotoAction_ = nullptr;
    mutable QAction* copyUrlAction_ = nullptr;
    PhotoPointer record_;
};

} // namespace brevane::viewmodel
