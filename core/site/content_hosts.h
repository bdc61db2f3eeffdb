#pragma once

#include "core/http/address_kind.h"
#include "core/http/request.h"

#include <string>

namespace brevane::site {

// Pictures may come from content hosts other than the viewer site. Such a host is
// judged by the addresses its name resolves to: public ones, or ones of the viewer's
// own kind when that is loopback or private (see http::contentAddressAllowed).

// The kind of the viewer site's address (its host resolved now; Public when it does not
// resolve, so that only public hosts are allowed then).
http::AddressKind viewerAddressKind();

// The rule picture requests connect under; it judges each address right before the
// connection is made, on every redirect too.
http::AddressRule pictureAddressRule();

// Whether a picture link may be fetched: an http or https address whose host resolves
// now, every address allowed by the rule. A photo whose Large link is not is skipped.
bool isPictureAddressAllowed(const std::string& address);

} // namespace brevane::site
