#include "core/site/content_hosts.h"

#include "core/http/proxy.h"
#include "core/http/url.h"
#include "core/site/names.h"

#include <boost/asio/ip/address.hpp>

#include <mutex>
#include <optional>

namespace brevane::site {

namespace {

struct ViewerKind {
    std::mutex mutex;
    std::string base; // the viewer base the kind is of
    std::optional<http::AddressKind> kind;
};

ViewerKind& viewerKind()
{
    static auto* const kept = new ViewerKind; // never destroyed: detached loads ask at exit
    return *kept;
}

std::optional<boost::asio::ip::address> literalAddress(const std::string& host)
{
    boost::system::error_code error;
    const auto address = boost::asio::ip::make_address(host, error);
    return error ? std::nullopt : std::optional(address);
}

// The one kind of every address; Public when they differ or there are none.
http::AddressKind kindOfAll(const std::vector<boost::asio::ip::address>& addresses)
{
    if (addresses.empty())
        return http::AddressKind::Public;
    const auto kind = http::addressKind(addresses.front());
    for (const auto& each : addresses)
        if (http::addressKind(each) != kind)
            return http::AddressKind::Public;
    return kind;
}

std::string kindWords(http::AddressKind kind)
{
    switch (kind) {
    case http::AddressKind::Loopback:
        return "a loopback address";
    case http::AddressKind::Private:
        return "a private address";
    case http::AddressKind::LinkLocal:
        return "a link-local address";
    case http::AddressKind::Multicast:
        return "a multicast address";
    case http::AddressKind::Unspecified:
        return "an unspecified address";
    case http::AddressKind::Public:
        break;
    }
    return "a public address";
}

} // namespace

namespace {

// The kind kept for the current viewer base, deciding it now when it is not yet: from a
// literal base, else from the name's addresses (and `peer`, where a page came from), public
// through a proxy. Nothing is kept while the name does not resolve and no page has come.
http::AddressKind decideViewerKind(const std::optional<boost::asio::ip::address>& peer)
{
    const std::string base = webViewerBase();
    auto& kept = viewerKind();
    {
        std::lock_guard lock(kept.mutex);
        if (kept.base == base && kept.kind)
            return *kept.kind;
    }
    const auto url = http::Url::tryParse(base);
    http::AddressKind kind = http::AddressKind::Public;
    if (url) {
        if (const auto literal = literalAddress(url->host)) {
            kind = http::addressKind(*literal);
        } else if (!http::proxyFor(*url)) {
            // A page's own address decides, provided the name stands for nothing else.
            auto addresses = http::resolveHost(url->host);
            if (peer)
                addresses.push_back(*peer);
            if (addresses.empty())
                return kind; // undecided: a page or a later look-up decides
            kind = kindOfAll(addresses);
        }
    }
    std::lock_guard lock(kept.mutex);
    if (kept.base != base || !kept.kind) {
        kept.base = base;
        kept.kind = kind;
    }
    return *kept.kind;
}

} // namespace

http::AddressKind viewerAddressKind()
{
    return decideViewerKind(std::nullopt);
}

void notePageFrom(const std::string& peerAddress)
{
    if (const auto peer = literalAddress(peerAddress))
        decideViewerKind(peer);
}

http::AddressRule pictureAddressRule()
{
    return http::sameKindRule(viewerAddressKind());
}

PictureAddress judgePictureAddress(const std::string& address)
{
    using Verdict = PictureAddress::Verdict;
    const auto url = http::Url::tryParse(address);
    if (!url || (url->scheme != "http" && url->scheme != "https"))
        return {Verdict::Refused, "not an http or https address"};
    const auto rule = pictureAddressRule();
    const auto judged = [&](const std::vector<boost::asio::ip::address>& addresses) -> PictureAddress {
        for (const auto& each : addresses)
            if (!rule(each))
                return {Verdict::Refused, "refused: " + url->host + " is " + kindWords(http::addressKind(each))};
        return {};
    };
    if (const auto literal = literalAddress(url->host))
        return judged({*literal});
    const auto proxy = http::proxyFor(*url);
    if (proxy && proxy.noLocalLookup)
        return {}; // socks5h: the name goes to the proxy alone
    const auto addresses = http::resolveHost(url->host);
    if (addresses.empty()) {
        if (proxy && proxy.resolvesNames)
            return {}; // the proxy's to resolve
        return {Verdict::Unknown, "the name " + url->host + " does not resolve"};
    }
    return judged(addresses);
}

} // namespace brevane::site
