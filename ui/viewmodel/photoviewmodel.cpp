/*
 * Wraps one photo record for QML. On construction it registers the thumbnail with the shared image
 * provider under a fresh id, and it exposes the title, a background colour that stays the same
 * across runs, and three commands. The actions are made on first request and wired to the slots.
 * Each slot reports its outcome through noticed.
 */
#include "ui/viewmodel/photoviewmodel.h"

#include "ui/toolkit/localpath.h"
#include "ui/toolkit/imageprovider.h"
#include "ui/toolkit/shellhelpers.h"
#include "core/store/photo.h"

#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QPointer>
#include <QGuiApplication>
#include <QByteArray>
#include <QUuid>

#include <cstdint>

namespace brevane::viewmodel {

PhotoViewModel::PhotoViewModel(PhotoPointer record, bool isNew, ImageProviderPointer photos, QObject* parent)
    : QObject(parent), photos_(std::move(photos)), isNew_(isNew), record_(std::move(record))
{
    takeThumbnail();
}

PhotoViewModel::~PhotoViewModel() = default;

// made is the caller's cached pointer and is filled in once. The action is parented to this
// object, so it is deleted with it.
QAction* PhotoViewModel::action(QAction*& made, void (PhotoViewModel::*slot)()) const
{
    if (!made) {
        auto* self = const_cast<PhotoViewModel*>(this);
        made = new QAction(self);
        made->setEnabled(true);
        connect(made, &QAction::triggered, self, slot);
    }
    return made;
}

void PhotoViewModel::takeThumbnail()
{
    // The picture is read when the view shows it: from the bytes a load has just fetched,
    // else from the thumbnail file. The record keeps no copy of the bytes.
    QByteArray fetched;
    if (auto bytes = record_->thumbnail(); bytes && !bytes->empty()) {
        fetched = QByteArray(reinterpret_cast<const char*>(bytes->data()), qsizetype(bytes->size()));
        // Swapping with an empty buffer releases the storage itself, not just the size, so the
        // record stops holding the memory.
        brevane::store::Bytes().swap(*bytes);
    }
    const QString file = toolkit::fromPath(record_->thumbnailFile());
    // With neither bytes nor a file, photoId_ stays empty, which is what hasThumbnailAt reads as
    // no thumbnail.
    if (fetched.isEmpty() && file.isEmpty())
        return;
    // Each view model gets its own fresh id in the provider.
    photoId_ = QUuid::createUuid().toString(QUuid::WithBraces);
    // The id is set even when there is no provider to register it with.
    if (photos_)
        photos_->setSource(photoId_, file, fetched);
}

QString PhotoViewModel::title() const
{
    return QString::fromUtf8(record_->title());
}

QString PhotoViewModel::background() const
{
    // FNV-1a: the same on every run, unlike the seeded qHash.
    std::uint32_t hash = 2166136261u;
    for (const char c : record_->id()) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    // Width 6 with '0' fill keeps small values at six digits: 0xABCD gives "#00abcd".
    return QStringLiteral("#%1").arg(hash & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

QString PhotoViewModel::localFile() const
{
    return toolkit::fromPath(record_->localFile());
}

bool PhotoViewModel::downloaded()
{
    const QString file = localFile();
    // Both a recorded path and the file on disk are needed; a path whose file is gone counts as
    // not downloaded.
    if (!file.isEmpty() && QFileInfo::exists(file))
        return true;
    emit noticed(tr("The photo has not been downloaded yet."));
    return false;
}

void PhotoViewModel::previewPhoto()
{
    // When the file is missing, downloaded has already told the user, so only a failed open adds
    // its own message.
    if (downloaded() && !toolkit::openFile(localFile()))
        emit noticed(tr("This desktop has no program set to open pictures."));
}

void PhotoViewModel::showPhoto()
{
    if (!downloaded())
        return;
    // The callback can run after this object is gone, so the guarded pointer is checked before
    // emitting.
    toolkit::showFileInFolder(localFile(), [self = QPointer<PhotoViewModel>(this)](bool shown) {
        if (self && !shown)
            emit self->noticed(tr("This desktop has no file manager to show the photo in."));
    });
}

void PhotoViewModel::copyUrl()
{
    auto* clipboard = QGuiApplication::clipboard();
    // A null clipboard is reported to the user rather than used.
    if (!clipboard) {
        emit noticed(tr("The address could not be copied."));
        return;
    }
    clipboard->setText(QString::fromStdString(record_->originalUrl()), QClipboard::Clipboard);
    emit noticed(tr("Address copied"));
}

} // namespace brevane::viewmodel
