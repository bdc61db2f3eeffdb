/*
 * Counts the program's runs in the settings under the Notification group. It reports each run to
 * analytics and opens the thanks page when the stored version sorts below the current one.
 */
#include "app/run_statistics.h"

#include "ui/feedback/externalurl.h"
#include "ui/feedback/googleanalytics.h"

#include <QSettings>

namespace brevane::app {

namespace {

const char runCountKey[] = "Notification/runCount";
const char lastVersionKey[] = "Notification/lastVersion";

} // namespace

QString runLabel(int earlierRuns)
{
    if (earlierRuns == 0)
        return QStringLiteral("First");
    if (earlierRuns < 10)
        return QStringLiteral("Less than 10");
    // Runs of 10 to 99 fall through to the last return; 100 or more come here.
    if (earlierRuns > 99)
        return QStringLiteral("More than 100");
    return QStringLiteral("Less than 100");
}

void recordRun(QSettings& settings, const QString& category, const QString& version)
{
    const int runs = settings.value(runCountKey, 0).toInt();
    if (auto* analytics = feedback::GoogleAnalytics::get())
        analytics->addEvent(category, QStringLiteral("Run"), runLabel(runs), QString::number(runs));

    const QString lastVersion = settings.value(lastVersionKey, QStringLiteral("0.0.0.0")).toString();
    if (lastVersion < version)
        feedback::openExternalUrl(settings.value(QStringLiteral("webThanks")).toString());

    settings.setValue(runCountKey, runs + 1);
    settings.setValue(lastVersionKey, version);
}

} // namespace brevane::app
