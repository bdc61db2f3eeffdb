/*
 * Applies the viewer address from the settings to the site layer, letting GLIMMET_VIEWER_BASE win,
 * and reports the base then in effect.
 */
#include "app/viewer_setting.h"

#include "core/http/url.h"
#include "core/site/names.h"

#include <QSettings>

namespace brevane::app {

QString applyViewerSetting(const QSettings& settings)
{
    const QString chosen = settings.value(QString::fromLatin1(viewerSettingKey)).toString().trimmed();
    const std::string base = chosen.toStdString();
    const auto url = brevane::http::Url::tryParse(base);
    const bool usable = url && (url->scheme == "http" || url->scheme == "https");
    // An unusable or empty setting leaves the current base as it was.
    if (usable && qEnvironmentVariableIsEmpty("GLIMMET_VIEWER_BASE"))
        brevane::site::setViewerBase(base);
    return QString::fromStdString(brevane::site::webViewerBase());
}

} // namespace brevane::app
