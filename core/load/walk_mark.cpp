#include "core/load/walk_mark.h"

#include "core/store/newest_photo.h"

namespace brevane::load {

WalkMark::WalkMark(const store::User::Impl& record)
{
    stop_.id = record.newestComplete();
    hasStop_ = !stop_.id.empty();
}

bool WalkMark::reaches(const site::PhotoDesc& desc) const
{
    if (!hasStop_)
        return false;
    return desc.id == stop_.id || !store::isWellFormedId(stop_.id) || !site::newerThan(desc, stop_);
}

bool WalkMark::remember(store::User::Impl& record) const
{
    std::string newest = record.newestRecordedId();
    if (newest.empty())
        newest = firstSeen_; // the site's newest photo, when no id has a place in time
    return record.setNewestComplete(newest);
}

} // namespace brevane::load
