#pragma once

#include <boost/asio/io_context.hpp>

#include <memory>

namespace brevane::runtime {

// The one I/O service of the process and the thread that runs it. Made on first use
// and never destroyed: detached threads may post to it until the process ends.
class io_service_provider {
public:
    static io_service_provider& get();
    std::shared_ptr<boost::asio::io_context> service() const;

    struct Impl;

private:
    io_service_provider();
    Impl* impl_;
};

} // namespace brevane::runtime
