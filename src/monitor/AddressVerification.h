// The test of an address before an item that uses it is stored: one transfer,
// run at once on the calling thread on the pool handle reserved for it, with
// a readable reason for the user. It changes no item and writes no history.
#pragma once

#include <wx/string.h>

#include "CurlManager.h"

struct DownloadRequest;

// True when the transfer of the request succeeded. The reason always reads
// "Address: '<address>'\nError: '<reason>'" with the address trimmed of
// blanks (the transfer itself uses the request unchanged) and, on success,
// "Unknown error." as the reason. Blocks for the whole transfer, bounded by
// the global time limits, or until abortCheck (asked on the calling thread
// about once a second) says to stop. One call at a time, on any thread.
bool VerifyAddress(const DownloadRequest& request, wxString& reason,
                   CurlManager::AbortCheck abortCheck = CurlManager::AbortCheck());
