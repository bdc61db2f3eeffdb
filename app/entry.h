#pragma once

namespace brevane::app {

// The program: single instance, identity, settings, services, window, event loop, teardown.
int run(int& argc, char** argv);

} // namespace brevane::app
