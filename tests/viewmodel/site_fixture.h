#pragma once

#include "core/store/store_saver.h"
#include "core/load/load_user.h"
#include "test_env.h"
#include "testing/sample-site/sample_site.h"
#include "core/load/output_folder.h"
#include "core/store/folder_handle.h"
#include "ui/toolkit/localpath.h"
#include "ui/viewmodel/outputpath.h"

#include <QCoreApplication>
#include <QTest>

#include <cstdlib>

// One sample site per test process, started before anything reads the site addresses.
inline sample_site::SampleSite& site()
{
    static sample_site::SampleSite* instance = [] {
        sample_site::Options options;
        options.pageSize = 2;
        options.largeBytes = 8 * 1024;
        options.thumbnailBytes = 1024;
        return new sample_site::SampleSite(options);
    }();
    return *instance;
}

inline void startSite()
{
    site().start();
    setenv("GLIMMET_VIEWER_BASE", site().base().c_str(), 1);
    setenv("GLIMMET_SITE_BASE", site().base().c_str(), 1);
}

// The folder a window of a test works in, opened as the window opens it: by default the
// pictures folder of the test's home.
inline std::shared_ptr<brevane::load::OutputFolder>
openOutputFolder(const QString& path = brevane::viewmodel::outputFolderPath())
{
    auto folder = std::make_shared<brevane::load::OutputFolder>(brevane::toolkit::toPath(path));
    folder->open("test", true);
    return folder;
}

inline QString siteAddress(const std::string& path)
{
    return QString::fromStdString(site().base() + path);
}

// Lets every user load and its downloads end, and hands their last events out, so that one
// test's loads cannot reach into the next.
inline bool drainLoads(int timeoutMs = 30000)
{
    if (!QTest::qWaitFor([] { return brevane::store::allFolderWork().idle(); }, timeoutMs))
        return false;
    // The saves their last downloads asked for run on the saver thread, unfollows on their
    // own; wait for them too.
    brevane::store::flushStoreSaves();
    QCoreApplication::processEvents();
    return true;
}
