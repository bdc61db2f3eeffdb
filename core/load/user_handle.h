#pragma once

#include "core/load/load_callbacks.h"

#include <memory>

namespace brevane::load {

// A stored user handed out by the folder load; load() replays it.
class UserHandle {
public:
    // Runs as a job of the runtime: onStart, onPhoto for each stored photo (newest
    // first), onFinish(LoadOk). No network, cannot be stopped.
    virtual void load(LoadUserCallback callback) = 0;
    virtual ~UserHandle() = default;
};

} // namespace brevane::load
