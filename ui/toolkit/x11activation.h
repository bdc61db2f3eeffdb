#pragma once

#include <QString>

#include <cstdint>
#include <optional>

class QWidget;

namespace brevane::toolkit {

// The launch time an X11 startup id carries after "_TIME", as window managers read it.
std::optional<std::uint32_t> startupTime(const QString& startupId);

// On X11, asks the window manager to activate `window` with the launch time of the start
// named by `startupId` (newer than the last use of the window in front, so focus-stealing
// prevention lets it through), and ends that start's launch feedback, which no window of
// that start will end. Does nothing on other platforms.
void activateForStartup(QWidget& window, const QString& startupId);

} // namespace brevane::toolkit
