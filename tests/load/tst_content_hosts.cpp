// Pictures served by a content host: followed over TLS from a second loopback address,
// and through a proxy that alone knows the content host's name; a Large link to an
// address of a kind the viewer may not reach skips its photo, one whose name does not
// resolve now leaves the walk to the next update; the viewer's own kind is decided once,
// by where its pages came from.
#include "load_test_support.h"

#include "core/http/address_kind.h"
#include "core/http/fetch_page.h"
#include "core/http/name_lookup.h"
#include "core/load/load_status.h"
#include "core/site/content_hosts.h"
#include "core/site/names.h"
#include "testing/sample-site/test_authority.h"
#include "tests/http/test_proxies.h"

#include <boost/asio/ip/address.hpp>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace store = brevane::store;
namespace load = brevane::load;
using namespace loadtest;

namespace {

// Left running: detached load threads may still talk to them at exit. No identity: plain http.
sample_site::SampleSite&
startSite(const std::string& address, const std::string& pictureBase,
          std::shared_ptr<const sample_site::TlsIdentity> tls = sample_site::trustedLoopbackIdentity())
{
    sample_site::Options options;
    options.users = {{"carla", 25}};
    options.address = address;
    options.tls = std::move(tls);
    options.pictureBase = pictureBase;
    static auto* const kept = new std::vector<std::unique_ptr<sample_site::SampleSite>>;
    auto& site = *kept->emplace_back(std::make_unique<sample_site::SampleSite>(options));
    site.start();
    return site;
}

// The viewer chosen for one test, given back after it.
struct ChosenViewer {
    explicit ChosenViewer(const std::string& base) { brevane::site::setViewerBase(base); }
    ~ChosenViewer() { brevane::site::setViewerBase({}); }
};

TEST(ContentHosts, PicturesComeFromTheContentHost)
{
    auto& pictures = startSite("127.0.0.3", {});
    auto& viewer = startSite("127.0.0.1", pictures.base());
    ChosenViewer chosen(viewer.base());
    TempDir out;
    auto load = follow(store::createFolderHandle(out.path()), "carla");
    EXPECT_EQ(load->status, load::LoadOk);
    EXPECT_EQ(load->ids(), viewer.photoIds("carla"));
    ASSERT_TRUE(waitForLoads());
    for (const auto& id : viewer.photoIds("carla")) {
        EXPECT_EQ(readFile(out.path() / "carla" / (id + ".jpg")), pictures.largePictureBytes(id)) << id;
        EXPECT_EQ(readFile(out.path() / "carla" / ".thumb.glimmet" / (id + ".jpg")), pictures.thumbnailBytes(id));
    }
    for (const auto& request : viewer.requests())
        EXPECT_NE(request.path.rfind("/pic/", 0), 0u) << request.path;
}

// The resolver's answers for one test, given back after it.
struct HostAnswers {
    explicit HostAnswers(brevane::http::NameLookup answers)
    {
        brevane::http::setNameLookupForTests(std::move(answers));
    }
    ~HostAnswers() { brevane::http::setNameLookupForTests({}); }
};

bool hasFailure(const LoadRecord& record, const std::string& text)
{
    return std::any_of(record.failures.begin(), record.failures.end(),
                       [&](const std::string& failure) { return failure.find(text) != std::string::npos; });
}

// One photo's Large or Thumb link sent to another host: allowed, refused by the address
// rule, or a name that does not resolve during the follow and does at the update after.
TEST(ContentHosts, EveryPhotoIsRecordedOrTheLoadSaysWhy)
{
    enum class Link { Large, Thumb };
    enum class Host { Viewer, Refused, NotResolving };
    struct Case {
        const char* name;
        Link link;
        Host host;
        int status;               // of the follow
        const char* failure;      // what the follow told, "" for nothing
        bool recorded, thumbnail; // after the follow
        int updateStatus;         // of the update after, the name resolving again
        bool recordedAfter, thumbnailAfter;
    };
    const Case cases[] = {
        {"large allowed", Link::Large, Host::Viewer, load::LoadOk, "", true, true, load::NothingNew, true, true},
        {"large refused", Link::Large, Host::Refused, load::LoadOk, "skipped: refused: 0.0.0.0", false, false,
         load::NothingNew, false, false},
        {"large not resolving", Link::Large, Host::NotResolving, load::LoadIncomplete, "does not resolve", false, false,
         load::LoadOk, true, true},
        {"thumb refused", Link::Thumb, Host::Refused, load::LoadOk, "thumbnail", true, false, load::NothingNew, true,
         false},
        {"thumb not resolving", Link::Thumb, Host::NotResolving, load::LoadIncomplete, "does not resolve", true, false,
         load::NothingNew, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& viewer = startSite("127.0.0.1", {});
        ChosenViewer chosen(viewer.base());
        const auto ids = viewer.photoIds("carla");
        const std::string id = ids[1];
        // The photo's page, its link sent elsewhere.
        auto page = brevane::http::fetchPage(viewer.base() + viewer.photoPath(id));
        ASSERT_TRUE(page);
        const std::string suffix = c.link == Link::Large ? "_l.jpg" : "_t.jpg";
        const std::string from = viewer.base() + "/pic/" + id + suffix;
        const std::string to = (c.host == Host::Viewer    ? viewer.base()
                                : c.host == Host::Refused ? std::string("https://0.0.0.0:9")
                                                          : "https://localhost:" + std::to_string(viewer.port())) +
                               "/pic/" + id + suffix;
        for (auto at = page->body.find(from); at != std::string::npos; at = page->body.find(from, at + to.size()))
            page->body.replace(at, from.size(), to);
        viewer.serve(viewer.photoPath(id), "text/html", page->body);

        TempDir out;
        auto folder = store::createFolderHandle(out.path());
        const auto picture = out.path() / "carla" / (id + ".jpg");
        const auto thumbnail = out.path() / "carla" / ".thumb.glimmet" / (id + ".jpg");
        std::shared_ptr<LoadRecord> first;
        {
            // No name resolves during the follow; "localhost" does again for the update.
            HostAnswers answers([](const std::string&) { return std::vector<boost::asio::ip::address>{}; });
            first = follow(folder, "carla");
            ASSERT_TRUE(waitForLoads());
        }
        EXPECT_EQ(first->status, c.status);
        if (*c.failure) {
            EXPECT_TRUE(hasFailure(*first, c.failure)) << (first->failures.empty() ? "" : first->failures.front());
        } else {
            EXPECT_TRUE(first->failures.empty()) << first->failures.front();
        }
        EXPECT_EQ(first->user->record()->hasPhoto(id), c.recorded);
        EXPECT_EQ(std::filesystem::exists(picture), c.recorded);
        EXPECT_EQ(std::filesystem::exists(thumbnail), c.thumbnail);
        // The other photos are there whatever happened to this one.
        EXPECT_TRUE(std::filesystem::exists(out.path() / "carla" / (ids[0] + ".jpg")));

        auto second = update(folder, first->user);
        ASSERT_TRUE(waitForLoads());
        EXPECT_EQ(second->status, c.updateStatus);
        EXPECT_EQ(first->user->record()->hasPhoto(id), c.recordedAfter);
        EXPECT_EQ(std::filesystem::exists(picture), c.recordedAfter);
        EXPECT_EQ(std::filesystem::exists(thumbnail), c.thumbnailAfter);
    }
}

// The viewer's kind comes from where its first page came from, looked up no more; a
// name that also stands for another kind of address counts as public.
TEST(ContentHosts, TheViewersKindIsDecidedOnce)
{
    namespace site = brevane::site;
    using brevane::http::AddressKind;
    using Address = boost::asio::ip::address;
    struct Case {
        const char* name;
        std::vector<const char*> answers; // the viewer name's addresses, as looked up
        const char* peer;                 // where its first page came from
        AddressKind kind;
    };
    const Case cases[] = {
        {"public", {"93.184.216.34"}, "93.184.216.34", AddressKind::Public},
        {"loopback", {"127.0.0.1"}, "127.0.0.1", AddressKind::Loopback},
        {"one of two kinds", {"93.184.216.34", "127.0.0.1"}, "127.0.0.1", AddressKind::Public},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChosenViewer chosen(std::string("https://viewer.") + c.name[0] + ".glimmet.test");
        std::atomic<int> lookups{0};
        std::atomic<bool> rebound{false};
        HostAnswers answers([&](const std::string& host) {
            if (host.rfind("viewer.", 0) != 0)
                return std::vector<Address>{};
            ++lookups;
            std::vector<Address> addresses;
            if (rebound) // a name that now answers loopback to every look-up
                return std::vector<Address>{boost::asio::ip::make_address("127.0.0.1")};
            for (const char* each : c.answers)
                addresses.push_back(boost::asio::ip::make_address(each));
            return addresses;
        });
        site::notePageFrom(c.peer);
        rebound = true;
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(site::viewerAddressKind(), c.kind);
            EXPECT_EQ(bool(site::judgePictureAddress("http://127.0.0.1:9/pic/1_l.jpg")),
                      c.kind == AddressKind::Loopback);
        }
        EXPECT_LE(lookups.load(), 1);
    }
}

// The proxy variables of one test, all others unset; what was there before comes back after.
class ProxyVariables {
public:
    explicit ProxyVariables(const std::vector<std::pair<const char*, std::string>>& values)
    {
        for (const char* name : kNames) {
            if (const char* value = std::getenv(name))
                saved_.emplace_back(name, value);
            ::unsetenv(name);
        }
        for (const auto& [name, value] : values)
            ::setenv(name, value.c_str(), 1);
    }
    ~ProxyVariables()
    {
        for (const char* name : kNames)
            ::unsetenv(name);
        for (const auto& [name, value] : saved_)
            ::setenv(name.c_str(), value.c_str(), 1);
    }
    ProxyVariables(const ProxyVariables&) = delete;
    ProxyVariables& operator=(const ProxyVariables&) = delete;

private:
    static constexpr const char* kNames[] = {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy",
                                             "ALL_PROXY",  "no_proxy",    "NO_PROXY"};
    std::vector<std::pair<std::string, std::string>> saved_;
};

// Whether what a proxy heard (a request line or a SOCKS target) is for `hostPort`.
bool isFor(const std::string& heard, const std::string& hostPort)
{
    return heard == hostPort || heard.find(" " + hostPort + " ") != std::string::npos ||
           heard.find("//" + hostPort + "/") != std::string::npos;
}

// Behind a proxy that alone resolves names (an office's http proxy, Tor's socks5h) a
// follow fetches every picture from a content host this machine cannot resolve. Every
// request goes through the proxy, the viewer's literal address too, as such a person sets
// it up: no_proxy for the viewer would let its pages bypass the gate the person chose and
// leave unshown that a literal base still decides the viewer's kind when all this machine
// sees of a page is the proxy's address.
TEST(ContentHosts, FollowsThroughAProxyThatAloneResolvesNames)
{
    using Address = boost::asio::ip::address;
    const std::string& name = testproxy::kProxyOnlyName;
    const testproxy::Hosts hosts = {{"127.0.0.1", "127.0.0.1"}, {name, "127.0.0.3"}};
    // Left running, as the sites are.
    static auto* const httpProxy = new testproxy::TinyProxy({}, hosts);
    static auto* const socksProxy = new testproxy::SocksProxy("user", "s3cret", hosts);
    const auto namedIdentity =
        std::make_shared<const sample_site::TlsIdentity>(sample_site::trustedTestAuthority().issue({name}));
    enum class Via { HttpProxy, Socks5h };
    struct Case {
        const char* name;
        Via via;
        bool tls;
    };
    const Case cases[] = {
        {"http proxy, https", Via::HttpProxy, true},
        {"http proxy, http", Via::HttpProxy, false},
        {"socks5h, https", Via::Socks5h, true},
        {"socks5h, http", Via::Socks5h, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& pictures = startSite("127.0.0.3", {}, c.tls ? namedIdentity : nullptr);
        const std::string picturesHost = name + ":" + std::to_string(pictures.port());
        auto& viewer = startSite("127.0.0.1", (c.tls ? "https://" : "http://") + picturesHost,
                                 c.tls ? sample_site::trustedLoopbackIdentity() : nullptr);
        const std::string viewerHost = "127.0.0.1:" + std::to_string(viewer.port());
        ChosenViewer chosen(viewer.base());
        const auto heard = [&] { return c.via == Via::HttpProxy ? httpProxy->lines() : socksProxy->targets(); };
        const std::size_t heardBefore = heard().size();

        std::mutex mutex;
        std::vector<std::string> asked;
        TempDir out;
        std::shared_ptr<LoadRecord> load;
        {
            const std::string http = "http://" + httpProxy->address();
            ProxyVariables proxies(
                c.via == Via::HttpProxy
                    ? std::vector<std::pair<const char*, std::string>>{{"http_proxy", http}, {"https_proxy", http}}
                    : std::vector<std::pair<const char*, std::string>>{
                          {"all_proxy", "socks5h://user:s3cret@" + socksProxy->address()}});
            // No name resolves here, so none can become a query leaving the machine.
            HostAnswers answers([&](const std::string& host) {
                std::lock_guard lock(mutex);
                asked.push_back(host);
                return std::vector<Address>{};
            });
            load = follow(store::createFolderHandle(out.path()), "carla");
            ASSERT_TRUE(waitForLoads());
        }
        EXPECT_EQ(load->status, load::LoadOk);
        EXPECT_TRUE(load->failures.empty()) << load->failures.front();
        const auto ids = viewer.photoIds("carla");
        EXPECT_EQ(load->ids(), ids);
        // Compared whole, told by size: a mismatch would print every byte twice.
        for (const auto& id : ids) {
            const auto picture = readFile(out.path() / "carla" / (id + ".jpg"));
            const auto thumbnail = readFile(out.path() / "carla" / ".thumb.glimmet" / (id + ".jpg"));
            EXPECT_TRUE(picture == pictures.largePictureBytes(id)) << id << ": " << picture.size() << " bytes";
            EXPECT_TRUE(thumbnail == pictures.thumbnailBytes(id)) << id << ": " << thumbnail.size() << " bytes";
        }
        for (const auto& request : viewer.requests())
            EXPECT_NE(request.path.rfind("/pic/", 0), 0u) << request.path;

        // socks5h: no name goes to this machine's resolver. An http proxy: at most the
        // content host's name is tried here (and found by the proxy); the viewer is an address.
        if (c.via == Via::Socks5h) {
            EXPECT_TRUE(asked.empty()) << asked.front();
        }
        for (const auto& each : asked)
            EXPECT_EQ(each, name);

        // The proxy carried both sites, and the content host by its name, never by an
        // address found for it here.
        const auto all = heard();
        int toViewer = 0;
        int toPictures = 0;
        for (auto each = all.begin() + static_cast<std::ptrdiff_t>(heardBefore); each != all.end(); ++each) {
            if (isFor(*each, viewerHost))
                ++toViewer;
            else if (isFor(*each, picturesHost))
                ++toPictures;
            else
                ADD_FAILURE() << "the proxy was asked for " << *each;
        }
        EXPECT_GT(toViewer, 0);
        EXPECT_GT(toPictures, 0);
        for (const auto& request : pictures.requests())
            EXPECT_NE(request.raw.find("\r\nHost: " + picturesHost + "\r\n"), std::string::npos) << request.target;
    }
}

TEST(ContentHosts, PhotosWhosePicturesAreOutOfReachAreSkipped)
{
    // 0.0.0.0 is no host a loopback viewer may send us to; nothing listens there either.
    auto& viewer = startSite("127.0.0.1", "https://0.0.0.0:9");
    ChosenViewer chosen(viewer.base());
    TempDir out;
    auto load = follow(store::createFolderHandle(out.path()), "carla");
    EXPECT_TRUE(load->photos.empty());
    ASSERT_TRUE(waitForLoads());
    EXPECT_FALSE(std::filesystem::exists(out.path() / "carla" / (viewer.photoIds("carla").front() + ".jpg")));
}

} // namespace
