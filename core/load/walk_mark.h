#pragma once

#include "core/store/user.h"

#include <string>

namespace brevane::load {

// Where a walk ends: the photo the last complete walk began at, kept in the user's
// record, and the mark this walk leaves there when it completes.
class WalkMark {
public:
    explicit WalkMark(const store::User::Impl& record);

    // A known photo ends the walk when it is where the last complete walk began, or
    // older. Ids without a place in time cannot be compared: once a walk has completed
    // with such a mark, any known photo ends the walk.
    bool reaches(const site::PhotoDesc& desc) const;
    // A photo page of this walk was read.
    void seen(const std::string& id)
    {
        if (firstSeen_.empty())
            firstSeen_ = id;
    }
    // The walk got to its end: the mark moves to the newest photo recorded. True when it
    // moved.
    bool remember(store::User::Impl& record) const;

private:
    site::PhotoDesc stop_;
    bool hasStop_ = false;
    std::string firstSeen_; // the id of the first photo page read in this walk
};

} // namespace brevane::load
