#pragma once

#include "core/http/url.h"

#include <optional>
#include <string>

namespace brevane::http {

// The proxy the environment names for `target`, as curl and wget read it: http_proxy for
// http, https_proxy (or HTTPS_PROXY) for https, unless no_proxy (or NO_PROXY) names the
// host. A proxy given without a scheme is an http proxy; other proxy schemes are ignored.
std::optional<Url> proxyFor(const Url& target);

// no_proxy: "*", or a comma-separated list of host names, domains (".example" or
// "example" both cover "a.example") and addresses; a port after a name is ignored.
bool bypassesProxy(const std::string& noProxy, const std::string& host);

} // namespace brevane::http
