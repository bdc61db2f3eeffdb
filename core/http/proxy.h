#pragma once

#include "core/http/url.h"

#include <optional>
#include <string>

namespace brevane::http {

// How the environment says to reach a host.
struct ProxyChoice {
    std::optional<Url> proxy; // through this http proxy; none: directly
    // A proxy is named that we cannot speak (https://, socks5://, unparsable): the request
    // fails, as in wget, rather than go around a proxy its user relies on.
    bool unsupported = false;
};

// The proxy the environment names for `target`, as curl and wget read it: http_proxy for
// http, https_proxy (or HTTPS_PROXY) for https, unless no_proxy (or NO_PROXY) names the
// host. A proxy given without a scheme is an http proxy.
ProxyChoice proxyFor(const Url& target);

// no_proxy: "*", or a comma-separated list of host names, domains (".example" or
// "example" both cover "a.example") and addresses; a port after a name is ignored.
bool bypassesProxy(const std::string& noProxy, const std::string& host);

} // namespace brevane::http
