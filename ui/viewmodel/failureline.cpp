/*
 * Maps how a load ended, plus the kind of fetch fault, to one translated sentence. The two fetch
 * statuses try a subject-specific not-found line, then a subject-free fetch line, then a fallback
 * naming what could not be read. The other statuses have fixed lines and ignore the kind.
 */
#include "ui/viewmodel/failureline.h"

#include "core/load/load_status.h"

#include <QCoreApplication>

namespace brevane::viewmodel {

namespace {

using Kind = brevane::http::FailureKind;

QString text(const char* source)
{
    // The context matches the one the QT_TRANSLATE_NOOP markers name, so each marked source finds
    // its translation at run time.
    return QCoreApplication::translate("brevane::viewmodel::UserViewModel", source);
}

// A fetch that failed, whatever was being fetched; empty for kinds that need the subject.
QString fetchLine(Kind cause)
{
    switch (cause) {
    case Kind::Unreachable:
        return text(QT_TRANSLATE_NOOP("brevane::viewmodel::UserViewModel", "The site could not be reached"));
    case Kind::Certificate:
        return text(QT_TRANSLATE_NOOP("brevane::viewmodel::UserViewModel", "The site's certificate is not trusted"));
    case Kind::NoSecureLink:
        return text(
            QT_TRANSLATE_NOOP("brevane::viewmodel::UserViewModel", "No secure connection to the site could be made"));
    case Kind::SiteError:
        return text(QT_TRANSLATE_NOOP("brevane::viewmodel::UserViewModel", "The site answered with an error"));
    case Kind::Incomplete:
        return text(QT_TRANSLATE_NOOP("brevane::viewmodel::UserViewModel", "The site's answer was cut short"));
    case Kind::RefusedTarget:
        return text(
            QT_TRANSLATE_NOOP("brevane::viewmodel::UserViewModel", "The address leads where the program does not go"));
    case Kind::Proxy:
        return text(
            QT_TRANSLATE_NOOP("brevane::viewmodel::UserViewModel", "The proxy did not let the program through"));
    case Kind::NotFound:
    // NotFound gives empty here because its wording depends on the subject, no such user versus no
    // such page, and None and Other have no fetch-specific wording.
    case Kind::None:
    case Kind::Other:
        break;
    }
    return QString();
}

} // namespace

QString failureLine(int loadStatus, Kind cause)
{
    namespace load = brevane::load;
    switch (loadStatus) {
    case load::ListPageFailed:
        if (cause == Kind::NotFound)
            return text(QT_TRANSLATE_NOOP("brevane::viewmodel::UserViewModel", "The site has no user of this name"));
        // For example, ListPageFailed with Certificate yields the certificate line, while with
        // Other, fetchLine is empty and the photos fallback below follows.
        if (const QString line = fetchLine(cause); !line.isEmpty())
            return line;
        return text(QT_TRANSLATE_NOOP("brevane::viewmodel::UserViewModel", "The user's photos could not be read"));
    case load::AddressFailed:
        if (cause == Kind::NotFound)
            return text(QT_TRANSLATE_NOOP("brevane::viewmodel::UserViewModel", "The site has no page at this address"));
        if (const QString line = fetchLine(cause); !line.isEmpty())
            return line;
        return text(QT_TRANSLATE_NOOP("brevane::viewmodel::UserViewModel", "The address could not be read"));
    case load::UserNameMissing:
        // These statuses come from reading the name or making the folder, not from a fetch, so the
        // kind plays no part.
        return text(QT_TRANSLATE_NOOP("brevane::viewmodel::UserViewModel", "No user was found at this address"));
    case load::UserNameInvalid:
        return text(
            QT_TRANSLATE_NOOP("brevane::viewmodel::UserViewModel", "This user name cannot be used as a folder name"));
    case load::FolderUnwritable:
        return text(QT_TRANSLATE_NOOP("brevane::viewmodel::UserViewModel", "The user's folder could not be made"));
    case load::LoadIncomplete:
        return text(QT_TRANSLATE_NOOP("brevane::viewmodel::UserViewModel",
                                      "Some photos could not be fetched; the next update tries again"));
    // Any status not named above gets this general line.
    default:
        return text(QT_TRANSLATE_NOOP("brevane::viewmodel::UserViewModel", "The photos could not be updated"));
    }
}

} // namespace brevane::viewmodel
