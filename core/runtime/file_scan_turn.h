#pragma once

namespace brevane::runtime {

// A turn at looking through many files. A start checks the files of every user at once,
// dozens of loads side by side; taking turns, as many as there are processors, leaves
// the window a processor to answer on. Held for the looking only, never across a fetch.
class FileScanTurn {
public:
    FileScanTurn();
    ~FileScanTurn();
    FileScanTurn(const FileScanTurn&) = delete;
    FileScanTurn& operator=(const FileScanTurn&) = delete;
};

} // namespace brevane::runtime
