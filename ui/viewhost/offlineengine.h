#pragma once

class QQmlEngine;

namespace brevane::viewhost::detail {

// The window's engine reaches no network: every address a document names for a picture or
// a text's <img> fails at once, without a connection. Its documents come from resources
// and files, its pictures from image providers; a site's text that reached a rich-text
// item (a tooltip's, say) can then still not make the window contact anyone.
void keepOffline(QQmlEngine& engine);

} // namespace brevane::viewhost::detail
