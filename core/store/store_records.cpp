/*
 * Gives the records a store reader filled their linked wrappers: linkReadPhotos wraps each photo
 * record, points the record back at its wrapper, sorts the wrappers newest first and notes the
 * ids; linkUserWrappers does the same for users.
 */
#include "core/store/store_records.h"

#include "core/store/newest_photo.h"
#include "core/store/users.h"

#include <algorithm>

namespace brevane::core {

void linkReadPhotos(User::Impl& user, bool hasNewestComplete)
{
    for (const auto& impl : user.photoImpls) {
        auto photo = std::make_shared<Photo>(impl);
        impl->photo = photo;
        user.photos.push_back(std::move(photo));
        user.photoIds.insert(impl->desc.id);
    }
    // Stable, so photos that compare equal keep their records' order.
    std::stable_sort(user.photos.begin(), user.photos.end(),
                     [](const auto& a, const auto& b) { return newerThan(a->impl->desc, b->impl->desc); });
    if (!hasNewestComplete)
        user.newestCompleteId = newestWellFormedId(user.photoImpls);
}

void linkUserWrappers(Users& users)
{
    for (const auto& impl : users.userImpls) {
        // A user whose wrapper still lives is skipped, so calling again adds no second wrapper.
        if (impl->user.lock())
            continue;
        auto user = std::make_shared<User>(impl);
        impl->user = user;
        users.users.push_back(std::move(user));
    }
}

} // namespace brevane::core
