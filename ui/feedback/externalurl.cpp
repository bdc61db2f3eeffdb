/*
 * Parses an address strictly and hands it to the desktop only when it is a valid http or https URL
 * that has a host.
 */
#include "ui/feedback/externalurl.h"

#include <QDesktopServices>
#include <QUrl>

namespace brevane::feedback {

bool openExternalUrl(const QString& address)
{
    // In strict mode a malformed address becomes invalid and is refused, rather than being
    // corrected.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace brevane::feedback
