#pragma once

#include "core/store/photo.h"

#include <boost/noncopyable.hpp>

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace brevane::core {

// What the view holds of one followed user; the user list keeps it alive.
class User {
public:
    class Impl;

    explicit User(std::shared_ptr<Impl> impl);

    std::string name() const;      // the user name, as typed or found
    std::wstring wideName() const; // the same, decoded

    std::shared_ptr<Impl> impl;
};

class User::Impl : private boost::noncopyable {
public:
    Impl(std::string name, std::string listAddress);

    // Records the photo: its wrapper is made, linked and returned. Safe against a
    // store write of this user on another thread.
    std::shared_ptr<Photo> addPhoto(const std::shared_ptr<Photo::Impl>& photo);
    // Whether a photo of this id was added, under the same guard.
    bool hasPhoto(const std::string& id) const;
    // A copy of photos, under the same guard.
    std::vector<std::shared_ptr<Photo>> photoList() const;

    std::string title;                                    // the user name, compared byte for byte
    std::string parsedUrl;                                // the first list page's address
    std::vector<std::shared_ptr<Photo>> photos;           // newest first after a store read
    std::vector<std::shared_ptr<Photo::Impl>> photoImpls; // in order of addition; what is stored
    std::weak_ptr<User> user;
    std::set<std::string> photoIds;
    // The newest photo as of the last walk that got to its end (empty: none yet).
    // An update passes over known photos newer than it and stops at it, so a walk
    // cut short is taken up again. Guarded by photoMutex; stored.
    std::string newestCompleteId;
    // Guards photos, photoImpls and photoIds: a load appends while the I/O thread
    // may be writing the store. Taken after the Users mutex, never before it.
    mutable std::mutex photoMutex;
};

} // namespace brevane::core
