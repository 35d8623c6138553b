// What the about box reports of the libraries: real names and versions of
// the libraries the program links.
#include <curl/curlver.h>
#include <tidy/tidy.h>

#include <gtest/gtest.h>
#include <wx/regex.h>

#include "LibraryInfo.h"

// Compares the library texts with the version the cURL header defines, with what tidy reports at
// run time, with fixed names, or with a digit pattern where no exact value is at hand; the last
// test covers splitting a blank-separated scheme list.
TEST(LibraryInfo, CurlLineNamesTheHeaderVersionAndEndsWithOneLineFeed)
{
    const wxString line = GetCurlVersionText();
    EXPECT_EQ(wxString("- utilising cURL version ") + LIBCURL_VERSION + "\n", line);
    EXPECT_FALSE(line.EndsWith("\n\n"));
}

TEST(LibraryInfo, VersionsOverwriteTheOutTexts)
{
    // Filled beforehand so that a text left alone or appended to fails the checks below.
    wxString regEx = "old", tidy = "old", pugixml = "old", json = "old", charset = "old";
    GetLibraryVersions(regEx, tidy, pugixml, json, charset);
    EXPECT_EQ("wxWidgets version", regEx);
    EXPECT_EQ(wxString::FromUTF8(tidyLibraryVersion()), tidy);
    EXPECT_FALSE(tidy.empty());
    wxRegEx number("^[0-9]+$");
    wxRegEx dotted("^[0-9]+\\.[0-9]+\\.[0-9]+$");
    // Digits only: "1.14" would fail here, while the next two need exactly three dotted parts.
    EXPECT_TRUE(number.Matches(pugixml)) << pugixml.utf8_str();
    EXPECT_TRUE(dotted.Matches(json)) << json.utf8_str();
    EXPECT_TRUE(dotted.Matches(charset)) << charset.utf8_str();
    for (const wxString& text : {regEx, tidy, pugixml, json, charset})
        EXPECT_FALSE(text.Contains("\n"));
    EXPECT_EQ("nlohmann-json", GetJsonLibraryName());
    EXPECT_EQ("uchardet", GetCharsetDetectorName());
}

TEST(LibraryInfo, SchemeListIsEmptySoTheCheckStaysOff)
{
    EXPECT_EQ("", GetSupportedProtocolsText());
    EXPECT_TRUE(GetSupportedProtocols().empty());
    // The doubled and the trailing blank must yield no empty entries: three names, not five.
    const wxArrayString list = SplitProtocolsText("ftp  sftp smb ");
    ASSERT_EQ(3u, list.size());
    EXPECT_EQ("ftp", list[0]);
    EXPECT_EQ("sftp", list[1]);
    EXPECT_EQ("smb", list[2]);
    EXPECT_TRUE(SplitProtocolsText("   ").empty());
}
