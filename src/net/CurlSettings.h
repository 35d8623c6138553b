// The global transfer options: one record, copied by value, that the main
// window builds from the settings store and hands to CurlManager. Every
// transfer takes its own copy at its start, so a record replaced on the GUI
// thread never changes under a running transfer.
#pragma once

#include <optional>
#include <string>

#include <wx/string.h>

class AppConfigManager;
class CurlManager;

struct CurlSettings
{
    wxString user_agent = "Zelvanor"; // informational: a transfer sends its request's user agent
    int connect_timeout = 10;         // seconds
    int timeout = 60;                 // seconds
    int fail_on_error = 1;
    int accept_encoding = 0; // the choice 0 to 6 of the settings
    // Derived from the choice by CurlManager::SetSettings: the Accept-Encoding
    // offered, none for no header and no decoding.
    std::optional<std::string> accept_encoding_value;
    int http_version = 4; // libcurl's value once SetSettings has mapped the choice
    int ssl_version = 0;  // libcurl's value, 0 to 7
    wxString ca_info;     // CA bundle; libcurl's own bundle when the file does not exist
    int ssl_verify_peer = 1;
    int ssl_verify_host = 1; // on: the full host name check
    int ssl_verify_status = 0;
    int follow_location = 1;
    int max_redirs = 16;
    int tcp_keep_alive = 0;
    int tcp_keep_idle = 120; // seconds; the settings store's default is 60
    int tcp_keep_interval = 60;
    int forbid_reuse = 0;
    int max_lifetime = 0; // seconds a connection may be re-used; 0 no limit
    wxString dns_servers;
    int verbose = 0; // also gates the debug events
};

// The record from the settings store: starts from the defaults above and takes
// a number only when its key is stored; switches and texts always come from the
// store. The proxy settings travel with each request instead.
CurlSettings ReadCurlSettings(AppConfigManager& store);

// Reads the record, hands it to the manager and gives the store the manager's
// default CA bundle as its cached CA path (start-up and after the settings
// dialog).
void ApplyCurlSettings(CurlManager& manager, AppConfigManager& store);
