#pragma once

#include "core/store/user.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace brevane::store {

// The followed users of one output folder: their records, in order of addition (what
// the store holds), and the wrappers the view and the loads hold. Safe from any thread;
// its lock is taken before a user's photo lock, never after it.
class Users {
public:
    // The wrapper of the user of that name, its record appended when the name is new
    // (`added` then becomes true).
    std::shared_ptr<User> findOrAdd(const std::string& name, const std::string& listAddress, bool& added);
    // The wrapper of the user of that name, or null.
    std::shared_ptr<User> find(const std::string& name);
    // Every user's wrapper, in order of addition.
    std::vector<std::shared_ptr<User>> snapshot();
    // Every user's record, in order of addition.
    std::vector<std::shared_ptr<User::Impl>> records() const;
    // Users and photos recorded: how big a save is.
    std::size_t recordCount() const;
    // Drops the first user of that name; false when there was none.
    bool remove(const std::string& name);
    // Appends a record made elsewhere (a store maker, a test); its name must be new.
    void append(std::shared_ptr<User::Impl> record);
    // Replaces every record: what a store read found.
    void assign(std::vector<std::shared_ptr<User::Impl>> records);

private:
    // The record's wrapper, made when it has none; with mutex_ held.
    std::shared_ptr<User> wrapperOf(const std::shared_ptr<User::Impl>& record);

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<User::Impl>> records_;
    std::vector<std::shared_ptr<User>> wrappers_; // keeps the wrappers alive
};

} // namespace brevane::store
