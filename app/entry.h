#pragma once

namespace App {

// The program: single instance, identity, settings, services, window, event loop, teardown.
int run(int& argc, char** argv);

} // namespace App
