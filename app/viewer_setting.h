#pragma once

#include <QString>

class QSettings;

namespace brevane::app {

// The settings key naming the viewer site the window reads ("https://viewer.example").
inline constexpr char viewerSettingKey[] = "Viewer/base";

// Points the loads at the viewer site named in the settings, unless GLIMMET_VIEWER_BASE
// is set (the demo and the tests choose their site that way). A value that is no http or
// https address is ignored. Returns the base in use from now on.
QString applyViewerSetting(const QSettings& settings);

} // namespace brevane::app
