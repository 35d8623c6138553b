// What a ping worker reports with PingSuccess, PingWarning or PingError. The
// receiving handler takes it with TakeEventRecord.
#pragma once

#include <wx/string.h>

struct PingOutcome
{
    // Filled when the record is posted.
    wxString guid;
    wxString thread_name;
    unsigned long index = 0;
    wxString host;
    wxString log_text;             // the probe's message about its last request
    unsigned long sequence = 0;    // sequence number of the last echo request
    unsigned long response_us = 0; // the low 32 bits of the last response time
    wxString ip;                   // the resolved address

    int result_code = 0;  // WorkerResult
    wxString result_text; // PingThread::ResultToText(result_code)
};
