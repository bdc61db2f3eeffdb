#include "core/site/query.h"
#include "core/http/fetch_page.h"
#include "testing/sample-site/sample_site.h"
#include "testing/sample-site/test_authority.h"

#include <gtest/gtest.h>

using namespace brevane::site;

namespace {

// The name a query gave, empty when none or when its fetch failed.
std::string nameOf(const std::string& query)
{
    return queryToUserName(query).value_or(std::string());
}

TEST(Query, NamesComeBackUnchangedWithoutAnyRequest)
{
    EXPECT_EQ(nameOf(""), "");
    EXPECT_EQ(nameOf("anna_b"), "anna_b");
    EXPECT_EQ(nameOf("пётр"), "пётр");
    // A scheme in capitals is no address: the query is a name, and this one is not safe.
    EXPECT_FALSE(isAddressQuery("HTTP://viewer/n/anna/"));
    EXPECT_EQ(nameOf("HTTP://viewer/n/anna/"), "");
    EXPECT_EQ(nameOf(".."), "");
    EXPECT_EQ(nameOf("a/b"), "");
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
    EXPECT_EQ(nameOf(site->base() + site->listPath("anna_b")), "anna_b");
    const auto requests = site->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, site->listPath("anna_b"));
}

// A secure address is fetched as typed: over TLS from a TLS site, and a plain site at
// the same address does not answer it in plain HTTP.
TEST_F(PastedAddress, SecureAddressesStaySecure)
{
    auto secure = start(sample_site::trustedLoopbackIdentity());
    EXPECT_EQ(nameOf(secure->base() + secure->listPath("anna_b")), "anna_b");
    EXPECT_EQ(secure->requests().size(), 1u);

    const std::string upgraded = "https://127.0.0.1:" + std::to_string(site->port()) + site->listPath("anna_b");
    brevane::http::setPageTimeouts(std::chrono::seconds(2), std::chrono::seconds(2));
    const auto failed = queryToUserName(upgraded);
    brevane::http::setPageTimeouts(std::chrono::seconds(300), std::chrono::seconds(300));
    EXPECT_FALSE(failed);
    EXPECT_FALSE(failed.reason().empty());
    EXPECT_TRUE(site->requests().empty());
}

TEST_F(PastedAddress, FailuresAndHostilePagesGiveNoName)
{
    sample_site::Fault missing;
    missing.status = 404;
    site->setFault("/n/gone/", missing);
    EXPECT_EQ(nameOf(site->base() + "/n/gone/"), "");
    site->serve("/plain/", "text/html", "<p>no user here</p>");
    EXPECT_EQ(nameOf(site->base() + "/plain/"), "");
    site->serve("/evil/", "text/html", "<h1 class=\"username\">../../etc</h1>");
    EXPECT_EQ(nameOf(site->base() + "/evil/"), "");
    const auto before = site->requests().size();
    // Words before the address make it unparsable: no request, no name.
    EXPECT_EQ(nameOf("look at " + site->base() + site->listPath("anna_b")), "");
    EXPECT_EQ(site->requests().size(), before);
}

} // namespace
