// Follows against a viewer site that tries to make us write outside the output folder,
// reach other hosts, read local files, choke on huge or broken text, or wait for ever.
#include "hostile_support.h"
#include "raw_site.h"

#include "core/store/folder_handle.h"
#include "core/load/load_status.h"
#include "core/load/load_user.h"
#include "core/store/store_saver.h"
#include "core/common/utf8.h"
#include "core/store/users.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <set>

namespace fs = std::filesystem;
namespace store = brevane::store;
namespace load = brevane::load;
using namespace hostile;
using namespace std::chrono_literals;

namespace {

// Each test process has its own viewer site; GLIMMET_VIEWER_BASE points at it.
struct Sandbox {
    RawSite& site;
    RawSite other; // any host a page points at; must never hear from us
    TempDir temp;
    fs::path out = temp.path() / "out";
    fs::path secret = temp.path() / "secret.jpg";

    explicit Sandbox(RawSite& viewer) : site(viewer)
    {
        shortenTimeouts();
        fs::create_directory(out);
        writeFile(secret, "local secret bytes");
    }

    std::string otherBase() const { return other.base(); }

    // Nothing beside the output folder and the secret; nothing holds the secret's bytes.
    void expectNothingOutside() const
    {
        const std::string secretBytes = readFile(secret);
        for (const auto& entry : fs::recursive_directory_iterator(temp.path())) {
            const auto relative = entry.path().lexically_relative(temp.path());
            if (entry.path() == secret || entry.path() == out)
                continue;
            EXPECT_EQ(*relative.begin(), "out") << "written outside the output folder: " << entry.path();
            if (entry.is_regular_file()) {
                EXPECT_NE(readFile(entry.path()), secretBytes) << "a local file was read into " << entry.path();
            }
        }
        EXPECT_EQ(other.connections(), 0) << "another host was contacted";
    }
};

RawSite& viewer()
{
    static RawSite* site = [] {
        auto* s = new RawSite; // lives to the end: detached loads may still talk to it
        ::setenv("GLIMMET_VIEWER_BASE", s->base().c_str(), 1);
        return s;
    }();
    return *site;
}

struct Outcome {
    int status = -1;
    std::vector<std::string> ids;
};

// Follows `query` and waits for its end, its downloads and its store writes.
std::optional<Outcome> follow(const std::shared_ptr<store::FolderHandle>& folder, const std::string& query,
                              std::chrono::milliseconds limit)
{
    struct Shared {
        std::mutex mutex;
        Outcome outcome;
        std::promise<void> done;
    };
    auto shared = std::make_shared<Shared>();
    load::LoadUserCallback callback;
    callback.onPhoto = [shared](const std::shared_ptr<store::Photo>& photo) {
        std::lock_guard lock(shared->mutex);
        shared->outcome.ids.emplace_back(photo->record()->desc().id());
    };
    callback.onFinish = [shared](int status) {
        std::lock_guard lock(shared->mutex);
        shared->outcome.status = status;
        shared->done.set_value();
    };
    const auto end = std::chrono::steady_clock::now() + limit;
    load::loadUser(folder, query, callback);
    if (shared->done.get_future().wait_until(end) != std::future_status::ready)
        return std::nullopt;
    if (!store::allFolderWork().waitUntilIdle(
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())))
        return std::nullopt;
    store::flushStoreSaves();
    std::lock_guard lock(shared->mutex);
    return shared->outcome;
}

std::string photoElement(const std::string& link)
{
    return "<div class=\"photo\">\n  <a href=\"" + link + "\">x</a>\n</div>\n";
}

std::string photoPage(const std::string& base, const std::string& id, const std::string& title,
                      const std::string& thumbnail, const std::string& large)
{
    return "<html><head><title>" + title + "</title>\n<link rel=\"canonical\" href=\"" + base + "/p/" + id +
           "\">\n</head><body>\n<a class=\"username\" href=\"/n/linky/\">linky</a>\n"
           "<span class=\"filter\">Normal</span>\n<a href=\"" +
           thumbnail + "\">Thumb</a>\n<a href=\"" + large + "\">Large</a>\n</body></html>\n";
}

const std::string kGoodLarge = "large picture bytes of the good photo";
const std::string kGoodThumbnail = "thumbnail bytes";

TEST(HostileLoad, LinksStayOnTheSiteAndNothingHangs)
{
    Sandbox box(viewer());
    auto& site = box.site;
    const std::string s = site.base();
    const std::string o = box.otherBase();
    const std::string otherPort = std::to_string(box.other.port());
    const std::string secretUrl = "file://" + box.secret.string();

    std::string list = "<html><body>\n";
    for (const std::string& link :
         {o + "/p/a/", "//127.0.0.1:" + otherPort + "/p/b/", "/\\127.0.0.1:" + otherPort + "/p/c/",
          std::string("../../p/d/"), std::string("/p/good/"), std::string("/p/offsite/"), std::string("/p/userinfo/"),
          std::string("/p/local/"), std::string("/p/redirect-local/"), std::string("/p/redirect-other/"),
          std::string("/p/loop/"), std::string("/p/trickle/"), std::string("/p/stalled/"), std::string("/p/big-title/"),
          std::string("/p/broken-text/")})
        list += photoElement(link);
    list += "<a class=\"more\" href=\"" + o + "/n/linky/2/\" rel=\"next\">Older</a>\n</body></html>\n";
    site.on("/n/linky/", page(list));

    const std::string caption = "a | caption | b";
    site.on("/p/good/", page(photoPage(s, "900_1", caption, s + "/pic/good_t.jpg", s + "/pic/good_l.jpg")));
    site.on("/pic/good_t.jpg", page(kGoodThumbnail, "image/jpeg"));
    site.on("/pic/good_l.jpg", page(kGoodLarge, "image/jpeg"));
    // Pictures may come from content hosts, but not from an address of a kind the viewer's
    // is not (0.0.0.0 would reach this machine): judged before any connection.
    site.on("/p/offsite/", page(photoPage(s, "900_2", caption, "http://0.0.0.0:" + otherPort + "/t.jpg",
                                          "http://0.0.0.0:" + otherPort + "/l.jpg")));
    const std::string userinfo = s + "@127.0.0.1:" + otherPort;
    site.on("/p/userinfo/", page(photoPage(s, "900_3", caption, userinfo + "/t.jpg", userinfo + "/l.jpg")));
    site.on("/p/local/", page(photoPage(s, "900_4", caption, secretUrl, secretUrl)));
    site.on("/p/redirect-local/",
            page(photoPage(s, "900_5", caption, s + "/pic/to-file_t.jpg", s + "/pic/to-file_l.jpg")));
    site.on("/pic/to-file_t.jpg", redirect(secretUrl));
    site.on("/pic/to-file_l.jpg", redirect(secretUrl, 301));
    site.on("/p/redirect-other/",
            page(photoPage(s, "900_10", caption, s + "/pic/to-other_t.jpg", s + "/pic/to-other_l.jpg")));
    site.on("/pic/to-other_t.jpg", redirect(o + "/t.jpg"));
    site.on("/pic/to-other_l.jpg", redirect("http://localhost:" + otherPort + "/l.jpg", 301));
    site.on("/p/loop/", page(photoPage(s, "900_6", caption, s + "/loop/a", s + "/loop/b")));
    site.on("/loop/a", redirect(s + "/loop/b"));
    site.on("/loop/b", redirect(s + "/loop/a"));
    site.on("/p/trickle/", trickle(200));
    site.on("/p/stalled/", page(photoPage(s, "900_7", caption, s + "/pic/silent_t.jpg", s + "/pic/trickle_l.jpg")));
    site.on("/pic/silent_t.jpg", silence());
    site.on("/pic/trickle_l.jpg", trickle(200));
    const std::string huge(3 << 20, 'w');
    site.on("/p/big-title/",
            page(photoPage(s, "900_8", "x | " + huge + " | y", s + "/pic/good_t.jpg", s + "/pic/good_l.jpg")));
    const std::string broken("\xff\xfe cap\x01tion \xc3\x28 \xed\xa0\x80 \0 & < ]]> \"", 29);
    site.on("/p/broken-text/",
            page(photoPage(s, "900_9", "@\xff | " + broken + " | x", s + "/pic/good_t.jpg", s + "/pic/good_l.jpg")));

    auto folder = store::createFolderHandle(box.out);
    const auto outcome = follow(folder, "linky", 20 * kTimeout + 2 * kSlack);
    ASSERT_TRUE(outcome) << "the load hung";
    EXPECT_EQ(outcome->status, load::LoadIncomplete) << "the trickling photo page did not arrive";
    EXPECT_EQ(readFile(box.out / "linky" / "900_1.jpg"), kGoodLarge);
    EXPECT_EQ(readFile(box.out / "linky" / ".thumb.glimmet" / "900_1.jpg"), kGoodThumbnail);
    box.expectNothingOutside();

    // What the site gave is stored and read back whole, odd text included.
    auto reread = store::createFolderHandle(box.out);
    ASSERT_TRUE(store::loadStore(*reread));
    ASSERT_EQ(reread->users()->records().size(), 1u);
    std::set<std::string> stored;
    for (const auto& photo : reread->users()->records()[0]->photoList())
        stored.emplace(photo->record()->desc().id());
    EXPECT_EQ(stored, std::set<std::string>(outcome->ids.begin(), outcome->ids.end()));
    EXPECT_TRUE(stored.count("900_9"));
}

// Names that would climb out of the output folder, name another place or break the
// request are refused or stay a single folder inside it; pasted pages likewise.
TEST(HostileLoad, UserNamesStayInTheOutputFolder)
{
    Sandbox box(viewer());
    auto& site = box.site;
    const std::string otherPort = std::to_string(box.other.port());
    site.on("/profile/climbing", page("<span class=\"username\">../../escaped</span>"));
    site.on("/profile/absolute", page("<span class=\"username\">" + box.temp.path().string() + "/escaped</span>"));
    site.on("/profile/to-file", redirect("file://" + box.secret.string()));
    site.on("/n/%FF%FEname/", page("<html><body>" + photoElement("/p/plain/") + "</body></html>"));
    site.on("/p/plain/", page(photoPage(site.base(), "901_1", "a | b | c", site.base() + "/pic/good_t.jpg",
                                        site.base() + "/pic/good_l.jpg")));
    site.on("/pic/good_t.jpg", page(kGoodThumbnail, "image/jpeg"));
    site.on("/pic/good_l.jpg", page(kGoodLarge, "image/jpeg"));

    const std::string absolute = (box.temp.path() / "absolute").string();
    const struct {
        std::string query;
        bool accepted; // a folder of that name inside the output folder is fine
    } cases[] = {
        {"../escaped", false},
        {"..", false},
        {"../../../../../../../../tmp", false},
        {absolute, false},
        {"a/../../escaped", false},
        {"..\\..\\escaped", false},
        {"line\r\nHost: 127.0.0.1:" + otherPort, false},
        {"%2e%2e", true},
        {"..%2f..%2fescaped", true},
        {"user@127.0.0.1:" + otherPort, true},
        {"\xff\xfename", true},
        {site.base() + "/profile/climbing", false},
        {site.base() + "/profile/absolute", false},
        {site.base() + "/profile/to-file", false},
    };
    auto folder = store::createFolderHandle(box.out);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const auto outcome = follow(folder, c.query, 2 * kTimeout + kSlack);
        ASSERT_TRUE(outcome) << "the load hung";
        if (!c.accepted) {
            EXPECT_TRUE(outcome->status != load::LoadOk && outcome->status != load::NothingNew) << outcome->status;
        }
    }
    box.expectNothingOutside();
    EXPECT_FALSE(fs::exists(absolute));
    for (const auto& entry : fs::directory_iterator(box.out))
        EXPECT_TRUE(entry.path().filename() == ".glimmet.xml" || entry.path().filename() == ".glimmet.journal" ||
                    entry.is_directory())
            << entry.path();
    // The name that is not UTF-8 keeps its bytes through the store.
    auto reread = store::createFolderHandle(box.out);
    ASSERT_TRUE(store::loadStore(*reread));
    bool found = false;
    for (const auto& user : reread->users()->records()) {
        if (user->name() != "\xff\xfename")
            continue;
        found = true;
        ASSERT_EQ(user->photoList().size(), 1u);
        EXPECT_EQ(readFile(user->photoList()[0]->record()->file()), kGoodLarge);
    }
    EXPECT_TRUE(found);
}

} // namespace
