#include "app/window_folder.h"

#include "app/application_identity.h"
#include "core/load/output_folder.h"
#include "ui/toolkit/guardedpost.h"
#include "ui/toolkit/localpath.h"

#include <string>

namespace brevane::app {

namespace {

// The wait -> WindowFolder: whether the lock was seen free.
using FolderFreeEvent = toolkit::PostedEvent<struct FolderFreeEventTag, bool>;

} // namespace

WindowFolder::WindowFolder(std::shared_ptr<load::OutputFolder> folder, QObject* parent)
    : QObject(parent), folder_(std::move(folder)), target_(toolkit::GuardedTarget::create(this))
{
}

WindowFolder::~WindowFolder()
{
    // A wait still running keeps blocking on its worker; its answer is dropped.
    target_->close();
}

WindowFolder::Outcome WindowFolder::open()
{
    return attempt(true);
}

WindowFolder::Outcome WindowFolder::attempt(bool mayWait)
{
    using Result = load::OutputFolder::Opened;
    switch (folder_->open(std::string(applicationName) + " window", true)) {
    case Result::Ready:
        return Outcome::Opened;
    case Result::Busy:
        busy_ = true;
        if (mayWait && folder_->heldBy(load::syncHolder)) {
            folder_->whenFree(toolkit::GuardedPost<FolderFreeEvent>(target_));
            return Outcome::Waiting;
        }
        return Outcome::Refused;
    case Result::Failed:
        break;
    }
    busy_ = false;
    return Outcome::Refused;
}

QString WindowFolder::refusal() const
{
    const QString folder = toolkit::fromPath(folder_->path());
    const QString detail = QString::fromStdString(folder_->lockDetail());
    const QString application = QString::fromLatin1(applicationName);
    return busy_ ? QObject::tr("The folder %1 is in use by another program (%2). "
                               "Close it, then start %3 again.")
                       .arg(folder, detail, application)
                 : QObject::tr("The folder %1 cannot be used (%2). Check that it is yours and "
                               "writable, then start %3 again.")
                       .arg(folder, detail, application);
}

bool WindowFolder::event(QEvent* event)
{
    if (!FolderFreeEvent::is(event))
        return QObject::event(event);
    // Another run may have taken the folder first: then wait again. A wait that failed is
    // not repeated, so that a lock file it cannot open never makes a loop.
    switch (attempt(FolderFreeEvent::valueOf(event))) {
    case Outcome::Opened:
        emit opened();
        break;
    case Outcome::Waiting:
        break;
    case Outcome::Refused:
        emit refused(refusal());
        break;
    }
    return true;
}

} // namespace brevane::app
