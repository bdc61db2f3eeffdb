/*
 * Presents one stored photo to the view. The constructor decodes the record's thumbnail bytes as a
 * JPEG, empties those bytes, and registers the picture with the shared image provider under a
 * fresh random id. Title, local file and original address are read from the record on each
 * request. Three always-enabled actions open the file, show it in its folder, or copy the address.
 */
#include "viewmodel/photoviewmodel.h"

#include "componentmodel/imageprovider.h"
#include "componentmodel/shellhelpers.h"
#include "downloader/instagram/photo.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QUuid>

namespace ViewModel {

PhotoViewModel::PhotoViewModel(PhotoPointer record, bool isNew, ImageProviderPointer photos,
                               QObject* parent)
    : QObject(parent), m_photos(std::move(photos)), m_isNew(isNew),
      m_previewPhotoAction(createAction(&PhotoViewModel::previewPhoto)),
      m_showPhotoAction(createAction(&PhotoViewModel::showPhoto)),
      m_copyUrlAction(createAction(&PhotoViewModel::copyUrl)), m_record(std::move(record))
{
    takeThumbnail();
}

PhotoViewModel::~PhotoViewModel() = default;

QAction* PhotoViewModel::createAction(void (PhotoViewModel::*slot)())
{
    auto* action = new QAction(this);
    action->setEnabled(true);
    connect(action, &QAction::triggered, this, slot);
    return action;
}

void PhotoViewModel::takeThumbnail()
{
    auto bytes = m_record->thumbnail();
    // A record with no thumbnail, or an empty one, gets no id, and nothing is registered.
    if (!bytes || bytes->empty())
        return;
    QImage image;
    image.loadFromData(reinterpret_cast<const uchar*>(bytes->data()), int(bytes->size()), "jpg");
    // The picture is all the view needs; the record should not keep a second copy.
    brevane::downloader::instagram::Bytes().swap(*bytes);
    m_photoId = QUuid::createUuid().toString(QUuid::WithBraces);
    // Without a provider, the decoded picture is simply dropped.
    if (m_photos)
        m_photos->setPixmap(m_photoId, QPixmap::fromImage(image));
}

QString PhotoViewModel::title() const
{
    return QString::fromStdWString(m_record->title());
}

QString PhotoViewModel::localFile() const
{
    return QString::fromStdWString(m_record->localFile());
}

void PhotoViewModel::previewPhoto()
{
    ComponentModel::openFile(localFile());
}

void PhotoViewModel::showPhoto()
{
    ComponentModel::showFileInFolder(localFile());
}

void PhotoViewModel::copyUrl()
{
    // When no clipboard is available, the copy does nothing.
    if (auto* clipboard = QGuiApplication::clipboard())
        clipboard->setText(QString::fromLatin1(m_record->originalUrl()), QClipboard::Clipboard);
}

} // namespace ViewModel
