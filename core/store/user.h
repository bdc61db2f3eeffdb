#pragma once

#include "core/store/photo.h"

#include <boost/noncopyable.hpp>

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace brevane::store {

// What the view holds of one followed user; the user list keeps it alive.
class User {
public:
    class Impl;

    // The record's wrapper, made and linked to it.
    static std::shared_ptr<User> wrap(const std::shared_ptr<Impl>& record);
    explicit User(std::shared_ptr<Impl> record);

    std::string name() const; // the user name, as typed or found (UTF-8)
    // The photos, newest first after a store read.
    std::vector<std::shared_ptr<Photo>> photos() const;

    // The record behind it, for the loads that add to it.
    const std::shared_ptr<Impl>& record() const { return record_; }

private:
    std::shared_ptr<Impl> record_;
};

class User::Impl : private boost::noncopyable, public std::enable_shared_from_this<User::Impl> {
public:
    Impl(std::string name, std::string listAddress);

    // Records the photo: its wrapper is made, linked and returned. Safe against a
    // store write of this user on another thread.
    std::shared_ptr<Photo> addPhoto(const std::shared_ptr<Photo::Impl>& photo);
    // Whether a photo of this id was added.
    bool hasPhoto(std::string_view id) const;
    // The photos' wrappers, newest first after a store read.
    std::vector<std::shared_ptr<Photo>> photoList() const;
    // The photo records in order of addition: what is stored.
    std::vector<std::shared_ptr<Photo::Impl>> photoRecords() const;
    std::size_t photoCount() const;
    // Calls visit(record) for each photo record, in order of addition, under the lock.
    template <class Visit> void forEachPhotoRecord(Visit visit) const
    {
        const std::lock_guard lock(photoMutex_);
        for (const auto& record : photoImpls_)
            visit(record);
    }

    // The photo records from the `first` on (in order of addition), how many there are
    // in all, and the newest-complete mark, taken at one moment: what a save adds.
    // With them, the photos whose picture length became known since the store last
    // took them (noteLength), oldest first.
    struct Tail {
        std::vector<std::shared_ptr<Photo::Impl>> photos;
        std::size_t count = 0;
        std::string newestComplete;
        std::vector<std::shared_ptr<Photo::Impl>> lengths;
    };
    Tail tailFrom(std::size_t first) const;
    // A photo of this user whose picture arrived whole: its length is for the store to write.
    void noteLength(const std::shared_ptr<Photo::Impl>& photo);
    // The first `count` of Tail::lengths are written.
    void lengthsWritten(std::size_t count);

    // The newest photo as of the last walk that got to its end (empty: none yet).
    // An update passes over known photos newer than it and stops at it, so a walk
    // cut short is taken up again. Stored.
    std::string newestComplete() const;
    // False when it was that already.
    bool setNewestComplete(const std::string& id);
    // The newest recorded photo whose id gives it a place in time (empty: none).
    std::string newestRecordedId() const;

    // Once the photo records are read: a wrapper for each, the photos newest first, the
    // ids known. A record written before the newest-complete mark (`hasNewestComplete`
    // false) gets its newest photo as the mark, so that updates stop there, as they did.
    void linkReadPhotos(bool hasNewestComplete);

    // The user name, compared byte for byte, and the address of the first list page.
    const std::string& name() const { return title_; }
    const std::string& listAddress() const { return parsedUrl_; }
    // The wrapper the view holds, while it holds it; the Users lock guards its making.
    std::shared_ptr<User> wrapper() const { return user_.lock(); }

    // Set when a replay has just looked at the user's files (the photos' `downloaded` and
    // `thumbnailSeen`); the next search for missing files takes that answer instead of
    // looking again.
    void setFilesLooked() { filesLooked_ = true; }
    // Whether they were, forgetting it: the answer is taken once.
    bool takeFilesLooked() { return filesLooked_.exchange(false); }

private:
    friend class User;
    friend class RecordBuilder;

    std::string title_;
    std::string parsedUrl_;
    std::weak_ptr<User> user_;
    std::atomic<bool> filesLooked_{false};
    // Guards what follows: a load appends while the saver may be writing the store.
    mutable std::mutex photoMutex_;
    std::vector<std::shared_ptr<Photo>> photos_;           // newest first after a store read
    std::vector<std::shared_ptr<Photo::Impl>> photoImpls_; // in order of addition
    // Views of the records' own ids: records are never dropped before their user.
    std::set<std::string_view, std::less<>> photoIds_; // of photos added after the read
    std::vector<std::string_view> readIds_;            // of photos read, sorted: one allocation, not one a photo
    std::string newestCompleteId_;
    std::vector<std::shared_ptr<Photo::Impl>> lengthsToWrite_;
};

} // namespace brevane::store
