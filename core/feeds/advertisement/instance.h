#pragma once

#include "core/feeds/advertisement/rotation.h"

#include <string>
#include <vector>

namespace brevane::advertisement {

// The advertisement handed out by a pick. Always held by a shared pointer made for the
// concrete type, so the destructor need not be virtual.
class instance {
public:
    virtual const std::string& id() const = 0;
    virtual const std::string& url() const = 0;
    // The text to show: UTF-8, each malformed sequence replaced by U+FFFD.
    virtual const std::string& display_text() const = 0;
    virtual const std::string& text() const = 0;
    virtual const std::string& image_url() const = 0;
    virtual const std::vector<char>& image_data() const = 0;

protected:
    ~instance() = default;
};

// A copy of one entry, so that the banner download never touches the provider.
class instance_impl final : public instance {
public:
    explicit instance_impl(const details::rotation& entry);

    const std::string& id() const override { return id_; }
    const std::string& url() const override { return url_; }
    const std::string& display_text() const override { return display_text_; }
    const std::string& text() const override { return text_; }
    const std::string& image_url() const override { return image_url_; }
    const std::vector<char>& image_data() const override { return image_data_; }

private:
    std::string id_;
    std::string url_;
    std::string display_text_;
    std::string text_;
    std::string image_url_;
    std::vector<char> image_data_;
};

} // namespace brevane::advertisement
