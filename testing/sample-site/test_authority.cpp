/*
 * Builds a throwaway certificate authority with OpenSSL and issues server certificates from it.
 * Each key is a fresh P-256 key, and each certificate gets a random serial and a validity window
 * given as offsets from now. `TestAuthority` keeps its key and self-signed certificate behind
 * `Keys`, so the header needs no OpenSSL types. `issue` signs a leaf certificate whose names
 * become DNS or IP alternative names. `trustedTestAuthority` makes one authority per process and
 * points SSL_CERT_FILE at its certificate; `trustedLoopbackIdentity` issues the loopback identity
 * from it once.
 */
#include "testing/sample-site/test_authority.h"

#include <boost/asio/ip/address.hpp>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace sample_site {

namespace {

// Deleter for `Key`, so a key is freed on every exit path, including when `check` throws partway
// through building a certificate.
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
    void operator()(X509* cert) const { X509_free(cert); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

// Turns a failed OpenSSL step into a `std::runtime_error` tagged "test authority: ", which is what
// the header's constructor promises to throw.
void check(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(std::string("test authority: ") + what);
}

Key newKey()
{
    Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    check(key != nullptr, "no key");
    return key;
}

// The context names `issuer` and `cert` so that values such as "hash" and "keyid" can be computed
// from their keys. The extension is copied into the certificate, so the local copy is freed here.
void addExtension(X509* cert, X509* issuer, int nid, const std::string& value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    check(extension != nullptr, "bad extension");
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
}

// The validity window is given as seconds from now, so -3600 means an hour ago. Each certificate
// gets 16 random bytes as its serial.
Cert newCertificate(EVP_PKEY* key, const std::string& commonName, long fromSeconds, long toSeconds)
{
    Cert cert(X509_new());
    check(cert != nullptr, "no certificate");
    // Version field 2 means an X.509 v3 certificate, which extensions require.
    X509_set_version(cert.get(), 2);
    unsigned char serial[16];
    RAND_bytes(serial, sizeof serial);
    // Clearing the top bit keeps the serial positive when it is encoded as an ASN.1 INTEGER.
    serial[0] &= 0x7F;
    BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(number, X509_get_serialNumber(cert.get()));
    BN_free(number);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), fromSeconds);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), toSeconds);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(commonName.c_str()),
                               -1, -1, 0);
    return cert;
}

// Writes the certificate to a memory BIO and copies its bytes into a string before the BIO, which
// owns them, is freed.
std::string pem(X509* cert)
{
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    std::string text(data, static_cast<std::size_t>(size));
    BIO_free(bio);
    return text;
}

// Writes the key unencrypted, since no cipher or passphrase is passed.
std::string pem(EVP_PKEY* key)
{
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    std::string text(data, static_cast<std::size_t>(size));
    BIO_free(bio);
    return text;
}

} // namespace

// Owns the authority's key and self-signed certificate. `issue` reads both to name and sign each
// leaf.
struct TestAuthority::Keys {
    Key key;
    Cert cert;
};

TestAuthority::TestAuthority() : keys_(std::make_unique<Keys>())
{
    keys_->key = newKey();
    // Valid from an hour before now for 3650 days.
    keys_->cert = newCertificate(keys_->key.get(), "Glimmet test authority", -3600, 3650L * 24 * 3600);
    X509* cert = keys_->cert.get();
    // Self-signed: the issuer is the certificate's own subject, and the CA extensions refer to the
    // certificate itself.
    X509_set_issuer_name(cert, X509_get_subject_name(cert));
    addExtension(cert, cert, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(cert, cert, NID_key_usage, "critical,keyCertSign,cRLSign");
    addExtension(cert, cert, NID_subject_key_identifier, "hash");
    check(X509_sign(cert, keys_->key.get(), EVP_sha256()) > 0, "cannot sign");
    certificatePem_ = pem(cert);
}

TestAuthority::~TestAuthority() = default;

bool TestAuthority::writeCertificate(const std::filesystem::path& path) const
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << certificatePem_;
    return static_cast<bool>(file.flush());
}

TlsIdentity TestAuthority::issue(const std::vector<std::string>& names, bool expired) const
{
    Key key = newKey();
    const long day = 24 * 3600;
    Cert cert = newCertificate(key.get(), names.empty() ? "localhost" : names.front(), expired ? -2 * day : -3600,
                               expired ? -day : day);
    X509_set_issuer_name(cert.get(), X509_get_subject_name(keys_->cert.get()));
    std::string alternatives;
    for (const auto& name : names) {
        boost::system::error_code notAddress;
        // A name that fails to parse as an IPv4 or IPv6 address is listed as DNS; one that parses
        // is listed as IP.
        boost::asio::ip::make_address(name, notAddress);
        alternatives += (alternatives.empty() ? "" : ",") + std::string(notAddress ? "DNS:" : "IP:") + name;
    }
    if (!alternatives.empty())
        addExtension(cert.get(), keys_->cert.get(), NID_subject_alt_name, alternatives);
    addExtension(cert.get(), keys_->cert.get(), NID_basic_constraints, "critical,CA:FALSE");
    addExtension(cert.get(), keys_->cert.get(), NID_ext_key_usage, "serverAuth");
    addExtension(cert.get(), keys_->cert.get(), NID_authority_key_identifier, "keyid");
    // Signed with the authority's key, not the leaf's own key.
    check(X509_sign(cert.get(), keys_->key.get(), EVP_sha256()) > 0, "cannot sign");
    return {pem(cert.get()), pem(key.get())};
}

std::vector<std::string> loopbackNames()
{
    return {"localhost", "127.0.0.1", "127.0.0.2", "127.0.0.3"};
}

const TestAuthority& trustedTestAuthority()
{
    // Built on the first call only. If writing the file throws, the static stays uninitialised and
    // the next call tries again. The authority is never deleted, so the returned reference stays
    // valid until exit.
    static const TestAuthority* const authority = [] {
        auto* made = new TestAuthority;
        const auto path =
            std::filesystem::temp_directory_path() / ("glimmet-test-authority-" + std::to_string(::getpid()) + ".pem");
        if (!made->writeCertificate(path))
            throw std::runtime_error("test authority: cannot write " + path.string());
        ::setenv("SSL_CERT_FILE", path.c_str(), 1);
        // Rebuilds the same path from the process id, because the lambda captures nothing, and
        // removes the file at exit, ignoring any error.
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove(std::filesystem::temp_directory_path() /
                                        ("glimmet-test-authority-" + std::to_string(::getpid()) + ".pem"),
                                    ignored);
        });
        return made;
    }();
    return *authority;
}

std::shared_ptr<const TlsIdentity> trustedLoopbackIdentity()
{
    // Calling `trustedTestAuthority` here also sets SSL_CERT_FILE, so using the identity alone is
    // enough to make this process's clients trust it.
    static const auto identity = std::make_shared<const TlsIdentity>(trustedTestAuthority().issue(loopbackNames()));
    return identity;
}

} // namespace sample_site
