#pragma once

class QThreadPool;

namespace Feedback {

// The pool for fire-and-forget requests (analytics hits, banners). Never destroyed and
// never waited for, so a collector that does not answer cannot hold up the program's exit
// the way Qt's global pool would (its owner waits for it when the application goes).
QThreadPool* backgroundPool();

} // namespace Feedback
