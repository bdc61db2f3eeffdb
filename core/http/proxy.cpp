/*
 * Works out from the proxy environment variables whether and how a request reaches its host.
 * proxyFor picks the variable by the target's scheme and falls back to all_proxy. It then lets
 * bypassesProxy test the host against no_proxy and finally reads the proxy's scheme and host. The
 * unnamed helpers keep no state.
 */
#include "core/http/proxy.h"

#include <boost/asio/ip/address.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

namespace brevane::http {

namespace {

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    // Only spaces and tabs are cut, from both ends: "  a.example\t" gives "a.example", and an
    // all-blank text gives an empty string.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string environment(const char* lower, const char* upper)
{
    // The lower-case spelling wins; one set but empty counts as unset, so the upper-case one is
    // tried, and only when a name for it is given.
    if (const char* value = std::getenv(lower); value && *value)
        return value;
    if (upper)
        if (const char* value = std::getenv(upper); value && *value)
            return value;
    return {};
}

bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// "10.0.0.0/8" or "fd00::/8" covering `host` when that is an address of the same family.
bool inRange(const std::string& entry, const std::string& host)
{
    const auto slash = entry.find('/');
    if (slash == std::string::npos)
        return false;
    boost::system::error_code error;
    const auto network = boost::asio::ip::make_address(entry.substr(0, slash), error);
    if (error)
        return false;
    const auto address = boost::asio::ip::make_address(host, error);
    if (error || address.is_v4() != network.is_v4())
        return false;
    const std::string bitsText = entry.substr(slash + 1);
    // At most three digits keeps std::stoi far from overflow; a sign or a space is refused rather
    // than parsed.
    if (bitsText.empty() || bitsText.size() > 3 || bitsText.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int bits = std::stoi(bitsText);
    const auto bytesOf = [](const boost::asio::ip::address& a) {
        if (a.is_v4()) {
            const auto b = a.to_v4().to_bytes();
            return std::vector<unsigned char>(b.begin(), b.end());
        }
        const auto b = a.to_v6().to_bytes();
        return std::vector<unsigned char>(b.begin(), b.end());
    };
    const auto want = bytesOf(network);
    const auto have = bytesOf(address);
    if (bits > static_cast<int>(want.size()) * 8)
        return false;
    for (int bit = 0; bit < bits; ++bit) {
        const unsigned char mask = static_cast<unsigned char>(0x80 >> (bit % 8));
        if ((want[bit / 8] & mask) != (have[bit / 8] & mask))
            return false;
    }
    return true;
}

} // namespace

bool bypassesProxy(const std::string& noProxy, const std::string& host)
{
    const std::string name = lowerCase(host);
    std::size_t start = 0;
    // The bound includes the size, so a trailing comma or an empty list still yields one empty
    // entry, which is skipped below.
    while (start <= noProxy.size()) {
        const std::size_t end = std::min(noProxy.find(',', start), noProxy.size());
        std::string entry = lowerCase(trimmed(noProxy.substr(start, end - start)));
        start = end + 1;
        if (entry == "*")
            return true;
        if (entry.find('/') != std::string::npos) {
            if (inRange(entry, name))
                return true;
            continue;
        }
        // "[fd00::1]:8080" gives "fd00::1"; a bare IPv6 address has several colons and is left
        // whole, while "host:8080" loses its port.
        if (!entry.empty() && entry.front() == '[') { // [v6]:port
            entry = entry.substr(1, entry.find(']') - 1);
        } else if (std::count(entry.begin(), entry.end(), ':') == 1) {
            entry = entry.substr(0, entry.find(':'));
        }
        if (!entry.empty() && entry.front() == '.')
            entry.erase(0, 1);
        if (entry.empty())
            continue;
        // ".b.example" and "b.example" both become "b.example" and cover "a.b.example" by the
        // dot-led suffix, but not "ab.example".
        if (name == entry || endsWith(name, "." + entry))
            return true;
    }
    return false;
}

ProxyChoice proxyFor(const Url& target)
{
    std::string proxy;
    if (target.scheme == "http")
        proxy = environment("http_proxy", nullptr); // not HTTP_PROXY: CGI programs get that from a request
    else if (target.scheme == "https")
        proxy = environment("https_proxy", "HTTPS_PROXY");
    if (trimmed(proxy).empty())
        proxy = environment("all_proxy", "ALL_PROXY");
    proxy = trimmed(proxy);
    if (proxy.empty() || bypassesProxy(environment("no_proxy", "NO_PROXY"), target.host))
        return {};
    if (proxy.find("://") == std::string::npos)
        proxy = "http://" + proxy;
    ProxyChoice choice;
    // Set before the checks, so every early return below reports a proxy that cannot be used.
    choice.unsupported = true;
    const std::string scheme = lowerCase(proxy.substr(0, proxy.find("://")));
    if (scheme != "http" && scheme != "https" && scheme != "socks5" && scheme != "socks5h" && scheme != "socks4a")
        return choice;
    // The credentials stay in the address for libcurl; only the rest is read here.
    std::string rest = proxy.substr(proxy.find("://") + 3);
    rest = rest.substr(0, rest.find('/'));
    // rfind keeps only what follows the last '@', so "user:pw@proxy:3128" leaves "proxy:3128".
    if (const auto at = rest.rfind('@'); at != std::string::npos)
        rest.erase(0, at + 1);
    const auto url = Url::tryParse("http://" + rest + "/");
    if (!url)
        return choice;
    choice.address = proxy;
    choice.host = url->host;
    choice.unsupported = false;
    // Every accepted scheme but socks5 hands names to the proxy; socks5h and socks4a also forbid
    // looking them up here.
    choice.resolvesNames = scheme != "socks5";
    choice.noLocalLookup = scheme == "socks5h" || scheme == "socks4a";
    return choice;
}

} // namespace brevane::http
