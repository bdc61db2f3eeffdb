#pragma once

#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace synctest {

struct Outcome {
    int exitCode = -1; // -1 when ended by a signal
    int signal = 0;
    std::string out;
    std::string err;
};

// Runs a program to its end with these environment changes (an empty value unsets).
Outcome run(const std::string& program, const std::vector<std::string>& args,
            const std::map<std::string, std::string>& env = {});

// The same, sending `signal` once stdout holds `trigger`.
Outcome runAndSignal(const std::string& program, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& env, const std::string& trigger, int signal);

// The same with stdout and stderr on a pseudo terminal of `columns` columns; `out`
// holds what the terminal received.
Outcome runOnTerminal(const std::string& program, const std::vector<std::string>& args,
                      const std::map<std::string, std::string>& env, int columns);

// Starts a program in the background and returns once it has written one line.
struct Background {
    pid_t pid = -1;
    std::string firstLine;
};
Background startAndReadLine(const std::string& program, const std::vector<std::string>& args);

} // namespace synctest
