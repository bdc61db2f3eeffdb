// glimmet-sync run as a program against the sample site.
#include "sync_process.h"

#include "testing/sample-site/sample_site.h"
#include "testing/sample-site/test_authority.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <sys/wait.h>

namespace synctest {
namespace {

namespace fs = std::filesystem;

// Created by the environment's SetUp before the first test and deleted in its TearDown. Every test
// shares it.
sample_site::SampleSite* theSite = nullptr;

class SiteEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        sample_site::Options options;
        // Photo counts per user. With pageSize 2, alice's three photos span two list pages of two
        // and one, and gina's likewise, which later tests rely on.
        options.users = {{"alice", 3}, {"bob", 2}, {"carol", 2}, {"dave", 1}, {"erin", 1}, {"frank", 2}, {"gina", 3}};
        options.pageSize = 2;
        options.largeBytes = 16 * 1024;
        theSite = new sample_site::SampleSite(options);
        theSite->start();
    }
    void TearDown() override { delete theSite; }
};

// Registered at namespace scope so the site is running before the first test. gtest owns the
// environment.
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new SiteEnvironment);

sample_site::SampleSite& site()
{
    return *theSite;
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Counts matches that do not overlap: after a hit the search restarts past it, so "aa" occurs
// twice in "aaaa".
int occurrences(const std::string& text, const std::string& part)
{
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

class SyncCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the XXXXXX in place, so pattern becomes the path of the folder it
        // created.
        std::string pattern = (fs::temp_directory_path() / "glimmet-sync-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        out_ = root_ / "out";
        // HOME points inside root_, so anything the program keeps under the home folder stays in
        // the test folder and is removed in TearDown.
        fs::create_directories(root_ / "home");
    }
    void TearDown() override { fs::remove_all(root_); }

    // A bare environment as under cron: C locale, no terminal.
    std::map<std::string, std::string> environment(const std::string& base = {}) const
    {
        // LANG=C with an empty LC_ALL gives the C locale. The viewer base defaults to the shared
        // site, and a test can pass another site's base instead.
        return {{"GLIMMET_VIEWER_BASE", base.empty() ? site().base() : base},
                {"HOME", (root_ / "home").string()},
                {"LANG", "C"},
                {"LC_ALL", ""},
                {"XDG_CONFIG_HOME", ""}};
    }
    std::vector<std::string> withOutput(std::vector<std::string> args) const
    {
        args.push_back("--output");
        args.push_back(out_.string());
        return args;
    }
    // Runs GLIMMET_SYNC, a program path given at build time, with --output appended and the bare
    // environment.
    Outcome sync(std::vector<std::string> args)
    {
        return run(GLIMMET_SYNC, withOutput(std::move(args)), environment());
    }

    // Page reads of the site since the last clearRequests, by kind.
    static int count(const char* prefix)
    {
        int n = 0;
        for (const auto& request : site().requests())
            n += request.path.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    fs::path picture(const std::string& user, const std::string& id) const { return out_ / user / (id + ".jpg"); }

    fs::path root_;
    fs::path out_;
};

// Follows two users, checks the files and messages, then checks that an update with nothing new
// fetches no pictures, and finally unfollows.
TEST_F(SyncCli, FollowThenUpdateWithNothingNewThenUnfollow)
{
    const Outcome follow = sync({"follow", "alice", "bob"});
    ASSERT_EQ(follow.exitCode, 0) << follow.out << follow.err;
    EXPECT_EQ(follow.err, "");
    for (const auto& id : site().photoIds("alice")) {
        EXPECT_EQ(readFile(picture("alice", id)), site().largePictureBytes(id)) << id;
        EXPECT_TRUE(contains(follow.out, "alice: new photo " + id + "\n")) << follow.out;
    }
    for (const auto& id : site().photoIds("bob"))
        EXPECT_EQ(readFile(picture("bob", id)), site().largePictureBytes(id)) << id;
    EXPECT_TRUE(contains(follow.out, "alice: 3 new photos, 3 of 3 pictures downloaded\n")) << follow.out;
    EXPECT_TRUE(contains(follow.out, "bob: 2 new photos, 2 of 2 pictures downloaded\n")) << follow.out;
    EXPECT_TRUE(fs::exists(out_ / ".glimmet.xml"));

    Outcome list = sync({"list"});
    EXPECT_EQ(list.exitCode, 0);
    // The third column counts pictures missing on disk. In the carol test, removing one of two
    // pictures gives "carol\t2\t1".
    EXPECT_EQ(list.out, "alice\t3\t0\nbob\t2\t0\n");

    site().clearRequests();
    const Outcome update = sync({"update"});
    ASSERT_EQ(update.exitCode, 0) << update.out << update.err;
    EXPECT_TRUE(contains(update.out, "alice: nothing new\n")) << update.out;
    EXPECT_TRUE(contains(update.out, "bob: nothing new\n")) << update.out;
    // An update with nothing new reads one list page and one photo page per user. That makes four
    // requests in total, so no picture is fetched.
    EXPECT_EQ(count("/n/"), 2);
    EXPECT_EQ(count("/p/"), 2);
    EXPECT_EQ(site().requests().size(), 4u);

    const Outcome unfollow = sync({"unfollow", "alice"});
    EXPECT_EQ(unfollow.exitCode, 0) << unfollow.err;
    list = sync({"list"});
    EXPECT_EQ(list.out, "bob\t2\t0\n");
    EXPECT_TRUE(fs::exists(picture("alice", site().photoIds("alice").front()))) << "pictures stay";

    // Unfollowing or updating a name that is not followed gives exit code 3.
    EXPECT_EQ(sync({"unfollow", "alice"}).exitCode, 3);
    EXPECT_EQ(sync({"update", "alice"}).exitCode, 3);
}

// A pasted address is read once: the name comes from its page, and the walk begins with it.
TEST_F(SyncCli, PastedAddressIsReadOnce)
{
    const std::string listPage = site().listPath("gina");
    site().clearRequests();
    const Outcome follow = sync({"follow", site().base() + listPage});
    ASSERT_EQ(follow.exitCode, 0) << follow.out << follow.err;
    EXPECT_TRUE(contains(follow.out, "gina: 3 new photos, 3 of 3 pictures downloaded\n")) << follow.out;
    int reads = 0;
    for (const auto& request : site().requests())
        reads += request.target == listPage ? 1 : 0;
    EXPECT_EQ(reads, 1);
    // Gina's three photos with pageSize 2 span two list pages, so the two "/n/" reads are the
    // pasted page and the second page.
    EXPECT_EQ(count("/n/"), 2); // and the second list page
}

TEST_F(SyncCli, UpdateFetchesNewPhotosAndPicturesGoneMissing)
{
    ASSERT_EQ(sync({"follow", "carol"}).exitCode, 0);
    // addPhotos puts the new id at the front, as added shows below, so back is the oldest photo.
    const std::string gone = site().photoIds("carol").back();
    fs::remove(picture("carol", gone));
    EXPECT_EQ(sync({"list"}).out, "carol\t2\t1\n");

    site().addPhotos("carol", 1);
    const std::string added = site().photoIds("carol").front();
    const Outcome update = sync({"update", "carol"});
    ASSERT_EQ(update.exitCode, 0) << update.out << update.err;
    EXPECT_TRUE(contains(update.out, "carol: 1 picture missing, downloading again\n")) << update.out;
    EXPECT_TRUE(contains(update.out, "carol: new photo " + added + "\n")) << update.out;
    // "2 of 2 pictures": the one fetched again and the new one.
    EXPECT_TRUE(contains(update.out, "carol: 1 new photo, 2 of 2 pictures downloaded\n")) << update.out;
    EXPECT_EQ(readFile(picture("carol", gone)), site().largePictureBytes(gone));
    EXPECT_EQ(sync({"list"}).out, "carol\t3\t0\n");
}

TEST_F(SyncCli, UsersThatCannotBeLoadedGiveCodeThree)
{
    // Each input must fail with code 3 and its own message: a page answering 404, a page naming no
    // user, and two names with path parts.
    sample_site::Fault notFound;
    notFound.status = 404;
    site().setFault("/gone/", notFound);
    site().serve("/nameless/", "text/html", "<html><body>no user here</body></html>");
    struct Case {
        std::string query;
        std::string message;
    };
    const Case cases[] = {
        {site().base() + "/gone/", "the address could not be fetched"},
        {site().base() + "/nameless/", "names no user"},
        {"../escape", "not a valid user name"},
        {"a/b", "not a valid user name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const Outcome outcome = sync({"follow", c.query});
        EXPECT_EQ(outcome.exitCode, 3);
        EXPECT_TRUE(contains(outcome.err, c.message)) << outcome.err;
    }
    // "../escape" taken as a folder below out_ would land at root_/escape, and nothing may appear
    // there.
    EXPECT_FALSE(fs::exists(root_ / "escape"));
    EXPECT_EQ(sync({"list"}).out, "");

    // One bad name does not keep the others from loading.
    const Outcome mixed = sync({"follow", "../x", "dave"});
    EXPECT_EQ(mixed.exitCode, 3);
    EXPECT_EQ(sync({"list"}).out, "dave\t1\t0\n");
}

TEST_F(SyncCli, FailedDownloadsGiveCodeFourAndTheNextUpdateMendsThem)
{
    const std::string id = site().photoIds("frank").front();
    sample_site::Fault serverError;
    serverError.status = 500;
    // Only the first picture's large file answers 500, so one of frank's two pictures fails.
    site().setFault(site().largePicturePath(id), serverError);
    const Outcome follow = sync({"follow", "frank"});
    EXPECT_EQ(follow.exitCode, 4) << follow.out << follow.err;
    EXPECT_TRUE(contains(follow.err, "frank: 1 picture could not be downloaded")) << follow.err;
    EXPECT_TRUE(contains(follow.err, "picture " + id + " could not be downloaded: status 500")) << follow.err;
    // The failed picture is stored as missing. With faults cleared, the next update fetches it and
    // the count drops to 0.
    EXPECT_EQ(sync({"list"}).out, "frank\t2\t1\n");

    site().clearFaults();
    EXPECT_EQ(sync({"update"}).exitCode, 0);
    EXPECT_EQ(sync({"list"}).out, "frank\t2\t0\n");
}

// --quiet silences progress, never a failure: each reason reaches the person once, on
// the error stream, quiet, in a log or on a terminal.
TEST_F(SyncCli, EveryFailuresReasonIsToldOnceInEveryMode)
{
    // A second site serves TLS with an identity issued by the test authority, and the run must
    // fail on an expired certificate. Even with -q the reason must appear exactly once on stderr,
    // and stdout stays empty.
    sample_site::Options options;
    options.users = {{"hugo", 1}};
    options.tls = std::make_shared<sample_site::TlsIdentity>(
        sample_site::trustedTestAuthority().issue(sample_site::loopbackNames(), true));
    sample_site::SampleSite expired(options);
    expired.start();
    const Outcome outdated = run(GLIMMET_SYNC, withOutput({"-q", "follow", "hugo"}), environment(expired.base()));
    EXPECT_EQ(outdated.exitCode, 3) << outdated.err;
    EXPECT_EQ(outdated.out, "");
    EXPECT_EQ(occurrences(outdated.err, "certificate has expired"), 1) << outdated.err;

    enum class Mode { Quiet, Lines, Terminal };
    struct Case {
        Mode mode;
        const char* user;
    };
    // Each mode uses its own user: -q, plain pipes, and a pseudo-terminal 100 columns wide. In
    // each, one picture answers 404.
    for (const Case& c : {Case{Mode::Quiet, "erin"}, Case{Mode::Lines, "dave"}, Case{Mode::Terminal, "carol"}}) {
        SCOPED_TRACE(c.user);
        const std::string id = site().photoIds(c.user).front();
        sample_site::Fault missing;
        missing.status = 404;
        site().setFault(site().largePicturePath(id), missing);
        std::vector<std::string> args = {"follow", c.user};
        if (c.mode == Mode::Quiet)
            args.insert(args.begin(), "-q");
        const Outcome outcome = c.mode == Mode::Terminal
                                    ? runOnTerminal(GLIMMET_SYNC, withOutput(args), environment(), 100)
                                    : run(GLIMMET_SYNC, withOutput(args), environment());
        // Faults are cleared right after the run, before any assertion, so a failing expectation
        // leaves no fault for the next case.
        site().clearFaults();
        EXPECT_EQ(outcome.exitCode, 4) << outcome.out << outcome.err;
        // On a terminal both streams reach the screen.
        const std::string& told = c.mode == Mode::Terminal ? outcome.out : outcome.err;
        EXPECT_EQ(occurrences(told, "picture " + id + " could not be downloaded: status 404"), 1) << told;
        if (c.mode != Mode::Terminal) {
            // With separate streams, the reason must not also be repeated on stdout.
            EXPECT_FALSE(contains(outcome.out, "status 404")) << outcome.out;
        }
    }
}

// A list page cut short is no last page: the run says so with code 4, and the next
// update walks on from there.
TEST_F(SyncCli, CutListPageGivesCodeFourAndTheNextUpdateCompletesTheWalk)
{
    const auto ids = site().photoIds("alice"); // two list pages of two and one
    sample_site::Fault cut;
    cut.closeEarly = true;
    cut.after = 1; // the second page shares the first's path
    cut.times = 1;
    site().setFault(site().listPath("alice"), cut);
    const Outcome follow = sync({"follow", "alice"});
    site().clearFaults();
    EXPECT_EQ(follow.exitCode, 4) << follow.out << follow.err;
    // Page 1 was read before the cut, so its two photos are kept. The list shows them with none
    // missing, and the next update walks on to three.
    EXPECT_TRUE(contains(follow.out, "alice: list page 1 read")) << follow.out;
    EXPECT_TRUE(contains(follow.err, "could not be read: cut short")) << follow.err;
    EXPECT_TRUE(contains(follow.err, "alice: some pages could not be read")) << follow.err;
    EXPECT_EQ(sync({"list"}).out, "alice\t2\t0\n");

    const Outcome update = sync({"update"});
    EXPECT_EQ(update.exitCode, 0) << update.out << update.err;
    EXPECT_EQ(sync({"list"}).out, "alice\t3\t0\n");
}

TEST_F(SyncCli, StoreThatCannotBeReadGivesCodeFiveAndChangesNothing)
{
    const fs::path store = out_ / ".glimmet.xml";
    const std::string damaged = "<?xml version=\"1.0\"?>\n<boost_serialization garbage";
    // Two ways for the store to fail: text that is not a valid archive, and a directory at the
    // store's name that opens but cannot be read as a file.
    const struct {
        const char* name;
        std::function<void()> make;
        std::function<bool()> unchanged;
    } cases[] = {
        {"damaged", [&] { std::ofstream(store) << damaged; }, [&] { return readFile(store) == damaged; }},
        // Opens but cannot be read, as a file behind a failing disk: left alone, not moved aside.
        {"unreadable",
         [&] {
             fs::create_directories(store);
             std::ofstream(store / "inside") << damaged;
         },
         [&] {
             return fs::is_directory(store) && readFile(store / "inside") == damaged &&
                    !fs::exists(out_ / ".glimmet.xml.unreadable");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty out_, so the previous case's store has no effect.
        fs::remove_all(out_);
        fs::create_directories(out_);
        c.make();
        const Outcome follow = sync({"follow", "erin"});
        EXPECT_EQ(follow.exitCode, 5);
        EXPECT_TRUE(contains(follow.err, store.string() + " cannot be read")) << follow.err;
        EXPECT_TRUE(c.unchanged());
        EXPECT_FALSE(fs::exists(out_ / "erin"));
        // Every command that needs the store answers code 5, and the checks after them confirm the
        // store was left as it was.
        EXPECT_EQ(sync({"list"}).exitCode, 5);
        EXPECT_EQ(sync({"update"}).exitCode, 5);
        EXPECT_EQ(sync({"unfollow", "erin"}).exitCode, 5);
        EXPECT_TRUE(c.unchanged());
    }
}

TEST_F(SyncCli, LeftoversOfAKilledRunAreRemovedAndEmptyPicturesFetchedAgain)
{
    ASSERT_EQ(sync({"follow", "gina"}).exitCode, 0);
    const auto ids = site().photoIds("gina");
    // Leftovers of a run that was killed: a temporary store file, a picture's .part file and a
    // thumbnail's .part file. The next update must remove them.
    const std::vector<fs::path> leftovers = {out_ / ".glimmet.xml.tmp-77-0",
                                             out_ / "gina" / (ids[0] + ".jpg.0a1b2c.part"),
                                             out_ / "gina" / ".thumb.glimmet" / (ids[1] + ".jpg.part")};
    for (const auto& file : leftovers)
        std::ofstream(file) << "half";
    // A picture truncated to zero bytes counts as missing, as the list shows, and is fetched
    // again.
    fs::resize_file(picture("gina", ids[2]), 0);
    EXPECT_EQ(sync({"list"}).out, "gina\t3\t1\n");

    const Outcome update = sync({"update"});
    EXPECT_EQ(update.exitCode, 0) << update.err;
    for (const auto& file : leftovers)
        EXPECT_FALSE(fs::exists(file)) << file;
    EXPECT_EQ(readFile(picture("gina", ids[2])), site().largePictureBytes(ids[2]));
    EXPECT_EQ(sync({"list"}).out, "gina\t3\t0\n");
}

TEST_F(SyncCli, FolderLockedByAnotherProcessGivesCodeSixUntilThatProcessIsKilled)
{
    fs::create_directories(out_);
    // LOCK_HOLDER is a helper program started on out_, and it prints "locked". While it runs, a
    // follow gets code 6 and writes neither the user's folder nor the store.
    const Background holder = startAndReadLine(LOCK_HOLDER, {out_.string()});
    ASSERT_EQ(holder.firstLine, "locked");

    const Outcome refused = sync({"follow", "erin"});
    EXPECT_EQ(refused.exitCode, 6);
    EXPECT_TRUE(contains(refused.err, out_.string() + " is in use by the test's lock holder")) << refused.err;
    EXPECT_FALSE(fs::exists(out_ / "erin"));
    EXPECT_FALSE(fs::exists(out_ / ".glimmet.xml"));
    // Unfollowing a name nobody follows gets the unknown-name code 3 rather than the lock's 6.
    EXPECT_EQ(sync({"unfollow", "erin"}).exitCode, 3) << "nobody is followed yet";

    ::kill(holder.pid, SIGKILL);
    ::waitpid(holder.pid, nullptr, 0);
    // Once the holder is killed with SIGKILL and reaped, the lock is free again for the next run.
    const Outcome after = sync({"follow", "erin"});
    EXPECT_EQ(after.exitCode, 0) << after.err;
    // Reading needs no lock.
    const Background again = startAndReadLine(LOCK_HOLDER, {out_.string()});
    // list succeeds while another holder has the lock, but update gets 6. The holder is killed and
    // reaped at the end.
    EXPECT_EQ(sync({"list"}).out, "erin\t1\t0\n");
    EXPECT_EQ(sync({"update"}).exitCode, 6);
    ::kill(again.pid, SIGKILL);
    ::waitpid(again.pid, nullptr, 0);
}

TEST_F(SyncCli, UsageHelpVersionAndQuiet)
{
    // With no arguments, a command missing its operand or an unknown option, the code is 2, and
    // the usage message points to --help.
    const Outcome none = sync({});
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_TRUE(contains(none.err, "--help")) << none.err;
    EXPECT_EQ(sync({"follow"}).exitCode, 2);
    EXPECT_EQ(sync({"update", "--bogus"}).exitCode, 2);

    const Outcome help = sync({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(contains(help.out, "Exit codes:")) << help.out;
    const Outcome version = sync({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(contains(version.out, "glimmet-sync")) << version.out;
    // --help and --version create no output folder.
    EXPECT_FALSE(fs::exists(out_));

    const Outcome quiet = sync({"-q", "follow", "dave"});
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.out, "");
    EXPECT_EQ(quiet.err, "");
}

// A timer stopping the service sends SIGTERM: the walk stops at once, even while a page
// is slow to come, the pictures already found still arrive and are stored, and the
// program then ends by that signal.
TEST_F(SyncCli, TerminationStopsTheWalkButKeepsWhatWasFound)
{
    // The second photo's page holds back its headers for 120 s. SIGTERM is sent once the output
    // shows the first photo's event.
    const auto ids = site().photoIds("gina");
    ASSERT_EQ(ids.size(), 3u);
    sample_site::Fault slow;
    slow.headerDelayMs = 120'000;
    site().setFault(site().photoPath(ids[1]), slow);
    const auto start = std::chrono::steady_clock::now();
    const Outcome outcome = runAndSignal(GLIMMET_SYNC, {"follow", "gina", "--output", out_.string()},
                                         {{"GLIMMET_VIEWER_BASE", site().base()}, {"HOME", (root_ / "home").string()}},
                                         "new photo " + ids[0], SIGTERM);
    // Far below the page's delay: only the stop can have ended the run.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
    site().clearFaults();
    EXPECT_EQ(outcome.signal, SIGTERM) << outcome.out << outcome.err;
    EXPECT_TRUE(contains(outcome.out, "gina: stopped, 1 new photo, 1 of 1 picture downloaded")) << outcome.out;
    // Only the first photo is stored, with its picture on disk and none missing.
    EXPECT_EQ(sync({"list"}).out, "gina\t1\t0\n");
    EXPECT_EQ(readFile(picture("gina", ids[0])), site().largePictureBytes(ids[0]));
}

// Updates run side by side: a user whose list page does not come holds up nobody else,
// and a stop ends the walk still waiting.
TEST_F(SyncCli, UpdatesRunSideBySideAndAStopEndsThemAll)
{
    // Alice's list page stalls. The signal is sent after carol reports nothing new, so alice must
    // still be stopped, and every stored count must be unchanged.
    ASSERT_EQ(sync({"follow", "alice", "bob", "carol"}).exitCode, 0);
    sample_site::Fault stalled;
    stalled.headerDelayMs = 120'000;
    site().setFault(site().listPath("alice"), stalled);
    const auto start = std::chrono::steady_clock::now();
    const Outcome outcome = runAndSignal(GLIMMET_SYNC, {"update", "--output", out_.string()},
                                         {{"GLIMMET_VIEWER_BASE", site().base()}, {"HOME", (root_ / "home").string()}},
                                         "carol: nothing new", SIGTERM);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
    site().clearFaults();
    EXPECT_EQ(outcome.signal, SIGTERM) << outcome.out << outcome.err;
    EXPECT_TRUE(contains(outcome.out, "alice: stopped, nothing new so far\n")) << outcome.out;
    std::string stored;
    // This gives "alice\t3\t0\nbob\t2\t0\ncarol\t2\t0\n" from the site's counts.
    for (const std::string name : {"alice", "bob", "carol"})
        stored += name + "\t" + std::to_string(site().photoIds(name).size()) + "\t0\n";
    EXPECT_EQ(sync({"list"}).out, stored);
}

TEST_F(SyncCli, OnATerminalProgressIsOneLineRewrittenInPlace)
{
    // The pseudo-terminal is 40 columns wide and TERM is xterm.
    const Outcome outcome = runOnTerminal(
        GLIMMET_SYNC, {"follow", "alice", "--output", out_.string()},
        {{"GLIMMET_VIEWER_BASE", site().base()}, {"HOME", (root_ / "home").string()}, {"TERM", "xterm"}}, 40);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.out;
    // Each status rewrite begins with \r and \033[K, the erase to end of line, and the finished
    // summary ends with \r\n.
    EXPECT_TRUE(contains(outcome.out, "\r\033[Kalice: following")) << outcome.out;
    EXPECT_TRUE(contains(outcome.out, "\r\033[Kalice: 3 new photos, 3 of 3 pictures downloaded\r\n")) << outcome.out;
    EXPECT_FALSE(contains(outcome.out, "alice: new photo")) << "events are for logs";
    // No status line (one not ended by a line break) is as wide as the terminal.
    std::size_t from = 0;
    int statusLines = 0;
    // For each \033[K, the text up to the next \r is taken. Text ended by \r\n is a finished line
    // and is skipped, as is empty text. Every other piece is a status line and must be shorter
    // than 40 bytes.
    while ((from = outcome.out.find("\033[K", from)) != std::string::npos) {
        from += 3;
        std::size_t end = outcome.out.find('\r', from);
        end = end == std::string::npos ? outcome.out.size() : end;
        if (outcome.out.compare(end, 2, "\r\n") == 0 || end == from)
            continue;
        ++statusLines;
        EXPECT_LT(end - from, 40u) << outcome.out.substr(from, end - from);
    }
    EXPECT_GT(statusLines, 0);
}

// Where pictures live follows from the folder, the user and the id: a folder moved, synced
// or reached through another mount point updates as before.
TEST_F(SyncCli, AMovedFolderWithANonAsciiNameUpdatesWithoutFetchingWhatIsThere)
{
    // The output folder starts under a Cyrillic name and is then renamed under another non-ASCII
    // name. The update must find every picture in place, so no "/pic/" request is made.
    out_ = root_ / "Изображения" / "Glimmet";
    ASSERT_EQ(sync({"follow", "alice"}).exitCode, 0);
    const fs::path moved = root_ / "写真" / "Glimmet";
    fs::create_directories(moved.parent_path());
    fs::rename(out_, moved);
    out_ = moved;

    site().clearRequests();
    const Outcome update = sync({"update"});
    ASSERT_EQ(update.exitCode, 0) << update.out << update.err;
    EXPECT_EQ(count("/pic/"), 0);
    EXPECT_EQ(sync({"list"}).out, "alice\t3\t0\n");
}

// A store is a file others may write (a synced folder): the locations in it never decide
// where a write goes.
TEST_F(SyncCli, AStoreNamingFilesElsewhereWritesNothingThere)
{
    ASSERT_EQ(sync({"follow", "carol"}).exitCode, 0);
    const std::string id = site().photoIds("carol").front();
    const fs::path elsewhere = root_ / "elsewhere";
    fs::create_directories(elsewhere);
    std::string store = readFile(out_ / ".glimmet.xml");
    for (const fs::path& file : {picture("carol", id), out_ / "carol" / ".thumb.glimmet" / (id + ".jpg")}) {
        // The path is matched only as element text between > and <, and only the first occurrence
        // is replaced.
        const std::string named = ">" + file.string() + "<";
        ASSERT_NE(store.find(named), std::string::npos) << named;
        store.replace(store.find(named), named.size(), ">" + (elsewhere / file.filename()).string() + "<");
        fs::remove(file);
    }
    // The edited store points the picture and its thumbnail into elsewhere, and both real files
    // were removed. The update must still write to the paths derived from out_.
    std::ofstream(out_ / ".glimmet.xml", std::ios::binary | std::ios::trunc) << store;

    const Outcome update = sync({"update"});
    ASSERT_EQ(update.exitCode, 0) << update.out << update.err;
    EXPECT_EQ(readFile(picture("carol", id)), site().largePictureBytes(id));
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

TEST_F(SyncCli, DefaultOutputFolderIsGlimmetInThePicturesFolder)
{
    const fs::path home = root_ / "home";
    fs::create_directories(home / ".config");
    // With no --output, the pictures folder comes from user-dirs.dirs under HOME/.config, which is
    // read because XDG_CONFIG_HOME is empty. The store then lands in HOME/Bilder/Glimmet.
    std::ofstream(home / ".config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    const Outcome outcome =
        run(GLIMMET_SYNC, {"follow", "dave"},
            {{"GLIMMET_VIEWER_BASE", site().base()}, {"HOME", home.string()}, {"XDG_CONFIG_HOME", ""}});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_TRUE(fs::exists(home / "Bilder" / "Glimmet" / ".glimmet.xml"));
}

} // namespace
} // namespace synctest
