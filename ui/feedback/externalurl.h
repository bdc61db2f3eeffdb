#pragma once

#include <QString>

namespace brevane::feedback {

// Opens an address from a feed or the settings in the browser, but only an http or https
// one: a feed must not make us open a local file or start a program. Surrounding white
// space is ignored. Returns whether the address was handed to the desktop.
bool openExternalUrl(const QString& address);

} // namespace brevane::feedback
