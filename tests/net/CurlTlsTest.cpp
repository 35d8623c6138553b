// HTTPS against a loopback server with a certificate made for the test:
// peer and host verification, the CA bundle and its fall-back, the SSL
// version and the certificate status check.
#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include "LoopbackServer.h"
#include "NetTestSupport.h"
#include "TestCertificates.h"

namespace
{
class CurlTlsTest : public CurlTest
{
protected:
    void SetUp() override
    {
        CurlTest::SetUp();
        ASSERT_TRUE(certificates.IsValid());
        server = std::make_unique<LoopbackServer>(certificates);
        server->Script("/secure", ScriptedResponse::Text("secret page"));
    }
    void TearDown() override
    {
        curl.reset();
        server.reset();
        CurlTest::TearDown();
    }

    // The defaults (verification on) with the given CA bundle.
    CurlSettings Trusting(const wxString& caInfo)
    {
        CurlSettings settings = FastSettings();
        settings.ca_info = caInfo;
        return settings;
    }

    bool Fetch(unsigned index = 0) { return curl->GetContent(index, RequestFor(server->Url("/secure"))); }

    TestCertificates certificates;
    std::unique_ptr<LoopbackServer> server;
};
} // namespace

TEST_F(CurlTlsTest, VerificationWithTheTestAuthority)
{
    Use(Trusting(certificates.CaFile()));
    ASSERT_TRUE(Fetch()) << curl->GetStatusText(0);
    EXPECT_EQ("secret page", curl->GetRawContent(0));
}

TEST_F(CurlTlsTest, UnknownAuthorityFailsWhileVerifying)
{
    // The system bundle does not know the test authority.
    Use(Trusting(wxString()));
    EXPECT_FALSE(Fetch());
    EXPECT_TRUE(curl->GetStatusText(0).StartsWith("Getting content of URL failed: SSL certificate problem"))
        << curl->GetStatusText(0);

    CurlSettings settings = Trusting(wxString());
    settings.ssl_verify_peer = 0;
    Use(settings);
    EXPECT_TRUE(Fetch()) << curl->GetStatusText(0);
}

TEST_F(CurlTlsTest, MissingBundleFallsBackToLibcurlsOwn)
{
    // A bundle that does not exist must not break every transfer: the
    // verification goes on with libcurl's bundle, which fails here only
    // because it does not know the test authority.
    Use(Trusting(Dir().File("missing-bundle.crt")));
    EXPECT_FALSE(Fetch());
    const wxString status = curl->GetStatusText(0);
    EXPECT_TRUE(status.StartsWith("Getting content of URL failed: SSL certificate problem")) << status;
    EXPECT_EQ(wxNOT_FOUND, status.Find("missing-bundle")) << status;

    // A handle that had the test authority before does not keep it.
    Use(Trusting(certificates.CaFile()));
    ASSERT_TRUE(Fetch()) << curl->GetStatusText(0);
    Use(Trusting(Dir().File("missing-bundle.crt")));
    EXPECT_FALSE(Fetch());
}

TEST_F(CurlTlsTest, HostNameIsChecked)
{
    TestCertificates otherName({"zelvanor.invalid"});
    ASSERT_TRUE(otherName.IsValid());
    LoopbackServer misnamed(otherName);
    misnamed.Script("/secure", ScriptedResponse::Text("misnamed"));

    CurlSettings settings = Trusting(otherName.CaFile());
    Use(settings);
    EXPECT_FALSE(curl->GetContent(0, RequestFor(misnamed.Url("/secure"))));
    EXPECT_NE(wxNOT_FOUND, curl->GetStatusText(0).Find("127.0.0.1")) << curl->GetStatusText(0);

    settings.ssl_verify_host = 0;
    Use(settings);
    EXPECT_TRUE(curl->GetContent(0, RequestFor(misnamed.Url("/secure")))) << curl->GetStatusText(0);
    curl.reset(); // before the server it talked to
}

TEST_F(CurlTlsTest, SslVersionReachesTheHandshake)
{
    server->SetMaxTlsVersion(TLS1_2_VERSION);
    CurlSettings settings = Trusting(certificates.CaFile());
    settings.ssl_version = 7; // TLS 1.3 at least
    Use(settings);
    EXPECT_FALSE(Fetch());
    EXPECT_NE(wxNOT_FOUND, curl->GetStatusText(0).Find("protocol version")) << curl->GetStatusText(0);

    settings.ssl_version = 6; // TLS 1.2 at least
    Use(settings);
    EXPECT_TRUE(Fetch()) << curl->GetStatusText(0);
}

TEST_F(CurlTlsTest, CertificateStatusCheckNeedsAStapledResponse)
{
    CurlSettings settings = Trusting(certificates.CaFile());
    settings.ssl_verify_status = 1;
    Use(settings);
    EXPECT_FALSE(Fetch());
    EXPECT_NE(wxNOT_FOUND, curl->GetStatusText(0).Find("OCSP")) << curl->GetStatusText(0);
}

TEST_F(CurlTlsTest, SettingsApplyWhateverTheSchemeIsWritten)
{
    Use(Trusting(certificates.CaFile()));
    // Capital letters in the scheme.
    std::string upper = server->Url("/secure");
    upper.replace(0, 5, "HTTPS");
    EXPECT_TRUE(curl->GetContent(0, RequestFor(upper))) << curl->GetStatusText(0);

    // A plain address that redirects to https.
    LoopbackServer plain;
    plain.Script("/go", ScriptedResponse::Redirect(server->Url("/secure")));
    ASSERT_TRUE(curl->GetContent(1, RequestFor(plain.Url("/go")))) << curl->GetStatusText(1);
    EXPECT_EQ("secret page", curl->GetRawContent(1));
    curl.reset();
}
