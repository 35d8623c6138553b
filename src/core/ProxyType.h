// The kinds of proxy server as "/Misc/ProxyType" stores them: the position of
// the kind in the settings dialog's list, so that settings files written by
// the dialog read back as the kind the user chose.
#pragma once

enum ProxyType
{
    PROXY_TYPE_HTTP = 0,
    PROXY_TYPE_HTTP_1_0 = 1,
    PROXY_TYPE_HTTPS = 2,
    PROXY_TYPE_HTTPS2 = 3,
    PROXY_TYPE_SOCKS4 = 4,
    PROXY_TYPE_SOCKS4A = 5,
    PROXY_TYPE_SOCKS5 = 6,
    PROXY_TYPE_SOCKS5_HOSTNAME = 7
};
