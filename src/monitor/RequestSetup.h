// Turning a monitored item and the current settings into the request of a
// download or ping worker, and handing it over. Called on the GUI thread by
// the monitoring manager, the main window's check-now and ping-now commands
// and the item editor's preview; only for a worker whose HasItem() is false.
#pragma once

#include <wx/string.h>

#include "DownloadRequest.h"
#include "PingRequest.h"

class ConfigItem;
class DownloadThread;
class PingThread;

// The request for a download of the item; logs the number of cookies it
// applies. The item is not changed.
DownloadRequest BuildDownloadRequest(const ConfigItem& item);
// The request for a ping of the item's host.
PingRequest BuildPingRequest(const ConfigItem& item);

// Build the request and hand it to the worker with SetItem. A null worker
// does nothing. True when the worker took the request (false while it still
// has one).
bool SetupDownloadThread(DownloadThread* thread, const ConfigItem& item);
bool SetupPingThread(PingThread* thread, const ConfigItem& item);

// The built-in browser identification that the settings dialogs offer as a
// user agent; requests do not use it.
wxString GetDefaultUserAgent();
