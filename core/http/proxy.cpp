#include "core/http/proxy.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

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
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string environment(const char* lower, const char* upper)
{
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

} // namespace

bool bypassesProxy(const std::string& noProxy, const std::string& host)
{
    const std::string name = lowerCase(host);
    std::size_t start = 0;
    while (start <= noProxy.size()) {
        const std::size_t end = std::min(noProxy.find(',', start), noProxy.size());
        std::string entry = lowerCase(trimmed(noProxy.substr(start, end - start)));
        start = end + 1;
        if (entry == "*")
            return true;
        if (!entry.empty() && entry.front() == '[') { // [v6]:port
            entry = entry.substr(1, entry.find(']') - 1);
        } else if (std::count(entry.begin(), entry.end(), ':') == 1) {
            entry = entry.substr(0, entry.find(':'));
        }
        if (!entry.empty() && entry.front() == '.')
            entry.erase(0, 1);
        if (entry.empty())
            continue;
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
    choice.unsupported = true;
    const std::string scheme = lowerCase(proxy.substr(0, proxy.find("://")));
    if (scheme != "http" && scheme != "https" && scheme != "socks5" && scheme != "socks5h")
        return choice;
    // The credentials stay in the address for libcurl; only the rest is read here.
    std::string rest = proxy.substr(proxy.find("://") + 3);
    rest = rest.substr(0, rest.find('/'));
    if (const auto at = rest.rfind('@'); at != std::string::npos)
        rest.erase(0, at + 1);
    const auto url = Url::tryParse("http://" + rest + "/");
    if (!url)
        return choice;
    choice.address = proxy;
    choice.host = url->host;
    choice.unsupported = false;
    return choice;
}

} // namespace brevane::http
