#pragma once

#include <QByteArray>
#include <QString>

#include <cstdlib>
#include <string>

// Gives the test process a home of its own before anything asks Qt for standard locations,
// so that the output folder and the settings of a test never touch the real ones.
inline QString isolateHome()
{
    char pattern[] = "/tmp/glimmet-viewmodel-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (!dir)
        std::abort();
    const std::string home = dir;
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
    // Nothing may reach an outside address, whatever a test forgets to point elsewhere.
    setenv("GLIMMET_SITE_BASE", "http://127.0.0.1:9", 0);
    setenv("GLIMMET_VIEWER_BASE", "http://127.0.0.1:9", 0);
    return QString::fromStdString(home);
}
