#pragma once

#include <memory>
#include <mutex>

namespace brevane {

// Stop handle shared by a caller and a background operation (a download, a user load).
// stop() only sets a flag; the operation looks at it when it can.
class Controller {
public:
    class Impl {
    public:
        void stop();
        bool isStopped() const;

    private:
        mutable std::mutex mutex_;
        bool stopped_ = false;
    };

    Controller() : impl_(std::make_shared<Impl>()) {}
    explicit Controller(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}

    void stop() { impl_->stop(); }
    bool isStopped() const { return impl_->isStopped(); }
    const std::shared_ptr<Impl>& impl() const { return impl_; }

private:
    std::shared_ptr<Impl> impl_;
};

} // namespace brevane
