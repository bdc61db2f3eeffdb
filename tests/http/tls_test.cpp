// Pages and downloads over TLS: the same requests as over plain HTTP, and a peer that
// cannot be verified is a failure naming the host and the problem, never plain HTTP.
#include "core/http/download_service.h"
#include "core/http/errors.h"
#include "core/http/fetch_page.h"
#include "testing/sample-site/sample_site.h"
#include "testing/sample-site/test_authority.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>

using namespace brevane::http;
using sample_site::SampleSite;
namespace fs = std::filesystem;

namespace {

// Returns a started site with the user anna; a null identity gives a plain HTTP site, any other
// serves TLS with that certificate.
std::unique_ptr<SampleSite> startSite(std::shared_ptr<const sample_site::TlsIdentity> identity)
{
    sample_site::Options options;
    options.users = {{"anna", 2}};
    options.tls = std::move(identity);
    auto site = std::make_unique<SampleSite>(options);
    site->start();
    return site;
}

// The request as sent, with the site's port taken out.
std::string firstRequest(const SampleSite& site)
{
    // With no request seen the result is empty, so two idle sites compare equal.
    const auto requests = site.requests();
    if (requests.empty())
        return {};
    std::string raw = requests.front().raw;
    const std::string port = ":" + std::to_string(site.port());
    raw.replace(raw.find(port), port.size(), ":PORT");
    return raw;
}

// State starts as Failed, so an outcome that was never filled in reads as a failure.
struct Outcome {
    DownloadState state = Failed;
    boost::system::error_code error;
};

Outcome download(const std::string& url, const fs::path& path)
{
    // Shared pointers, captured by value, keep the promise and error alive for callbacks that run
    // after this function has returned on a timeout.
    auto failure = std::make_shared<boost::system::error_code>();
    auto done = std::make_shared<std::promise<DownloadState>>();
    DownloadCallbacks callbacks;
    // Started is passed over; the first later state is taken as the end of the download.
    callbacks.stateChanged = [done](DownloadState state) {
        if (state != Started)
            done->set_value(state);
    };
    // The error is read only after the final state arrives; it stays empty if failed was not
    // called first.
    callbacks.failed = [failure](const boost::system::error_code& error) { *failure = error; };
    startDownload(createDownloadService(), url, path, callbacks);
    auto future = done->get_future();
    // A download that never ends is reported after 30 seconds as Failed with Cancelled, instead of
    // hanging the test.
    if (future.wait_for(std::chrono::seconds(30)) != std::future_status::ready)
        return {Failed, make_error_code(ClientError::Cancelled)};
    const DownloadState state = future.get();
    return {state, *failure};
}

// Reads in binary so the bytes match the site's exactly; a missing file reads as an empty string.
std::string readFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class Tls : public testing::Test {
protected:
    // Sets up the trusted test authority once, before any test of the suite.
    static void SetUpTestSuite() { sample_site::trustedTestAuthority(); }
    // The process id in the name keeps two runs of the test binary from sharing the folder.
    fs::path temp = fs::temp_directory_path() / ("glimmet-tls-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(temp); }
    void TearDown() override { fs::remove_all(temp); }
};

// The same page from a TLS site and a plain one must send identical requests once ports are
// masked, and a TLS download must write the site's exact picture bytes.
TEST_F(Tls, PagesAndPicturesArriveWithTheRequestsOfPlainHttp)
{
    auto secure = startSite(sample_site::trustedLoopbackIdentity());
    auto plain = startSite(nullptr);
    const auto securePage = fetchPage(secure->base() + secure->listPath("anna"));
    ASSERT_TRUE(securePage);
    ASSERT_TRUE(fetchPage(plain->base() + plain->listPath("anna")));
    EXPECT_NE(securePage->body.find("class=\"username\">anna<"), std::string::npos);
    EXPECT_EQ(firstRequest(*secure), firstRequest(*plain));

    const std::string id = secure->photoIds("anna").front();
    const auto outcome = download(secure->base() + secure->largePicturePath(id), temp / "large.jpg");
    EXPECT_EQ(outcome.state, Finished) << outcome.error.message();
    EXPECT_EQ(readFile(temp / "large.jpg"), secure->largePictureBytes(id));
}

// Verification fails before a request is sent; the reason names the host and the fault.
TEST_F(Tls, UnverifiedPeersFailAndSayWhy)
{
    // Certificates from this authority cannot be chained to a trusted root.
    const sample_site::TestAuthority stranger; // not in the trust store
    const auto& trusted = sample_site::trustedTestAuthority();
    struct Case {
        const char* name;
        sample_site::TlsIdentity identity;
        const char* problem;
    };
    const Case cases[] = {
        {"unknown authority", stranger.issue(sample_site::loopbackNames()), "unable to get local issuer certificate"},
        {"expired", trusted.issue(sample_site::loopbackNames(), true), "certificate has expired"},
        {"another host's", trusted.issue({"elsewhere.example"}), "IP address mismatch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto site = startSite(std::make_shared<const sample_site::TlsIdentity>(c.identity));
        const auto result = fetchPage(site->base() + site->listPath("anna"));
        EXPECT_EQ(result.error().category(), certificateCategory());
        // The reason reads "host: certificate not trusted (problem)", with the host as written in
        // the URL.
        EXPECT_EQ(result.reason(), std::string("127.0.0.1: certificate not trusted (") + c.problem + ")");
        EXPECT_EQ(result.kind(), FailureKind::Certificate);
        const auto outcome =
            download(site->base() + site->largePicturePath(site->photoIds("anna").front()), temp / "picture.jpg");
        EXPECT_EQ(outcome.state, Failed);
        EXPECT_EQ(outcome.error.category(), certificateCategory());
        // No file and no request on the site show verification failed before the request was sent.
        EXPECT_FALSE(fs::exists(temp / "picture.jpg"));
        EXPECT_TRUE(site->requests().empty());
    }
}

// A name is checked against the certificate's names, and sent for the server to choose by.
TEST_F(Tls, HostNamesAreVerified)
{
    const auto& trusted = sample_site::trustedTestAuthority();
    auto good = startSite(std::make_shared<const sample_site::TlsIdentity>(trusted.issue({"localhost"})));
    auto bad = startSite(std::make_shared<const sample_site::TlsIdentity>(trusted.issue({"other.localhost"})));
    const std::string path = good->listPath("anna");
    // Here the URL names a host rather than an address, so a wrong certificate is reported as a
    // hostname mismatch.
    EXPECT_TRUE(fetchPage("https://localhost:" + std::to_string(good->port()) + path));
    const auto refused = fetchPage("https://localhost:" + std::to_string(bad->port()) + path);
    EXPECT_EQ(refused.reason(), "localhost: certificate not trusted (hostname mismatch)");
}

} // namespace

// A connection is kept for the next request: one handshake for both. Another server on
// the same host and port later gets a handshake of its own and its certificate is checked.
TEST_F(Tls, ConnectionsAreKeptAndAnotherServerIsCheckedAnew)
{
    auto site = startSite(sample_site::trustedLoopbackIdentity());
    const std::string path = site->listPath("anna");
    ASSERT_TRUE(fetchPage(site->base() + path));
    ASSERT_TRUE(fetchPage(site->base() + path));
    // One handshake for two requests shows the second reused the first connection.
    EXPECT_EQ(site->handshakes().all, 1);
    EXPECT_EQ(site->requests().size(), 2u);

    const std::string base = site->base();
    sample_site::Options options;
    options.users = {{"anna", 2}};
    options.port = site->port();
    // The first site must be gone before the impostor starts, or its port would still be in use.
    site.reset();
    const sample_site::TestAuthority stranger;
    options.tls = std::make_shared<const sample_site::TlsIdentity>(stranger.issue(sample_site::loopbackNames()));
    SampleSite impostor(options);
    impostor.start();
    // Same base and path as before, but the new server's untrusted certificate must fail, and no
    // request may reach it.
    const auto result = fetchPage(base + path);
    EXPECT_EQ(result.error().category(), certificateCategory());
    EXPECT_TRUE(impostor.requests().empty());
}
