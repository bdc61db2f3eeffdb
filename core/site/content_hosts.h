#pragma once

#include "core/http/address_kind.h"
#include "core/http/request.h"

#include <string>

namespace brevane::site {

// Pictures may come from content hosts other than the viewer site. Such a host is
// judged by the addresses its name resolves to: public ones, or ones of the viewer's
// own kind when that is loopback or private (see http::contentAddressAllowed).

// The kind of the viewer site's address, decided once for a viewer base: by its literal
// address, else by the address its first page came from (notePageFrom). Until a page has
// come, the viewer's name is looked up once; a name with addresses of several kinds counts
// as Public, and so does a viewer reached through a proxy, so that only public hosts are
// allowed then.
http::AddressKind viewerAddressKind();

// Tells where a page of the viewer came from (http::Answer::peer). The first one decides
// the viewer's kind unless a look-up has decided it already.
void notePageFrom(const std::string& peerAddress);

// The rule picture requests connect under; it judges each address right before the
// connection is made, on every redirect too.
http::AddressRule pictureAddressRule();

// Whether a picture link may be fetched, judged before its photo is recorded.
struct PictureAddress {
    enum class Verdict {
        Allowed,
        Refused, // never: not http(s), or the host is of a kind the viewer may not reach
        Unknown, // not now: the name does not resolve (the network, a resolver down)
    };
    Verdict verdict = Verdict::Allowed;
    std::string reason; // in a few words, when not allowed

    explicit operator bool() const { return verdict == Verdict::Allowed; }
};

// An http or https address whose host is a literal address the rule allows, or a name
// whose every address is allowed. Through a proxy the proxy resolves names: a name that
// does not resolve here is the proxy's to judge, one that resolves here to an address the
// rule refuses is refused, and through socks5h (or socks4a) no name is looked up here.
PictureAddress judgePictureAddress(const std::string& address);

} // namespace brevane::site
