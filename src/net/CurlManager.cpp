/*
 * Runs transfers on a fixed pool of libcurl easy handles, each paired with a record that its
 * callbacks and result steps write to. GetContent resets the record, counts the transfer as
 * active, copies the settings in force and hands over to PerformTransfer, which sets the options,
 * runs libcurl and evaluates the result. A handle keeps its options from one transfer to the next,
 * so the Apply methods also clear what the new request doesn't use. Shutdown refuses new transfers
 * and waits for the active ones; the destructor frees the handles only after that.
 */
#include "CurlManager.h"

#include <climits>
#include <ctime>
#include <memory>

#include <pthread.h>
#include <signal.h>

#include <curl/curl.h>
#include <wx/filename.h>
#include <wx/intl.h>

#include "AppConfigManager.h"
#include "CurlHandleData.h"
#include "CurlOptions.h"
#include "DownloadRequest.h"
#include "FileNames.h"
#include "EncodingDet.h"
#include "HeaderLineBreaks.h"
#include "LogManager.h"
#include "ErrorDump.h"
#include "EventPosting.h"
#include "TransferTexts.h"
#include "SecretRedaction.h"
#include "ZVNEventBase.h"

// libcurl's C entry points: the user data is the handle's record, which
// names the manager and the index. No exception may cross into libcurl.
extern "C"
{
    static size_t ZvnCurlHeader(char* data, size_t size, size_t count, void* user)
    {
        auto* record = static_cast<CurlHandleData*>(user);
        try
        {
            return record->manager->OnHeaderData(record->index, data, size, count);
        }
        catch (...)
        {
            // A count other than the bytes handed over makes libcurl end the transfer with a write
            // error, so an exception here fails the transfer instead of losing a header unnoticed.
            return 0;
        }
    }

    static size_t ZvnCurlWrite(char* data, size_t size, size_t count, void* user)
    {
        auto* record = static_cast<CurlHandleData*>(user);
        try
        {
            return record->manager->OnWriteData(record->index, data, size, count);
        }
        catch (...)
        {
            // As for the headers: the short count ends the transfer, so a body with a gap is not
            // taken for a complete one.
            return 0;
        }
    }

    static int ZvnCurlDebug(CURL* handle, curl_infotype type, char* data, size_t size, void* user)
    {
        auto* record = static_cast<CurlHandleData*>(user);
        try
        {
            return record->manager->OnDebugData(record->index, handle, type, data, size);
        }
        catch (...)
        {
            // libcurl expects 0 from a debug callback, so an exception costs this message only and
            // the transfer goes on.
            return 0;
        }
    }

    static int ZvnCurlTransferInfo(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal,
                                   curl_off_t ulNow)
    {
        auto* record = static_cast<CurlHandleData*>(user);
        try
        {
            return record->manager->OnTransferInfo(record->index, dlTotal, dlNow, ulTotal, ulNow);
        }
        catch (...)
        {
            // Any value but 0 makes libcurl abort the transfer, so an exception stops it just as a
            // stop request would.
            return 1;
        }
    }
}

namespace
{
// A body buffer up to this capacity is kept for the handle's next transfer.
constexpr size_t kKeptBodyCapacity = 1024 * 1024;

// Sets one option; on failure the step's message with libcurl's text becomes
// the status text. The message is translated only then: a transfer sets some
// thirty options, and each translation converts its text anew.
template <typename T>
bool SetOption(CurlHandleData& data, void* handle, CURLoption option, T value, const char* message)
{
    // libcurl reads the value from variable arguments without a type check, so T must be exactly
    // what the option expects. That is why callers cast numbers to long and write typed null
    // pointers.
    const CURLcode result = curl_easy_setopt(static_cast<CURL*>(handle), option, value);
    if (result == CURLE_OK)
        return true;
    data.status_text =
        wxString::Format(wxGetTranslation(message), wxString::FromUTF8(curl_easy_strerror(result)));
    return false;
}

template <typename T> void SetOptionIgnored(void* handle, CURLoption option, T value)
{
    // Drops the result: this serves mainly to put options back, where a failure should neither end
    // the transfer nor replace the status text.
    curl_easy_setopt(static_cast<CURL*>(handle), option, value);
}

const char* OrNull(const std::string& text)
{
    return text.empty() ? nullptr : text.c_str();
}

// Without the no-signal option libcurl ignores SIGPIPE process-wide around
// every call, some ten system calls each. A thread that blocks SIGPIPE
// itself (the workers do) needs none of that.
bool ThreadBlocksSigPipe()
{
    // With a null set the call changes nothing and only reads the calling thread's mask. If it
    // fails, the answer is false and libcurl handles SIGPIPE itself.
    sigset_t current;
    return pthread_sigmask(SIG_BLOCK, nullptr, &current) == 0 && sigismember(&current, SIGPIPE) == 1;
}
} // namespace

CurlManager::CurlManager()
{
    // The manager's one converter, shared by all download threads.
    auto converter = std::make_shared<const EncodingDet>();
    // The lambda holds a share of the converter, so it lives as long as any copy of this function
    // object, even after SetContentConverter has replaced the member.
    m_converter = [converter](const char* bytes, size_t length, const std::string& address,
                              const std::string& charset, const std::string& type, int& flags, bool& binary,
                              wxString& log)
    { return converter->Convert(bytes, length, address, charset, type, flags, binary, log); };

    // Has to come before the first easy handle is made; the matching cleanup is the last step of
    // the destructor.
    curl_global_init(CURL_GLOBAL_ALL);
    for (unsigned i = 0; i < kHandleCount; ++i)
    {
        // A handle that could not be made stays in the list as null, so that handles, records and
        // header lists share one index. Data refuses such an entry.
        m_handles.push_back(curl_easy_init());
        auto record = std::make_unique<CurlHandleData>();
        record->manager = this;
        record->index = i;
        m_data.push_back(std::move(record));
        m_headerLists.push_back(nullptr);
    }
    // The CA bundle libcurl was built to use: the fall-back when the settings
    // name a bundle that does not exist.
    for (void* handle : m_handles)
    {
        if (handle == nullptr)
            continue;
        char* path = nullptr;
        if (curl_easy_getinfo(static_cast<CURL*>(handle), CURLINFO_CAINFO, &path) == CURLE_OK &&
            path != nullptr)
        {
            m_defaultCAInfoBytes = path;
            m_defaultCAInfo = FileNames::FromNative(path);
        }
        // One usable handle is enough, since the path comes from the library's build and not from
        // the handle.
        break;
    }
}

CurlManager::~CurlManager()
{
    // Waits first, because freeing a handle while another thread is inside curl_easy_perform would
    // break that transfer. Then each handle goes before its header list, which it may still point
    // to.
    Shutdown();
    for (size_t i = 0; i < m_handles.size(); ++i)
    {
        if (m_handles[i] != nullptr)
            curl_easy_cleanup(static_cast<CURL*>(m_handles[i]));
        if (m_headerLists[i] != nullptr)
            curl_slist_free_all(m_headerLists[i]);
    }
    curl_global_cleanup();
}

void CurlManager::Shutdown()
{
    // GetContent tests m_stopping and raises m_active under this same mutex, so no transfer can
    // slip in between the flag and the wait. A second call, as the destructor makes after an
    // explicit one, just waits for zero again. Calling this from a transfer's own callback would
    // never return: that transfer is still counted.
    std::unique_lock<std::mutex> lock(m_activeMutex);
    m_stopping = true;
    m_activeDone.wait(lock, [this] { return m_active == 0; });
}

void CurlManager::SetSettings(const CurlSettings& settings)
{
    // The choices are mapped to libcurl's values on a local copy, which keeps the lock short.
    // Clone gives each string its own buffer, so none is shared with the caller's thread. A
    // transfer already running keeps the copy it took at its start.
    CurlSettings mapped = settings;
    mapped.user_agent = settings.user_agent.Clone();
    mapped.ca_info = settings.ca_info.Clone();
    mapped.dns_servers = settings.dns_servers.Clone();
    mapped.accept_encoding_value = AcceptEncodingForChoice(settings.accept_encoding);
    mapped.http_version = HttpVersionForChoice(settings.http_version);
    mapped.ssl_version = SslVersionForChoice(settings.ssl_version);

    std::lock_guard<std::mutex> lock(m_settingsMutex);
    m_settings = std::move(mapped);
}

CurlSettings CurlManager::GetSettings() const
{
    std::lock_guard<std::mutex> lock(m_settingsMutex);
    CurlSettings copy = m_settings;
    // Cloned while the lock is still held, because Clone reads the strings that SetSettings may
    // replace.
    copy.user_agent = m_settings.user_agent.Clone();
    copy.ca_info = m_settings.ca_info.Clone();
    copy.dns_servers = m_settings.dns_servers.Clone();
    return copy;
}

wxString CurlManager::GetDefaultCAInfo() const
{
    return m_defaultCAInfo.Clone();
}

// A single failed handle makes the pool count as invalid, although Data still hands out the
// records of the others.
bool CurlManager::AreHandlesValid() const
{
    if (m_handles.empty())
        return false;
    for (void* handle : m_handles)
        if (handle == nullptr)
            return false;
    return true;
}

void CurlManager::SetEventHandler(unsigned index, wxEvtHandler* handler, bool keepFinalProgress)
{
    CurlHandleData* data = Data(index);
    if (data == nullptr)
        return;
    // Waits while an event is being queued under the same lock, so the caller may destroy the old
    // handler once this returns. An unusable index was ignored above.
    std::lock_guard<std::mutex> lock(data->handler_mutex);
    data->handler = handler;
    data->keep_final_progress = keepFinalProgress;
}

void CurlManager::SetContentConverter(ContentConverter converter)
{
    std::lock_guard<std::mutex> lock(m_settingsMutex);
    m_converter = std::move(converter);
}

void CurlManager::SetResponseLimits(size_t maxBodyBytes, size_t maxHeaderBytes)
{
    // Takes effect with the next GetContent: a running transfer checks against the limits copied
    // into its record.
    std::lock_guard<std::mutex> lock(m_settingsMutex);
    m_maxBodyBytes = maxBodyBytes;
    m_maxHeaderBytes = maxHeaderBytes;
}

// The one check of an index: null for one out of range or one whose handle could not be made.
// Otherwise the pointer stays good until the manager is destroyed, as the records are allocated
// singly and do not move.
CurlHandleData* CurlManager::Data(unsigned index) const
{
    if (index >= m_handles.size() || m_handles[index] == nullptr)
        return nullptr;
    return m_data[index].get();
}

// Runs one transfer on the calling thread and returns when it has ended. On false, status_text
// holds the reason, except for an unusable index, which has no record to write to. The record is
// reset without a lock, so a second thread must not use the same index until the first has
// returned and read its results.
bool CurlManager::GetContent(unsigned index, const DownloadRequest& request, AbortCheck abortCheck)
{
    CurlHandleData* data = Data(index);
    if (data == nullptr)
        return false;

    data->url = ToBytes(request.address);
    data->guid = ToBytes(request.guid);
    data->passwords = AddressPasswordTexts(request.address);
    for (const PasswordText& text : ProxyPasswordTexts(request.proxy_server))
        data->passwords.push_back(text);
    data->header_text.clear();
    data->header_bytes = 0;
    data->header_map.clear();
    // A large page's buffer is given back rather than kept for the next one.
    if (data->content_buffer.capacity() > kKeptBodyCapacity)
        std::string().swap(data->content_buffer);
    // Clearing keeps the capacity, so buffers of up to 1 MiB are used again. After a 5 MiB page
    // the swap above has already freed the memory, which clearing alone would not do.
    data->content_buffer.clear();
    data->received_bytes = 0;
    data->statistics_text.clear();
    data->cookie_list.clear();
    data->status_text = _("OK");
    data->failure.clear();
    data->progress_sent = std::chrono::steady_clock::now();
    data->held_download = {};
    data->held_upload = {};

    // The proxy password is asked for here, on the transfer's own thread,
    // and only for a proxy with a user name: the keyring may take long or
    // never answer, and is asked for nothing else.
    DownloadRequest withPassword;
    // Points to the request that is really sent: the caller's own, or one of the two local copies
    // made when something has to change. Both copies are declared at function level so that they
    // outlive PerformTransfer.
    const DownloadRequest* used = &request;
    if (request.proxy_password.empty() && !request.proxy_server.empty() && !request.proxy_user.empty())
    {
        withPassword = request;
        withPassword.proxy_password = AppConfigManager::Instance()->GetProxyPassword(abortCheck);
        used = &withPassword;
        // A stop asked for while the keyring was being waited for ends the call here, before the
        // transfer is counted or a handle touched. An empty check means that the caller never asks
        // to stop.
        if (abortCheck && abortCheck())
        {
            WipeProxyPassword(withPassword);
            data->status_text = _("Transfers are being stopped.");
            return false;
        }
    }

    {
        std::lock_guard<std::mutex> lock(m_activeMutex);
        if (m_stopping)
        {
            WipeProxyPassword(withPassword);
            data->status_text = _("Transfers are being stopped.");
            return false;
        }
        // From here to the decrement below there must be no return: a transfer left counted would
        // keep Shutdown, and with it the destructor, waiting forever.
        ++m_active;
    }

    {
        // The transfer's own copy: SetSettings may replace the record meanwhile.
        std::lock_guard<std::mutex> lock(m_settingsMutex);
        // The assignment alone may share string buffers with m_settings, hence the clones, made
        // under the lock. The limits are read in the same scope, so settings and limits belong to
        // the same moment.
        data->settings = m_settings;
        data->settings.user_agent = m_settings.user_agent.Clone();
        data->settings.ca_info = m_settings.ca_info.Clone();
        data->settings.dns_servers = m_settings.dns_servers.Clone();
        data->max_body_bytes = m_maxBodyBytes;
        data->max_header_bytes = m_maxHeaderBytes;
    }
    data->abort_check = std::move(abortCheck);

    // A line break in a header text would send the rest as a header line of
    // its own: the request goes without it.
    DownloadRequest withoutBreaks;
    if (HasHeaderLineBreaks(*used))
    {
        // Copied from *used and not from request, so that a proxy password fetched above is
        // carried along.
        withoutBreaks = *used;
        TellOnce(DropHeaderLineBreaks(withoutBreaks));
        used = &withoutBreaks;
    }

    const bool ok = PerformTransfer(index, *used);
    // Both copies may hold the password, since the second is made from the first when both steps
    // apply. They are wiped whether the transfer succeeded or not.
    WipeProxyPassword(withPassword);
    WipeProxyPassword(withoutBreaks);

    // Lets go of whatever the check captured, so nothing of the caller's stays in the record until
    // the next transfer.
    data->abort_check = nullptr;
    {
        // Notified under the lock: once it is released, the destructor may
        // already be destroying the condition variable.
        std::lock_guard<std::mutex> lock(m_activeMutex);
        --m_active;
        m_activeDone.notify_all();
    }
    return ok;
}

// Logs those lines that m_told does not hold yet, so a header text that is repaired on each check
// does not fill the log. The lock covers only the lookup and insert, which are one step; logging
// happens outside it, so other transfers need not wait for the log.
void CurlManager::TellOnce(const std::vector<wxString>& lines)
{
    for (const wxString& line : lines)
    {
        {
            std::lock_guard<std::mutex> lock(m_toldMutex);
            if (!m_told.insert(line).second)
                continue;
        }
        LogManager::Instance()->AddLog(line, LOG_LEVEL_YELLOW, LOG_MSG_TYPE_NONE);
    }
}

// Expects an index that Data has accepted, and settings, limits and abort check already in the
// record, as GetContent leaves them.
bool CurlManager::PerformTransfer(unsigned index, const DownloadRequest& request)
{
    CurlHandleData& data = *m_data[index];
    void* handle = m_handles[index];

    // The steps run from left to right and end at the first failure, which has already put its
    // message into status_text. The order counts: ApplyAddressOptions selects HEAD or GET, and
    // ApplyPostFields must come later, or CURLOPT_HTTPGET would turn the POST back into a GET.
    if (!ApplyConnectionOptions(data, handle, request) || !ApplyAddressOptions(data, handle, request) ||
        !ApplyProxyOptions(data, handle, request) || !ApplyRedirectOptions(data, handle) ||
        !ApplyHeaderLines(data, handle, request) || !ApplyCookies(data, handle, request) ||
        !ApplyPostFields(data, handle, request))
        return false;
    // The verification records no header; its progress only asks whether to stop.
    if (!EnableProgress(data, handle) || (index != kVerifyHandle && !EnableHeaderCallback(data, handle)))
        return false;
    if (!EnableWriteCallback(data, handle) || !EnableDebugOutput(data, handle))
        return false;

    // Decided anew for each transfer, because the signal mask belongs to the calling thread and
    // not to the handle. With the option set on a thread that does not block SIGPIPE, writing to a
    // connection closed by the server could end the process.
    SetOptionIgnored(handle, CURLOPT_NOSIGNAL, ThreadBlocksSigPipe() ? 1L : 0L);
    // Emptied first, so that a failure for which libcurl writes no text is not reported with the
    // text of an earlier one. The buffer is part of the record because libcurl keeps the pointer
    // and does not copy it.
    data.error_buffer[0] = '\0';
    if (!SetOption(data, handle, CURLOPT_ERRORBUFFER, data.error_buffer,
                   wxTRANSLATE("Could not setup CURL error buffer: %s")))
        return false;

    // Blocks until the transfer ends; the header, write, debug and progress callbacks run on this
    // thread during the call.
    const CURLcode result = curl_easy_perform(static_cast<CURL*>(handle));
    // Comes before the result is looked at, so that a failed transfer reports its last count too.
    if (!data.keep_final_progress)
        SendHeldProgress(index);
    // The proxy password stays in the handle only while the transfer needs it.
    SetOptionIgnored(handle, CURLOPT_PROXYPASSWORD, "");
    if (result != CURLE_OK)
    {
        // A limit or a stop request names itself; otherwise libcurl's own text.
        wxString message = data.failure;
        if (message.empty())
            message = data.error_buffer[0] != '\0' ? FromBytes(std::string(data.error_buffer))
                                                   : wxString::FromUTF8(curl_easy_strerror(result));
        data.status_text = wxString::Format(_("Getting content of URL failed: %s"), message);
        return false;
    }
    // The verification ends here: its header callback was not attached, so there are no headers to
    // parse.
    if (index == kVerifyHandle)
        return true;
    ParseHeaders(index);
    CollectStatistics(index);
    CollectCookies(index);
    return true;
}

// Sets the options that don't depend on the address. The user agent comes from the request,
// everything else from the transfer's copy of the settings. libcurl copies string options, so the
// local byte strings may end with this method.
bool CurlManager::ApplyConnectionOptions(CurlHandleData& data, void* handle, const DownloadRequest& request)
{
    const CurlSettings& s = data.settings;
    const std::string userAgent = ToBytes(request.user_agent);
    if (!SetOption(data, handle, CURLOPT_USERAGENT, userAgent.c_str(),
                   wxTRANSLATE("Could not set user agent option: %s")) ||
        !SetOption(data, handle, CURLOPT_CONNECTTIMEOUT, static_cast<long>(s.connect_timeout),
                   wxTRANSLATE("Could not setup connect timeout: %s")) ||
        !SetOption(data, handle, CURLOPT_TIMEOUT, static_cast<long>(s.timeout),
                   wxTRANSLATE("Could not setup timeout: %s")) ||
        !SetOption(data, handle, CURLOPT_FAILONERROR, static_cast<long>(s.fail_on_error),
                   wxTRANSLATE("Could not setup fail on error option: %s")) ||
        !SetOption(data, handle, CURLOPT_ACCEPT_ENCODING,
                   s.accept_encoding_value ? s.accept_encoding_value->c_str() : nullptr,
                   wxTRANSLATE("Could not setup accepted encoding: %s")) ||
        !SetOption(data, handle, CURLOPT_HTTP_VERSION, static_cast<long>(s.http_version),
                   wxTRANSLATE("Could not setup HTTP version: %s")) ||
        !SetOption(data, handle, CURLOPT_TCP_KEEPALIVE, static_cast<long>(s.tcp_keep_alive),
                   wxTRANSLATE("Could not setup TCP keep alive: %s")) ||
        !SetOption(data, handle, CURLOPT_TCP_KEEPIDLE, static_cast<long>(s.tcp_keep_idle),
                   wxTRANSLATE("Could not setup TCP keep alive delay: %s")) ||
        !SetOption(data, handle, CURLOPT_TCP_KEEPINTVL, static_cast<long>(s.tcp_keep_interval),
                   wxTRANSLATE("Could not setup TCP keep alive frequency: %s")) ||
        !SetOption(data, handle, CURLOPT_FORBID_REUSE, static_cast<long>(s.forbid_reuse),
                   wxTRANSLATE("Could not setup forbidding re-use of connection: %s")) ||
        !SetOption(data, handle, CURLOPT_MAXLIFETIME_CONN, static_cast<long>(s.max_lifetime),
                   wxTRANSLATE("Could not setup maximum lifetime of connection: %s")))
        return false;

    if (!s.dns_servers.empty())
    {
        const std::string servers = ToBytes(s.dns_servers);
        return SetOption(data, handle, CURLOPT_DNS_SERVERS, servers.c_str(),
                         wxTRANSLATE("Could not setup DNS servers for connection: %s"));
    }
    // Puts back the system's own name servers after a transfer that named others. The result is
    // ignored because a libcurl built without c-ares refuses this option, even when there is
    // nothing to set.
    SetOptionIgnored(handle, CURLOPT_DNS_SERVERS, static_cast<const char*>(nullptr));
    return true;
}

bool CurlManager::ApplyAddressOptions(CurlHandleData& data, void* handle, const DownloadRequest& request)
{
    if (request.address.empty())
    {
        data.status_text = _("Invalid (empty) item address provided.");
        return false;
    }
    // libcurl copies the text; the record keeps the address as typed.
    const std::string wire = WireAddress(request.address);
    if (!SetOption(data, handle, CURLOPT_URL, wire.c_str(),
                   wxTRANSLATE("Could not initialise CURL with address: %s")))
        return false;
    // Every transfer gets the SSL options, whatever its scheme: an http address
    // may redirect to https, and no transfer may inherit another's options.
    if (!ApplySslOptions(data, handle))
        return false;
    // NOBODY makes the request a HEAD. In the other case HTTPGET also switches NOBODY off again,
    // so a handle that last sent a HEAD or a POST returns to a plain GET without a separate reset.
    if (request.header_only)
        return SetOption(data, handle, CURLOPT_NOBODY, 1L,
                         wxTRANSLATE("Could not initialise CURL to no-body: %s"));
    return SetOption(data, handle, CURLOPT_HTTPGET, 1L,
                     wxTRANSLATE("Could not initialise CURL to http-get: %s"));
}

bool CurlManager::ApplySslOptions(CurlHandleData& data, void* handle)
{
    const CurlSettings& s = data.settings;
    // A bundle file that does not exist would fail every https transfer;
    // libcurl's own bundle serves instead.
    if (!s.ca_info.empty() && wxFileName::FileExists(s.ca_info))
    {
        const std::string path = FileNames::Native(s.ca_info);
        if (!SetOption(data, handle, CURLOPT_CAINFO, path.c_str(),
                       wxTRANSLATE("Could not setup CA info path: %s")))
            return false;
    }
    else
    {
        // Uses the bytes as libcurl reported them, not the wxString form, so no conversion can
        // alter the path. Setting it also replaces a bundle that an earlier transfer took from the
        // settings.
        SetOptionIgnored(handle, CURLOPT_CAINFO, OrNull(m_defaultCAInfoBytes));
    }
    // libcurl compares the certificate's name with the host at level 2, so the host switch becomes
    // 2 or 0 where the others become 1 or 0.
    return SetOption(data, handle, CURLOPT_SSLVERSION, static_cast<long>(s.ssl_version),
                     wxTRANSLATE("Could not setup SSL version: %s")) &&
           SetOption(data, handle, CURLOPT_SSL_VERIFYPEER, static_cast<long>(s.ssl_verify_peer ? 1 : 0),
                     wxTRANSLATE("Could not disable CURL SSL peer verification option: %s")) &&
           SetOption(data, handle, CURLOPT_SSL_VERIFYHOST, static_cast<long>(s.ssl_verify_host ? 2 : 0),
                     wxTRANSLATE("Could not disable CURL SSL host verification option: %s")) &&
           SetOption(data, handle, CURLOPT_SSL_VERIFYSTATUS, static_cast<long>(s.ssl_verify_status ? 1 : 0),
                     wxTRANSLATE("Could not disable CURL SSL status verification option: %s"));
}

bool CurlManager::ApplyProxyOptions(CurlHandleData& data, void* handle, const DownloadRequest& request)
{
    if (request.proxy_server.empty())
    {
        // Removes the proxy of an earlier transfer. With null libcurl returns to its default, so
        // environment variables such as https_proxy may still name one.
        SetOptionIgnored(handle, CURLOPT_PROXY, static_cast<const char*>(nullptr));
        return true;
    }
    const std::string server = ToBytes(request.proxy_server);
    if (!SetOption(data, handle, CURLOPT_PROXY, server.c_str(),
                   wxTRANSLATE("Could not setup CURL proxy server: %s")))
        return false;

    // A result of 0 stands for no port of its own: libcurl then takes the one in the server text,
    // or its default. It is still set, or the port of an earlier proxy would remain in the handle.
    const long port = ProxyPortFor(request.proxy_port);
    if (port != 0)
    {
        if (!SetOption(data, handle, CURLOPT_PROXYPORT, port,
                       wxTRANSLATE("Could not setup CURL proxy server port: %s")))
            return false;
    }
    else
    {
        SetOptionIgnored(handle, CURLOPT_PROXYPORT, 0L);
    }

    if (!request.proxy_user.empty())
    {
        const std::string user = ToBytes(request.proxy_user);
        if (!SetOption(data, handle, CURLOPT_PROXYUSERNAME, user.c_str(),
                       wxTRANSLATE("Could not setup CURL proxy server user name: %s")))
            return false;
    }
    else
    {
        // Replaces the name that an earlier transfer may have left, so that it is not offered to a
        // different proxy.
        SetOptionIgnored(handle, CURLOPT_PROXYUSERNAME, "");
    }

    if (!request.proxy_password.empty())
    {
        const std::string password = ToBytes(request.proxy_password);
        if (!SetOption(data, handle, CURLOPT_PROXYPASSWORD, password.c_str(),
                       wxTRANSLATE("Could not setup CURL proxy server password: %s")))
            return false;
    }
    else
    {
        SetOptionIgnored(handle, CURLOPT_PROXYPASSWORD, "");
    }

    return SetOption(data, handle, CURLOPT_PROXYTYPE, CurlProxyTypeFor(request.proxy_type),
                     wxTRANSLATE("Could not setup CURL proxy server type: %s"));
}

bool CurlManager::ApplyRedirectOptions(CurlHandleData& data, void* handle)
{
    const CurlSettings& s = data.settings;
    // The limit matters only while redirects are followed, but is set in either case so that no
    // earlier value stays in the handle.
    return SetOption(
               data, handle, CURLOPT_FOLLOWLOCATION, static_cast<long>(s.follow_location),
               wxTRANSLATE("Could not initialise CURL with option to follow location (redirect): %s")) &&
           SetOption(data, handle, CURLOPT_MAXREDIRS, static_cast<long>(s.max_redirs),
                     wxTRANSLATE("Could not setup max. follow location (redirect) option: %s"));
}

bool CurlManager::ApplyHeaderLines(CurlHandleData& data, void* handle, const DownloadRequest& request)
{
    // A reference into m_headerLists, since libcurl keeps only the pointer to the list. The list
    // must therefore outlive the transfer, and is freed by the next call for this handle or by the
    // destructor.
    curl_slist*& list = m_headerLists[data.index];
    // The handle must let go of the old list before it is freed.
    SetOptionIgnored(handle, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(nullptr));
    if (list != nullptr)
    {
        curl_slist_free_all(list);
        list = nullptr;
    }
    if (request.headers.empty())
        return true;
    for (const wxString& line : request.headers)
    {
        // curl_slist_append copies the text and returns the head of the list, or null while
        // leaving the old list as it was. Through the separate variable the head is not lost on
        // failure, and the lines added so far can still be freed later.
        curl_slist* grown = curl_slist_append(list, ToBytes(line).c_str());
        if (grown == nullptr)
        {
            data.status_text = wxString::Format(_("Could not set header entries: %s"),
                                                wxString::FromUTF8(curl_easy_strerror(CURLE_OUT_OF_MEMORY)));
            return false;
        }
        list = grown;
    }
    return SetOption(data, handle, CURLOPT_HTTPHEADER, list, wxTRANSLATE("Could not set header entries: %s"));
}

bool CurlManager::ApplyCookies(CurlHandleData& data, void* handle, const DownloadRequest& request)
{
    if (request.cookies.empty())
    {
        // Switches the cookie engine off and drops what it held, so cookies of
        // an earlier transfer (another item's, or set by its server) stay home.
        SetOptionIgnored(handle, CURLOPT_COOKIEFILE, static_cast<const char*>(nullptr));
        SetOptionIgnored(handle, CURLOPT_COOKIELIST, static_cast<const char*>(nullptr));
        return true;
    }
    // Naming an empty file switches the cookie engine on without reading anything. "ALL" then
    // erases what the handle still holds; it has to come before the loop, or it would erase the
    // request's own cookies.
    if (!SetOption(data, handle, CURLOPT_COOKIEFILE, "",
                   wxTRANSLATE("Could not initialise cookie engine: %s")) ||
        !SetOption(data, handle, CURLOPT_COOKIELIST, "ALL",
                   wxTRANSLATE("Could not erase existing cookie list: %s")))
        return false;

    // The domain as the engine meets the host: in its IDNA form.
    const std::string domain = CookieDomainFor(wxString::FromUTF8(WireAddress(request.address)));
    // One day ahead (86400 seconds), so the cookies cannot expire during the transfer. Nothing
    // carries them further, as the next transfer on this handle clears the list first.
    const std::time_t expiry = std::time(nullptr) + 86400;
    for (const wxString& cookie : request.cookies)
    {
        const std::string bytes = ToBytes(cookie);
        std::string setCookieLine;
        std::string netscapeLine;
        // Builds both forms from the same bytes; the domain decides below which one is handed
        // over.
        MakeCookieLines(bytes, domain, expiry, setCookieLine, netscapeLine);
        // The messages name the cookie only: its value is a secret.
        const wxString name = FromBytes(CookieName(bytes));
        // One line per cookie: for an IP address the engine files the two
        // forms under different domains and would send the cookie twice. The
        // Netscape line names domain and path exactly; an address without a
        // host has no domain to name.
        if (domain.empty())
        {
            // Set directly and not through SetOption, because this message has two places to fill:
            // the cookie's name and libcurl's text.
            const CURLcode set =
                curl_easy_setopt(static_cast<CURL*>(handle), CURLOPT_COOKIELIST, setCookieLine.c_str());
            if (set != CURLE_OK)
            {
                data.status_text = wxString::Format(_("Could not set default cookie '%s': %s"), name,
                                                    wxString::FromUTF8(curl_easy_strerror(set)));
                return false;
            }
            continue;
        }
        const CURLcode set =
            curl_easy_setopt(static_cast<CURL*>(handle), CURLOPT_COOKIELIST, netscapeLine.c_str());
        if (set != CURLE_OK)
        {
            data.status_text = wxString::Format(_("Could not set Netscape cookie '%s': %s"), name,
                                                wxString::FromUTF8(curl_easy_strerror(set)));
            return false;
        }
    }
    return true;
}

bool CurlManager::ApplyPostFields(CurlHandleData& data, void* handle, const DownloadRequest& request)
{
    // Nothing to undo here: ApplyAddressOptions has already chosen GET or HEAD, which ends a POST
    // that an earlier transfer left behind.
    if (request.post_fields.empty())
        return true;
    const std::string fields = ToBytes(request.post_fields);
    // The size must be set before the fields: COPYPOSTFIELDS copies that many bytes at once, and
    // without a size would stop at the first zero byte. Because it copies, the local string may
    // end with this method.
    return SetOption(data, handle, CURLOPT_POST, 1L, wxTRANSLATE("Could not setup POST method: %s")) &&
           SetOption(data, handle, CURLOPT_POSTFIELDSIZE, static_cast<long>(fields.size()),
                     wxTRANSLATE("Could not setup POST fields size for POST method: %s")) &&
           SetOption(data, handle, CURLOPT_COPYPOSTFIELDS, fields.c_str(),
                     wxTRANSLATE("Could not setup POST fields for POST method: %s"));
}

bool CurlManager::EnableProgress(CurlHandleData& data, void* handle)
{
    // NOPROGRESS has to be 0, as libcurl otherwise never calls the function, and stop requests
    // reach a running transfer through it. The pointer handed over is the record's, which keeps
    // its address for the manager's lifetime.
    return SetOption(data, handle, CURLOPT_NOPROGRESS, 0L,
                     wxTRANSLATE("Could not enable CURL progress option: %s")) &&
           SetOption(data, handle, CURLOPT_XFERINFODATA, static_cast<void*>(&data),
                     wxTRANSLATE("Could not setup CURL progress handler: %s")) &&
           SetOption(data, handle, CURLOPT_XFERINFOFUNCTION, &ZvnCurlTransferInfo,
                     wxTRANSLATE("Could not attach CURL progress function handler: %s"));
}

bool CurlManager::EnableHeaderCallback(CurlHandleData& data, void* handle)
{
    // The record is the user pointer that ZvnCurlHeader casts back, so both must name the same
    // type; the compiler cannot check this across the void pointer.
    return SetOption(data, handle, CURLOPT_HEADERDATA, static_cast<void*>(&data),
                     wxTRANSLATE("Could not setup CURL header data handler: %s")) &&
           SetOption(data, handle, CURLOPT_HEADERFUNCTION, &ZvnCurlHeader,
                     wxTRANSLATE("Could not attach CURL header function handler: %s"));
}

bool CurlManager::EnableWriteCallback(CurlHandleData& data, void* handle)
{
    // Both options are needed together: with the data pointer alone, libcurl's default writer
    // would take the record for a FILE*. A failure of either therefore ends the transfer before it
    // starts.
    return SetOption(data, handle, CURLOPT_WRITEDATA, static_cast<void*>(&data),
                     wxTRANSLATE("Could not setup CURL write data handler: %s")) &&
           SetOption(data, handle, CURLOPT_WRITEFUNCTION, &ZvnCurlWrite,
                     wxTRANSLATE("Could not attach CURL write function handler: %s"));
}

bool CurlManager::EnableDebugOutput(CurlHandleData& data, void* handle)
{
    // libcurl calls the debug function only while VERBOSE is on. The function is attached in
    // either case, and VERBOSE is written even when off, so a handle doesn't stay verbose after
    // the setting was changed.
    return SetOption(data, handle, CURLOPT_VERBOSE, static_cast<long>(data.settings.verbose ? 1 : 0),
                     wxTRANSLATE("Could not setup CURL to be verbose for output: %s")) &&
           SetOption(data, handle, CURLOPT_DEBUGDATA, static_cast<void*>(&data),
                     wxTRANSLATE("Could not setup CURL debug handler: %s")) &&
           SetOption(data, handle, CURLOPT_DEBUGFUNCTION, &ZvnCurlDebug,
                     wxTRANSLATE("Could not attach CURL debug function handler: %s"));
}
