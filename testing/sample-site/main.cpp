// glimmet-sample-site: the web viewer sample site as a stand-alone server for the demo.
#include "testing/sample-site/maker_site.h"
#include "testing/sample-site/sample_site.h"
#include "testing/sample-site/test_authority.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

// Printed for --help and -h, which exit with 0, and for every rejected argument, which exits with
// 2.
void usage()
{
    std::cerr << "usage: glimmet-sample-site [--port N] [--users name:count[,name:count...]]\n"
                 "                           [--page-size N] [--latency-ms N] [--seed N] [--tls]\n"
                 "                           [--thumbnail-bytes N] [--large-bytes N]\n"
                 "                           [--link-base URL]\n"
                 "  --link-base  pages link to URL in place of the site's own address (a relay in front)\n"
                 "  --tls  serve HTTPS with a certificate of a test authority made at start and\n"
                 "         written beside this program (trust it with SSL_CERT_FILE=<that file>)\n";
}

// Splits "name:count" items on commas and appends each to options.users in order. The last colon
// separates name and count, so "a:b:3" gives the name "a:b". An empty item, an empty name or a
// count std::stoi cannot read returns false. A trailing comma is accepted, since start then passes
// the end.
bool parseUsers(const std::string& text, sample_site::Options& options)
{
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find(',', start), text.size());
        const std::string item = text.substr(start, end - start);
        const std::size_t colon = item.rfind(':');
        if (colon == std::string::npos || colon == 0)
            return false;
        try {
            options.users.emplace_back(item.substr(0, colon), std::stoi(item.substr(colon + 1)));
        } catch (const std::exception&) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

// Beside the program, so the demo finds it without being told.
std::filesystem::path authorityPath()
{
    std::error_code error;
    // /proc/self/exe is the Linux link to the running program; when it cannot be read, the file
    // goes in the current directory.
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::current_path() : self.parent_path()) / "glimmet-sample-site-ca.pem";
}

} // namespace

// Arguments are read in order, so a repeated flag keeps its last value, except --users, whose
// items are appended each time.
int main(int argc, char** argv)
{
    sample_site::Options options;
    bool tls = false;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            if (arg == "--help" || arg == "-h") {
                usage();
                return 0;
            }
            if (arg == "--tls") {
                tls = true;
                continue;
            }
            // Every flag but --help and --tls takes the next argument as its value; a flag at the
            // end without one is an error.
            if (i + 1 >= argc) {
                usage();
                return 2;
            }
            const std::string value = argv[++i];
            if (arg == "--port")
                options.port = static_cast<unsigned short>(std::stoi(value));
            else if (arg == "--users") {
                if (!parseUsers(value, options)) {
                    usage();
                    return 2;
                }
            } else if (arg == "--page-size")
                options.pageSize = std::stoi(value);
            else if (arg == "--latency-ms")
                options.latencyMs = std::stoi(value);
            else if (arg == "--seed")
                options.seed = static_cast<unsigned>(std::stoul(value));
            else if (arg == "--thumbnail-bytes")
                options.thumbnailBytes = std::stoul(value);
            else if (arg == "--large-bytes")
                options.largeBytes = std::stoul(value);
            else if (arg == "--link-base")
                options.linkBase = value;
            else {
                usage();
                return 2;
            }
        }
    } catch (const std::exception&) {
        usage();
        return 2;
    }

    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Threads created later inherit this mask, so SIGINT and SIGTERM stay pending for the sigwait
    // below instead of reaching whichever thread the system picks.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr); // before any thread starts

    std::filesystem::path authorityFile;
    if (tls) {
        try {
            // A certificate that cannot be written, or any exception from the authority, ends the
            // program with status 1 before anything listens; the identity issued for the loopback
            // names is handed to the site through options.tls.
            const sample_site::TestAuthority authority;
            authorityFile = authorityPath();
            if (!authority.writeCertificate(authorityFile)) {
                std::cerr << "glimmet-sample-site: cannot write " << authorityFile << "\n";
                return 1;
            }
            options.tls = std::make_shared<sample_site::TlsIdentity>(authority.issue(sample_site::loopbackNames()));
        } catch (const std::exception& e) {
            std::cerr << "glimmet-sample-site: " << e.what() << "\n";
            return 1;
        }
    }

    sample_site::SampleSite site(options);
    try {
        // serveMakerSite runs after start and reads site.base() for the addresses it puts in the
        // feeds; a failure in either is reported as "cannot listen" with exit status 1.
        site.start();
        sample_site::serveMakerSite(site); // feeds, banners, thanks page, analytics collector
    } catch (const std::exception& e) {
        std::cerr << "glimmet-sample-site: cannot listen: " << e.what() << "\n";
        return 1;
    }
    std::cout << "Serving " << site.base() << "/" << std::endl;
    if (tls)
        std::cout << "Test authority: " << authorityFile.string() << std::endl;
    for (const auto& [name, count] : options.users)
        std::cout << "  " << site.base() << site.listPath(name) << " (" << count << " photos)" << std::endl;

    int received = 0;
    // Blocks the main thread until SIGINT or SIGTERM arrives, then stops the site and returns 0.
    sigwait(&signals, &received);
    site.stop();
    return 0;
}
