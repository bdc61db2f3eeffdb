#pragma once

#include <QString>

class QSettings;

namespace brevane::app {

// The analytics label for a run after `earlierRuns` earlier ones.
QString runLabel(int earlierRuns);

// Counts this run: reports it to the analytics (when they were started), opens the thanks
// page ("webThanks") on a first run or a new version, then stores the new count and
// `version`. Versions are compared as plain text.
void recordRun(QSettings& settings, const QString& category, const QString& version);

} // namespace brevane::app
