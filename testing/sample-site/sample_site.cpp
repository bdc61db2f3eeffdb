/*
 * Serves a generated photo site for tests over plain TCP or TLS. start() binds the acceptor and
 * runs acceptLoop on its own thread. acceptLoop hands each connection to serveConnection on a
 * detached, counted thread, and that thread calls back into Impl through SiteHandler. handle()
 * records each request and answers, in this order: an injected fault status, static content, made
 * pages, generated home, list and photo pages, then JPEG pictures made on demand and cached. One
 * mutex guards the shared state, and picture making and PageMaker calls run with it released.
 * stop() must run before Impl goes away: it wakes and waits out every connection thread.
 */
#include "testing/sample-site/sample_site.h"

#include <cctype>
#include <cstdio>

#include "testing/sample-site/catalog.h"
#include "testing/sample-site/connection.h"
#include "testing/sample-site/jpeg_maker.h"
#include "testing/sample-site/pages.h"
#include "testing/sample-site/picture_cache.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>

#include <sys/socket.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>
#include <tuple>

namespace sample_site {

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {
// What a picture file name resolves to. key() names the cached bytes by label (kind and id) plus
// target size, so a user whose sizes were changed through setPictureSizes gets newly made bytes
// instead of the cached ones.
struct PictureSpec {
    int width;
    int height;
    std::uint64_t seed;
    std::size_t size;
    std::string label;
    std::uint64_t style; // the user's
    std::string key() const { return label + " " + std::to_string(size); }
    std::string bytes() const;
};
} // namespace

// The per-site state behind SampleSite. It also serves as the SiteHandler that every connection
// thread calls into, so all fields below the mutex are read and written under it.
struct SampleSite::Impl : SiteHandler {
    explicit Impl(Options o) : options(std::move(o)), catalog(options.seed) {}

    // SiteHandler
    Reply handle(const RecordedRequest& request) override;
    bool waitMs(int ms) override;
    void registerSocket(int fd) override;
    void unregisterSocket(int fd) override;
    void answering(bool begins) override;
    void handshaken(bool resumed) override;

    void acceptLoop();
    std::optional<PictureSpec> picture(const std::string& file) const;
    std::string pictureBytes(const PictureSpec& spec); // without the lock

    Options options;
    mutable std::mutex mutex;
    std::condition_variable stopSignal;
    bool stopping = false;
    unsigned faultsCleared = 0; // ends the delays of faults cleared meanwhile
    bool running = false;
    Catalog catalog;
    // Keyed by the exact request path without its query; the after and times counters are
    // decremented in place as requests arrive.
    std::map<std::string, Fault> faults;
    // Path -> (content type, body), answered as is with status 200.
    std::map<std::string, std::pair<std::string, std::string>> statics;
    // Path -> (content type, maker). The maker is copied out and called after the lock is
    // released.
    std::map<std::string, std::pair<std::string, PageMaker>> made;
    std::map<std::string, std::pair<std::size_t, std::size_t>> pictureSizes; // user -> large, thumbnail
    std::vector<RecordedRequest> recorded;
    // A budget of 256 << 20 bytes (256 MiB) of picture bytes; the oldest pictures are dropped
    // beyond it.
    PictureCache pictures{256u << 20};
    // File descriptors of open connections, so that stop() can shut each of them down.
    std::set<int> sockets;
    // peak is the highest value answeringNow has reached since the start or since
    // resetPeakConnections.
    int peak = 0;
    int answeringNow = 0;
    Handshakes handshakes;

    asio::io_context io;
    std::unique_ptr<tcp::acceptor> acceptor;
    std::unique_ptr<asio::ssl::context> tlsContext; // with a TLS identity
    // The port actually bound, which differs from options.port when that is 0 (ephemeral); it
    // stays 0 until start().
    unsigned short boundPort = 0;
    std::thread acceptThread;
    // Connection threads are detached and counted: a site left running until the process
    // ends (tests do that for detached loads) then leaves no finished thread unjoined.
    std::mutex threadsMutex;
    std::condition_variable connectionsDone;
    int connections = 0;
};

// The users listed in the options are added to the catalog with their photo counts before anything
// is served.
SampleSite::SampleSite(Options options) : impl_(std::make_unique<Impl>(std::move(options)))
{
    for (const auto& [name, count] : impl_->options.users)
        impl_->catalog.addUser(name, count);
}

// stop() returns at once if the site was never started or has already been stopped.
SampleSite::~SampleSite()
{
    stop();
}

// Calling start() while running does nothing. The TLS context is built only once and is kept for
// later restarts.
void SampleSite::start()
{
    Impl& d = *impl_;
    if (d.running)
        return;
    if (d.options.tls && !d.tlsContext) {
        d.tlsContext = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
        d.tlsContext->use_certificate_chain(asio::buffer(d.options.tls->certificatePem));
        d.tlsContext->use_private_key(asio::buffer(d.options.tls->keyPem), asio::ssl::context::pem);
    }
    d.acceptor = std::make_unique<tcp::acceptor>(d.io);
    // With port 0 the system picks a free port, and local_endpoint() below reads it back into
    // boundPort.
    const tcp::endpoint endpoint(asio::ip::make_address(d.options.address), d.options.port);
    d.acceptor->open(endpoint.protocol());
    // Lets a stopped site bind the same explicit port again without waiting for old connections to
    // time out.
    d.acceptor->set_option(asio::socket_base::reuse_address(true));
    d.acceptor->bind(endpoint);
    d.acceptor->listen(asio::socket_base::max_listen_connections);
    d.boundPort = d.acceptor->local_endpoint().port();
    {
        // Cleared under the mutex before the accept thread exists, so a site restarted after
        // stop() does not see the old flag and leave its loop at once.
        std::lock_guard lock(d.mutex);
        d.stopping = false;
    }
    d.running = true;
    d.acceptThread = std::thread([&d] { d.acceptLoop(); });
}

// Each step must come in this order: the flag first, so that threads woken by the shutdowns see
// it; then the accept thread is joined before its acceptor is released; last, the wait until no
// connection thread is left, because those threads use Impl.
void SampleSite::stop()
{
    Impl& d = *impl_;
    if (!d.running)
        return;
    {
        std::lock_guard lock(d.mutex);
        d.stopping = true;
        // Wake every connection blocked in a read or a write.
        for (int fd : d.sockets)
            ::shutdown(fd, SHUT_RDWR);
    }
    // Ends every waitMs delay at once; each one then returns false because stopping is set.
    d.stopSignal.notify_all();
    ::shutdown(d.acceptor->native_handle(), SHUT_RDWR);
    // The shutdown of the listening socket makes the blocking accept return, and acceptLoop then
    // sees stopping and returns.
    d.acceptThread.join();
    d.acceptor.reset();
    {
        std::unique_lock lock(d.threadsMutex);
        d.connectionsDone.wait(lock, [&d] { return d.connections == 0; });
    }
    d.running = false;
}

// Accepts connections one at a time and blocks in accept. stopping is checked before the error,
// because the shutdown in stop() also ends accept with an error. Other accept errors are skipped
// and the loop goes on.
void SampleSite::Impl::acceptLoop()
{
    for (;;) {
        tcp::socket socket(io);
        boost::system::error_code error;
        acceptor->accept(socket, error);
        {
            std::lock_guard lock(mutex);
            if (stopping)
                return;
        }
        if (error)
            continue;
        {
            std::lock_guard lock(threadsMutex);
            // Counted here, before the thread starts, so that stop()'s wait for zero cannot slip
            // between a connection being accepted and its thread starting.
            ++connections;
        }
        // The socket goes before the count: even a moved-from socket refers to the site's
        // io_context, and once the count drops stop() may return and the site go away.
        std::thread([this, s = std::make_unique<tcp::socket>(std::move(socket))]() mutable {
            serveConnection(std::move(*s), *this, tlsContext.get());
            s.reset();
            std::lock_guard lock(threadsMutex);
            if (--connections == 0)
                connectionsDone.notify_all();
        }).detach();
    }
}

// Returns true when the full delay passed. It returns false when stop() or clearFaults() ended it
// early, and the connection then gives up its answer. faultsCleared works as a generation number:
// the value taken before the wait tells whether any clear happened during it. With ms <= 0 it only
// checks those two conditions.
bool SampleSite::Impl::waitMs(int ms)
{
    std::unique_lock lock(mutex);
    const unsigned cleared = faultsCleared;
    if (ms > 0)
        stopSignal.wait_for(lock, std::chrono::milliseconds(ms), [&] { return stopping || faultsCleared != cleared; });
    // A delay whose fault was cleared ends with the connection: later tests see no
    // request of an earlier one still being answered.
    return !stopping && faultsCleared == cleared;
}

// A connection that registers after stop() has already shut down the listed sockets is shut down
// here, so it cannot block stop() forever.
void SampleSite::Impl::registerSocket(int fd)
{
    std::lock_guard lock(mutex);
    sockets.insert(fd);
    if (stopping)
        ::shutdown(fd, SHUT_RDWR);
}

// Called with true when answering a request begins and false when it ends. The in-flight count and
// its high-water mark are kept under the same mutex.
void SampleSite::Impl::answering(bool begins)
{
    std::lock_guard lock(mutex);
    answeringNow += begins ? 1 : -1;
    peak = std::max(peak, answeringNow);
}

void SampleSite::Impl::handshaken(bool resumed)
{
    std::lock_guard lock(mutex);
    ++handshakes.all;
    handshakes.resumed += resumed ? 1 : 0;
}

void SampleSite::Impl::unregisterSocket(int fd)
{
    std::lock_guard lock(mutex);
    sockets.erase(fd);
}

namespace {

// Turns "%XY" with two hex digits into that byte, so "%2F" gives '/'. A '%' without two hex digits
// after it is kept as is: "%zz" and a trailing "%4" stay literal.
std::string percentDecode(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() + 0 && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// Reads the number after "?page=". stoi stops at the first non-digit, so "?page=3&x" gives 3. A
// missing query, a value below 1 and unparsable text all give 1, and stoi's exceptions are caught
// for the last case.
int pageNumber(const std::string& target)
{
    const auto q = target.find("?page=");
    if (q == std::string::npos)
        return 1;
    try {
        return std::max(1, std::stoi(target.substr(q + 6)));
    } catch (const std::exception&) {
        return 1;
    }
}

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

// Parses "<id>_<kind>.jpg", where the kind is exactly one character after the last underscore. It
// reads catalog, pictureSizes and options, so callers hold the mutex. An unknown id or kind gives
// nullopt, which handle() turns into a 404.
std::optional<PictureSpec> SampleSite::Impl::picture(const std::string& file) const
{
    // "<id>_<size>.jpg"
    if (file.size() < 7 || file.compare(file.size() - 4, 4, ".jpg") != 0)
        return std::nullopt;
    const std::string stem = file.substr(0, file.size() - 4);
    const auto cut = stem.rfind('_');
    if (cut == std::string::npos || cut + 2 != stem.size())
        return std::nullopt;
    const std::string id = stem.substr(0, cut);
    const auto ref = catalog.find(id);
    if (!ref)
        return std::nullopt;
    std::size_t largeBytes = options.largeBytes;
    std::size_t thumbnailBytes = options.thumbnailBytes;
    // A size set for this photo's user through setPictureSizes replaces the options' sizes for all
    // of that user's pictures.
    if (auto sizes = pictureSizes.find(ref->user); sizes != pictureSizes.end())
        std::tie(largeBytes, thumbnailBytes) = sizes->second;
    // seed depends on the photo alone and style on its user, so every photo of one user shares one
    // grading in drawScene.
    const std::uint64_t seed = hashText(id, catalog.seed());
    const std::uint64_t style = hashText(ref->user, catalog.seed());
    // Square, portrait (4:5) or landscape (3:2) as photos are shared; the small sizes are
    // square crops of the middle, as sites make them.
    constexpr int heights[] = {1080, 1080, 1350, 720};
    switch (stem.back()) {
    case 't':
        return PictureSpec{150, 150, seed, thumbnailBytes, "thumbnail " + id, style};
    case 'm':
        return PictureSpec{320, 320, seed, thumbnailBytes * 4, "medium " + id, style};
    case 'l':
    case 'o':
        // 'o' gives the same spec as 'l', including its label and so its cache key, so both paths
        // serve identical bytes. The index draws 1080 twice out of four, so square pictures come
        // up as often as portrait and landscape together.
        return PictureSpec{1080, heights[mixBits(seed) % 4], seed, largeBytes, "large " + id, style};
    default:
        return std::nullopt;
    }
}

std::string PictureSpec::bytes() const
{
    return makeJpeg(width, height, seed, size, label, style);
}

// Runs without the site's mutex, because PictureCache locks for itself. Two requests that miss the
// same key at once both make the bytes; keep() then leaves the first entry in place and ignores
// the second. The caller gets its own copy of the bytes.
std::string SampleSite::Impl::pictureBytes(const PictureSpec& spec)
{
    const std::string key = spec.key();
    if (auto kept = pictures.find(key))
        return *kept;
    auto made = std::make_shared<const std::string>(spec.bytes());
    pictures.keep(key, made);
    return *made;
}

namespace {

// A request's field value (lower-case name), empty when it has none.
std::string requestField(const std::string& raw, const std::string& name)
{
    // Only the header block, up to the blank line, is lower-cased, so field names match in any
    // case. Searching for "\r\n" before the name skips the request line and matches names only at
    // the start of a line.
    std::string lower(raw.substr(0, raw.find("\r\n\r\n")));
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::size_t at = lower.find("\r\n" + name + ":");
    if (at == std::string::npos)
        return {};
    // tolower keeps the length, so offsets in lower match raw. 3 covers the CRLF and the colon,
    // and the value is then read from raw with its case kept. Without a CRLF after the value, the
    // length wraps and substr takes the rest.
    std::size_t start = at + 3 + name.size();
    while (start < raw.size() && raw[start] == ' ')
        ++start;
    return raw.substr(start, raw.find("\r\n", start) - start);
}

// The ETag is the quoted path. A request for bytes from N on, for example body 1000 with
// "bytes=400-", gets 206 with "Content-Range: bytes 400-999/1000" and the last 600 bytes. A
// missing or unparsable Range, an N at or past the end, or an If-Range other than this ETag leaves
// the full 200 answer.
void answerRange(const RecordedRequest& request, const std::string& path, Reply& reply)
{
    const std::string etag = "\"" + path + "\"";
    reply.headers = "ETag: " + etag + "\r\n";
    const std::string range = requestField(request.raw, "range");
    const std::string ifRange = requestField(request.raw, "if-range");
    unsigned long long from = 0;
    if (range.empty() || std::sscanf(range.c_str(), "bytes=%llu-", &from) != 1 || from >= reply.body.size() ||
        (!ifRange.empty() && ifRange != etag))
        return;
    reply.status = 206;
    reply.headers += "Content-Range: bytes " + std::to_string(from) + "-" + std::to_string(reply.body.size() - 1) +
                     "/" + std::to_string(reply.body.size()) + "\r\n";
    reply.body.erase(0, from);
}

} // namespace

// The mutex is held from recording the request until the answer is chosen. The two branches that
// do slow work release it early.
Reply SampleSite::Impl::handle(const RecordedRequest& request)
{
    Reply reply;
    std::unique_lock lock(mutex);
    recorded.push_back(request);
    reply.latencyMs = options.latencyMs;

    // after counts down normal answers first. Then times decides: -1 applies the fault forever, a
    // positive value is used up one request at a time, and 0 switches it off. A fault with status
    // 0 still carries its delays and send faults into the reply, and the normal answer follows.
    auto fault = faults.find(request.path);
    if (fault != faults.end() && fault->second.after > 0) {
        --fault->second.after;
    } else if (fault != faults.end() && fault->second.times != 0) {
        reply.fault = fault->second;
        if (fault->second.times > 0)
            --fault->second.times;
    }
    if (reply.fault.status != 0) {
        reply.status = reply.fault.status;
        reply.contentType = "text/html; charset=utf-8";
        reply.body = errorPage(reply.status, reasonPhrase(reply.status));
        return reply;
    }

    auto fixed = statics.find(request.path);
    if (fixed != statics.end()) {
        reply.contentType = fixed->second.first;
        reply.body = fixed->second.second;
        return reply;
    }

    // The maker is copied before unlocking, so a serveMade call replacing this entry meanwhile
    // cannot disturb the call.
    if (auto maker = made.find(request.path); maker != made.end()) {
        reply.contentType = maker->second.first;
        const PageMaker make = maker->second.second;
        lock.unlock();
        reply.body = make(request.target);
        return reply;
    }

    // linkBase lets a relay in front own the links; otherwise links point at this site's own
    // address and bound port.
    const std::string base = !options.linkBase.empty() ? options.linkBase
                                                       : (options.tls ? "https://" : "http://") + options.address +
                                                             ":" + std::to_string(boundPort);
    const std::string& path = request.path;
    if (path == "/") {
        reply.contentType = "text/html; charset=utf-8";
        reply.body = homePage(base, catalog.userNames());
        return reply;
    }
    if (startsWith(path, "/n/") && path.size() > 4 && path.back() == '/') {
        // The user name is taken from between "/n/" and the final '/' and percent-decoded, so
        // names with escaped characters match the catalog.
        const std::string user = percentDecode(path.substr(3, path.size() - 4));
        if (catalog.hasUser(user)) {
            const auto ids = catalog.idsNewestFirst(user);
            const int pageSize = std::max(1, options.pageSize);
            const int page = pageNumber(request.target);
            ListPageInput in{base, user, {}, page, false, {}, catalog.seed(), options.pictureBase};
            // With pageSize 20 and page 3, first is 40, the page lists ids 40..59, and hasNext
            // holds only while 60 < ids.size(). A page past the end lists nothing.
            const std::size_t first = static_cast<std::size_t>(page - 1) * pageSize;
            for (std::size_t i = first; i < ids.size() && i < first + pageSize; ++i)
                in.ids.push_back(ids[i]);
            in.hasNext = first + pageSize < ids.size();
            in.nextPath = path + "?page=" + std::to_string(page + 1);
            reply.contentType = "text/html; charset=utf-8";
            reply.body = listPage(in);
            return reply;
        }
    }
    if (startsWith(path, "/p/") && path.size() > 4 && path.back() == '/') {
        // Photo ids are not percent-decoded, unlike user names.
        const std::string id = path.substr(3, path.size() - 4);
        if (auto ref = catalog.find(id)) {
            reply.contentType = "text/html; charset=utf-8";
            reply.body = photoPage({base, ref->user, id, ref->index, catalog.seed(), options.pictureBase});
            return reply;
        }
    }
    if (startsWith(path, "/pic/")) {
        if (auto spec = picture(path.substr(5))) {
            // picture() above still ran under the lock, since it reads the catalog and sizes.
            lock.unlock(); // making the bytes takes a while; other connections go on
            reply.contentType = "image/jpeg";
            reply.body = pictureBytes(*spec);
            if (options.ranges)
                answerRange(request, path, reply);
            return reply;
        }
    }
    reply.status = 404;
    reply.contentType = "text/html; charset=utf-8";
    reply.body = errorPage(404, "Not Found");
    return reply;
}

// Reads 0 until start() has bound the acceptor.
unsigned short SampleSite::port() const
{
    return impl_->boundPort;
}

// Always the site's own address; linkBase does not change it.
std::string SampleSite::base() const
{
    return (impl_->options.tls ? "https://" : "http://") + impl_->options.address + ":" + std::to_string(port());
}

// Replacing a fault also resets its after and times counters to the new values.
void SampleSite::setFault(const std::string& path, Fault fault)
{
    std::lock_guard lock(impl_->mutex);
    impl_->faults[path] = std::move(fault);
}

// The generation bump, followed by the notify, makes every pending waitMs return false, so delayed
// answers of earlier tests end.
void SampleSite::clearFaults()
{
    {
        std::lock_guard lock(impl_->mutex);
        impl_->faults.clear();
        ++impl_->faultsCleared;
    }
    impl_->stopSignal.notify_all();
}

void SampleSite::serve(const std::string& path, std::string contentType, std::string body)
{
    std::lock_guard lock(impl_->mutex);
    impl_->statics[path] = {std::move(contentType), std::move(body)};
}

void SampleSite::serveMade(const std::string& path, std::string contentType, PageMaker make)
{
    std::lock_guard lock(impl_->mutex);
    impl_->made[path] = {std::move(contentType), std::move(make)};
}

void SampleSite::addUser(const std::string& name, int photoCount)
{
    std::lock_guard lock(impl_->mutex);
    impl_->catalog.addUser(name, photoCount);
}

void SampleSite::setPictureSizes(const std::string& name, std::size_t largeBytes, std::size_t thumbnailBytes)
{
    std::lock_guard lock(impl_->mutex);
    impl_->pictureSizes[name] = {largeBytes, thumbnailBytes};
}

void SampleSite::addPhotos(const std::string& name, int count)
{
    std::lock_guard lock(impl_->mutex);
    impl_->catalog.addPhotos(name, count);
}

std::vector<RecordedRequest> SampleSite::requests() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->recorded;
}

int SampleSite::peakConnections() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->peak;
}

SampleSite::Handshakes SampleSite::handshakes() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->handshakes;
}

// Starts from the requests being answered right now, not from 0, so those still in flight count
// toward the new peak.
void SampleSite::resetPeakConnections()
{
    std::lock_guard lock(impl_->mutex);
    impl_->peak = impl_->answeringNow;
}

void SampleSite::clearRequests()
{
    std::lock_guard lock(impl_->mutex);
    impl_->recorded.clear();
}

// The name is inserted without percent-encoding, and page 1 and below get no query, matching what
// pageNumber reads back.
std::string SampleSite::listPath(const std::string& name, int page) const
{
    std::string path = "/n/" + name + "/";
    if (page > 1)
        path += "?page=" + std::to_string(page);
    return path;
}

std::string SampleSite::photoPath(const std::string& id) const
{
    return "/p/" + id + "/";
}
std::string SampleSite::largePicturePath(const std::string& id) const
{
    return "/pic/" + id + "_l.jpg";
}
std::string SampleSite::thumbnailPath(const std::string& id) const
{
    return "/pic/" + id + "_t.jpg";
}

std::vector<std::string> SampleSite::photoIds(const std::string& name) const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->catalog.idsNewestFirst(name);
}

// Resolves through the same path shape and cache key as "/pic/<id>_l.jpg", so the bytes equal
// those served. An unknown id gives an empty string.
std::string SampleSite::largePictureBytes(const std::string& id) const
{
    std::unique_lock lock(impl_->mutex);
    auto spec = impl_->picture(id + "_l.jpg");
    lock.unlock();
    return spec ? impl_->pictureBytes(*spec) : std::string();
}

std::string SampleSite::thumbnailBytes(const std::string& id) const
{
    std::unique_lock lock(impl_->mutex);
    auto spec = impl_->picture(id + "_t.jpg");
    lock.unlock();
    return spec ? impl_->pictureBytes(*spec) : std::string();
}

} // namespace sample_site
