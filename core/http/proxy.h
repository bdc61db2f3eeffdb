#pragma once

#include "core/http/url.h"

#include <optional>
#include <string>

namespace brevane::http {

// How the environment says to reach a host.
struct ProxyChoice {
    // Through this proxy, as given (credentials included, a scheme added when there was
    // none); empty: directly. Never printed: `host` names it.
    std::string address;
    std::string host;
    // A proxy is named that we cannot speak (socks4://, unparsable): the request fails
    // rather than go around a proxy its user relies on.
    bool unsupported = false;
    // The proxy is handed host names and looks them up itself (http, https, socks5h,
    // socks4a); a socks5 proxy takes only addresses, looked up here.
    bool resolvesNames = false;
    // No name may go to this machine's resolver (socks5h, socks4a): the person chose the
    // proxy to resolve them. Only literal addresses can be judged here then.
    bool noLocalLookup = false;

    explicit operator bool() const { return !address.empty(); }
};

// The proxy the environment names for `target`, as curl reads it: http_proxy for http,
// https_proxy (or HTTPS_PROXY) for https, else all_proxy (or ALL_PROXY), unless no_proxy
// (or NO_PROXY) names the host. Schemes http://, https://, socks5://, socks5h:// and
// socks4a://; none given means http://.
//
// Also for whoever judges a host before a request goes out: without a proxy, or with
// socks5, the name is looked up here as always; with `resolvesNames` a name that does not
// resolve here is the proxy's to decide; with `noLocalLookup` no name is looked up here.
ProxyChoice proxyFor(const Url& target);

// no_proxy: "*", or a comma-separated list of host names, domains (".example" or
// "example" both cover "a.example"), addresses and address ranges ("10.0.0.0/8",
// "fd00::/8", matched against a literal host only); a port after a name is ignored.
bool bypassesProxy(const std::string& noProxy, const std::string& host);

} // namespace brevane::http
