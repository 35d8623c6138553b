/*
 * Creates a throwaway certificate authority and a server certificate signed by it, and writes them
 * with the server's key as PEM files into a temporary folder. The constructor does all the work in
 * order: keys, authority, server certificate, files. Each step needs the one before it, and a
 * failure ends the constructor before m_valid is assigned.
 */
#include "TestCertificates.h"

#include <cstdio>

#include <arpa/inet.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "TempDir.h"

namespace
{
struct KeyFree
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree
{
    void operator()(X509* cert) const { X509_free(cert); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

// Builds one extension from OpenSSL's configuration syntax, such as "critical,CA:TRUE". The
// context supplies the certificates from which values like "hash" and "keyid" are computed.
bool AddExtension(X509* cert, X509* issuer, int nid, const std::string& value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    if (ext == nullptr)
        return false;
    const bool ok = X509_add_ext(cert, ext, -1) == 1;
    // X509_add_ext() stores a copy, so the original is freed whether or not adding worked.
    X509_EXTENSION_free(ext);
    return ok;
}

// issuer null: self-signed.
Cert MakeCertificate(EVP_PKEY* key, const std::string& commonName, long serial, X509* issuer,
                     EVP_PKEY* issuerKey, const std::vector<std::string>& hosts)
{
    Cert cert(X509_new());
    if (!cert)
        return nullptr;
    X509* c = cert.get();
    // Versions count from zero: 2 means X.509 v3, which extensions require.
    X509_set_version(c, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(c), serial);
    // Valid from an hour ago until two days ahead, so a slightly slow clock still accepts it.
    X509_gmtime_adj(X509_getm_notBefore(c), -3600);
    X509_gmtime_adj(X509_getm_notAfter(c), 2L * 86400);
    // Must come before the extensions, since the subject key identifier is a hash of this key.
    X509_set_pubkey(c, key);
    X509_NAME* name = X509_get_subject_name(c);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
    // A self-signed certificate is its own issuer, so its subject name has to be filled in before
    // it is copied as the issuer's.
    X509* signer = issuer != nullptr ? issuer : c;
    X509_set_issuer_name(c, X509_get_subject_name(signer));

    bool ok = AddExtension(c, signer, NID_subject_key_identifier, "hash");
    if (issuer == nullptr)
    {
        ok = ok && AddExtension(c, signer, NID_basic_constraints, "critical,CA:TRUE") &&
             AddExtension(c, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    }
    else
    {
        std::string names;
        for (const std::string& host : hosts)
        {
            // 16 bytes hold an IPv6 address, the larger of the two. Only the parse result matters;
            // the bytes are not used.
            unsigned char address[16];
            const bool ip = inet_pton(AF_INET, host.c_str(), address) == 1 ||
                            inet_pton(AF_INET6, host.c_str(), address) == 1;
            names += (names.empty() ? "" : ",") + std::string(ip ? "IP:" : "DNS:") + host;
        }
        // "keyid" copies the signer's subject key identifier, which the authority received when it
        // was made.
        ok = ok && AddExtension(c, signer, NID_authority_key_identifier, "keyid") &&
             AddExtension(c, signer, NID_basic_constraints, "critical,CA:FALSE") &&
             AddExtension(c, signer, NID_key_usage, "critical,digitalSignature,keyEncipherment") &&
             AddExtension(c, signer, NID_ext_key_usage, "serverAuth") &&
             (names.empty() || AddExtension(c, signer, NID_subject_alt_name, names));
    }
    // Signing comes last because the signature covers every field and extension set above.
    if (!ok || X509_sign(c, issuerKey != nullptr ? issuerKey : key, EVP_sha256()) == 0)
        return nullptr;
    return cert;
}

bool WritePem(const wxString& path, X509* cert, EVP_PKEY* key)
{
    FILE* file = std::fopen(path.utf8_str(), "wb");
    if (file == nullptr)
        return false;
    const bool ok = cert != nullptr
                        ? PEM_write_X509(file, cert) == 1
                        : PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    // fclose() comes first in the condition so that the file is closed even after a failed write,
    // and an error in flushing counts as failure too.
    return std::fclose(file) == 0 && ok;
}
} // namespace

TestCertificates::TestCertificates(const std::vector<std::string>& hosts) : m_dir(new TempDir("zvn-certs"))
{
    m_caFile = m_dir->File("ca.pem");
    m_certFile = m_dir->File("server.pem");
    m_keyFile = m_dir->File("server.key");

    // Elliptic-curve keys: made in microseconds, unlike RSA keys.
    Key caKey(EVP_EC_gen("P-256"));
    Key serverKey(EVP_EC_gen("P-256"));
    if (!caKey || !serverKey)
        return;
    Cert ca = MakeCertificate(caKey.get(), "Zelvanor Test CA", 1, nullptr, nullptr, {});
    if (!ca)
        return;
    // Without hosts the certificate carries "localhost" as its common name only, with no subject
    // alternative names.
    Cert server = MakeCertificate(serverKey.get(), hosts.empty() ? "localhost" : hosts.front(), 2, ca.get(),
                                  caKey.get(), hosts);
    if (!server)
        return;
    // The authority's key is not written; it is freed when the constructor ends, so nothing more
    // can be signed with it.
    m_valid = WritePem(m_caFile, ca.get(), nullptr) && WritePem(m_certFile, server.get(), nullptr) &&
              WritePem(m_keyFile, nullptr, serverKey.get());
}

TestCertificates::~TestCertificates() = default;
