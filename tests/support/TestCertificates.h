// A certificate authority and a server certificate it signed, made with
// OpenSSL for one test and kept in a temporary folder as PEM files: the
// server certificate and key for a TLS LoopbackServer, the authority's
// certificate as the CA bundle a client trusts.
//
//   TestCertificates certs;                 // for 127.0.0.1 and localhost
//   LoopbackServer server(certs);
//   settings.ca_info = certs.CaFile();
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>

class TempDir;

class TestCertificates
{
public:
    // hosts: the server certificate's names, IP addresses ("127.0.0.1", "::1")
    // or DNS names.
    explicit TestCertificates(const std::vector<std::string>& hosts = {"127.0.0.1", "localhost"});
    ~TestCertificates();
    TestCertificates(const TestCertificates&) = delete;
    TestCertificates& operator=(const TestCertificates&) = delete;

    bool IsValid() const { return m_valid; }
    const wxString& CaFile() const { return m_caFile; }
    const wxString& CertFile() const { return m_certFile; }
    const wxString& KeyFile() const { return m_keyFile; }

private:
    std::unique_ptr<TempDir> m_dir;
    wxString m_caFile;
    wxString m_certFile;
    wxString m_keyFile;
    bool m_valid = false;
};
