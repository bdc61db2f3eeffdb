// A power cut at any point of a follow and a later update loses nothing that was
// acknowledged. A child process follows and then updates a user under a preloaded
// recorder of its file changes (powercut_recorder.cpp); for each point of the log and
// each way the unsynced part could be lost (powercut_disk.h), the folder is rebuilt as
// the disk could hold it and started as the program does: the store reads with every
// record that was synced, no picture under its final name is short, and an update
// completes the user.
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
#include <set>
#include <unordered_set>

extern char** environ;

namespace {

namespace fs = std::filesystem;
namespace load = brevane::load;
using namespace loadtest;
using powercut::Disk;
using powercut::Image;
using powercut::Loss;

constexpr const char* userName = "powercut";

// Runs the child under the recorder; its exit code, or -1 when it did not exit.
int runRecorded(const fs::path& folder, const std::string& mode, const fs::path& log)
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
    std::vector<std::string> args{child, folder.string(), userName, mode};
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

// Every file under a picture's or thumbnail's final name in the user's folders is the
// site's whole picture; returns how many there are.
int wholePictures(const fs::path& user, const std::string& where)
{
    int whole = 0;
    std::error_code error;
    for (const fs::path& folder : {user, user / ".thumb.glimmet"}) {
        const bool thumbnails = folder != user;
        for (const auto& entry : fs::directory_iterator(folder, error)) {
            const std::string name = entry.path().filename().string();
            if (entry.is_directory() || name.ends_with(".part"))
                continue;
            const std::string id = name.ends_with(".jpg") ? name.substr(0, name.size() - 4) : std::string();
            const std::string wanted = thumbnails ? site().thumbnailBytes(id) : site().largePictureBytes(id);
            if (id.empty() || wanted.empty()) {
                ADD_FAILURE() << where << ": a file of no photo: " << entry.path();
                continue;
            }
            const std::string bytes = readFile(entry.path());
            EXPECT_EQ(bytes.size(), wanted.size()) << where << ": " << entry.path();
            EXPECT_TRUE(bytes == wanted) << where << ": not the site's picture: " << entry.path();
            whole += bytes == wanted;
        }
    }
    return whole;
}

std::set<std::string> storedIds(const load::OutputFolder& folder)
{
    std::set<std::string> ids;
    for (const auto& user : folder.handle()->users()->records()) {
        if (user->name() != userName)
            continue;
        for (const auto& photo : user->photoRecords())
            EXPECT_TRUE(ids.insert(std::string(photo->desc().id())).second) << "stored twice: " << photo->desc().id();
    }
    return ids;
}

// Starts on the folder as the program does and updates the user (or follows it again
// when no record of it survived). Acknowledged photos must be read back, and the update
// must leave every photo of the site stored with its whole pictures.
void startAfterCut(const fs::path& folder, const std::set<std::string>& acknowledged,
                   const std::vector<std::string>& ids, const std::string& where)
{
    wholePictures(folder / userName, where + ", as the cut left it");
    {
        load::OutputFolder output(folder);
        ASSERT_EQ(output.open("tst_powercut", false), load::OutputFolder::Opened::Ready) << where;
        const bool read = output.readStore();
        EXPECT_TRUE(read || acknowledged.empty()) << where << ": the store does not read";
        const auto stored = storedIds(output);
        for (const auto& id : acknowledged)
            EXPECT_TRUE(stored.contains(id)) << where << ": acknowledged photo " << id << " is lost";

        auto record = std::make_shared<LoadRecord>();
        auto finished = record->finished.get_future();
        const auto user = output.handle()->users()->find(userName);
        record->controller.set_value(user ? output.update(user, record->callbacks(record))
                                          : output.follow(userName, record->callbacks(record)));
        ASSERT_EQ(finished.wait_for(std::chrono::seconds(60)), std::future_status::ready) << where;
        const int status = finished.get();
        EXPECT_TRUE(status == load::LoadOk || status == load::NothingNew) << where << ": the update ended " << status;
        ASSERT_TRUE(output.waitUntilIdle(std::chrono::seconds(60))) << where;
        output.close();
    }
    load::OutputFolder after(folder);
    ASSERT_EQ(after.open("tst_powercut", false), load::OutputFolder::Opened::Ready) << where;
    EXPECT_TRUE(after.readStore()) << where;
    EXPECT_EQ(storedIds(after), std::set<std::string>(ids.begin(), ids.end())) << where << ": after the update";
    EXPECT_EQ(wholePictures(folder / userName, where + ", after the update"), 2 * static_cast<int>(ids.size()))
        << where;
}

TEST(PowerCut, NothingAcknowledgedIsLostAtAnyPointOfAFollowAndAnUpdate)
{
    const auto began = std::chrono::steady_clock::now();
    site().addUser(userName, 5);
    // Large pictures come in several writes, so that cuts tear them too.
    site().setPictureSizes(userName, 40 * 1024, 2 * 1024);
    TempDir out;
    TempDir logFolder;
    const fs::path log = logFolder.path() / "changes";
    ASSERT_EQ(runRecorded(out.path(), "follow", log), 0);
    const std::size_t followed = readLog(log).size();
    site().addPhotos(userName, 3);
    ASSERT_EQ(runRecorded(out.path(), "update", log), 0);
    const auto ids = site().photoIds(userName);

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
    // journal's name on the disk, and also once the program went on to sync anything
    // else beside the store after syncing its record: it then holds it saved, and must
    // have made its name last as well.
    auto recorded = [&ids](const Disk& disk, bool nameSynced) {
        std::string synced;
        for (const char* name : {".glimmet.xml", ".glimmet.journal"})
            synced += disk.synced(name, nameSynced).value_or("");
        std::set<std::string> found;
        for (const auto& id : ids) {
            if (synced.find(id) != std::string::npos)
                found.insert(id);
        }
        return found;
    };

    Disk disk;
    std::set<std::string> heldSaved;
    std::unordered_set<std::string> checked;
    for (std::size_t point = 0; point <= records.size() && !HasFailure(); ++point) {
        auto acknowledged = recorded(disk, true);
        acknowledged.insert(heldSaved.begin(), heldSaved.end());
        // When a run has ended, every photo it recorded is on the disk, and so is every
        // picture it said it downloaded.
        if (point == followed || point == records.size()) {
            const int run = point == followed ? 1 : 2;
            const std::size_t photos = run == 1 ? ids.size() - 3 : ids.size();
            EXPECT_EQ(recorded(disk, true).size(), photos) << "not all records on the disk after run " << run;
            std::size_t pictures = 0;
            for (const auto& [path, bytes] : disk.cut(Loss::AllUnsynced).files)
                pictures += path.ends_with(".jpg");
            EXPECT_EQ(pictures, 2 * photos) << "not all pictures and thumbnails on the disk after run " << run;
        }
        for (const Loss loss : powercut::losses) {
            const Image image = disk.cut(loss);
            std::string key = image.key();
            for (const auto& id : acknowledged)
                key += id + '\0';
            if (!checked.insert(key).second)
                continue;
            TempDir folder;
            rebuild(image, folder.path());
            startAfterCut(folder.path(), acknowledged, ids,
                          "cut before change " + std::to_string(point) + " of " + std::to_string(records.size()) +
                              ", " + powercut::lossName(loss));
            if (HasFailure())
                break;
        }
        if (point == records.size())
            break;
        if (disk.syncsInRoot(records[point])) {
            const auto before = recorded(disk, false);
            heldSaved.insert(before.begin(), before.end());
        }
        std::string error;
        ASSERT_TRUE(disk.apply(records[point], error)) << error;
    }
    std::cout << records.size() << " changes recorded, " << checked.size() << " distinct disks after a cut checked in "
              << std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - began).count()
              << " s\n";
}

} // namespace
