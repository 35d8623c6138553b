// How the settings' choices become libcurl option values, and the cookie
// lines a request's cookies are handed to libcurl's cookie engine with.
#pragma once

#include <ctime>
#include <optional>
#include <string>

#include <wx/string.h>

#include "TransferAddress.h" // WireAddress

// The Accept-Encoding offered for a choice of the settings: 0 "identity",
// 1 "deflate", 2 "gzip", 3 "br", 4 "zstd", 5 "" (everything libcurl decodes),
// 6 none (no header, no decoding); any other choice "identity".
std::optional<std::string> AcceptEncodingForChoice(int choice);

// libcurl's HTTP version for a choice: 0 to 5 unchanged, 6 HTTP/3 (30),
// anything else HTTP/2 over TLS (4).
int HttpVersionForChoice(int choice);

// libcurl's SSL version for a choice: 0 to 7 unchanged, anything else 0.
int SslVersionForChoice(int choice);

// libcurl's proxy type for a stored ProxyType value (0 to 7); plain HTTP
// for anything else.
long CurlProxyTypeFor(long storedType);

// The proxy port handed to libcurl: 1 to 65535 unchanged, else 0.
long ProxyPortFor(long port);

// The cookie domain of an address: its host, "www" cut off ("www.example.com"
// gives ".example.com") or a dot put in front; empty without a host.
std::string CookieDomainFor(const wxString& address);

// The two lines that hand one "name=value" cookie to libcurl: a Set-Cookie
// line and a Netscape cookie-file line expiring at expiry; each cut to 255
// bytes.
void MakeCookieLines(const std::string& cookie, const std::string& domain, std::time_t expiry,
                     std::string& setCookieLine, std::string& netscapeLine);

// The text before the first "=" of a cookie (the whole cookie without one).
std::string CookieName(const std::string& cookie);

// Text handed to libcurl is UTF-8; text coming back is read as UTF-8, or as
// Latin-1 where it is not valid UTF-8, so that no byte is lost.
std::string ToBytes(const wxString& text);
wxString FromBytes(const std::string& bytes);
wxString FromBytes(const char* bytes, size_t length);
