// The loopback server's own scripting: what later network tests rely on.
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "LoopbackServer.h"
#include "NetTestSupport.h"

TEST_F(CurlTest, LoopbackServerAnswersAsScripted)
{
    LoopbackServer server;
    EXPECT_FALSE(server.IsTls());
    EXPECT_EQ("http://127.0.0.1:" + std::to_string(server.Port()) + "/x", server.Url("/x"));

    CurlSettings settings = FastSettings();
    settings.fail_on_error = 0;
    Use(settings);
    // Unscripted paths: 404, except the echo of the request.
    EXPECT_TRUE(curl->GetContent(0, RequestFor(server.Url("/nothing"))));
    EXPECT_EQ("Not Found", curl->GetRawContent(0));
    DownloadRequest post = RequestFor(server.Url("/echo?q=1"));
    post.post_fields = "payload";
    post.headers.Add("X-Probe: 42");
    ASSERT_TRUE(curl->GetContent(0, post));
    const std::string echo = curl->GetRawContent(0);
    EXPECT_EQ(0u, echo.find("POST /echo?q=1 HTTP/1.1\n")) << echo;
    EXPECT_NE(std::string::npos, echo.find("X-Probe: 42\n")) << echo;
    EXPECT_EQ("\n\npayload", echo.substr(echo.size() - 9));

    // A handler sees the request and decides per call; a later script replaces it.
    int calls = 0;
    server.Script("/count",
                  [&calls](const RecordedRequest& request)
                  {
                      ++calls;
                      return ScriptedResponse::Text(request.method + " " + std::to_string(calls));
                  });
    ASSERT_TRUE(curl->GetContent(0, RequestFor(server.Url("/count"))));
    ASSERT_TRUE(curl->GetContent(0, RequestFor(server.Url("/count"))));
    EXPECT_EQ("GET 2", curl->GetRawContent(0));
    server.Script("/count", ScriptedResponse::Status(500, "replaced"));
    ASSERT_TRUE(curl->GetContent(0, RequestFor(server.Url("/count"))));
    EXPECT_EQ("replaced", curl->GetRawContent(0));
    EXPECT_EQ(5u, server.RequestCount());
}

TEST_F(CurlTest, LoopbackServerSlowAndStalledBodies)
{
    LoopbackServer server;
    server.Script("/slow", ScriptedResponse::Text(std::string(300, 'w')).Slow(100, 5));
    ASSERT_TRUE(curl->GetContent(0, RequestFor(server.Url("/slow"))));
    EXPECT_EQ(std::string(300, 'w'), curl->GetRawContent(0));

    // A stalled body goes on once released.
    server.Script("/stall", ScriptedResponse::Text("0123456789").StallAfter(4));
    std::atomic<bool> ok{false};
    const size_t before = server.RequestCount();
    std::thread client([&] { ok = curl->GetContent(1, RequestFor(server.Url("/stall"))); });
    ASSERT_TRUE(server.WaitForRequests(before + 1));
    server.ReleaseStalled();
    client.join();
    EXPECT_TRUE(ok);
    EXPECT_EQ("0123456789", curl->GetRawContent(1));

    // A release given before the request reached the server counts for it
    // (else the transfer runs into its timeout).
    LoopbackServer early;
    early.Script("/stall", ScriptedResponse::Text("abcdefghij").StallAfter(4));
    early.ReleaseStalled();
    EXPECT_TRUE(curl->GetContent(1, RequestFor(early.Url("/stall"))));
    EXPECT_EQ("abcdefghij", curl->GetRawContent(1));
}
