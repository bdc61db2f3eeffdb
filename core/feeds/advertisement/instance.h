#pragma once

#include "core/feeds/advertisement/rotation.h"

#include <string>
#include <vector>

namespace brevane::feeds::advertisement {

// The advertisement handed out by a pick. Always held by a shared pointer made for the
// concrete type, so the destructor need not be virtual.
class Instance {
public:
    virtual const std::string& id() const = 0;
    virtual const std::string& url() const = 0;
    // The text to show: UTF-8, each malformed sequence replaced by U+FFFD.
    virtual const std::string& displayText() const = 0;
    virtual const std::string& text() const = 0;
    virtual const std::string& imageUrl() const = 0;
    virtual const std::vector<char>& imageData() const = 0;

protected:
    ~Instance() = default;
};

// A copy of one entry, so that the banner download never touches the provider.
class InstanceImpl final : public Instance {
public:
    explicit InstanceImpl(const detail::Rotation& entry);

    const std::string& id() const override { return id_; }
    const std::string& url() const override { return url_; }
    const std::string& displayText() const override { return displayText_; }
    const std::string& text() const override { return text_; }
    const std::string& imageUrl() const override { return imageUrl_; }
    const std::vector<char>& imageData() const override { return imageData_; }

private:
    std::string id_;
    std::string url_;
    std::string displayText_;
    std::string text_;
    std::string imageUrl_;
    std::vector<char> imageData_;
};

} // namespace brevane::feeds::advertisement
