#include "core/site/query.h"
#include "core/http/fetch_page.h"
#include "testing/sample-site/sample_site.h"
#include "testing/sample-site/test_authority.h"

#include <gtest/gtest.h>

using namespace brevane::core;

namespace {

TEST(Query, NamesComeBackUnchangedWithoutAnyRequest)
{
    EXPECT_EQ(queryToUserName(""), "");
    EXPECT_EQ(queryToUserName("anna_b"), "anna_b");
    EXPECT_EQ(queryToUserName("пётр"), "пётр");
    // A scheme in capitals is no address: the query is a name, and this one is not safe.
    EXPECT_FALSE(isAddressQuery("HTTP://viewer/n/anna/"));
    EXPECT_EQ(queryToUserName("HTTP://viewer/n/anna/"), "");
    EXPECT_EQ(queryToUserName(".."), "");
    EXPECT_EQ(queryToUserName("a/b"), "");
}

TEST(Query, AddressesAreTold)
{
    EXPECT_TRUE(isAddressQuery("see https://x/"));
    EXPECT_TRUE(isAddressQuery("x http://y"));
}

struct PastedAddress : ::testing::Test {
    static void SetUpTestSuite() { sample_site::trustedTestAuthority(); }
    void SetUp() override { site = start(nullptr); }
    static std::unique_ptr<sample_site::SampleSite> start(std::shared_ptr<const sample_site::TlsIdentity> identity)
    {
        sample_site::Options options;
        options.users = {{"anna_b", 3}};
        options.tls = std::move(identity);
        auto started = std::make_unique<sample_site::SampleSite>(options);
        started->start();
        return started;
    }
    std::unique_ptr<sample_site::SampleSite> site;
};

TEST_F(PastedAddress, NameIsReadFromTheFetchedPage)
{
    EXPECT_EQ(queryToUserName(site->base() + site->listPath("anna_b")), "anna_b");
    const auto requests = site->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, site->listPath("anna_b"));
}

// A secure address is fetched as typed: over TLS from a TLS site, and a plain site at
// the same address does not answer it in plain HTTP.
TEST_F(PastedAddress, SecureAddressesStaySecure)
{
    auto secure = start(sample_site::trustedLoopbackIdentity());
    EXPECT_EQ(queryToUserName(secure->base() + secure->listPath("anna_b")), "anna_b");
    EXPECT_EQ(secure->requests().size(), 1u);

    std::string failure;
    const std::string upgraded = "https://127.0.0.1:" + std::to_string(site->port()) + site->listPath("anna_b");
    brevane::http::setPageTimeouts(std::chrono::seconds(2), std::chrono::seconds(2));
    EXPECT_EQ(queryToUserName(upgraded, &failure), "");
    brevane::http::setPageTimeouts(std::chrono::seconds(300), std::chrono::seconds(300));
    EXPECT_FALSE(failure.empty());
    EXPECT_TRUE(site->requests().empty());
}

TEST_F(PastedAddress, FailuresAndHostilePagesGiveNoName)
{
    sample_site::Fault missing;
    missing.status = 404;
    site->setFault("/n/gone/", missing);
    EXPECT_EQ(queryToUserName(site->base() + "/n/gone/"), "");
    site->serve("/plain/", "text/html", "<p>no user here</p>");
    EXPECT_EQ(queryToUserName(site->base() + "/plain/"), "");
    site->serve("/evil/", "text/html", "<h1 class=\"username\">../../etc</h1>");
    EXPECT_EQ(queryToUserName(site->base() + "/evil/"), "");
    const auto before = site->requests().size();
    // Words before the address make it unparsable: no request, no name.
    EXPECT_EQ(queryToUserName("look at " + site->base() + site->listPath("anna_b")), "");
    EXPECT_EQ(site->requests().size(), before);
}

} // namespace
