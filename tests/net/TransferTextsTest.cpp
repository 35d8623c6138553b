// Parsing of the response header and the texts of statistics, progress and
// debug events.
#include <gtest/gtest.h>

#include <curl/curl.h>

#include "TestLanguage.h"
#include "TransferTexts.h"

namespace
{
// Feeds fixed inputs to the functions that read response headers and build the transfer texts, and
// compares what comes back. The header rows pair a complete response text with one field to look
// up, so a single loop covers folding, duplicates and redirects; a null value means that the field
// must be missing. The other tests call the formatting functions directly, in the default language
// and, for statistics and progress, in German as well.
struct HeaderRow
{
    const char* quirk;
    const char* text;
    const char* name;
    const char* value; // null: the field is absent
};

// The names to look up are in lower case because the parser lowers names and values alike:
// "Location: /Next" is found as "location" with "/next". A line that begins with a blank or a tab
// continues the field before it, joined by one blank, even if it contains a colon. Fields of
// successive responses end up in one map, where a later value replaces an earlier one.
const HeaderRow kHeaderRows[] = {
    {"plain field, lower-cased", "HTTP/1.1 200 OK\r\nLast-Modified: Tue, 01 Feb 2022 10:11:12 GMT\r\n\r\n",
     "last-modified", "tue, 01 feb 2022 10:11:12 gmt"},
    {"mixed-case name and value", "HTTP/1.1 200 OK\r\nCoNtEnT-TyPe: Text/HTML\r\n\r\n", "content-type",
     "text/html"},
    {"value with colons split at the first", "HTTP/1.1 200 OK\r\nX-Time: 10:11:12\r\n\r\n", "x-time",
     "10:11:12"},
    {"blanks around name and value", "HTTP/1.1 200 OK\r\n  X-Pad  :   padded  \r\n\r\n", "x-pad", "padded"},
    {"duplicate field keeps the last", "HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\nSet-Cookie: b=2\r\n\r\n",
     "set-cookie", "b=2"},
    {"folded line joins its field", "HTTP/1.1 200 OK\r\nX-Long: first\r\n second part\r\n\tthird\r\n\r\n",
     "x-long", "first second part third"},
    {"folded line with a colon is no field", "HTTP/1.1 200 OK\r\nX-A: a\r\n b: c\r\n\r\n", "b", nullptr},
    {"folded line with a colon stays in its field", "HTTP/1.1 200 OK\r\nX-A: a\r\n b: c\r\n\r\n", "x-a",
     "a b: c"},
    {"empty value is dropped", "HTTP/1.1 200 OK\r\nX-Empty:\r\n\r\n", "x-empty", nullptr},
    {"status line is no field", "HTTP/1.1 200 OK\r\n\r\n", "http/1.1 200 ok", nullptr},
    {"bare LF line ends", "HTTP/1.1 200 OK\nContent-Length: 5\n\n", "content-length", "5"},
    {"redirect's own field stays",
     "HTTP/1.1 302 Found\r\nLocation: /Next\r\nContent-Length: 0\r\n\r\n"
     "HTTP/1.1 200 OK\r\nContent-Length: 12\r\n\r\n",
     "location", "/next"},
    {"field of both responses ends with the final",
     "HTTP/1.1 302 Found\r\nLocation: /next\r\nContent-Length: 0\r\n\r\n"
     "HTTP/1.1 200 OK\r\nContent-Length: 12\r\n\r\n",
     "content-length", "12"},
    {"no folding across header blocks",
     "HTTP/1.1 302 Found\r\nX-A: a\r\n\r\nHTTP/1.1 200 OK\r\nX-B: b\r\n\r\n", "x-a", "a"},
};
} // namespace

TEST(TransferTexts, HeaderFieldsOfRealResponses)
{
    for (const HeaderRow& row : kHeaderRows)
    {
        const auto fields = ParseHeaderFields(wxString::FromUTF8(row.text));
        const auto found = fields.find(row.name);
        // The message reads found->second, which is valid only if the field exists. The macro
        // evaluates the streamed part only on failure, and failure here means that the field was
        // found.
        if (row.value == nullptr)
            EXPECT_TRUE(found == fields.end()) << row.quirk << ": got '" << found->second << "'";
        else if (found == fields.end())
            ADD_FAILURE() << row.quirk << ": '" << row.name << "' missing";
        else
            EXPECT_EQ(wxString::FromUTF8(row.value), found->second) << row.quirk;
    }
}

TEST(TransferTexts, MainValueAndParameter)
{
    // The main value ends at the first semicolon, loses its outer blanks and then a complete pair
    // of quotes: "  spaced ; x=y" gives "spaced".
    const struct
    {
        const char* value;
        const char* main;
    } rows[] = {
        {"text/html; charset=\"UTF-8\"", "text/html"},
        {"\"\"", ""},             // just two quotes
        {"\"quoted\"", "quoted"}, // surrounding quotes go
        {"\"open", "\"open"},     // a single leading quote stays
        {"  spaced ; x=y", "spaced"},
        {"", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(wxString(row.main), HeaderMainValue(row.value)) << row.value;

    // The key is passed with its equals sign. The value runs to the next semicolon or the end and
    // loses its quotes; a missing parameter and an empty quoted one both give an empty string.
    EXPECT_EQ("utf-8", HeaderParameter("text/html; charset=\"utf-8\"", "charset="));
    EXPECT_EQ("iso-8859-1", HeaderParameter("text/html; charset=iso-8859-1; format=flowed", "charset="));
    EXPECT_EQ("", HeaderParameter("text/html", "charset="));
    EXPECT_EQ("", HeaderParameter("text/html; charset=\"\"", "charset="));
}

TEST(TransferTexts, ContentLengthAsNumber)
{
    // The whole text has to be a number, so "12abc" is not read as 12. As -1 means no usable
    // length, 0 remains a valid one.
    EXPECT_EQ(-1, ParseContentLength("12abc"));
    EXPECT_EQ(-1, ParseContentLength(""));
    EXPECT_EQ(0, ParseContentLength("0"));
    EXPECT_EQ(4711, ParseContentLength("4711"));
    EXPECT_EQ(-1, ParseContentLength("-5"));
    // Too large for 64 bits: the result is -1 and not the largest number that fits.
    EXPECT_EQ(-1, ParseContentLength("999999999999999999999999"));
}

TEST(TransferTexts, StatisticsLine)
{
    TransferFigures figures;
    figures.downloaded_bytes = 1234;
    // Microseconds are shown as seconds with six decimals: 3004500 becomes 3.004500.
    figures.total_time_us = 3004500;
    // The speed is given in whole units of 1024 bytes, rounded down, so 1023 shows as 0 kB/s but
    // is still printed.
    figures.speed_bytes_per_s = 1023;
    figures.name_lookup_us = 0; // not greater than 0: left out
    figures.connect_us = 1005000;
    EXPECT_EQ("Statistics for: http://h/ (GUID='G'): Downloaded: 1234 bytes. Total d/l time: 3.004500 s. "
              "Average d/l speed: 0 kB/s Connect: 1.005000 s.",
              FormatStatistics("http://h/", "G", figures));

    figures = TransferFigures(); // nothing libcurl could give
    // A speed of 0 is left out altogether, unlike 1023 above, which is printed as 0 kB/s.
    figures.speed_bytes_per_s = 0;
    figures.name_lookup_us = 25;
    EXPECT_EQ("Statistics for: u (GUID=''): Name lookup: 0.000025 s. ", FormatStatistics("u", "", figures));
    EXPECT_EQ("12.000000", FormatMicroseconds(12000000));
}

TEST(TransferTexts, StatisticsAndProgressInTheProgramsLanguage)
{
    const ScopedLanguage german("de_DE");
    // Without the German texts the comparisons below would only fail one after another, so the
    // test stops here.
    ASSERT_TRUE(german.Selected());
    TransferFigures figures;
    figures.downloaded_bytes = 1;
    figures.total_time_us = 3004500;
    // 2048 bytes per second are exactly 2 kB/s.
    figures.speed_bytes_per_s = 2048;
    figures.name_lookup_us = 25;
    figures.connect_us = 1005000;
    const std::string expected =
        "Statistik für: http://h/ (GUID='G'): Heruntergeladen: 1 Byte. Gesamte Ladezeit: "
        "3,004500 s. Mittlere Ladegeschwindigkeit: 2 kB/s Namensauflösung: 0,000025 s. "
        "Verbindungsaufbau: 1,005000 s.";
    EXPECT_EQ(expected, FormatStatistics("http://h/", "G", figures));
    EXPECT_EQ(wxString::FromUTF8("25,00 % heruntergeladen"), ProgressText(50, 200, false));
    EXPECT_EQ(wxString::FromUTF8("100,00 % hochgeladen"), ProgressText(10, 10, true));
}

TEST(TransferTexts, OneByteIsSingular)
{
    TransferFigures figures;
    figures.downloaded_bytes = 1;
    EXPECT_EQ("Statistics for: u (GUID=''): Downloaded: 1 byte. ", FormatStatistics("u", "", figures));
    figures.downloaded_bytes = 5000000001LL; // beyond what the plural rule takes
    EXPECT_EQ("Statistics for: u (GUID=''): Downloaded: 5000000001 bytes. ",
              FormatStatistics("u", "", figures));
}

TEST(TransferTexts, ProgressWithAndWithoutATotal)
{
    // 50 of 200 bytes are 25 per cent; the last argument chooses between downloaded and uploaded.
    EXPECT_EQ("25.00% downloaded", ProgressText(50, 200, false));
    EXPECT_EQ("100.00% uploaded", ProgressText(10, 10, true));
    // No total known: the byte count, never "inf%" or "nan%".
    EXPECT_EQ("1234 bytes downloaded", ProgressText(1234, 0, false));
    // A count beyond 32 bits must come out unshortened.
    EXPECT_EQ("5000000000 bytes uploaded", ProgressText(5000000000LL, 0, true));
}

TEST(TransferTexts, DebugLines)
{
    wxString text;
    // The size appears in decimal with ten digits and in hexadecimal with eight: 123 is 0x7b. The
    // data itself is not printed for this type.
    ASSERT_TRUE(DebugText(CURLINFO_HEADER_IN, "x", 123, text));
    EXPECT_EQ("<= Recv header, 0000000123 bytes (0x0000007b)\n", text);
    ASSERT_TRUE(DebugText(CURLINFO_SSL_DATA_OUT, "x", 1, text));
    EXPECT_EQ("=> Send SSL data, 0000000001 bytes (0x00000001)\n", text);
    // For this type the data is the message. The length of 18 includes the line feed, which is not
    // doubled in the result.
    ASSERT_TRUE(DebugText(CURLINFO_TEXT, "Connected to host\n", 18, text));
    EXPECT_EQ("== Info: Connected to host\n", text);
    // 99 is none of libcurl's info types; the return value tells the caller that there is no text
    // to show.
    EXPECT_FALSE(DebugText(99, "x", 1, text));
}
