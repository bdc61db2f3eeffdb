/*
 * Starts downloads with startDownload against a local sample site and checks the states each one
 * reports, its progress totals, the file left on disk and the raw requests the site saw. A
 * Recorder collects the reports from the I/O thread under its own mutex. Its waitFinal waits for
 * an ending state and then drains the I/O thread, so the transfer has let go of its file before a
 * test reads it or lists the directory. Each test gets a fresh directory named after the process
 * id and the test. TearDown removes it and restores the timeouts and body deadline that some tests
 * change for the whole process. A test calls start or download first, and only then inspects what
 * was recorded.
 */
#include "core/common/utf8.h"
#include "core/http/download_service.h"
#include "core/http/downloader_instance.h"
#include "core/http/errors.h"
#include "core/http/url.h"
#include "testing/sample-site/sample_site.h"

#include <boost/asio/post.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>

using namespace brevane::http;
using sample_site::Fault;
using sample_site::SampleSite;
namespace fs = std::filesystem;

namespace {

// Returns once every handler queued on the I/O thread before the call has run. A transfer
// lets go of its file when the handler that made its last report returns.
bool drainIoThread()
{
    std::promise<void> reached;
    auto done = reached.get_future();
    // The lambda runs only after every handler queued on the I/O thread before it, so its promise
    // being set marks the drain as done.
    boost::asio::post(*createDownloadService()->ioService(), [&reached] { reached.set_value(); });
    // Gives false if the thread has not reached the lambda within 30 seconds.
    return done.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
}

// What one transfer reported, collected from the I/O thread.
struct Recorder {
    // Guards every field below except path, because the callbacks write them from the I/O thread
    // while the test thread reads them.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<DownloadState> states;
    std::vector<std::uint64_t> totals;
    // Set at the moment Finished is reported, so it shows whether the file already existed under
    // its final name by then.
    bool fileSeenOnFinish = false;
    // Must be set before the callbacks can fire, because the Finished handler checks whether it
    // exists.
    fs::path path;

    // The first callback receives states and the second receives progress totals; the third is
    // left empty. Both lambdas capture this, so the Recorder must outlive the transfer and must
    // not move.
    DownloadCallbacks callbacks()
    {
        return {[this](DownloadState s) {
                    std::lock_guard lock(mutex);
                    if (s == Finished)
                        fileSeenOnFinish = fs::exists(path);
                    states.push_back(s);
                    changed.notify_all();
                },
                [this](std::uint64_t total) {
                    std::lock_guard lock(mutex);
                    totals.push_back(total);
                },
                {}};
    }
    // Called with mutex held. Only Finished, Stopped and Failed count as endings, so a lone
    // Started keeps the wait going.
    bool settled()
    {
        return !states.empty() && (states.back() == Finished || states.back() == Stopped || states.back() == Failed);
    }
    // After 30 seconds it returns whatever was recorded even with no ending, and the caller's
    // comparison of states then fails.
    std::vector<DownloadState> waitFinal()
    {
        {
            std::unique_lock lock(mutex);
            // The lock is released before the drain: a report still queued on the I/O thread has
            // to take this mutex, and if it were held here the drain would time out.
            changed.wait_for(lock, std::chrono::seconds(30), [this] { return settled(); });
        }
        drainIoThread();
        std::lock_guard lock(mutex);
        return states;
    }
};

// A file that cannot be opened reads as an empty string, so a comparison with the expected bytes
// fails instead of throwing.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DownloadTest : public testing::Test {
protected:
    void SetUp() override
    {
        site.start();
        // The process id and the test name keep concurrent runs and separate tests from sharing a
        // directory.
        dir = fs::temp_directory_path() / ("glimmet-download-" + std::to_string(::getpid()) + "-" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears anything left under the same name first, because several tests assert on the
        // exact directory listing.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The first of alice's photos, used as the picture most tests download.
        id = site.photoIds("alice").front();
    }
    void TearDown() override
    {
        // Restores values that SilentPeerTimesOut and ABodyDeadlineGrowsWithItsLength change for
        // the whole process, so later tests begin with them as here.
        DownloaderInstance::setTimeouts(std::chrono::seconds(300), std::chrono::seconds(300));
        DownloaderInstance::setBodyDeadline(std::chrono::milliseconds(-1), 16 * 1024);
        fs::remove_all(dir);
    }
    // Starts the download of `path` into `name`, reported to `r`.
    auto start(const std::string& path, Recorder& r, const std::string& name = "p.jpg")
    {
        // Set before callbacks() builds the handlers, since the Finished handler reads it.
        r.path = dir / name;
        // Only the controller is kept and startDownload's error is dropped; tests that need the
        // error call startDownload themselves.
        return startDownload(service, site.base() + path, r.path, r.callbacks()).controller;
    }
    std::vector<DownloadState> download(const std::string& path, Recorder& r, const std::string& name = "p.jpg")
    {
        start(path, r, name);
        return r.waitFinal();
    }
    // File names only, so a test can assert that nothing but the expected file is left, with no
    // temporary file beside it.
    std::vector<fs::path> files() const
    {
        std::vector<fs::path> all;
        for (const auto& entry : fs::directory_iterator(dir))
            all.push_back(entry.path().filename());
        return all;
    }

    // The fixture's site, with one user, alice, whose photos supply the pictures.
    SampleSite site{{{{"alice", 2}}, 20, 0, 7, 0}};
    std::shared_ptr<DownloadService> service = createDownloadService();
    fs::path dir;
    std::string id;
};

using States = std::vector<DownloadState>;

TEST_F(DownloadTest, SendsHttp11WithoutUserAgent)
{
    Recorder r;
    // Exactly one request reached the site: the request line in HTTP/1.1, Host with the port,
    // Accept, and no User-Agent or any other field.
    ASSERT_EQ(download(site.largePicturePath(id), r), (States{Started, Finished}));
    const auto requests = site.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].raw, "GET " + site.largePicturePath(id) + " HTTP/1.1\r\nHost: 127.0.0.1:" +
                                   std::to_string(site.port()) + "\r\nAccept: */*\r\n\r\n");
}

TEST_F(DownloadTest, LargeBodyInSeveralReadsLandsWhole)
{
    Recorder r;
    ASSERT_EQ(download(site.largePicturePath(id), r), (States{Started, Finished}));
    EXPECT_TRUE(r.fileSeenOnFinish);
    const std::string expected = site.largePictureBytes(id);
    // At least three progress reports show the body came in several reads. The totals are running
    // sums, never falling, and the last one equals the picture's size.
    ASSERT_GE(r.totals.size(), 3u);
    std::uint64_t previous = 0;
    for (auto total : r.totals) {
        EXPECT_GE(total, previous);
        previous = total;
    }
    EXPECT_EQ(r.totals.back(), expected.size());
    EXPECT_TRUE(readFile(r.path) == expected);
    // Only the final name is left, so no temporary file remains after a finished download.
    EXPECT_EQ(files(), std::vector<fs::path>{"p.jpg"});
}

TEST_F(DownloadTest, RedirectIsFollowedAndStartedOnce)
{
    // Each status gets a fresh Recorder writing to the same p.jpg. Started must appear once even
    // though two requests are made.
    for (int status : {301, 302}) {
        Fault moved;
        moved.status = status;
        moved.location = site.base() + site.largePicturePath(id);
        site.setFault("/moved.jpg", moved);
        Recorder r;
        EXPECT_EQ(download("/moved.jpg", r), (States{Started, Finished}));
        EXPECT_TRUE(readFile(r.path) == site.largePictureBytes(id));
    }
}

TEST_F(DownloadTest, ChunkedOrUnannouncedBodyLandsWhole)
{
    Fault chunked;
    chunked.chunked = true;
    Fault noLength;
    // A content length of -1 sends no length at all, so the body ends at the close. The chunked
    // case has no length either.
    noLength.contentLength = -1;
    for (const Fault& shape : {chunked, noLength}) {
        site.setFault(site.largePicturePath(id), shape);
        Recorder r;
        EXPECT_EQ(download(site.largePicturePath(id), r), (States{Started, Finished}));
        EXPECT_TRUE(readFile(r.path) == site.largePictureBytes(id));
        ASSERT_FALSE(r.totals.empty());
        EXPECT_EQ(r.totals.back(), site.largePictureBytes(id).size());
    }
}

TEST_F(DownloadTest, EmptyBodyGivesAnEmptyFileWithoutProgress)
{
    site.serve("/empty.jpg", "image/jpeg", "");
    Recorder r;
    EXPECT_EQ(download("/empty.jpg", r), (States{Started, Finished}));
    // An empty body makes no progress reports at all, yet the file still exists with zero bytes.
    EXPECT_TRUE(r.totals.empty());
    ASSERT_TRUE(fs::exists(r.path));
    EXPECT_EQ(fs::file_size(r.path), 0u);
}

// Every way a transfer can fail reports Failed (after Started when the open succeeded)
// and leaves no file, neither under its name nor as a temporary one.
TEST_F(DownloadTest, FailuresLeaveNoFile)
{
    site.serve("/body.jpg", "image/jpeg", std::string(300000, 'b'));
    Fault cut;
    cut.closeEarly = true;
    Fault longer;
    // 100 bytes more than the 300000 actually served, so the body ends short of its announced
    // length.
    longer.contentLength = 300100;
    Fault loop;
    loop.status = 302;
    loop.location = site.base() + "/loop.jpg";
    Fault toFile;
    toFile.status = 302;
    toFile.location = "file:///etc/hostname";
    Fault badLocation;
    badLocation.status = 302;
    badLocation.location = "elsewhere";
    Fault teapot;
    teapot.status = 500;

    const struct {
        const char* name;
        const char* path;
        Fault fault;
        States states;
    } cases[] = {
        {"404", "/missing.jpg", {}, {Failed}},
        {"500", "/body.jpg", teapot, {Failed}},
        {"cut short", "/body.jpg", cut, {Started, Failed}},
        {"length above the body", "/body.jpg", longer, {Started, Failed}},
        {"redirect loop", "/loop.jpg", loop, {Failed}},
        {"redirect to a file", "/body.jpg", toFile, {Failed}},
        {"unparsable location", "/body.jpg", badLocation, {Failed}},
    };
    for (const auto& c : cases) {
        // Clears the previous case's fault, because every case reuses /body.jpg.
        site.clearFaults();
        // The 404 case's Fault is default-built, with status 0, closeEarly false and contentLength
        // -2, so it sets nothing and the path simply does not exist on the site.
        if (c.fault.status || c.fault.closeEarly || c.fault.contentLength != -2)
            site.setFault(c.path, c.fault);
        Recorder r;
        // Status and redirect failures report Failed alone. A body that breaks after the answer
        // reports Started first.
        EXPECT_EQ(download(c.path, r), c.states) << c.name;
        EXPECT_TRUE(files().empty()) << c.name;
    }
}

TEST_F(DownloadTest, OtherSchemesFailWithoutTraffic)
{
    // Schemes other than http pass the start and fail through the callbacks, unlike the unparsable
    // addresses below, which are refused at once.
    for (const char* address : {"https://127.0.0.1:9/a.jpg", "file:///etc/hostname"}) {
        Recorder r;
        r.path = dir / "x.jpg";
        startDownload(service, address, r.path, r.callbacks());
        EXPECT_EQ(r.waitFinal(), States{Failed}) << address;
    }
    EXPECT_TRUE(site.requests().empty());
    EXPECT_TRUE(files().empty());
}

TEST_F(DownloadTest, UnparsableAddressIsRefusedAndCreatesNothing)
{
    Recorder r;
    for (const std::string& address : {site.base() + "/a b.jpg", std::string("nothing")}) {
        // The refusal is synchronous: it returns BadAddress and a null controller and never
        // touches the callbacks, which both addresses share.
        const DownloadStart start = startDownload(service, address, dir / "x.jpg", r.callbacks());
        EXPECT_EQ(start.error, make_error_code(ClientError::BadAddress)) << address;
        EXPECT_EQ(start.controller, nullptr) << address;
    }
    EXPECT_TRUE(files().empty());
    // Nothing was queued for them either.
    ASSERT_TRUE(drainIoThread());
    std::lock_guard lock(r.mutex);
    EXPECT_TRUE(r.states.empty());
}

TEST_F(DownloadTest, StopBeforeTheOpenCompletes)
{
    Fault slow;
    // Holds the answer's header back for 300 ms, so the stops land while the open is still
    // pending.
    slow.headerDelayMs = 300;
    site.setFault(site.largePicturePath(id), slow);
    Recorder r;
    auto controller = start(site.largePicturePath(id), r);
    controller->stop();
    // A second stop must change nothing: the states still show a single Stopped.
    controller->stop();
    EXPECT_EQ(r.waitFinal(), (States{Started, Stopped}));
    EXPECT_TRUE(r.totals.empty());
    EXPECT_TRUE(files().empty());
}

TEST_F(DownloadTest, ReleasingTheControllerDoesNotStop)
{
    Fault slow;
    // Slows the body so the transfer is still running when its controller is dropped.
    slow.bodyDelayMs = 200;
    site.setFault(site.largePicturePath(id), slow);
    Recorder r;
    start(site.largePicturePath(id), r).reset();
    EXPECT_EQ(r.waitFinal(), (States{Started, Finished}));
    EXPECT_TRUE(readFile(r.path) == site.largePictureBytes(id));
}

TEST_F(DownloadTest, EmptyCallbacksAreAllowed)
{
    const fs::path path = dir / "quiet.jpg";
    // No callbacks at all. The test waits up to 3000 polls of 10 ms, 30 seconds in all, for the
    // final name, then drains so the file is released before it is read.
    startDownload(service, site.base() + site.largePicturePath(id), path, {});
    // With nobody to tell, the file under its final name is the only sign of the end.
    for (int i = 0; i < 3000 && !fs::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(drainIoThread());
    EXPECT_TRUE(readFile(path) == site.largePictureBytes(id));
}

// The process never sets a locale, so a path's bytes must not go through it.
TEST_F(DownloadTest, NonAsciiDestination)
{
    Recorder r;
    // The file name's bytes must come back unchanged in the path and on disk.
    r.path = dir / "\xD0\xBF\xD1\x91\xD1\x82\xD1\x80-\xC3\xA9t\xC3\xA9-\xF0\x9F\x98\x80.jpg";
    startDownload(service, site.base() + site.largePicturePath(id), r.path, r.callbacks());
    EXPECT_EQ(r.waitFinal(), (States{Started, Finished}));
    EXPECT_EQ(r.path.filename().string(), "\xD0\xBF\xD1\x91\xD1\x82\xD1\x80-\xC3\xA9t\xC3\xA9-\xF0\x9F\x98\x80.jpg");
    EXPECT_TRUE(readFile(r.path) == site.largePictureBytes(id));
}

TEST_F(DownloadTest, DestinationThatCannotBeCreatedFails)
{
    Recorder r;
    r.path = dir / "no-such-folder" / "p.jpg";
    startDownload(service, site.base() + site.largePicturePath(id), r.path, r.callbacks());
    // Failed alone, with no request sent: the destination is opened before anything goes out.
    EXPECT_EQ(r.waitFinal(), States{Failed});
    EXPECT_TRUE(site.requests().empty());
}

TEST_F(DownloadTest, BodyEndsAtContentLengthEvenIfTheServerKeepsTheConnection)
{
    Fault keepOpen;
    keepOpen.keepOpen = true;
    site.setFault(site.largePicturePath(id), keepOpen);
    const auto started = std::chrono::steady_clock::now();
    Recorder r;
    EXPECT_EQ(download(site.largePicturePath(id), r), (States{Started, Finished}));
    // The site keeps the connection open after the body, so finishing in under 5 seconds shows the
    // read ended at Content-Length rather than at a close or a time-out.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

TEST_F(DownloadTest, SilentPeerTimesOut)
{
    // 300 ms for both time-outs against 5-second silences. A silent header gives Failed alone; a
    // silent body gives Started then Failed. Each must end within 3 seconds and leave no file.
    DownloaderInstance::setTimeouts(std::chrono::milliseconds(300), std::chrono::milliseconds(300));
    Fault silentHeader;
    silentHeader.headerDelayMs = 5000;
    Fault silentBody;
    silentBody.bodyDelayMs = 5000;
    const struct {
        Fault fault;
        States states;
    } cases[] = {{silentHeader, {Failed}}, {silentBody, {Started, Failed}}};
    for (const auto& c : cases) {
        site.setFault(site.largePicturePath(id), c.fault);
        Recorder r;
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(download(site.largePicturePath(id), r), c.states);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
        EXPECT_TRUE(files().empty());
    }
}

TEST_F(DownloadTest, AtMostSixOpenAtOnceTheRestInOrder)
{
    constexpr int kCount = 50;
    site.addPhotos("alice", kCount);
    const auto ids = site.photoIds("alice");
    for (int i = 0; i < kCount; ++i) {
        Fault slow;
        // A 40 ms body delay keeps each transfer open long enough for transfers to overlap, which
        // the peak of at least 2 confirms.
        slow.bodyDelayMs = 40;
        site.setFault(site.largePicturePath(ids[i]), slow);
    }
    site.resetPeakConnections();
    // Each Recorder is heap-allocated because it holds a mutex and a condition variable and its
    // callbacks capture this, so its address must stay fixed while the vector grows.
    std::vector<std::unique_ptr<Recorder>> recorders;
    for (int i = 0; i < kCount; ++i) {
        recorders.push_back(std::make_unique<Recorder>());
        recorders.back()->path = dir / (ids[i] + ".jpg");
        startDownload(service, site.base() + site.largePicturePath(ids[i]), recorders.back()->path,
                      recorders.back()->callbacks());
    }
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(recorders[i]->waitFinal(), (States{Started, Finished})) << i;
        EXPECT_TRUE(readFile(recorders[i]->path) == site.largePictureBytes(ids[i])) << i;
    }
    EXPECT_LE(site.peakConnections(), 6);
    EXPECT_GE(site.peakConnections(), 2);
    // Waiting transfers start in the order they were asked for: the k-th can only be sent
    // after k - 5 others have ended, whose requests the site has seen already.
    const auto requests = site.requests();
    ASSERT_EQ(requests.size(), static_cast<std::size_t>(kCount));
    for (int k = 0; k < kCount; ++k) {
        std::size_t position = 0;
        while (position < requests.size() && requests[position].path != site.largePicturePath(ids[k]))
            ++position;
        // With at most six open, the k-th request can only go out once k - 5 earlier ones have
        // ended. For example, the request for k = 10 must sit at position 5 or later in the site's
        // log.
        EXPECT_GE(static_cast<int>(position), k - 5) << k;
    }
}

} // namespace

namespace {

// The value of a request's field as sent, empty when it has none.
std::string sentField(const std::string& raw, const std::string& name)
{
    // The search includes the preceding line break, so the request line is never matched and the
    // name must begin a line exactly as written, case included.
    const std::size_t at = raw.find("\r\n" + name + ": ");
    if (at == std::string::npos)
        return {};
    // Skips the two line-break bytes, the name and the colon with its space. For "Range" that is 4
    // + 5 = 9 bytes past at.
    const std::size_t start = at + 4 + name.size();
    // Without a closing line break, find gives npos and substr takes everything to the end.
    return raw.substr(start, raw.find("\r\n", start) - start);
}

} // namespace

// A picture cut short is asked for again from where it stopped. A site that sends parts
// gives the rest (206), checked against what came; one that does not sends it whole
// again (200), which starts the file over. Either way the file is whole.
TEST_F(DownloadTest, ACutShortPictureIsAskedForFromWhereItStopped)
{
    // This site differs from the fixture's site in the arguments after the first five, and the
    // test treats it as the site that sends parts.
    SampleSite ranged{{{{"alice", 2}}, 20, 0, 7, 0, 200 * 1024, 4 * 1024, "127.0.0.1", {}, {}, {}, true}};
    ranged.start();
    for (SampleSite* server : {&ranged, &site}) {
        const bool parts = server == &ranged;
        SCOPED_TRACE(parts ? "site sends parts" : "site sends whole answers");
        const std::string path = server->largePicturePath(id);
        Fault cut;
        cut.resetEarly = true;
        // Only the first answer is reset early, so the second request completes.
        cut.times = 1;
        server->setFault(path, cut);
        // Clears earlier requests so that exactly the two made here are counted.
        server->clearRequests();
        Recorder r;
        r.path = dir / (parts ? "parts.jpg" : "whole.jpg");
        startDownload(service, server->base() + path, r.path, r.callbacks());
        EXPECT_EQ(r.waitFinal(), (States{Started, Finished}));
        EXPECT_TRUE(readFile(r.path) == server->largePictureBytes(id));
        const auto requests = server->requests();
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(sentField(requests[0].raw, "Range"), "");
        const std::string range = sentField(requests[1].raw, "Range");
        ASSERT_TRUE(range.starts_with("bytes=")) << range;
        // stoull stops at the dash, so this reads the resume offset, which must be past zero.
        EXPECT_GT(std::stoull(range.substr(6)), 0u);
        // On the site that sends parts, If-Range carries the path in quotes. On the other site no
        // If-Range is sent.
        EXPECT_EQ(sentField(requests[1].raw, "If-Range"), parts ? "\"" + path + "\"" : "");
        // The totals were written on the I/O thread, so they are read under the Recorder's mutex.
        std::lock_guard lock(r.mutex);
        ASSERT_FALSE(r.totals.empty());
        EXPECT_EQ(r.totals.back(), server->largePictureBytes(id).size());
    }
}

// A picture's whole-body deadline grows with the length it announces: a 200 KiB picture
// arriving in half a second is given the time its length asks at the floor rate, and is
// cut when the floor rate asks more of it than it does.
TEST_F(DownloadTest, ABodyDeadlineGrowsWithItsLength)
{
    DownloaderInstance::setTimeouts(std::chrono::milliseconds(2000), std::chrono::milliseconds(300));
    Fault trickle;
    // 4096 bytes every 10 ms is about 400 KiB a second, so the 200 KiB picture takes about half a
    // second.
    trickle.trickleMs = 10;
    trickle.trickleBytes = 4096;
    site.setFault(site.largePicturePath(id), trickle);
    const struct {
        std::uint64_t floorRate;
        States states;
    } cases[] = {{64 * 1024, {Started, Finished}}, {8 << 20, {Started, Failed}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.floorRate);
        DownloaderInstance::setBodyDeadline(std::chrono::milliseconds(300), c.floorRate);
        Recorder r;
        EXPECT_EQ(download(site.largePicturePath(id), r), c.states);
        if (c.states.back() == Finished)
            EXPECT_TRUE(readFile(r.path) == site.largePictureBytes(id));
        else
            EXPECT_TRUE(files().empty());
        // Removes any finished file so the next case starts with an empty directory.
        fs::remove(r.path);
    }
}
