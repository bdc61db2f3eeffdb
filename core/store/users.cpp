/*
 * Holds a folder's user records under one mutex and hands out one wrapper per record, made lazily
 * by wrapperOf and kept alive by wrappers_. Every public method takes the lock, and name lookups
 * scan in order and take the first byte-for-byte match.
 */
#include "core/store/users.h"

#include <algorithm>

namespace brevane::store {

std::shared_ptr<User> Users::wrapperOf(const std::shared_ptr<User::Impl>& record)
{
    // A record whose wrapper is still held reuses it, so find, findOrAdd and snapshot share one
    // wrapper per user.
    if (auto user = record->wrapper())
        return user;
    auto user = User::wrap(record);
    wrappers_.push_back(user);
    return user;
}

std::shared_ptr<User> Users::findOrAdd(const std::string& name, const std::string& listAddress, bool& added)
{
    const std::lock_guard lock(mutex_);
    for (const auto& record : records_) {
        if (record->name() == name)
            return wrapperOf(record);
    }
    records_.push_back(std::make_shared<User::Impl>(name, listAddress));
    // added is only ever set here, never cleared, so the caller starts it at false.
    added = true;
    return wrapperOf(records_.back());
}

std::shared_ptr<User> Users::find(const std::string& name)
{
    const std::lock_guard lock(mutex_);
    for (const auto& record : records_) {
        if (record->name() == name)
            return wrapperOf(record);
    }
    return nullptr;
}

std::vector<std::shared_ptr<User>> Users::snapshot()
{
    const std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<User>> result;
    result.reserve(records_.size());
    for (const auto& record : records_)
        result.push_back(wrapperOf(record));
    return result;
}

std::vector<std::shared_ptr<User::Impl>> Users::records() const
{
    const std::lock_guard lock(mutex_);
    return records_;
}

std::size_t Users::recordCount() const
{
    const std::lock_guard lock(mutex_);
    std::size_t count = records_.size();
    // Users plus photos: 2 users with 3 and 4 photos give 9. Each photo count takes that user's
    // lock inside this one, the order the class keeps.
    for (const auto& record : records_)
        count += record->photoCount();
    return count;
}

bool Users::remove(const std::string& name)
{
    const std::lock_guard lock(mutex_);
    const auto found =
        std::find_if(records_.begin(), records_.end(), [&](const auto& record) { return record->name() == name; });
    if (found == records_.end())
        return false;
    records_.erase(found);
    return true;
}

void Users::append(std::shared_ptr<User::Impl> record)
{
    const std::lock_guard lock(mutex_);
    records_.push_back(std::move(record));
    wrapperOf(records_.back());
}

void Users::assign(std::vector<std::shared_ptr<User::Impl>> records)
{
    const std::lock_guard lock(mutex_);
    records_ = std::move(records);
    // The old wrappers are released and each new record gets one, made or reused.
    wrappers_.clear();
    for (const auto& record : records_)
        wrapperOf(record);
}

} // namespace brevane::store
