// Downloads through the transfer layer reach the text conversion with the
// server's charset: the manager's own converter turns a page into text.
#include <gtest/gtest.h>

#include <string>

#include "LoopbackServer.h"
#include "NetTestSupport.h"
#include "TempDir.h"
#include "TestText.h"

TEST_F(CurlTest, DownloadedPagesBecomeText)
{
    LoopbackServer server;
    server.Script("/ru",
                  ScriptedResponse::Text(EncodingFixture("ru.koi8-r.txt"), "text/html; charset=KOI8-R"));
    server.Script("/ja", ScriptedResponse::Text(EncodingFixture("ja.shift_jis.txt"), "text/html"));
    server.Script("/png", ScriptedResponse::Binary(EncodingFixture("gradient.png"), "image/png"));

    ASSERT_TRUE(curl->GetContent(0, RequestFor(server.WxUrl("/ru"))));
    int flags = 0;
    bool binary = true;
    wxString log;
    EXPECT_EQ(EncodingFixture("prose/ru.txt"), Utf8(curl->GetConvertedContent(0, flags, binary, log)));
    EXPECT_FALSE(binary);
    EXPECT_EQ(4 + 512, flags);
    EXPECT_TRUE(log.StartsWith("Encoding detected: 'KOI8-R' (=25), reliable=yes. Header: type='text/html', "
                               "char-set='koi8-r'"))
        << log;

    ASSERT_TRUE(curl->GetContent(0, RequestFor(server.WxUrl("/ja"))));
    log.clear();
    EXPECT_EQ(EncodingFixture("prose/ja.txt"), Utf8(curl->GetConvertedContent(0, flags, binary, log)));
    EXPECT_EQ(4 + 512, flags);

    ASSERT_TRUE(curl->GetContent(0, RequestFor(server.WxUrl("/png"))));
    log.clear();
    EXPECT_EQ("", curl->GetConvertedContent(0, flags, binary, log));
    EXPECT_TRUE(binary);
    EXPECT_EQ(12 + 512, flags);
}
