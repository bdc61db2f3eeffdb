#include "core/feeds/advertisement/instance.h"

#include "core/common/utf8.h"

namespace brevane::advertisement {

instance_impl::instance_impl(const details::rotation& entry)
    : id_(entry.id), url_(entry.url), display_text_(common::wideToUtf8(common::utf8ToWideForDisplay(entry.text))),
      text_(entry.text), image_url_(entry.image_url)
{
}

} // namespace brevane::advertisement
