#pragma once

#include "testing/sample-site/test_authority.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A small web viewer site on loopback (plain HTTP, or HTTPS) for the demo, the tests and the benchmarks:
// user list pages, photo pages, JPEG pictures, static content (feeds), and faults
// injected per path. Every request is recorded with its raw bytes.
namespace sample_site {

struct Fault {                    // per exact path (without query), for tests
    int status = 0;               // answer this status instead (0 = normal)
    std::string location;         // with 301/302: Location header
    int headerDelayMs = 0;        // wait before the status line
    int bodyDelayMs = 0;          // wait between header block and body
    bool closeEarly = false;      // send half the body then close
    bool resetEarly = false;      // send half the body then reset the connection
    long long contentLength = -2; // -2 = correct, -1 = send none, else this value
    bool keepOpen = false;        // keep the connection open after a body without a length
    std::string retryAfter;       // Retry-After header value when non-empty
    int times = -1;               // how many requests the fault applies to (-1 = always)
    int after = 0;                // requests of the path answered normally before it applies
    bool interimContinue = false; // send "100 Continue" before the real answer
    bool chunked = false;         // send the body chunked (no Content-Length)
    int trickleMs = 0;            // send the body in pieces with this pause between them
    std::size_t trickleBytes = 1; // size of those pieces

    // Common faults by name.
    static Fault busy(const std::string& retryAfterValue)
    {
        Fault fault;
        fault.status = 503;
        fault.retryAfter = retryAfterValue;
        return fault;
    }
    static Fault slowHeader(int delayMs)
    {
        Fault fault;
        fault.headerDelayMs = delayMs;
        return fault;
    }
};

struct RecordedRequest {
    std::string path;   // target without the query, as sent (not decoded)
    std::string target; // request target as sent
    std::string raw;    // request line, header block and content, byte for byte
};

struct Options {
    std::vector<std::pair<std::string, int>> users; // name -> photo count
    int pageSize = 20;
    int latencyMs = 0; // added before every response
    unsigned seed = 1;
    unsigned short port = 0;                     // 0 = ephemeral
    std::size_t largeBytes = 200 * 1024;         // size of every large (and original) picture
    std::size_t thumbnailBytes = 4 * 1024;       // size of every thumbnail
    std::string address = "127.0.0.1";           // where to listen: 127.0.0.2 or .3 stand for other hosts
    std::shared_ptr<const TlsIdentity> tls = {}; // serve HTTPS with this certificate and key
    std::string pictureBase = {}; // pictures linked from pages are served there (a content host), not here
    std::string linkBase = {};    // pages link here instead of the site's own address (a relay in front)
    // Pictures carry an ETag ("<path>") and a "Range: bytes=N-" (with an If-Range of that
    // ETag or none) is answered 206 with the bytes from N on.
    bool ranges = false;
};

class SampleSite {
public:
    explicit SampleSite(Options options = {});
    ~SampleSite(); // stops and joins its threads
    SampleSite(const SampleSite&) = delete;
    SampleSite& operator=(const SampleSite&) = delete;

    void start(); // listens on the options' address, serves on own threads
    void stop();
    unsigned short port() const;
    std::string base() const; // "http://127.0.0.1:<port>", https with TLS

    void setFault(const std::string& path, Fault fault);
    void clearFaults(); // also ends the delays of requests still waiting
    // Static content for any path (feeds, banners, custom pages): served with status 200.
    void serve(const std::string& path, std::string contentType, std::string body);
    // Content made for each request of a path (query excluded) from its whole target, for
    // sites of any number of pages ("/n/x/?page=N"). Called without the site's lock.
    using PageMaker = std::function<std::string(const std::string& target)>;
    void serveMade(const std::string& path, std::string contentType, PageMaker make);

    void addUser(const std::string& name, int photoCount);
    void addPhotos(const std::string& name, int count); // new photos appear at the top
    // Picture sizes of one user, in place of the options' sizes.
    void setPictureSizes(const std::string& name, std::size_t largeBytes, std::size_t thumbnailBytes);

    std::vector<RecordedRequest> requests() const; // every request in arrival order
    void clearRequests();
    // Most requests answered at the same time since the start or the last reset (a request
    // counts from its arrival until the last bytes of its answer are being sent).
    int peakConnections() const;
    void resetPeakConnections();
    // TLS handshakes completed since the start: all of them, and those that resumed a session.
    struct Handshakes {
        int all = 0;
        int resumed = 0;
    };
    Handshakes handshakes() const;

    // Page and picture shapes for other tests.
    std::string listPath(const std::string& name, int page = 1) const; // "/n/<name>/", later pages "?page=N"
    std::string photoPath(const std::string& id) const;                // "/p/<id>/"
    std::string largePicturePath(const std::string& id) const;         // "/pic/<id>_l.jpg"
    std::string thumbnailPath(const std::string& id) const;            // "/pic/<id>_t.jpg"
    std::vector<std::string> photoIds(const std::string& name) const;  // newest first
    std::string largePictureBytes(const std::string& id) const;        // exact bytes served
    std::string thumbnailBytes(const std::string& id) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace sample_site
