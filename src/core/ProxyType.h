// The kinds of proxy server as "/Misc/ProxyType" stores them. The number is
// the position of the kind in the settings dialog's list plus one, so that
// every kind the dialog offers survives a round trip through the file; 0,
// written by older files, means plain HTTP as well.
#pragma once

enum ProxyType
{
    PROXY_TYPE_HTTP_UNSET = 0,
    PROXY_TYPE_HTTP = 1,
    PROXY_TYPE_HTTP_1_0 = 2,
    PROXY_TYPE_HTTPS = 3,
    PROXY_TYPE_HTTPS2 = 4,
    PROXY_TYPE_SOCKS4 = 5,
    PROXY_TYPE_SOCKS4A = 6,
    PROXY_TYPE_SOCKS5 = 7,
    PROXY_TYPE_SOCKS5_HOSTNAME = 8
};

// Position in the dialog's list "HTTP", "HTTP v1.0", "HTTPS", "HTTPS2",
// "SOCKS4", "SOCKS4A", "SOCKS5", "SOCKS5 hostname" to the stored value.
inline long ProxyTypeFromPosition(int position)
{
    return (position >= 0 && position <= 7) ? position + 1 : PROXY_TYPE_HTTP;
}

// Stored value to the dialog's position; plain HTTP for 0 and unknown values.
inline int ProxyTypeToPosition(long type)
{
    return (type >= PROXY_TYPE_HTTP && type <= PROXY_TYPE_SOCKS5_HOSTNAME) ? static_cast<int>(type - 1) : 0;
}
