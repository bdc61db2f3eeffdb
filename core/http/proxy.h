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

    explicit operator bool() const { return !address.empty(); }
};

// The proxy the environment names for `target`, as curl reads it: http_proxy for http,
// https_proxy (or HTTPS_PROXY) for https, else all_proxy (or ALL_PROXY), unless no_proxy
// (or NO_PROXY) names the host. Schemes http://, https://, socks5:// and socks5h://; none
// given means http://.
ProxyChoice proxyFor(const Url& target);

// no_proxy: "*", or a comma-separated list of host names, domains (".example" or
// "example" both cover "a.example") and addresses; a port after a name is ignored.
bool bypassesProxy(const std::string& noProxy, const std::string& host);

} // namespace brevane::http
