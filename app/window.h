#pragma once

#include <memory>

namespace brevane::load {
class OutputFolder;
} // namespace brevane::load
namespace brevane::viewhost {
class Dialog;
} // namespace brevane::viewhost
namespace brevane::viewmodel {
class MainViewModel;
} // namespace brevane::viewmodel

namespace brevane::app {

class WindowFolder;

// The main window over its output folder, as the program starts it: the folder taken (or
// waited for while the daily run has it), the view model and the document. Goes in the
// order the document's bindings need.
class Window {
public:
    explicit Window(std::shared_ptr<brevane::load::OutputFolder> folder);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // 0 once the window shows, else the program's exit code: 3 when the folder cannot be
    // used (the person has been told why), 1 when the document does not load. A folder
    // waited for and then refused is told too, and ends the event loop with 3.
    int show();
    viewmodel::MainViewModel* viewModel() const { return viewModel_.get(); }

private:
    std::shared_ptr<brevane::load::OutputFolder> folder_;
    std::unique_ptr<WindowFolder> opener_;
    std::unique_ptr<viewmodel::MainViewModel> viewModel_;
    std::unique_ptr<viewhost::Dialog> dialog_;
};

} // namespace brevane::app
