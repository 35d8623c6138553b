#include "RequestSetup.h"
#include "SecretRedaction.h"

#include "AppConfigManager.h"
#include "ConfigItem.h"
#include "DownloadThread.h"
#include "ItemHost.h"
#include "LogManager.h"
#include "PingThread.h"

namespace
{
wxString EscapeBlanks(const wxString& address)
{
    wxString escaped = address.Clone();
    escaped.Replace(" ", "%20");
    return escaped;
}

// The value of a numeric setting when it is stored, else 0 (not the
// getter's default).
template <class Getter> long StoredOrZero(Getter get)
{
    long value = 0;
    if (!get(value))
        value = 0;
    return value;
}
} // namespace

DownloadRequest BuildDownloadRequest(const ConfigItem& item)
{
    AppConfigManager* settings = AppConfigManager::Instance();
    DownloadRequest request;
    request.guid = item.guid.Clone();
    request.address = EscapeBlanks(item.address);

    request.user_agent = settings->GetCurlUserAgent();
    // A user agent configured for the server (exact, case-sensitive match of
    // the whole name) replaces the global one. The name is the host as
    // written; a domain stored in the parser's escaped form (which the
    // identifier editor once offered) still counts.
    const wxString host = ItemHost::Of(request.address);
    const wxString escaped = ItemHost::Escaped(request.address);
    wxString identifier;
    if (!host.empty() && (settings->FindIdentifier(host, identifier) ||
                          (escaped != host && settings->FindIdentifier(escaped, identifier))))
        request.user_agent = identifier;

    request.header_only = !HasFlags(item.update_check, CHECK_TYPE_CONTENT);
    request.fallback = HasFlags(item.update_check, CHECK_TYPE_CONTENT_FALLBACK);

    settings->GetCookies(item.cookies, request.cookies);
    if (item.cookies && !request.cookies.empty())
        LogManager::Instance()->AddLog(wxString::Format("Applying %lu cookies for '%s' (GUID='%s', %s).",
                                                        static_cast<unsigned long>(request.cookies.size()),
                                                        item.description, item.guid,
                                                        RedactAddress(item.address)),
                                       LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_COOKIES);

    for (const wxString& line : item.headers)
        request.headers.push_back(line.Clone());
    if (item.post)
        request.post_fields = item.post_fields.Clone();

    request.proxy_server = settings->GetProxy().Trim(true).Trim(false);
    request.proxy_port = StoredOrZero([settings](long& v) { return settings->GetProxyPort(v); });
    request.proxy_type = StoredOrZero([settings](long& v) { return settings->GetProxyType(v); });
    request.proxy_user = settings->GetProxyUserName();
    // The password stays empty: the transfer asks the keyring for it on its
    // own thread (CurlManager::GetContent), never the window's thread that
    // builds the request, and only for a proxy with a user name.
    return request;
}

PingRequest BuildPingRequest(const ConfigItem& item)
{
    AppConfigManager* settings = AppConfigManager::Instance();
    PingRequest request;
    request.guid = item.guid.Clone();
    request.host = EscapeBlanks(item.address);
    long ttl = 64;
    request.ttl = settings->GetPingTTL(ttl) ? ttl : 64;
    long size = 0;
    request.packet_size = settings->GetPingSize(size) ? size : 0;
    request.pause_ms = 100;
    request.count = static_cast<uint16_t>(item.ping_max_sequences & 0xFFFFu);
    request.timeout_us = static_cast<uint64_t>(item.ping_max_interval) * 1000u;
    return request;
}

bool SetupDownloadThread(DownloadThread* thread, const ConfigItem& item)
{
    if (thread == nullptr)
        return false;
    DownloadRequest request = BuildDownloadRequest(item);
    const bool taken = thread->SetItem(request);
    // The worker holds its own copy for as long as the transfer needs it.
    WipeProxyPassword(request);
    return taken;
}

bool SetupPingThread(PingThread* thread, const ConfigItem& item)
{
    if (thread == nullptr)
        return false;
    return thread->SetItem(BuildPingRequest(item));
}

wxString GetDefaultUserAgent()
{
    return "Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:109.0) Gecko/20100101 Firefox/120.0";
}
