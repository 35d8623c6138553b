// A logging sink that drops every line, so that a benchmark measures the work
// and not the log.
#pragma once

#include <wx/string.h>

#include "LogSink.h"

class DropLogSink : public LogSink
{
public:
    void AppendLog(const wxString&, int, int) override {}
    void AppendCurlLog(const wxString&) override {}
};
