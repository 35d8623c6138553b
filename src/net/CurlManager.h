// The program's one front end to libcurl. A fixed pool of eleven easy handles,
// each used by a single thread at a time: 0 to 7 the monitoring engine's
// download threads, 8 the address verification on the GUI thread, 9 the item
// editor's preview download, 10 the main window's own download. A transfer
// runs synchronously on its caller's thread; its callbacks record the header
// and body, queue progress and debug events to the handle's event handler,
// and stop the transfer when its owner asks (or the manager shuts down).
//
//   CurlManager* curl = CurlManager::Instance();
//   curl->SetEventHandler(index, handler);           // once, by the worker
//   if (curl->GetContent(index, request, [this] { return TestDestroy(); }))
//       text = curl->GetConvertedContent(index, flags, binary, log);
//   else
//       reason = curl->GetStatusText(index);
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <wx/event.h>
#include <wx/string.h>

#include "CurlSettings.h"
#include "singleton.h"

struct CurlHandleData;
struct DownloadRequest;
struct curl_slist;

class CurlManager : public wxEvtHandler, public CSingleton<CurlManager>
{
public:
    static constexpr unsigned kHandleCount = 11;
    // The address verification's handle: no header callback, no headers,
    // statistics or cookies collected, no events (its progress callback only
    // asks whether to stop).
    static constexpr unsigned kVerifyHandle = 8;
    // Past these sizes a transfer fails instead of exhausting memory.
    static constexpr size_t kMaxBodyBytes = 64u * 1024u * 1024u;
    static constexpr size_t kMaxHeaderBytes = 1024u * 1024u;

    // Asked by the running transfer, on its own thread, about once a second or
    // more often: true stops the transfer.
    using AbortCheck = std::function<bool()>;
    // Turns downloaded bytes into text (the charset detector): bytes, count,
    // address, HTTP charset and media type as UTF-8; out: conversion flags,
    // binary verdict and the conversion log. Called from several threads at once.
    using ContentConverter = std::function<wxString(
        const char* bytes, size_t length, const std::string& address, const std::string& charset,
        const std::string& type, int& flags, bool& binary, wxString& log)>;

    // GUI thread, before any worker exists.
    CurlManager();
    // Stops running transfers and waits for them to end before the handles go.
    ~CurlManager() override;
    CurlManager(const CurlManager&) = delete;
    CurlManager& operator=(const CurlManager&) = delete;

    // Options. SetSettings maps the choices (Accept-Encoding, HTTP and SSL
    // version); a transfer already running keeps the record it started with.
    void SetSettings(const CurlSettings& settings);
    CurlSettings GetSettings() const;
    // libcurl's built-in CA bundle, used when the settings name no existing file.
    wxString GetDefaultCAInfo() const;
    bool AreHandlesValid() const;

    // Resets the handle's record and performs the transfer the request
    // describes. abortCheck (may be empty) is asked during the transfer; it is
    // not kept afterwards. A request through a proxy with a user name and
    // without a password gets the keyring's (AppConfigManager::
    // GetProxyPassword), waited for here, on the caller's thread, which is
    // never the window's. False for an invalid index (nothing changes) or a
    // failed transfer (the reason is GetStatusText).
    bool GetContent(unsigned index, const DownloadRequest& request, AbortCheck abortCheck = AbortCheck());

    // Stops every running transfer, refuses new ones, and returns once none is
    // running. The destructor calls it.
    void Shutdown();

    // The receiver of the handle's progress and debug events (null for none).
    // Once it returns, no event goes to the handler set before. With
    // keepFinalProgress the progress held back when a transfer ends is not
    // queued then but kept for TakeFinalProgress: the caller queues it with
    // the transfer's results, so that they wake the handler's thread once.
    void SetEventHandler(unsigned index, wxEvtHandler* handler, bool keepFinalProgress = false);
    // The progress events kept at the end of the handle's last transfer, in
    // their order (none when nothing was held back); taken once.
    std::vector<std::unique_ptr<wxEvent>> TakeFinalProgress(unsigned index);

    // The converter behind GetConvertedContent (the manager's own EncodingDet
    // unless replaced); set before transfers start.
    void SetContentConverter(ContentConverter converter);

    // Smaller limits for tests; the defaults are kMaxBodyBytes and kMaxHeaderBytes.
    void SetResponseLimits(size_t maxBodyBytes, size_t maxHeaderBytes);

    // Results of the handle's last transfer (empty, 0 or false for an invalid
    // index). Called by the handle's user after GetContent.
    wxString GetHeaderText(unsigned index) const;
    wxString GetHeaderValue(unsigned index, const wxString& name) const;
    wxString GetHeaderMainValue(unsigned index, const wxString& name) const;
    static wxString GetHeaderParameter(const wxString& value, const wxString& name);
    wxString GetLastModified(unsigned index) const;
    wxString GetContentLength(unsigned index) const;
    void GetContentHeaders(unsigned index, wxString& type, wxString& charset, wxString& encoding,
                           long& length) const;
    wxString GetConvertedContent(unsigned index, int& flags, bool& isBinary, wxString& conversionLog) const;
    wxString GetStatistics(unsigned index) const;
    wxString GetCookies(unsigned index) const;
    wxString GetStatusText(unsigned index) const;
    unsigned long GetContentSize(unsigned index) const;
    unsigned long GetReceivedBytes(unsigned index) const;
    // A copy of the body for the caller; no buffer and 0 when it is empty.
    unsigned long CopyContent(unsigned index, std::unique_ptr<char[]>& buffer) const;
    std::string GetRawContent(unsigned index) const;

    // libcurl's callbacks for the handle of an index (called on the thread of
    // the transfer). They answer libcurl's contracts; a non-zero transfer-info
    // answer stops the transfer.
    size_t OnHeaderData(unsigned index, const char* data, size_t size, size_t count);
    size_t OnWriteData(unsigned index, const char* data, size_t size, size_t count);
    int OnDebugData(unsigned index, void* handle, int infoType, const char* data, size_t size);
    // Queues the progress held back during the transfer, if any.
    void SendHeldProgress(unsigned index);
    int OnTransferInfo(unsigned index, int64_t downloadTotal, int64_t downloaded, int64_t uploadTotal,
                       int64_t uploaded);

private:
    // Each line into the log as a warning, the first time this manager
    // meets it (a stored text is met at every transfer).
    void TellOnce(const std::vector<wxString>& lines);
    bool PerformTransfer(unsigned index, const DownloadRequest& request);
    bool ApplyConnectionOptions(CurlHandleData& data, void* handle, const DownloadRequest& request);
    bool ApplyAddressOptions(CurlHandleData& data, void* handle, const DownloadRequest& request);
    bool ApplySslOptions(CurlHandleData& data, void* handle);
    bool ApplyProxyOptions(CurlHandleData& data, void* handle, const DownloadRequest& request);
    bool ApplyRedirectOptions(CurlHandleData& data, void* handle);
    bool ApplyHeaderLines(CurlHandleData& data, void* handle, const DownloadRequest& request);
    bool ApplyCookies(CurlHandleData& data, void* handle, const DownloadRequest& request);
    bool ApplyPostFields(CurlHandleData& data, void* handle, const DownloadRequest& request);
    bool EnableProgress(CurlHandleData& data, void* handle);
    bool EnableHeaderCallback(CurlHandleData& data, void* handle);
    bool EnableWriteCallback(CurlHandleData& data, void* handle);
    bool EnableDebugOutput(CurlHandleData& data, void* handle);
    void ParseHeaders(unsigned index);
    void CollectStatistics(unsigned index);
    void CollectCookies(unsigned index);
    void ReserveForBody(unsigned index, CurlHandleData& record) const;

    // The record of a valid index with a handle, else null.
    CurlHandleData* Data(unsigned index) const;
    bool StopRequested(CurlHandleData& data) const;

    std::vector<void*> m_handles; // CURL*, null where creation failed
    std::vector<std::unique_ptr<CurlHandleData>> m_data;
    std::vector<curl_slist*> m_headerLists;

    mutable std::mutex m_settingsMutex;
    CurlSettings m_settings;
    wxString m_defaultCAInfo;
    std::string m_defaultCAInfoBytes;
    ContentConverter m_converter;
    size_t m_maxBodyBytes = kMaxBodyBytes;
    size_t m_maxHeaderBytes = kMaxHeaderBytes;

    // Running transfers, and whether the manager is shutting down.
    std::mutex m_activeMutex;
    std::condition_variable m_activeDone;
    unsigned m_active = 0;
    std::atomic<bool> m_stopping{false};

    // The warnings told so far.
    std::mutex m_toldMutex;
    std::set<wxString> m_told;
};
