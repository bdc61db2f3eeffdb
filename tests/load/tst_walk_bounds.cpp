// Walks end whatever shape a site's pages have: after the last page, at a known photo,
// after three list pages in a row that bring no photo new to the walk, and at the bounds
// of list pages and photos. Photo ids of 1 to 64 characters are recorded, others skipped.
#include "load_test_support.h"

#include "core/load/load_status.h"
#include "core/load/user_walk.h"
#include "core/site/scrape.h"
#include "core/store/users.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>

namespace store = brevane::store;
namespace load = brevane::load;
namespace fs = std::filesystem;
using namespace loadtest;

namespace {

// A site's shape: the ids a list page holds, and the page it links to as the next (0: none).
struct Shape {
    std::function<std::vector<std::string>(int page)> photosOn;
    std::function<int(int page)> nextOf;
};

// A number that is the page of a target "/n/<name>/?page=N"; 1 without a query.
int pageOf(const std::string& target)
{
    const auto at = target.find("?page=");
    return at == std::string::npos ? 1 : std::stoi(target.substr(at + 6));
}

std::string photoPath(const std::string& name, const std::string& id)
{
    return "/s/" + name + "/" + id + "/";
}

std::string photoPage(const std::string& name, const std::string& id)
{
    const std::string base = site().base();
    std::string page = "<html><head><title>A caption | @" + name + " | Viewer</title>\n";
    if (!id.empty())
        page += "<link rel=\"canonical\" href=\"" + base + "/p/" + id + "\">\n";
    page += "</head><body>\n<a href=\"" + base + "/s/" + name + "/t.jpg\">Thumb</a>\n";
    page += "<a href=\"" + base + "/s/" + name + "/l.jpg\">Large</a>\n</body></html>\n";
    return page;
}

// Serves a user of this shape at "/n/<name>/", its pages made as they are asked for.
// Photo pages are served for the ids of the first `pages` list pages.
void serveShape(const std::string& name, const Shape& shape, int pages)
{
    site().serveMade("/n/" + name + "/", "text/html", [name, shape](const std::string& target) {
        const int page = pageOf(target);
        std::string html = "<html><body>\n";
        for (const auto& id : shape.photosOn(page))
            html += "<div class=\"photo\">\n  <a href=\"" + photoPath(name, id) + "\">x</a>\n</div>\n";
        if (const int next = shape.nextOf(page); next > 0)
            html += "<a href=\"/n/" + name + "/" + (next > 1 ? "?page=" + std::to_string(next) : "") +
                    "\" rel=\"next\">Older</a>\n";
        return html + "</body></html>\n";
    });
    for (int page = 1; page <= pages; ++page)
        for (const auto& id : shape.photosOn(page))
            site().serve(photoPath(name, id), "text/html", photoPage(name, id));
    site().serve("/s/" + name + "/t.jpg", "image/jpeg", "thumbnail");
    site().serve("/s/" + name + "/l.jpg", "image/jpeg", "large");
}

std::string listAddress(const std::string& name, int page)
{
    return site().base() + "/n/" + name + "/" + (page > 1 ? "?page=" + std::to_string(page) : "");
}

struct Walked {
    load::WalkResult result;
    std::vector<std::string> failures;
    std::vector<std::string> pages; // each list page read, as onPage told
};

// One walk of a user not followed before, into no folder.
Walked walk(const std::string& name, const load::WalkLimits& limits)
{
    auto walked = std::make_shared<Walked>();
    auto mutex = std::make_shared<std::mutex>();
    load::LoadUserCallback callback;
    callback.onFetchFailed = [walked, mutex](const load::FetchFailure& failure) {
        std::lock_guard lock(*mutex);
        walked->failures.push_back(failure.text());
    };
    callback.onPage = [walked, mutex](const std::string& address) {
        std::lock_guard lock(*mutex);
        walked->pages.push_back(address);
    };
    auto context =
        std::make_shared<load::UserLoadContext>(std::make_shared<brevane::Controller::Impl>(), nullptr, callback);
    auto record = std::make_shared<store::User::Impl>(name, listAddress(name, 1));
    walked->result = load::walkUser(context, record, store::PhotoPlaces{}, listAddress(name, 1), limits);
    std::lock_guard lock(*mutex);
    return *walked;
}

std::vector<std::string> ids(std::initializer_list<const char*> list)
{
    return {list.begin(), list.end()};
}

std::string numbered(int page, int n)
{
    return std::to_string(1000 + page) + "_" + std::to_string(n);
}

TEST(WalkBounds, LimitsAreFarAboveAnyRealUser)
{
    const load::WalkLimits limits;
    EXPECT_EQ(limits.listPages, 20'000);
    EXPECT_EQ(limits.photos, 1'000'000u);
    EXPECT_EQ(limits.barrenPages, 3);
    EXPECT_EQ(load::walkBoundReason(20'000, "list pages"), "the walk met its bound of 20000 list pages");
}

TEST(WalkBounds, EveryShapeOfSiteEnds)
{
    const auto always = [](int page) { return page + 1; };
    const auto upTo = [](int last) { return [last](int page) { return page < last ? page + 1 : 0; }; };
    const load::WalkLimits normal;
    const struct {
        const char* name;
        Shape shape;
        load::WalkLimits limits;
        int pagesRead;
        int added;
        std::string failure; // the one failure reported, "<list page not read>: <reason>", or none
    } cases[] = {
        {"lastpage",
         {[](int page) {
              return std::vector{numbered(page, 2), numbered(page, 1)};
          },
          upTo(2)},
         normal,
         2,
         4,
         ""},
        // Every page lists the same photos and links to the next number, for ever.
        {"repeats",
         {[](int) {
              return ids({"20_4", "20_3", "20_2", "20_1"});
          },
          always},
         normal,
         4,
         4,
         listAddress("repeats", 5) + ": " + load::kNothingNew},
        {"empty",
         {[](int) { return ids({}); }, always},
         normal,
         3,
         0,
         listAddress("empty", 4) + ": " + load::kNothingNew},
        // Two pages of repeats and then a new photo: the count starts again.
        {"pause",
         {[](int page) {
              return page == 4 ? ids({"30_1"}) : ids({"31_2", "31_1"});
          },
          upTo(4)},
         normal,
         4,
         3,
         ""},
        // A new photo every third page keeps the walk going, up to its bound of pages.
        {"trickle",
         {[](int page) {
              auto list = ids({"40_1"});
              if (page % 3 == 0)
                  list.push_back(numbered(page, 1));
              return list;
          },
          always},
         {12, normal.photos, 3},
         12,
         5,
         listAddress("trickle", 13) + ": the walk met its bound of 12 list pages"},
        // Every page new: the bound of photos ends the walk inside its fourth page.
        {"endless",
         {[](int page) {
              return std::vector{numbered(page, 2), numbered(page, 1)};
          },
          always},
         {normal.listPages, 7, 3},
         4,
         7,
         listAddress("endless", 4) + ": the walk met its bound of 7 photos"},
        // A next link back to a page read before ends the walk as the last page does.
        {"circle",
         {[](int page) { return ids({page == 1 ? "50_2" : "50_1"}); }, [](int page) { return 3 - page; }},
         normal,
         2,
         2,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        serveShape(c.name, c.shape, 20);
        const std::size_t before = site().requests().size();
        const Walked walked = walk(c.name, c.limits);
        EXPECT_EQ(walked.result.pagesRead, c.pagesRead);
        EXPECT_EQ(int(walked.pages.size()), c.pagesRead);
        EXPECT_EQ(walked.result.added, c.added);
        EXPECT_EQ(walked.result.failed, !c.failure.empty());
        EXPECT_EQ(walked.failures,
                  c.failure.empty() ? std::vector<std::string>{} : std::vector{"list page " + c.failure});
        // Nothing beyond the bounds is asked for: no list page past the last one read but
        // the one fetched ahead, no photo page past the bound of photos.
        EXPECT_LE(countRequests(Kind::List, before), c.pagesRead + 1);
        EXPECT_LE(countRequests(Kind::PhotoPage, before), int(c.limits.photos));
    }
}

// The walk that ends early is incomplete like any other: what it found is kept, the mark
// does not move, and the next update starts over and ends the same way.
TEST(WalkBounds, ARepeatingSiteEndsTheLoadIncompleteEveryTime)
{
    serveShape("echo", {[](int) { return ids({"60_3", "60_2", "60_1"}); }, [](int page) { return page + 1; }}, 1);
    TempDir out;
    auto folder = store::createFolderHandle(out.wide());
    auto first = follow(folder, "echo");
    EXPECT_EQ(first->status, load::LoadIncomplete);
    EXPECT_EQ(first->ids(), ids({"60_3", "60_2", "60_1"}));
    EXPECT_EQ(first->failures, std::vector{"list page " + listAddress("echo", 5) + ": " + load::kNothingNew});
    ASSERT_TRUE(waitForLoads());
    EXPECT_EQ(findUser(*readStore(out.path()), "echo")->newestComplete(), "");

    site().clearRequests();
    auto again = update(folder, first->user);
    EXPECT_EQ(again->status, load::LoadIncomplete);
    EXPECT_TRUE(again->ids().empty());
    EXPECT_EQ(countRequests(Kind::List), 4);
    ASSERT_TRUE(waitForLoads());
}

TEST(WalkBounds, PhotoIdsOfOneTo64Characters)
{
    const std::string id64 = "1_" + std::string(62, '7');
    const std::string id65 = "1_" + std::string(63, '7');
    const std::string id300(300, '9');
    const struct {
        std::string id;
        std::string problem;
    } cases[] = {
        {"", "its page names no id"},
        {"7", ""},
        {id64, ""},
        {id65, "its id is longer than 64 characters"},
        {id300, "its id is longer than 64 characters"},
    };
    std::vector<StaticPhoto> photos;
    std::vector<std::string> expectedIds, expectedFailures;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(brevane::site::photoIdProblem(cases[i].id), cases[i].problem) << cases[i].id;
        photos.push_back({cases[i].id, true});
        if (cases[i].problem.empty())
            expectedIds.push_back(cases[i].id);
        else
            expectedFailures.push_back("photo page " + site().base() + staticPhotoPath("ivo", i) +
                                       ": skipped: " + cases[i].problem);
    }
    serveStaticUser("ivo", photos);
    TempDir out;
    auto folder = store::createFolderHandle(out.wide());
    auto load = follow(folder, "ivo");
    // Skipped, not failed: the walk is complete, and the next update costs what it costs.
    EXPECT_EQ(load->status, load::LoadOk);
    EXPECT_EQ(load->ids(), expectedIds);
    EXPECT_EQ(load->failures, expectedFailures);
    ASSERT_TRUE(waitForLoads());
    EXPECT_TRUE(fs::exists(out.path() / "ivo" / (id64 + ".jpg")));
    EXPECT_FALSE(fs::exists(out.path() / "ivo" / ".jpg"));
    auto stored = findUser(*readStore(out.path()), "ivo");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->photoList().size(), expectedIds.size());
    EXPECT_EQ(update(folder, load->user)->status, load::NothingNew);
    ASSERT_TRUE(waitForLoads());
}

} // namespace
