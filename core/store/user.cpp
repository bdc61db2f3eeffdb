/*
 * Wraps a user's record for the view and keeps the record's photos under one lock, so a load can
 * append while a saver takes snapshots. Photos are kept as records in order of addition (what is
 * stored), as wrappers sorted newest first after a read, and as ids split between a sorted vector
 * for read photos and a set for later ones. A save takes a Tail, writes it, then reports through
 * lengthsWritten how many noted lengths it used.
 */
#include "core/store/user.h"

#include "core/store/newest_photo.h"

#include <algorithm>

namespace brevane::store {

std::shared_ptr<User> User::wrap(const std::shared_ptr<Impl>& record)
{
    auto wrapper = std::make_shared<User>(record);
    // The record keeps only a weak link, so wrapper() yields this wrapper just while something
    // else owns it.
    record->user_ = wrapper;
    return wrapper;
}

User::User(std::shared_ptr<Impl> record) : record_(std::move(record)) {}

std::string User::name() const
{
    return record_->name();
}

std::vector<std::shared_ptr<Photo>> User::photos() const
{
    return record_->photoList();
}

User::Impl::Impl(std::string name, std::string listAddress)
    : title_(std::move(name)), parsedUrl_(std::move(listAddress))
{
}

std::shared_ptr<Photo> User::Impl::addPhoto(const std::shared_ptr<Photo::Impl>& photo)
{
    // The wrapper is made before the lock is taken; only the three appends run under it.
    auto wrapper = Photo::wrap(photo);
    const std::lock_guard lock(photoMutex_);
    photoImpls_.push_back(photo);
    photos_.push_back(wrapper);
    // The set's key views the id inside the record just appended to photoImpls_, which keeps that
    // string alive.
    photoIds_.insert(photo->desc().id());
    return wrapper;
}

bool User::Impl::hasPhoto(std::string_view id) const
{
    const std::lock_guard lock(photoMutex_);
    // The binary search relies on linkReadPhotos having sorted readIds_; ids added since are found
    // in the set.
    return std::binary_search(readIds_.begin(), readIds_.end(), id) || photoIds_.count(id) != 0;
}

std::vector<std::shared_ptr<Photo>> User::Impl::photoList() const
{
    const std::lock_guard lock(photoMutex_);
    return photos_;
}

std::vector<std::shared_ptr<Photo::Impl>> User::Impl::photoRecords() const
{
    const std::lock_guard lock(photoMutex_);
    return photoImpls_;
}

std::size_t User::Impl::photoCount() const
{
    const std::lock_guard lock(photoMutex_);
    return photoImpls_.size();
}

User::Impl::Tail User::Impl::tailFrom(std::size_t first) const
{
    const std::lock_guard lock(photoMutex_);
    Tail tail;
    tail.count = photoImpls_.size();
    // At or past the end the photos stay empty but count is still set: with 5 records, tailFrom(3)
    // gives records 3 and 4 and count 5, tailFrom(7) none and count 5.
    if (first < tail.count)
        tail.photos.assign(photoImpls_.begin() + static_cast<std::ptrdiff_t>(first), photoImpls_.end());
    tail.newestComplete = newestCompleteId_;
    tail.lengths = lengthsToWrite_;
    return tail;
}

void User::Impl::noteLength(const std::shared_ptr<Photo::Impl>& photo)
{
    const std::lock_guard lock(photoMutex_);
    lengthsToWrite_.push_back(photo);
}

void User::Impl::lengthsWritten(std::size_t count)
{
    const std::lock_guard lock(photoMutex_);
    // Only the front is dropped: if a save took 2 lengths and a third was noted meanwhile,
    // lengthsWritten(2) leaves the third for the next save.
    lengthsToWrite_.erase(lengthsToWrite_.begin(), lengthsToWrite_.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                                                 count, lengthsToWrite_.size())));
}

std::string User::Impl::newestComplete() const
{
    const std::lock_guard lock(photoMutex_);
    return newestCompleteId_;
}

bool User::Impl::setNewestComplete(const std::string& id)
{
    const std::lock_guard lock(photoMutex_);
    if (newestCompleteId_ == id)
        return false;
    newestCompleteId_ = id;
    return true;
}

std::string User::Impl::newestRecordedId() const
{
    const std::lock_guard lock(photoMutex_);
    return newestWellFormedId(photoImpls_);
}

void User::Impl::linkReadPhotos(bool hasNewestComplete)
{
    const std::lock_guard lock(photoMutex_);
    // Each record adds one wrapper and one id to what is already there.
    photos_.reserve(photos_.size() + photoImpls_.size());
    readIds_.reserve(photoImpls_.size());
    for (const auto& impl : photoImpls_) {
        photos_.push_back(Photo::wrap(impl));
        readIds_.push_back(impl->desc().id());
    }
    std::sort(readIds_.begin(), readIds_.end());
    const auto newer = [](const auto& a, const auto& b) { return site::newerId(a->id(), b->id()); };
    // A walk adds the newest first, so stored photos are mostly in order already.
    if (!std::is_sorted(photos_.begin(), photos_.end(), newer))
        std::stable_sort(photos_.begin(), photos_.end(), newer);
    if (!hasNewestComplete)
        newestCompleteId_ = newestWellFormedId(photoImpls_);
}

} // namespace brevane::store
