#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// A certificate authority made in memory for the tests and the demo, and the server
// certificates it signs. Nothing of it is trusted unless its certificate is named in
// SSL_CERT_FILE.
namespace sample_site {

struct TlsIdentity {
    std::string certificatePem; // the server's certificate
    std::string keyPem;         // its private key
};

class TestAuthority {
public:
    TestAuthority(); // a fresh key and a self-signed certificate; throws when OpenSSL fails
    ~TestAuthority();
    TestAuthority(const TestAuthority&) = delete;
    TestAuthority& operator=(const TestAuthority&) = delete;

    const std::string& certificatePem() const { return certificatePem_; }
    // Writes the authority's certificate (PEM) to `path`; false when it cannot.
    bool writeCertificate(const std::filesystem::path& path) const;

    // A certificate for these host names and addresses ("localhost", "127.0.0.1"), valid
    // from an hour ago for a day, or expired since yesterday.
    TlsIdentity issue(const std::vector<std::string>& names, bool expired = false) const;

private:
    struct Keys;
    std::unique_ptr<Keys> keys_;
    std::string certificatePem_;
};

// The identity a site on loopback uses unless told otherwise: "localhost", 127.0.0.1,
// 127.0.0.2 and 127.0.0.3.
std::vector<std::string> loopbackNames();

// For tests: one authority per process, its certificate written to a temporary file named
// in SSL_CERT_FILE, so that this process's clients trust it. Call before the first TLS
// request (the client reads its trust store once).
const TestAuthority& trustedTestAuthority();
// A loopback identity from that authority, made once.
std::shared_ptr<const TlsIdentity> trustedLoopbackIdentity();

} // namespace sample_site
