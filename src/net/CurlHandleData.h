// What CurlManager records about the last transfer of one pool handle. Only
// the handle's single user thread touches a record, during its transfer (the
// callbacks) and after it (the getters), so it needs no lock of its own.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <curl/curl.h>
#include <wx/string.h>

#include "CurlSettings.h"
#include "SecretRedaction.h"

class CurlManager;
class wxEvtHandler;

struct CurlHandleData
{
    std::string url;         // the request's address as UTF-8
    std::string guid;        // the request's item GUID as UTF-8
    std::string header_text; // every header byte of the last transfer, in arrival order
    size_t header_bytes = 0;
    std::map<wxString, wxString> header_map; // lower-case name to lower-case value
    std::string content_buffer;              // every body byte of the last transfer
    size_t received_bytes = 0;
    std::string statistics_text;
    std::string cookie_list; // Netscape cookie-file lines, one per cookie
    wxString status_text;    // "OK", or the last failure
    // The texts of the passwords that the transfer's address and proxy hold:
    // libcurl's messages may name either.
    std::vector<PasswordText> passwords;

    // The running transfer: its own copy of the settings, how to tell that its
    // owner wants it stopped, its limits, and the reason a callback ended it.
    CurlSettings settings;
    std::function<bool()> abort_check;
    size_t max_body_bytes = 0;
    size_t max_header_bytes = 0;
    wxString failure;
    char error_buffer[CURL_ERROR_SIZE] = {};

    // Where the progress and debug events of this handle go; the lock is held
    // while one is queued, so a handler taken away receives nothing afterwards.
    std::mutex handler_mutex;
    wxEvtHandler* handler = nullptr;

    // Progress goes out at most once a tenth of a second, the first a tenth
    // after the transfer began: each event wakes the window, and a page
    // arrives in many pieces. What was held back is sent when the transfer
    // ends, so the last event has the final count, and a page that came
    // within a tenth of a second gives that one event only.
    std::chrono::steady_clock::time_point progress_sent{};
    struct HeldProgress
    {
        bool held = false;
        int64_t done = 0, total = 0;
    } held_download, held_upload;
    // The held-back progress waits for TakeFinalProgress (set with the handler).
    bool keep_final_progress = false;

    // The libcurl callbacks find the manager and the index through the record.
    CurlManager* manager = nullptr;
    unsigned index = 0;
};
