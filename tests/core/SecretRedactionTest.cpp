// Secrets in log texts: header lines in any case, folded lines, cookie lists
// as the download layer logs them, the transfer library's cookie notices,
// secrets quoted inside error messages, and texts that must stay as they are.
#include <ostream>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "LogCapture.h"
#include "LogManager.h"
#include "SecretRedaction.h"

// A password's text in a failure message: what stands before it, itself and
// what stands after it.
void PrintTo(const PasswordText& text, std::ostream* out)
{
    *out << "{\"" << text.before.utf8_str() << "\" \"" << text.password.utf8_str() << "\" \""
         << text.after.utf8_str() << "\"}";
}

namespace
{
// "{x}" in an expected text stands for the mark of the secret x.
wxString Expand(const wxString& pattern)
{
    wxString out;
    size_t pos = 0;
    for (;;)
    {
        const size_t open = pattern.find('{', pos);
        if (open == wxString::npos)
            return out + pattern.Mid(pos);
        const size_t close = pattern.find('}', open);
        out += pattern.Mid(pos, open - pos) + RedactValue(pattern.Mid(open + 1, close - open - 1));
        pos = close + 1;
    }
}

// UTF-8 literals as the texts of a password hidden wherever it stands.
std::vector<PasswordText> Texts(const std::vector<const char*>& literals)
{
    std::vector<PasswordText> texts;
    for (const char* literal : literals)
        texts.emplace_back(wxString::FromUTF8(literal));
    return texts;
}

// The secrets of a pattern: the texts inside braces.
std::vector<wxString> Secrets(const wxString& pattern)
{
    std::vector<wxString> secrets;
    size_t pos = 0;
    for (;;)
    {
        const size_t open = pattern.find('{', pos);
        if (open == wxString::npos)
            return secrets;
        const size_t close = pattern.find('}', open);
        secrets.push_back(pattern.Mid(open + 1, close - open - 1));
        pos = close + 1;
    }
}

struct Case
{
    const char* input;
    const char* expected; // "{x}": the mark of x
};

const Case kCases[] = {
    // Request cookie list: every value, names stay.
    {"Cookie: sid=abc123; theme=dark", "Cookie: sid={abc123}; theme={dark}"},
    // Any letter case, no blank after the colon.
    {"cookie:sid=abc", "cookie:sid={abc}"},
    // Blank before the colon; a cookie without a name is all value.
    {"COOKIE : token42", "COOKIE : {token42}"},
    // Response cookie: attributes are no secret.
    {"Set-Cookie: sid=xyz789; Path=/; HttpOnly", "Set-Cookie: sid={xyz789}; Path=/; HttpOnly"},
    {"SET-COOKIE: a=\"quoted value\"; Secure", "SET-COOKIE: a={\"quoted value\"}; Secure"},
    // Authorisation: the scheme stays, the credentials go.
    {"Authorization: Basic dXNlcjpwYXNz", "Authorization: Basic {dXNlcjpwYXNz}"},
    {"authorization: Bearer eyJhbGciOi.eyJzdWIi.sig", "authorization: Bearer {eyJhbGciOi.eyJzdWIi.sig}"},
    {"Proxy-Authorization: Basic Zm9vOmJhcg==", "Proxy-Authorization: Basic {Zm9vOmJhcg==}"},
    {"PROXY-AUTHORIZATION:Negotiate YII", "PROXY-AUTHORIZATION:Negotiate {YII}"},
    // A bare token without scheme.
    {"Authorization: secrettoken", "Authorization: {secrettoken}"},
    {"Authorization: Digest username=\"bob\", response=\"6629fae4\"",
     "Authorization: Digest {username=\"bob\", response=\"6629fae4\"}"},
    // Folded continuation lines, raw, with CR LF kept.
    {"Authorization: Basic\r\n  dXNlcjpwYXNz\r\n\tmore\r\nAccept: */*\r\n",
     "Authorization: {Basic}\r\n  {dXNlcjpwYXNz}\r\n\t{more}\r\nAccept: */*\r\n"},
    // A header block as logged, whitespace normalised: the fold lost its
    // indent, the next field and the next status line are not secret.
    {"Header for address: http://h/ (GUID='G', http://h/)\nHTTP/1.1 302 Found\nSet-Cookie: "
     "sid=abc;\nfolded-part\n"
     "Location: /x\nHTTP/1.1 200 OK\nContent-Type: text/html",
     "Header for address: http://h/ (GUID='G', http://h/)\nHTTP/1.1 302 Found\nSet-Cookie: "
     "sid={abc};\n{folded-part}\n"
     "Location: /x\nHTTP/1.1 200 OK\nContent-Type: text/html"},
    // The cookie list as logged: cookie-file lines with tabs turned to blanks.
    {"Cookies for address: http://h/ (GUID='G', identifier='Mozilla/5.0 (X11)')\n"
     ".example.com TRUE / FALSE 1735689600 sid abc123\n#HttpOnly_.example.com TRUE /app TRUE 0 token t0k3n",
     "Cookies for address: http://h/ (GUID='G', identifier='Mozilla/5.0 (X11)')\n"
     ".example.com TRUE / FALSE 1735689600 sid {abc123}\n#HttpOnly_.example.com TRUE /app TRUE 0 token "
     "{t0k3n}"},
    // Tab-separated, a value with a blank in it.
    {".example.com\tTRUE\t/\tFALSE\t0\tsid\tabc 123\n", ".example.com\tTRUE\t/\tFALSE\t0\tsid\t{abc 123}\n"},
    // A cookie with an empty value has nothing to hide.
    {".example.com TRUE / FALSE 0 empty", ".example.com TRUE / FALSE 0 empty"},
    // The transfer library's notices in the cURL text.
    {"== Info: Added cookie sid=\"abc123\" for domain example.com, path /, expire 0\n",
     "== Info: Added cookie sid=\"{abc123}\" for domain example.com, path /, expire 0\n"},
    {"== Info: Replaced cookie sid=\"new\" for domain example.com, path /, expire 0\n",
     "== Info: Replaced cookie sid=\"{new}\" for domain example.com, path /, expire 0\n"},
    // Request headers of a transfer trace.
    {"> GET / HTTP/1.1\n> Cookie: a=v4lue\n< Set-Cookie: b=n3w; path=/\n",
     "> GET / HTTP/1.1\n> Cookie: a={v4lue}\n< Set-Cookie: b={n3w}; path=/\n"},
    // Quoted inside an error message: only up to the closing quote.
    {"Could not set default cookie 'Set-Cookie: sid=abc; path=/; domain=.example.com': out of memory",
     "Could not set default cookie 'Set-Cookie: sid={abc}; path=/; domain=.example.com': out of memory"},
    {"Could not set Netscape cookie '.example.com\tTRUE\t/\tFALSE\t1\tsid\tabc': bad",
     "Could not set Netscape cookie '.example.com\tTRUE\t/\tFALSE\t1\tsid\t{abc}': bad"},
    {"Header line \"Authorization: Basic Zm9v\" rejected.",
     "Header line \"Authorization: Basic {Zm9v}\" rejected."},
    // Characters beyond ASCII count as characters.
    {"Cookie: name=w\xc3\xa9rt", "Cookie: name={w\xc3\xa9rt}"},
    // Not secret: left exactly as they are.
    {"Cookies for address: http://h/ (GUID='G', identifier='x')",
     "Cookies for address: http://h/ (GUID='G', identifier='x')"},
    {"Applying 2 cookies for 'd' (GUID='G', http://h/).",
     "Applying 2 cookies for 'd' (GUID='G', http://h/)."},
    {"Authorization failed: timeout", "Authorization failed: timeout"},
    {"Set-Cookies: none", "Set-Cookies: none"},
    {"RegEx: [query: 'x'][result: 'TRUE FALSE']", "RegEx: [query: 'x'][result: 'TRUE FALSE']"},
    {"100% of 'Cookie' checks passed", "100% of 'Cookie' checks passed"},
    {"", ""},
};
} // namespace

TEST(SecretRedaction, HidesEverySecretAndKeepsTheRest)
{
    for (const Case& c : kCases)
    {
        const wxString input = wxString::FromUTF8(c.input);
        const wxString expected = Expand(wxString::FromUTF8(c.expected));
        const wxString actual = RedactSecrets(input);
        EXPECT_EQ(expected, actual) << "input:    " << input.utf8_str()
                                    << "\nexpected: " << expected.utf8_str()
                                    << "\nactual:   " << actual.utf8_str();
        for (const wxString& secret : Secrets(wxString::FromUTF8(c.expected)))
            EXPECT_FALSE(actual.Contains(secret))
                << "secret '" << secret.utf8_str() << "' left in " << actual.utf8_str();
    }
}

// In any text: an address with its scheme.
TEST(SecretRedaction, AddressPasswordsShowAsStars)
{
    const struct
    {
        const char* quirk;
        const char* input;
        const char* expected;
    } cases[] = {
        {"a log line", "Queuing Shop (GUID='G', http://alice:s3cret@127.0.0.1:8080/p?q=1) to operate.",
         "Queuing Shop (GUID='G', http://alice:***@127.0.0.1:8080/p?q=1) to operate."},
        {"the address ends the line", "https://bob:pw@h", "https://bob:***@h"},
        {"quoted", "Refused to open 'ftp://u:p4ss@files.example/x'.",
         "Refused to open 'ftp://u:***@files.example/x'."},
        {"an \"@\" in the password: the last one ends it", "http://alice:p@ss@h/", "http://alice:***@h/"},
        {"a \":\" in the password: the first one starts it", "http://alice:a:b@h/", "http://alice:***@h/"},
        {"two addresses in one text", "http://a:1@h/ and http://b:2@k/",
         "http://a:***@h/ and http://b:***@k/"},
        {"two addresses without a blank between", "http://a:1@h://b:2@k/", "http://a:***@h://b:***@k/"},
        {"on every line", "x http://a:1@h\ny http://b:2@k", "x http://a:***@h\ny http://b:***@k"},
        {"characters beyond ASCII",
         "http://j\xc3\xb6rg:gr\xc3\xbc\xc3\x9f"
         "e@h/",
         "http://j\xc3\xb6rg:***@h/"},
        {"a user without a password stays", "http://alice@h/", "http://alice@h/"},
        {"an empty password stays", "http://alice:@h/", "http://alice:@h/"},
        {"a port is no password", "http://h:8080/a@b", "http://h:8080/a@b"},
        {"an \"@\" in the path is no user part", "http://h/user:x@y", "http://h/user:x@y"},
        {"an \"@\" in the query either", "http://h?mail=a:b@c", "http://h?mail=a:b@c"},
        {"a pattern: no scheme's name before \"://\"", "RegEx: '(https?)://(\\w+):(\\w+)@'",
         "RegEx: '(https?)://(\\w+):(\\w+)@'"},
        // Free text that is not an address, though shaped like the user part
        // of one typed without its scheme: a description, a pattern, an
        // XPath with namespaces, a server's text.
        {"a time and a place", "Concert 20:00@Arena", "Concert 20:00@Arena"},
        {"a time and a place in a log line", "<Updated>: Meeting 10:30@office (GUID='G', http://h/).",
         "<Updated>: Meeting 10:30@office (GUID='G', http://h/)."},
        {"a word before a mail address", "Contact:info@ missing", "Contact:info@ missing"},
        {"a pattern", "RegEx 'user:(\\w+)@host' error", "RegEx 'user:(\\w+)@host' error"},
        {"an XPath with namespaces", "XML/XPath 'ns:item[@id]' error", "XML/XPath 'ns:item[@id]' error"},
        {"a header line of a server", "X-Note: alice:s3cret@h", "X-Note: alice:s3cret@h"},
        {"a line of \"@\" and \":\"", ":@:@:@:@:@", ":@:@:@:@:@"},
        {"a mail address", "Write to mailto:joe@example.com", "Write to mailto:joe@example.com"},
        {"a plain mail address", "joe@example.com: sent", "joe@example.com: sent"},
        {"nothing", "", ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(wxString::FromUTF8(c.expected), RedactAddressPasswords(wxString::FromUTF8(c.input)))
            << c.quirk;
        EXPECT_EQ(wxString::FromUTF8(c.expected), RedactSecrets(wxString::FromUTF8(c.input))) << c.quirk;
    }

    // Together with the other secrets of a text.
    const wxString mixed = RedactSecrets("Header for address: http://a:pw@h/\nSet-Cookie: sid=abc");
    EXPECT_EQ("Header for address: http://a:***@h/\nSet-Cookie: sid=" + RedactValue("abc"), mixed);
}

// A text known to be an address, the scheme perhaps left out: the transfer
// takes "user:password@host/page" as HTTP with that user.
TEST(SecretRedaction, ATypedAddressShowsItsPasswordAsStars)
{
    const struct
    {
        const char* quirk;
        const char* input;
        const char* expected;
    } cases[] = {
        {"without a scheme", "alice:s3cret@127.0.0.1:8080/a", "alice:***@127.0.0.1:8080/a"},
        {"without a scheme, nothing after the host", "alice:s3cret@h", "alice:***@h"},
        {"without a scheme, a query", "alice:s3cret@h?x", "alice:***@h?x"},
        {"with a scheme", "http://alice:s3cret@h/p", "http://alice:***@h/p"},
        {"a quote or bracket inside the password", "alice:p(a'ss@h/", "alice:***@h/"},
        {"\"@\" and \":\" in the password", "alice:a:b@c@h#f", "alice:***@h#f"},
        {"an empty user name", ":s3cret@h", ":***@h"},
        // The transfer sends a blank escaped: it belongs to the password.
        {"a blank in the password", "alice:my s3cret@h/", "alice:***@h/"},
        {"a blank in the password, with a scheme", "http://alice:my s3cret@h/", "http://alice:***@h/"},
        {"blanks before it", "  alice:s3cret@h", "  alice:***@h"},
        {"characters beyond ASCII",
         "j\xc3\xb6rg:gr\xc3\xbc\xc3\x9f"
         "e@h/",
         "j\xc3\xb6rg:***@h/"},
        {"\"://\" only in the query", "alice:s3cret@h/?to=http://x/", "alice:***@h/?to=http://x/"},
        // Forms that libcurl takes and sends the password of.
        {"one slash after the scheme", "http:/alice:s3cret@h/p", "http:/alice:***@h/p"},
        {"three slashes after the scheme", "http:///alice:s3cret@h/p", "http:///alice:***@h/p"},
        {"one slash, the scheme in capitals, nothing after the host", "HTTPS:/alice:s3cret@h",
         "HTTPS:/alice:***@h"},
        {"one slash, a scheme libcurl does not know", "foo:/alice:s3cret@h/", "foo:/alice:***@h/"},
        {"a backslash after one slash belongs to the user name", "http:/\\alice:s3cret@h/",
         "http:/\\alice:***@h/"},
        {"a backslash and a quote in the password", "alice:x\\y\"s3cret@h/", "alice:***@h/"},
        {"an escaped \"@\" in the password", "alice:p%40ss@h/", "alice:***@h/"},
        {"a scheme's name without slashes is the user name", "ftp:x@h/", "ftp:***@h/"},
        {"options after the password", "imap://alice:s3cret;AUTH=PLAIN@h/", "imap://alice:***@h/"},
        {"one slash, characters beyond ASCII",
         "http:/j\xc3\xb6rg:gr\xc3\xbc\xc3\x9f"
         "e@b\xc3\xbc"
         "cher.example/",
         "http:/j\xc3\xb6rg:***@b\xc3\xbc"
         "cher.example/"},
        {"one slash, a blank in the password", "http:/alice:my s3cret@h/", "http:/alice:***@h/"},
        // Backslashes for the slashes after the scheme: libcurl takes the
        // scheme's name for the user and sends the rest up to the "@" as the
        // password, but a person reads the user name there, as a browser does.
        {"two backslashes after the scheme", "http:\\\\alice:s3cret@h/p", "http:\\\\alice:***@h/p"},
        {"one backslash after the scheme", "http:\\alice:s3cret@h", "http:\\alice:***@h"},
        {"a backslash and a slash, which libcurl refuses", "http:\\/alice:s3cret@h/", "http:\\/alice:***@h/"},
        {"backslashes, a one-character password", "http:\\\\u:e@h/", "http:\\\\u:***@h/"},
        {"a one-character password", "http://u:e@h/", "http://u:***@h/"},
        // Not a password.
        {"a port", "h:8080/p", "h:8080/p"},
        {"a port, an \"@\" in the path", "h:8080/a@b", "h:8080/a@b"},
        {"an \"@\" after the first \"/\"", "h/user:x@y", "h/user:x@y"},
        {"an \"@\" in a query", "h?to=a:b@c", "h?to=a:b@c"},
        {"an \"@\" in a fragment", "h#a:b@c", "h#a:b@c"},
        {"a port with a scheme, an \"@\" in the path", "http://h:8080/a@b", "http://h:8080/a@b"},
        {"a mail address", "mailto:joe@example.com", "mailto:joe@example.com"},
        {"a mail address in any letter case", "MailTo:joe@example.com", "MailTo:joe@example.com"},
        {"an \"@\" in the path after one slash", "http:/h/user:x@y", "http:/h/user:x@y"},
        {"a message identifier", "news:1234@news.example", "news:1234@news.example"},
        {"a user without a password", "alice@h/", "alice@h/"},
        {"an empty password", "alice:@h/", "alice:@h/"},
        {"nothing", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wxString::FromUTF8(c.expected), RedactAddress(wxString::FromUTF8(c.input))) << c.quirk;

    // A command line filled in from an item's values: its address, wherever
    // it stands, and nothing else.
    EXPECT_EQ("tool --at=alice:***@h/p 20:00@Arena alice:***@h/p",
              RedactAddressIn("tool --at=alice:s3cret@h/p 20:00@Arena alice:s3cret@h/p", "alice:s3cret@h/p"));
    EXPECT_EQ("tool h:8080/p 20:00@Arena", RedactAddressIn("tool h:8080/p 20:00@Arena", "h:8080/p"));
    EXPECT_EQ("tool 20:00@Arena", RedactAddressIn("tool 20:00@Arena", ""));
}

// The texts by which the password that a transfer sends may show in a line
// about it (libcurl's messages, a command line's argument): as written, as
// it goes out %-escaped, as it is sent, and that %-escaped.
TEST(SecretRedaction, APasswordShowsInNoFormInALineAboutItsAddress)
{
    const struct
    {
        const char* quirk;
        const char* address;
        std::vector<const char*> texts;
    } cases[] = {
        {"plain", "http://alice:s3cret@h/", {"s3cret"}},
        {"one slash", "http:/alice:s3cret@h/", {"s3cret"}},
        {"no scheme, a backslash and a quote", "alice:x\\y\"s3cret@h/", {"x\\y\"s3cret", "x%5Cy%22s3cret"}},
        {"a blank and a letter beyond ASCII",
         "http:/alice:my s\xc3\xa4"
         "cret@h/",
         {"my s\xc3\xa4"
          "cret",
          "my%20s%C3%A4cret"}},
        {"escaped as typed", "alice:p%40ss@h/", {"p%40ss", "p@ss"}},
        {"libcurl refuses the address: the password a person reads", "alice:s3cret@h@k/", {"s3cret@h"}},
        {"options after the password", "imap://alice:s3cret;AUTH=PLAIN@h/", {"s3cret;AUTH=PLAIN", "s3cret"}},
        {"no password", "http://alice@h/", {}},
        {"a mail address", "mailto:joe@example.com", {}},
        {"no address", "", {}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Texts(c.texts), AddressPasswordTexts(wxString::FromUTF8(c.address))) << c.quirk;
    }

    // In an argument of a command line: the address as typed, and its
    // password in another form.
    const wxString address = wxString::FromUTF8("http:/alice:my s\xc3\xa4"
                                                "cret@h/");
    EXPECT_EQ("--url=http:/alice:***@h/ --user=alice:*** --escaped=***",
              RedactAddressIn(wxString::FromUTF8("--url=http:/alice:my s\xc3\xa4"
                                                 "cret@h/ "
                                                 "--user=alice:my s\xc3\xa4"
                                                 "cret --escaped=my%20s%C3%A4cret"),
                              address));
}

// A password of one or two characters would star those letters all
// through a line; it is hidden where it stands between its user name and the
// "@", in every form the address takes, and the rest reads as written. A
// longer one is hidden wherever it stands.
TEST(SecretRedaction, AShortPasswordIsHiddenOnlyBetweenItsUserAndTheAt)
{
    const struct
    {
        const char* quirk;
        const char* address;
        const char* text;
        const char* expected;
    } cases[] = {
        {"one letter", "http://u:e@127.0.0.1:8080/p",
         "tool http://u:e@127.0.0.1:8080/p \"The item's page\" --user=u:e@127.0.0.1",
         "tool http://u:***@127.0.0.1:8080/p \"The item's page\" --user=u:***@127.0.0.1"},
        {"a digit of the host", "http://u:0@127.0.0.1/", "Failed to connect to 127.0.0.1 port 80 after 0 ms",
         "Failed to connect to 127.0.0.1 port 80 after 0 ms"},
        {"two letters", "http://bob:ab@h/", "about the tab: bob:ab@h, not ab@h or b:ab",
         "about the tab: bob:***@h, not ab@h or b:ab"},
        {"escaped as typed: sent as one letter", "http://u:%65@h/", "engine u:e@h u:%65@h",
         "engine u:***@h u:***@h"},
        {"beyond ASCII: as sent and as it goes out", "http://j\xc3\xb6:\xc3\xa9@h/",
         "caf\xc3\xa9 %C3%A9 j\xc3\xb6:\xc3\xa9@h j%C3%B6:%C3%A9@h",
         "caf\xc3\xa9 %C3%A9 j\xc3\xb6:***@h j%C3%B6:***@h"},
        {"no user name", "http://:e@h/", "see :e@h", "see :***@h"},
        {"one slash after the scheme", "http:/u:e@h/", "Getting content of URL failed: u:e@h",
         "Getting content of URL failed: u:***@h"},
        {"backslashes after the scheme", "http:\\\\u:e@h/", "user 'http' here: http:\\\\u:e@h",
         "user 'http' here: http:\\\\u:***@h"},
        {"three characters: hidden wherever they stand", "http://u:abc@h/", "abc and u:abc@h",
         "*** and u:***@h"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(wxString::FromUTF8(c.expected),
                  RedactAddressIn(wxString::FromUTF8(c.text), wxString::FromUTF8(c.address)))
            << c.quirk;
    }
}

// The proxy as typed into the settings, handed to libcurl as it is: a slip
// in it makes libcurl refuse it and name it in its message.
TEST(SecretRedaction, AProxyShowsItsPasswordInNoForm)
{
    const struct
    {
        const char* quirk;
        const char* proxy;
        std::vector<const char*> texts;
    } cases[] = {
        {"host and port", "alice:s3cret@proxy.example:3128", {"s3cret"}},
        {"with a scheme", "socks5h://alice:s3cret@proxy.example:1080", {"s3cret"}},
        {"escaped as typed", "alice:p%40ss@proxy.example:3128", {"p%40ss", "p@ss"}},
        {"a slip in the port", "alice:s3cret@proxy.example:80x", {"s3cret"}},
        {"a slip: a blank in the password", "alice:s3c ret@proxy.example", {"s3c ret"}},
        {"a slip: an unclosed bracket", "http://alice:s3cret@[::1", {"s3cret"}},
        {"no password", "proxy.example:3128", {}},
        {"no proxy", "", {}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Texts(c.texts), ProxyPasswordTexts(wxString::FromUTF8(c.proxy))) << c.quirk;
    }
}

TEST(SecretRedaction, PasswordTextsAreHiddenWhereverTheyStand)
{
    const struct
    {
        const char* quirk;
        const char* text;
        std::vector<const char*> passwords;
        const char* expected;
    } cases[] = {
        {"libcurl's message on a proxy",
         "Unsupported proxy syntax in 'alice:s3cret@proxy:80x'",
         {"s3cret"},
         "Unsupported proxy syntax in 'alice:***@proxy:80x'"},
        {"every occurrence", "s3cret and s3cret", {"s3cret"}, "*** and ***"},
        {"a form inside another: one mark", "p@ss p%40ss", {"p%40ss", "p@ss"}, "*** ***"},
        {"overlapping occurrences: one mark", "abababa", {"aba"}, "***"},
        {"adjoining occurrences: one mark", "x-abab-x", {"ab"}, "x-***-x"},
        {"a prefix repeated before it", "aaaab", {"aab"}, "aa***"},
        {"nothing found", "Concert 20:00@Arena", {"s3cret"}, "Concert 20:00@Arena"},
        {"no password", "text", {}, "text"},
        {"a password longer than the text", "ab", {"abc"}, "ab"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(wxString::FromUTF8(c.expected),
                  HidePasswordTexts(wxString::FromUTF8(c.text), Texts(c.passwords)))
            << c.quirk;
    }
}

TEST(SecretRedaction, MarkKeepsLengthAndTellsValuesApart)
{
    EXPECT_EQ("", RedactValue(""));
    const wxString mark = RedactValue("abcdef");
    EXPECT_TRUE(mark.StartsWith("[redacted, 6 chars, #")) << mark.utf8_str();
    EXPECT_EQ(mark, RedactValue("abcdef"));
    // A 16-bit fingerprint keyed per run: of 200 distinct values nearly all
    // marks differ, also for values that share a long prefix.
    std::set<wxString> marks;
    for (int i = 0; i < 200; ++i)
        marks.insert(RedactValue(wxString::Format("eyJhbGciOiJIUzI1NiJ9.payload%03d", i)));
    EXPECT_GE(marks.size(), 195u);
}

TEST(SecretRedaction, LoggingServiceRedactsMessagesAndCurlText)
{
    LogCapture log;
    LogManager::Instance()->AddLog(
        "Header for address: http://h/ (GUID='G', http://h/)\nSet-Cookie: sid=s3cr3t", LOG_LEVEL_DEFAULT,
        LOG_MSG_TYPE_HEADER);
    LogManager::Instance()->AddLog("Transfer failed: 'Cookie: a=hidden1'", LOG_LEVEL_RED, LOG_MSG_TYPE_NONE);
    LogManager::Instance()->AddCurlLog(
        "== Info: Added cookie sid=\"s3cr3t\" for domain h, path /, expire 0\n");

    ASSERT_EQ(2u, log.Entries().size());
    for (const CapturedLog& entry : log.Entries())
    {
        EXPECT_FALSE(entry.line.Contains("s3cr3t")) << entry.line.utf8_str();
        EXPECT_FALSE(entry.line.Contains("hidden1")) << entry.line.utf8_str();
        EXPECT_TRUE(entry.line.Contains("[redacted, ")) << entry.line.utf8_str();
    }
    ASSERT_EQ(1u, log.CurlTexts().size());
    EXPECT_FALSE(log.CurlTexts()[0].Contains("s3cr3t"));
    EXPECT_TRUE(log.CurlTexts()[0].Contains("Added cookie sid=\"[redacted, 6 chars, #"));
}
