#include "core/http/request.h"
#include "core/http/url.h"

#include <gtest/gtest.h>

using brevane::http::Request;
using brevane::http::requestText;
using brevane::http::Url;

namespace {

// The address as read; a test of an address that cannot be read fails here.
Url parsed(const std::string& text)
{
    const auto url = Url::tryParse(text);
    EXPECT_TRUE(url) << text;
    return url.value_or(Url{});
}

} // namespace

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

class UrlRefused : public testing::TestWithParam<const char*> {};

TEST_P(UrlRefused, Throws)
{
    EXPECT_FALSE(Url::tryParse(GetParam()));
}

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

struct WireCase {
    const char* name;
    Request request;
    const char* expected;
};

TEST(RequestText, HeaderOrderAndOptionalLines)
{
    const Url url = parsed("http://h:8080/a?b=1#x");
    Request plain;
    Request page;
    page.userAgent = "UA";
    page.connectionType.clear();
    Request post;
    post.method = "POST";
    post.content = "k=v";
    post.contentType = "application/x-www-form-urlencoded";
    post.userAgent = "UA";
    post.connectionType = "Keep-Alive";
    Request typeWithoutContent;
    typeWithoutContent.contentType = "text/plain";

    const WireCase cases[] = {
        {"defaults", plain, "GET /a?b=1 HTTP/1.0\r\nHost: h:8080\r\nAccept: */*\r\nConnection: close\r\n\r\n"},
        {"page", page, "GET /a?b=1 HTTP/1.0\r\nHost: h:8080\r\nAccept: */*\r\nUser-Agent: UA\r\n\r\n"},
        {"post", post,
         "POST /a?b=1 HTTP/1.0\r\nHost: h:8080\r\nAccept: */*\r\nContent-Length: 3\r\n"
         "Content-Type: application/x-www-form-urlencoded\r\nUser-Agent: UA\r\nConnection: Keep-Alive\r\n\r\nk=v"},
        {"type without content", typeWithoutContent,
         "GET /a?b=1 HTTP/1.0\r\nHost: h:8080\r\nAccept: */*\r\nConnection: close\r\n\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(requestText(url, c.request), c.expected) << c.name;
}
