#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace sample_site {

// Pictures already made, by name: drawing a large scene takes tens of milliseconds, and
// tests and benchmarks ask for the same pictures again and again. The oldest go first
// once the cache holds more than its budget.
class PictureCache {
public:
    explicit PictureCache(std::size_t budget) : budget_(budget) {}

    std::shared_ptr<const std::string> find(const std::string& key) const
    {
        std::lock_guard lock(mutex_);
        auto found = pictures_.find(key);
        return found != pictures_.end() ? found->second : nullptr;
    }

    void keep(const std::string& key, std::shared_ptr<const std::string> bytes)
    {
        std::lock_guard lock(mutex_);
        const std::size_t size = bytes->size();
        if (!pictures_.emplace(key, std::move(bytes)).second)
            return;
        order_.push_back(key);
        held_ += size;
        while (held_ > budget_ && !order_.empty()) {
            auto oldest = pictures_.find(order_.front());
            held_ -= oldest->second->size();
            pictures_.erase(oldest);
            order_.pop_front();
        }
    }

private:
    mutable std::mutex mutex_;
    std::size_t budget_;
    std::size_t held_ = 0;
    std::map<std::string, std::shared_ptr<const std::string>> pictures_;
    std::deque<std::string> order_;
};

} // namespace sample_site
