/*
 * Copies an entry, keeping its text both as read and as display text with each malformed UTF-8
 * sequence replaced.
 */
#include "core/feeds/advertisement/instance.h"

#include "core/common/utf8.h"

namespace brevane::feeds::advertisement {

InstanceImpl::InstanceImpl(const detail::Rotation& entry)
    : id_(entry.id), url_(entry.url), displayText_(common::wideToUtf8(common::utf8ToWideForDisplay(entry.text))),
      text_(entry.text), imageUrl_(entry.imageUrl)
{
}

} // namespace brevane::feeds::advertisement
