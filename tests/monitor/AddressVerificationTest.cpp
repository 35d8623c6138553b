// The address test before an item is stored, against the loopback server:
// success, an HTTP error, a refused connection, an empty address and blanks
// around the address, each with the reason text the editor shows.
#include <gtest/gtest.h>

#include <string>

#include "AddressVerification.h"
#include "CurlManager.h"
#include "CurlSettings.h"
#include "DownloadRequest.h"
#include "LoopbackServer.h"
#include "TestEnvironment.h"
#include "TestText.h"

namespace
{

// Leaves header_only and the header list at their defaults, so a test that needs a HEAD request or
// extra headers sets them on the returned request.
DownloadRequest VerifyRequestFor(const wxString& address)
{
    DownloadRequest request;
    request.user_agent = "Zelvanor-Verify/1.0";
    request.guid = "0123ABCD-4567EF01-89ABCDEF-00000001";
    request.address = address;
    return request;
}

// The whole reason text, line break included. An empty address still gets its quotes: Reason("",
// "x") starts with "Address: ''".
wxString Reason(const wxString& address, const wxString& error)
{
    return "Address: '" + address + "'\nError: '" + error + "'";
}

class AddressVerificationTest : public ZvnTest
{
protected:
    // The base class sets up first. The timeouts bound each transfer, so a connection that hangs
    // ends as a failed test instead of stopping the run.
    void SetUp() override
    {
        ZvnTest::SetUp();
        CurlSettings settings;
        settings.connect_timeout = 5;
        settings.timeout = 10;
        CurlManager::Instance()->SetSettings(settings);
    }

    void TearDown() override
    {
        // The manager is one shared instance. Deleting it here keeps the timeouts set above from
        // reaching the next test, and it goes before the base class tears down.
        delete CurlManager::Instance();
        ZvnTest::TearDown();
    }
};
} // namespace

TEST_F(AddressVerificationTest, ReachableAddress)
{
    LoopbackServer server;
    server.Script("/page", ScriptedResponse::Text("fine"));
    // Starts with text in it, so that the comparison below shows the reason is replaced and not
    // appended to.
    wxString reason = "left over";

    EXPECT_TRUE(VerifyAddress(VerifyRequestFor(server.WxUrl("/page")), reason));

    // The reason is filled on success too.
    EXPECT_EQ(Reason(server.WxUrl("/page"), "Unknown error."), reason);
    // An assertion that ends the test, because LastRequest() below needs a request to have
    // arrived.
    ASSERT_EQ(1u, server.RequestCount());
    EXPECT_EQ("GET", server.LastRequest().method);
    EXPECT_EQ("Zelvanor-Verify/1.0", server.LastRequest().Header("User-Agent"));
}

TEST_F(AddressVerificationTest, RequestIsUsedAsItStands)
{
    LoopbackServer server;
    server.Script("/page", ScriptedResponse::Text("fine"));
    DownloadRequest request = VerifyRequestFor(server.WxUrl("/page"));
    // Turns the GET of the test above into a HEAD, which the server sees as the request's method.
    request.header_only = true;
    request.headers.Add("X-Item: checked");
    wxString reason;

    EXPECT_TRUE(VerifyAddress(request, reason));

    EXPECT_EQ("HEAD", server.LastRequest().method);
    EXPECT_EQ("checked", server.LastRequest().Header("X-Item"));
}

TEST_F(AddressVerificationTest, FailuresCarryTheTransferError)
{
    LoopbackServer server;
    server.Script("/missing", ScriptedResponse::Status(404, "not here"));
    server.Script("/broken", ScriptedResponse::Status(500, "oops"));
    // Nothing listens on this port, so the transfer fails while connecting and no HTTP status is
    // involved.
    const wxString refused = wxString::Format("http://127.0.0.1:%d/page", LoopbackServer::ClosedPort());
    struct Case
    {
        const char* quirk;
        wxString address;
        const char* detail; // part of libcurl's message
    };
    const Case cases[] = {
        {"HTTP error status", server.WxUrl("/missing"), "404"},
        {"server error status", server.WxUrl("/broken"), "500"},
        {"connection refused", refused, "connect"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.quirk);
        wxString reason;
        EXPECT_FALSE(VerifyAddress(VerifyRequestFor(c.address), reason));
        // The program's own words are compared exactly. What follows comes from libcurl, whose
        // wording differs between versions, so only a telling part of it is looked for.
        const wxString prefix = "Address: '" + c.address + "'\nError: 'Getting content of URL failed: ";
        EXPECT_TRUE(reason.StartsWith(prefix)) << Utf8(reason);
        EXPECT_TRUE(reason.EndsWith("'")) << Utf8(reason);
        EXPECT_NE(wxString::npos, reason.find(c.detail)) << Utf8(reason);
    }
}

TEST_F(AddressVerificationTest, EmptyAddressFailsAtOnce)
{
    // No server is started: the expected text has no "Getting content of URL failed" part, unlike
    // the transfer errors above.
    wxString reason;
    EXPECT_FALSE(VerifyAddress(VerifyRequestFor(""), reason));
    EXPECT_EQ(Reason("", "Invalid (empty) item address provided."), reason);
}

TEST_F(AddressVerificationTest, BlanksAroundTheAddress)
{
    LoopbackServer server;
    server.Script("/page", ScriptedResponse::Text("fine"));
    const wxString address = server.WxUrl("/page");
    wxString reason;

    // libcurl refuses an address with blanks around it, and so would every
    // check of the item: the test tells. The reason shows the address without
    // its blanks.
    EXPECT_FALSE(VerifyAddress(VerifyRequestFor("  " + address + " \t"), reason));

    EXPECT_TRUE(reason.StartsWith("Address: '" + address + "'\nError: 'Getting content of URL failed: "))
        << Utf8(reason);
    EXPECT_NE(wxString::npos, reason.find("bad/illegal format")) << Utf8(reason);
    // The address is refused before anything is sent, so the server has seen no request even
    // though the page exists.
    EXPECT_EQ(0u, server.RequestCount());
}
