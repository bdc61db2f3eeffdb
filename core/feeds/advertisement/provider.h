#pragma once

#include "core/feeds/advertisement/instance.h"
#include "core/feeds/advertisement/rotation.h"

#include <memory>
#include <string>
#include <vector>

namespace brevane::feeds::advertisement {

// The loaded feed: the contexts that apply to this program, in feed order.
class Provider {
public:
    enum State { Ready = 1, BadAddress = 2, DownloadError = 3, ParseError = 4 };

    explicit Provider(std::vector<std::shared_ptr<detail::Context>> contexts) : contexts_(std::move(contexts)) {}
    virtual ~Provider() = default;

    // One entry of the first context answering `context`, chosen at random by rate. Null
    // when no context answers or the one that does has nothing to weigh. Not thread-safe:
    // it advances the context's generator.
    std::shared_ptr<Instance> pick(const std::string& context);

    const std::vector<std::shared_ptr<detail::Context>>& contexts() const { return contexts_; }

private:
    std::vector<std::shared_ptr<detail::Context>> contexts_;
};

} // namespace brevane::feeds::advertisement
