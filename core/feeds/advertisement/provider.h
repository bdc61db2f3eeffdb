#pragma once

#include "core/feeds/advertisement/instance.h"
#include "core/feeds/advertisement/rotation.h"

#include <memory>
#include <string>
#include <vector>

namespace brevane::advertisement {

// The loaded feed: the contexts that apply to this program, in feed order.
class provider {
public:
    enum State { Ready = 1, BadAddress = 2, DownloadError = 3, ParseError = 4 };

    explicit provider(std::vector<std::shared_ptr<details::context>> contexts) : contexts_(std::move(contexts)) {}
    virtual ~provider() = default;

    // One entry of the first context answering `context`, chosen at random by rate. Null
    // when no context answers or the one that does has nothing to weigh. Not thread-safe:
    // it advances the context's generator.
    std::shared_ptr<instance> pick(const std::string& context);

    const std::vector<std::shared_ptr<details::context>>& contexts() const { return contexts_; }

private:
    std::vector<std::shared_ptr<details::context>> contexts_;
};

} // namespace brevane::advertisement
