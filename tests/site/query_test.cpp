#include "core/site/query.h"
#include "testing/sample-site/sample_site.h"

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

TEST(Query, SecureAddressesBecomePlain)
{
    EXPECT_TRUE(isAddressQuery("see https://x/"));
    EXPECT_TRUE(isAddressQuery("x http://y"));
    EXPECT_EQ(plainHttpAddress("see https://a/ and https://b/"), "see http://a/ and http://b/");
    EXPECT_EQ(plainHttpAddress("http://a/"), "http://a/");
}

struct PastedAddress : ::testing::Test {
    void SetUp() override
    {
        sample_site::Options options;
        options.users = {{"anna_b", 3}};
        site = std::make_unique<sample_site::SampleSite>(options);
        site->start();
    }
    std::unique_ptr<sample_site::SampleSite> site;
};

TEST_F(PastedAddress, NameIsReadFromTheFetchedPage)
{
    const std::string secure = "https://127.0.0.1:" + std::to_string(site->port()) + site->listPath("anna_b");
    EXPECT_EQ(queryToUserName(secure), "anna_b");
    const auto requests = site->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, site->listPath("anna_b"));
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
