/*
 * Builds one record of transfer options from the settings store and passes it to the transfer
 * manager, then writes the manager's default CA path back to the store. The encoding and HTTP
 * version leave here as raw choices, which the manager maps when it takes the record.
 */
#include "CurlSettings.h"

#include "AppConfigManager.h"
#include "CurlManager.h"

CurlSettings ReadCurlSettings(AppConfigManager& store)
{
    CurlSettings s;
    long value = 0;
    s.user_agent = store.GetCurlUserAgent();
    // A getter's false leaves the record's default in place. The local value is shared by these
    // calls, so it is read only after a getter returned true.
    if (store.GetCurlConnectTimeout(value))
        s.connect_timeout = static_cast<int>(value);
    if (store.GetCurlTimeout(value))
        s.timeout = static_cast<int>(value);
    s.fail_on_error = store.GetCurlFailOnError() ? 1 : 0;
    if (store.GetCurlAcceptEncoding(value))
        s.accept_encoding = static_cast<int>(value);
    if (store.GetCurlHTTPVersion(value))
        s.http_version = static_cast<int>(value);
    if (store.GetCurlSSLVersion(value))
        s.ssl_version = static_cast<int>(value);
    s.ca_info = store.GetCurlCAInfoPath();
    s.ssl_verify_peer = store.GetCurlSSLVerifyPeer() ? 1 : 0;
    s.ssl_verify_host = store.GetCurlSSLVerifyHost() ? 1 : 0;
    s.ssl_verify_status = store.GetCurlSSLVerifyStatus() ? 1 : 0;
    s.follow_location = store.GetCurlFollowLocation() ? 1 : 0;
    if (store.GetCurlMaxRedirs(value))
        s.max_redirs = static_cast<int>(value);
    s.tcp_keep_alive = store.GetCurlTCPKeepAlive() ? 1 : 0;
    if (store.GetCurlTCPKeepAliveDelay(value))
        s.tcp_keep_idle = static_cast<int>(value);
    if (store.GetCurlTCPKeepAliveFrequency(value))
        s.tcp_keep_interval = static_cast<int>(value);
    long reuse = 0;
    store.GetCurlReUse(reuse);
    // 1 forbids re-use and 2 limits it by age; with another value, or no stored key, neither
    // applies. A stored 2 with a lifetime of 300 gives forbid_reuse 0 and max_lifetime 300.
    s.forbid_reuse = reuse == 1 ? 1 : 0;
    s.max_lifetime = 0;
    if (reuse == 2 && store.GetCurlReUseMaxLifetime(value))
        s.max_lifetime = static_cast<int>(value);
    s.dns_servers = store.GetCurlDNSServers();
    s.verbose = store.GetCurlDebug() ? 1 : 0;
    return s;
}

void ApplyCurlSettings(CurlManager& manager, AppConfigManager& store)
{
    manager.SetSettings(ReadCurlSettings(store));
    store.SetCurlCAInfoCache(manager.GetDefaultCAInfo());
}
