/*
 * Translates stored settings choices, proxy values and cookies into the forms libcurl's options
 * take. The choice, proxy type and port functions are stateless lookups that answer an
 * out-of-range number with a fallback, so a caller can pass a stored number unchecked. Text
 * crosses to libcurl through ToBytes, which the cookie domain also uses, and comes back through
 * FromBytes.
 */
#include "CurlOptions.h"

#include <curl/curl.h>
#include <wx/strconv.h>
#include <wx/uri.h>

#include "ProxyType.h"

std::optional<std::string> AcceptEncodingForChoice(int choice)
{
    switch (choice)
    {
    case 1:
        return std::string("deflate");
    case 2:
        return std::string("gzip");
    case 3:
        return std::string("br");
    case 4:
        return std::string("zstd");
    case 5:
        // Differs from the missing value of choice 6, so a caller has to test whether a value is
        // present, not whether the string is empty.
        return std::string();
    case 6:
        return std::nullopt;
    default:
        return std::string("identity");
    }
}

int HttpVersionForChoice(int choice)
{
    if (choice >= 0 && choice <= 5)
        return choice;
    // The choices have no gap, but libcurl's constants jump after 5, so this one cannot be passed
    // through.
    if (choice == 6)
        return CURL_HTTP_VERSION_3;
    return CURL_HTTP_VERSION_2TLS;
}

int SslVersionForChoice(int choice)
{
    return (choice >= 0 && choice <= 7) ? choice : CURL_SSLVERSION_DEFAULT;
}

long CurlProxyTypeFor(long storedType)
{
    // Indexed by ProxyType; libcurl here has no HTTP/2 proxy, so "HTTPS2"
    // talks plain HTTP to the proxy.
    static const long kCurlTypes[] = {
        CURLPROXY_HTTP,   CURLPROXY_HTTP_1_0, CURLPROXY_HTTPS,  CURLPROXY_HTTP,
        CURLPROXY_SOCKS4, CURLPROXY_SOCKS4A,  CURLPROXY_SOCKS5, CURLPROXY_SOCKS5_HOSTNAME,
    };
    // Ties the table to the enum: a proxy type added at the end without an entry here stops the
    // build instead of reading past the table.
    static_assert(sizeof(kCurlTypes) / sizeof(kCurlTypes[0]) == PROXY_TYPE_SOCKS5_HOSTNAME + 1);
    if (storedType < PROXY_TYPE_HTTP || storedType > PROXY_TYPE_SOCKS5_HOSTNAME)
        return CURLPROXY_HTTP;
    return kCurlTypes[storedType];
}

long ProxyPortFor(long port)
{
    return (port >= 1 && port <= 65535) ? port : 0;
}

std::string CookieDomainFor(const wxString& address)
{
    wxURI uri(address);
    if (!uri.HasServer())
        return std::string();
    std::string host = ToBytes(uri.GetServer());
    // Without this return an empty host would come back as a lone ".".
    if (host.empty())
        return host;
    if (host.compare(0, 3, "www") == 0)
        return host.substr(3);
    if (host[0] != '.')
        return "." + host;
    return host;
}

std::string CookieName(const std::string& cookie)
{
    return cookie.substr(0, cookie.find('='));
}

void MakeCookieLines(const std::string& cookie, const std::string& domain, std::time_t expiry,
                     std::string& setCookieLine, std::string& netscapeLine)
{
    static const size_t kMaxLine = 255;

    setCookieLine = "Set-Cookie: " + cookie + "; path=/";
    if (!domain.empty())
        setCookieLine += "; domain=" + domain;

    // The first "=" splits, so "a=b=c" gives the name "a" and the value "b=c"; without one the
    // whole cookie is the name and the value is empty.
    const size_t eq = cookie.find('=');
    const std::string name = cookie.substr(0, eq);
    const std::string value = eq == std::string::npos ? std::string() : cookie.substr(eq + 1);
    // The cookie-file format fixes these seven tab-separated fields and their order. "id=7" for
    // ".example.com" with expiry 0 gives .example.com, TRUE, /, FALSE, 0, id, 7.
    netscapeLine = domain + "\tTRUE\t/\tFALSE\t" + std::to_string(static_cast<long long>(expiry)) + "\t" +
                   name + "\t" + value;

    if (setCookieLine.size() > kMaxLine)
        setCookieLine.resize(kMaxLine);
    if (netscapeLine.size() > kMaxLine)
        netscapeLine.resize(kMaxLine);
}

std::string ToBytes(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return std::string(utf8.data(), utf8.length());
}

wxString FromBytes(const char* bytes, size_t length)
{
    if (bytes == nullptr || length == 0)
        return wxString();
    wxString text = wxString::FromUTF8(bytes, length);
    // Empty input has already returned, so an empty result here means invalid UTF-8. Latin-1 has a
    // character for each byte value, so the byte E9 alone becomes "é".
    if (text.empty())
        text = wxString(bytes, wxConvISO8859_1, length);
    return text;
}

wxString FromBytes(const std::string& bytes)
{
    return FromBytes(bytes.data(), bytes.size());
}
