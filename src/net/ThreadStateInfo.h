// The record that travels with every state notice of a download or ping
// worker (DownloadThreadState, PingThreadState). The receiving handler takes
// it with TakeEventRecord; an event nobody takes deletes it.
#pragma once

#include <wx/string.h>

class wxThread;

struct ThreadStateInfo
{
    // The posting worker; not owned, and gone once it has posted "Destructor".
    wxThread* thread = nullptr;
    wxString guid; // the item of the request in hand; empty while the worker has none
    wxString thread_name;
    unsigned long index = 0;
    int state = 0;       // WorkerState of the notice
    wxString state_name; // its name (StateToText)
};
