/*
 * Tests, case by case, how an address is read and what it sends, which addresses are refused, how
 * the status line and header fields of an answer are read, and where a redirect may lead. The
 * cases are tables fed to parameterised tests or looped over, so a new case is one more row.
 * Relative redirects are resolved against the page that sent them, and sameHostOnly narrows where
 * any redirect may go.
 */
#include "core/http/answer_head.h"
#include "core/http/url.h"

#include <boost/asio/error.hpp>
#include <gtest/gtest.h>

using brevane::http::fieldValue;
using brevane::http::redirectTarget;
using brevane::http::statusOf;
using brevane::http::Url;

namespace {

// The address as read; a test of an address that cannot be read fails here.
Url parsed(const std::string& text)
{
    // EXPECT_TRUE only records the failure and goes on; returning a default Url lets the caller's
    // own checks run too, and they fail as well.
    const auto url = Url::tryParse(text);
    EXPECT_TRUE(url) << text;
    return url.value_or(Url{});
}

} // namespace

// One address with the request target and Host value it must produce.
struct TargetCase {
    const char* url;
    const char* target;
    const char* host;
};

class UrlTarget : public testing::TestWithParam<TargetCase> {};

TEST_P(UrlTarget, RequestLineAndHostHeader)
{
    const auto& c = GetParam();
    const Url url = parsed(c.url);
    EXPECT_EQ(url.target(), c.target);
    EXPECT_EQ(url.hostHeader(), c.host);
}

INSTANTIATE_TEST_SUITE_P(Addresses, UrlTarget,
                         testing::Values(TargetCase{"http://h:8080/a?b=1", "/a?b=1", "h:8080"},
                                         TargetCase{"http://h/a/b/", "/a/b/", "h"}, TargetCase{"http://h", "/", "h"},
                                         TargetCase{"http://h?q", "/?q", "h"}, TargetCase{"http://h/a#frag", "/a", "h"},
                                         TargetCase{"http://h/a?x=1#frag", "/a?x=1", "h"},
                                         TargetCase{"http://h/a?", "/a?", "h"}, TargetCase{"HTTP://H/p", "/p", "H"},
                                         TargetCase{"http://[::1]:81/x", "/x", "[::1]:81"},
                                         TargetCase{"http://[fe80::2]/", "/", "[fe80::2]"},
                                         TargetCase{"http://h/%20caf%C3%A9", "/%20caf%C3%A9", "h"}));

// Despite the test's name, refusal is an empty result from tryParse, not an exception.
class UrlRefused : public testing::TestWithParam<const char*> {};

TEST_P(UrlRefused, Throws)
{
    EXPECT_FALSE(Url::tryParse(GetParam()));
}

// Refused: no scheme, one slash, no host, port 0, above 65535 or not all digits, an unclosed
// bracket, user info, spaces, and control characters (CR, LF, tab, 0x01, DEL) anywhere in the
// address.
INSTANTIATE_TEST_SUITE_P(Addresses, UrlRefused,
                         testing::Values("", "viewer.example/n/a/", "http:/h/a", "http://", "http://:80/",
                                         "http://h:0/", "http://h:65536/", "http://h:8x/", "http://[::1/",
                                         "http://u@h/", "http://h/a b", "http://h/a?b=1 HTTP/1.1",
                                         "http://h/a\r\nX-Injected: 1", "http://h/a\n", "http://h/\x01",
                                         "http://h/a\tb", "http://h/a\x7f"));

TEST(Url, SchemesOtherThanHttpParseAndAreRefusedLater)
{
    EXPECT_EQ(parsed("https://h/a").scheme, "https");
    EXPECT_EQ(parsed("file:///etc/passwd").scheme, "file");
    EXPECT_EQ(parsed("file:///etc/passwd").path, "/etc/passwd");
}

// statusOf gives 0 unless the line starts with HTTP/ and has three digits after a space; "HTTP/2
// 200" with no reason phrase still reads 200. fieldValue matches the whole name without regard to
// case, trims spaces and tabs around the value but keeps inner ones, gives "" for a present but
// empty field and nullopt for an absent one.
TEST(AnswerHead, StatusAndFieldsAsTheClientReadsThem)
{
    EXPECT_EQ(statusOf("HTTP/1.1 302 Found\r\n"), 302);
    EXPECT_EQ(statusOf("HTTP/2 200\r\n"), 200);
    EXPECT_EQ(statusOf("HTTP/1.1 2x0 OK\r\n"), 0);
    EXPECT_EQ(statusOf("HTTP/1.1 20"), 0);
    EXPECT_EQ(statusOf("ICY 200 OK\r\n"), 0);
    EXPECT_EQ(fieldValue("Location: \t/a b\t\r\n", "location"), "/a b");
    EXPECT_EQ(fieldValue("RETRY-AFTER:5\n", "retry-after"), "5");
    EXPECT_EQ(fieldValue("Retry-After:\r\n", "retry-after"), "");
    EXPECT_EQ(fieldValue("Location-X: /a\r\n", "location"), std::nullopt);
    EXPECT_EQ(fieldValue("X-Location: /a\r\n", "location"), std::nullopt);
}

TEST(AnswerHead, RedirectsLeadOnlyWhereAllowed)
{
    using brevane::http::ClientError;
    const auto refusedScheme = make_error_code(boost::asio::error::operation_not_supported);
    const struct {
        const char* from;
        const char* location;
        bool sameHostOnly;
        boost::system::error_code error;
        const char* to; // the whole address followed
    } cases[] = {
        {"http://h/a", "http://elsewhere/b", false, {}, "http://elsewhere/b"},
        {"http://h/a", "http://elsewhere/b", true, refusedScheme, ""},
        {"http://h/a", "http://h:81/b", true, refusedScheme, ""},
        {"http://h/a", "https://H/b", true, {}, "https://H/b"},
        {"http://h:8080/a", "https://h:8443/b", true, refusedScheme, ""},
        {"https://h/a", "http://h/b", false, ClientError::InsecureRedirect, ""},
        {"http://h/a", "file:///etc/passwd", false, refusedScheme, ""},
        {"http://h/a", "", false, ClientError::BadRedirect, ""},
        {"http://h/a", "http://h/a\r\nX-Injected: 1", false, ClientError::BadRedirect, ""},
        // Relative references, read against the page that sent them.
        {"http://h:8080/x/a?q", "/b", true, {}, "http://h:8080/b"},
        {"http://h/x/a", "b?p=1", true, {}, "http://h/x/b?p=1"},
        {"http://h/x/y/a", "../b", true, {}, "http://h/x/b"},
        {"http://h/x/a", "./b/../../../c", true, {}, "http://h/c"},
        {"http://h/x/a", "?p", true, {}, "http://h/x/a?p"},
        {"https://[::1]:8443/a", "b", true, {}, "https://[::1]:8443/b"},
        {"https://h/a", "//elsewhere/b", false, {}, "https://elsewhere/b"},
        {"https://h/a", "//elsewhere/b", true, refusedScheme, ""},
        {"http://h/a", "/b c", false, ClientError::BadRedirect, ""},
        {"http://h/a", "/b\r\nX-Injected: 1", false, ClientError::BadRedirect, ""},
        {"http://h/a", "javascript:alert(1)", false, ClientError::BadRedirect, ""},
    };
    // The error is compared on success too, where it must be the empty error_code; the followed
    // address is rebuilt from scheme, Host and target to compare as one string.
    for (const auto& c : cases) {
        const auto target = redirectTarget(parsed(c.from), c.location, c.sameHostOnly);
        EXPECT_EQ(target.error(), c.error) << c.from << " -> " << c.location;
        if (target) {
            EXPECT_EQ(target->scheme + "://" + target->hostHeader() + target->target(), c.to)
                << c.from << " -> " << c.location;
        }
    }
}
