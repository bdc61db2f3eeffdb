#pragma once

namespace brevane::oracles {

// The patterns the viewer's pages are read by (Perl syntax, "." also matches line
// breaks). The scrapers give their captures by linear scans instead (core/site);
// the patterns stay, for tests, fuzzers and benchmarks, as the reference the scans are
// checked against.
namespace patterns {
extern const char* const photoLink;
extern const char* const userName;
extern const char* const nextPage;
extern const char* const id;
extern const char* const photoUserName;
extern const char* const filter;
extern const char* const webUrl;
extern const char* const originalUrl;
extern const char* const smallPicUrl;
extern const char* const mediumPicUrl;
extern const char* const bigPicUrl;
extern const char* const title;
} // namespace patterns

} // namespace brevane::oracles
