// A power cut at any point of a follow and a later update loses nothing that was
// acknowledged. A child process follows a user, then updates it and follows a second one,
// under a preloaded recorder of its file changes (powercut_recorder.cpp); for each point
// of the log and each way the unsynced part could be lost (powercut_disk.h), the folder
// is rebuilt as the disk could hold it and started as the program does: the store reads
// with every record that was synced, a picture whose length was synced is there, no
// picture under its final name is short, and updates complete the users.
#include "load_test_support.h"
#include "powercut_disk.h"

#include "core/load/load_status.h"
#include "core/load/output_folder.h"
#include "core/store/users.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <iostream>
#include <map>
#include <set>
#include <stdexcept>
#include <unordered_set>

extern char** environ;

namespace {

namespace fs = std::filesystem;
namespace load = brevane::load;
using namespace loadtest;
using powercut::Disk;
using powercut::Image;
using powercut::Loss;

// The first run follows `first`; the second updates it after more photos appeared and
// follows `second` into the same folder, whose user folders it makes.
constexpr const char* first = "powercut";
constexpr const char* second = "powercut2";

// Runs the child under the recorder with its actions ("follow:<name>", "update:<name>");
// its exit code, or -1 when it did not exit.
int runRecorded(const fs::path& folder, const std::vector<std::string>& actions, const fs::path& log)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
        environment.emplace_back(*entry);
    environment.push_back(std::string("LD_PRELOAD=") + POWERCUT_RECORDER);
    environment.push_back("GLIMMET_POWERCUT_LOG=" + log.string());
    environment.push_back("GLIMMET_POWERCUT_ROOT=" + folder.string());
    // A sanitizer's runtime would want to come before the recorder.
    environment.push_back("ASAN_OPTIONS=verify_asan_link_order=0");
    std::vector<char*> envp;
    for (auto& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    const std::string child = POWERCUT_CHILD;
    std::vector<std::string> args{child, folder.string()};
    args.insert(args.end(), actions.begin(), actions.end());
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execve(child.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// A fresh folder, in memory where the system has a place for that: the many checks'
// fsyncs then cost nothing, where on a disk shared with other work they add up to
// minutes. What a cut leaves is the model's to say, not the disk's.
class ScratchDir {
public:
    ScratchDir()
    {
        std::error_code error;
        const fs::path memory = "/dev/shm";
        const fs::path base =
            fs::is_directory(memory, error) && ::access(memory.c_str(), W_OK) == 0 ? memory : fs::temp_directory_path();
        std::string pattern = (base / "glimmet-powercut-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~ScratchDir()
    {
        std::error_code error;
        fs::remove_all(path_, error);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

std::vector<powercut::Record> readLog(const fs::path& path)
{
    const std::string bytes = readFile(path);
    std::string_view rest = bytes;
    std::vector<powercut::Record> records;
    while (auto record = powercut::decode(rest))
        records.push_back(std::move(*record));
    EXPECT_TRUE(rest.empty()) << "the log is damaged " << rest.size() << " bytes before its end";
    return records;
}

Image imageOf(const fs::path& folder)
{
    Image image;
    image.folders.insert("");
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string path = fs::relative(entry.path(), folder).string();
        if (entry.is_directory())
            image.folders.insert(path);
        else
            image.files[path] = std::make_shared<const std::string>(readFile(entry.path()));
    }
    return image;
}

void rebuild(const Image& image, const fs::path& folder)
{
    for (const auto& path : image.folders)
        fs::create_directories(folder / path);
    for (const auto& [path, bytes] : image.files)
        std::ofstream(folder / path, std::ios::binary)
            .write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
}

// What the site serves of each photo, made once: making a picture costs more than a check.
struct SiteBytes {
    std::map<std::string, std::string> large;     // by photo id
    std::map<std::string, std::string> thumbnail; // by photo id
};

// Every file under a picture's or thumbnail's final name in the user's folders is the
// site's whole picture; returns how many there are.
int wholePictures(const fs::path& user, const SiteBytes& site, const std::string& where)
{
    int whole = 0;
    std::error_code error;
    for (const fs::path& folder : {user, user / ".thumb.glimmet"}) {
        const auto& served = folder == user ? site.large : site.thumbnail;
        for (const auto& entry : fs::directory_iterator(folder, error)) {
            const std::string name = entry.path().filename().string();
            if (entry.is_directory() || name.ends_with(".part"))
                continue;
            const auto wanted = served.find(name.ends_with(".jpg") ? name.substr(0, name.size() - 4) : std::string());
            if (wanted == served.end()) {
                ADD_FAILURE() << where << ": a file of no photo: " << entry.path();
                continue;
            }
            const std::string bytes = readFile(entry.path());
            EXPECT_EQ(bytes.size(), wanted->second.size()) << where << ": " << entry.path();
            EXPECT_TRUE(bytes == wanted->second) << where << ": not the site's picture: " << entry.path();
            whole += bytes == wanted->second;
        }
    }
    return whole;
}

// A followed user: its name and the site's photos once both runs are over.
struct Followed {
    std::string name;
    std::vector<std::string> ids;
};
using Ids = std::map<std::string, std::set<std::string>>; // by user name

Ids storedIds(const load::OutputFolder& folder)
{
    Ids ids;
    for (const auto& user : folder.handle()->users()->records()) {
        auto& stored = ids[user->name()];
        for (const auto& photo : user->photoRecords())
            EXPECT_TRUE(stored.insert(std::string(photo->desc().id())).second)
                << "stored twice: " << photo->desc().id();
    }
    return ids;
}

// Starts on the folder as the program does and updates each user (or follows it again
// when no record of it survived). Acknowledged photos must be read back, and the updates
// must leave every photo of the site stored with its whole pictures.
void startAfterCut(const fs::path& folder, const Ids& acknowledged, const std::vector<Followed>& users,
                   const SiteBytes& served, bool onlySynced, const std::string& where)
{
    for (const auto& user : users)
        wholePictures(folder / user.name, served, where + ", as the cut left it");
    {
        load::OutputFolder output(folder);
        ASSERT_EQ(output.open("tst_powercut", false), load::OutputFolder::Opened::Ready) << where;
        const bool read = output.readStore();
        auto stored = storedIds(output);
        // With only what was synced on the disk, a length read back was synced: the program
        // held that picture whole in its folder, and so must the disk.
        for (const auto& user : output.handle()->users()->records()) {
            for (const auto& photo : user->photoRecords()) {
                const fs::path picture = folder / user->name() / (std::string(photo->desc().id()) + ".jpg");
                if (onlySynced && photo->length() > 0) {
                    std::error_code error;
                    EXPECT_EQ(fs::file_size(picture, error), photo->length()) << where << ": " << picture;
                }
            }
        }
        for (const auto& [name, ids] : acknowledged) {
            EXPECT_TRUE(read || ids.empty()) << where << ": the store does not read";
            for (const auto& id : ids)
                EXPECT_TRUE(stored[name].contains(id)) << where << ": acknowledged photo " << id << " is lost";
        }
        for (const auto& followed : users) {
            auto record = std::make_shared<LoadRecord>();
            auto finished = record->finished.get_future();
            const auto user = output.handle()->users()->find(followed.name);
            record->controller.set_value(user ? output.update(user, record->callbacks(record))
                                              : output.follow(followed.name, record->callbacks(record)));
            ASSERT_EQ(finished.wait_for(std::chrono::seconds(60)), std::future_status::ready) << where;
            const int status = finished.get();
            EXPECT_TRUE(status == load::LoadOk || status == load::NothingNew)
                << where << ": the update of " << followed.name << " ended " << status
                << (record->failures.empty() ? "" : ", first failure: " + record->failures.front());
        }
        ASSERT_TRUE(output.waitUntilIdle(std::chrono::seconds(60))) << where;
        output.close();
    }
    load::OutputFolder after(folder);
    ASSERT_EQ(after.open("tst_powercut", false), load::OutputFolder::Opened::Ready) << where;
    EXPECT_TRUE(after.readStore()) << where;
    auto stored = storedIds(after);
    for (const auto& user : users) {
        EXPECT_EQ(stored[user.name], std::set<std::string>(user.ids.begin(), user.ids.end()))
            << where << ": " << user.name << " after the update";
        std::string missing;
        for (const auto& id : user.ids) {
            for (const fs::path& file :
                 {folder / user.name / (id + ".jpg"), folder / user.name / ".thumb.glimmet" / (id + ".jpg")})
                if (!fs::exists(file))
                    missing += " " + file.lexically_relative(folder).string();
        }
        EXPECT_EQ(wholePictures(folder / user.name, served, where + ", after the update"),
                  2 * static_cast<int>(user.ids.size()))
            << where << "; missing:" << missing;
    }
}

TEST(PowerCut, NothingAcknowledgedIsLostAtAnyPointOfAFollowAndAnUpdate)
{
    const auto began = std::chrono::steady_clock::now();
    site().addUser(first, 5);
    site().addUser(second, 2);
    // Large pictures come in several writes, so that cuts tear them too.
    for (const char* name : {first, second})
        site().setPictureSizes(name, 40 * 1024, 2 * 1024);
    ScratchDir out;
    ScratchDir logFolder;
    const fs::path log = logFolder.path() / "changes";
    ASSERT_EQ(runRecorded(out.path(), {std::string("follow:") + first}, log), 0);
    const std::size_t firstRunEnd = readLog(log).size();
    const std::size_t firstRunPhotos = site().photoIds(first).size();
    site().addPhotos(first, 3);
    ASSERT_EQ(runRecorded(out.path(), {std::string("update:") + first, std::string("follow:") + second}, log), 0);
    const std::vector<Followed> users{{first, site().photoIds(first)}, {second, site().photoIds(second)}};
    SiteBytes served;
    for (const auto& user : users) {
        for (const auto& id : user.ids) {
            served.large[id] = site().largePictureBytes(id);
            served.thumbnail[id] = site().thumbnailBytes(id);
        }
    }

    const auto records = readLog(log);
    {
        // The recorder saw every change: the log replayed is the folder as the runs left it.
        Disk disk;
        std::string error;
        for (const auto& record : records)
            ASSERT_TRUE(disk.apply(record, error)) << error;
        EXPECT_EQ(disk.seen().key(), imageOf(out.path()).key());
    }

    // A photo is acknowledged once its record is synced under the store's or the
    // journal's name on the disk. It is held saved, and so acknowledged too, once the
    // program went on to sync anything else beside the store after syncing its record
    // (it must have made the name last as well), and once the program cut the journal
    // back to a length that holds the record before appending more: that length is what
    // it holds written.
    auto photosIn = [&users](const std::string& text) {
        Ids found;
        for (const auto& user : users) {
            for (const auto& id : user.ids) {
                if (text.find(id) != std::string::npos)
                    found[user.name].insert(id);
            }
        }
        return found;
    };
    auto recorded = [&photosIn](const Disk& disk, bool nameSynced) {
        std::string synced;
        for (const char* name : {".glimmet.xml", ".glimmet.journal"})
            synced += disk.synced(name, nameSynced).value_or("");
        return photosIn(synced);
    };
    auto count = [](const Ids& ids) {
        std::size_t photos = 0;
        for (const auto& [name, some] : ids)
            photos += some.size();
        return photos;
    };

    Disk disk;
    Ids heldSaved;
    std::unordered_set<std::string> checked;
    for (std::size_t point = 0; point <= records.size() && !HasFailure(); ++point) {
        auto acknowledged = recorded(disk, true);
        for (const auto& [name, ids] : heldSaved)
            acknowledged[name].insert(ids.begin(), ids.end());
        // When a run has ended, every photo it recorded is on the disk, and so is every
        // picture it said it downloaded.
        if (point == firstRunEnd || point == records.size()) {
            const int run = point == firstRunEnd ? 1 : 2;
            const std::size_t photos = run == 1 ? firstRunPhotos : users[0].ids.size() + users[1].ids.size();
            EXPECT_EQ(count(recorded(disk, true)), photos) << "not all records on the disk after run " << run;
            std::size_t pictures = 0;
            for (const auto& [path, bytes] : disk.cut(Loss::AllUnsynced).files)
                pictures += path.ends_with(".jpg");
            EXPECT_EQ(pictures, 2 * photos) << "not all pictures and thumbnails on the disk after run " << run;
        }
        for (const Loss loss : powercut::losses) {
            const Image image = disk.cut(loss);
            std::string key = (loss == Loss::AllUnsynced ? "synced only\n" : "") + image.key();
            for (const auto& [name, ids] : acknowledged) {
                for (const auto& id : ids)
                    key += id + '\0';
            }
            if (!checked.insert(key).second)
                continue;
            ScratchDir folder;
            rebuild(image, folder.path());
            startAfterCut(folder.path(), acknowledged, users, served, loss == Loss::AllUnsynced,
                          "cut before change " + std::to_string(point) + " of " + std::to_string(records.size()) +
                              ", " + powercut::lossName(loss));
            if (HasFailure())
                break;
        }
        if (point == records.size())
            break;
        const auto& record = records[point];
        Ids held;
        if (disk.syncsInRoot(record))
            held = recorded(disk, false);
        else if (const auto journal = disk.seenIfChanged(record, ".glimmet.journal");
                 journal && record.op == powercut::Op::Truncate)
            held = photosIn(journal->substr(0, record.number));
        for (const auto& [name, ids] : held)
            heldSaved[name].insert(ids.begin(), ids.end());
        std::string error;
        ASSERT_TRUE(disk.apply(record, error)) << error;
    }
    std::cout << records.size() << " changes recorded, " << checked.size() << " distinct disks after a cut checked in "
              << std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - began).count()
              << " s\n";
}

} // namespace
