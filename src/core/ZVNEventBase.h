// The program's own event family. Every notification between components is a
// command event of one of these types, queued to the receiving handler, so
// worker threads can report to the GUI thread without touching a window.
// Payload: String, Int, ExtraLong and ClientData; the event identifier is 0.
#pragma once

#include <wx/event.h>

class ZVNEventBase : public wxCommandEvent
{
public:
    explicit ZVNEventBase(wxEventType type = wxEVT_NULL, int id = 0);
    ZVNEventBase(const ZVNEventBase& other);
    ~ZVNEventBase() override;

    // A copy that shares the client data and client object pointers.
    wxEvent* Clone() const override;

private:
    wxDECLARE_DYNAMIC_CLASS(ZVNEventBase);
};

// The event classes add no data; each has its event type zvnEVT_ plus the
// class name in upper case with an underscore at each word boundary.
#define ZVN_DECLARE_EVENT_CLASS(name, type)                                                                  \
    class name : public ZVNEventBase                                                                         \
    {                                                                                                        \
    public:                                                                                                  \
        explicit name(wxEventType t = wxEVT_NULL, int id = 0) : ZVNEventBase(t, id) {}                       \
        ~name() override;                                                                                    \
                                                                                                             \
    private:                                                                                                 \
        wxDECLARE_DYNAMIC_CLASS(name);                                                                       \
    };                                                                                                       \
    wxDECLARE_EVENT(type, wxCommandEvent)

ZVN_DECLARE_EVENT_CLASS(TaskBarTipCommand, zvnEVT_TASK_BAR_TIP_COMMAND);
ZVN_DECLARE_EVENT_CLASS(TaskBarTipManagerCommand, zvnEVT_TASK_BAR_TIP_MANAGER_COMMAND);
ZVN_DECLARE_EVENT_CLASS(DownloadContent, zvnEVT_DOWNLOAD_CONTENT);
ZVN_DECLARE_EVENT_CLASS(DownloadProgress, zvnEVT_DOWNLOAD_PROGRESS);
ZVN_DECLARE_EVENT_CLASS(DownloadDebug, zvnEVT_DOWNLOAD_DEBUG);
ZVN_DECLARE_EVENT_CLASS(DownloadConv, zvnEVT_DOWNLOAD_CONV);
ZVN_DECLARE_EVENT_CLASS(DownloadStats, zvnEVT_DOWNLOAD_STATS);
ZVN_DECLARE_EVENT_CLASS(DownloadHeader, zvnEVT_DOWNLOAD_HEADER);
ZVN_DECLARE_EVENT_CLASS(DownloadCookies, zvnEVT_DOWNLOAD_COOKIES);
ZVN_DECLARE_EVENT_CLASS(DownloadCompleted, zvnEVT_DOWNLOAD_COMPLETED);
ZVN_DECLARE_EVENT_CLASS(DownloadWarning, zvnEVT_DOWNLOAD_WARNING);
ZVN_DECLARE_EVENT_CLASS(DownloadError, zvnEVT_DOWNLOAD_ERROR);
ZVN_DECLARE_EVENT_CLASS(DownloadThreadState, zvnEVT_DOWNLOAD_THREAD_STATE);
ZVN_DECLARE_EVENT_CLASS(PingSuccess, zvnEVT_PING_SUCCESS);
ZVN_DECLARE_EVENT_CLASS(PingWarning, zvnEVT_PING_WARNING);
ZVN_DECLARE_EVENT_CLASS(PingError, zvnEVT_PING_ERROR);
ZVN_DECLARE_EVENT_CLASS(PingThreadState, zvnEVT_PING_THREAD_STATE);
ZVN_DECLARE_EVENT_CLASS(FileIOError, zvnEVT_FILE_IO_ERROR);
ZVN_DECLARE_EVENT_CLASS(Updates, zvnEVT_UPDATES);
ZVN_DECLARE_EVENT_CLASS(EmptyHeaderDate, zvnEVT_EMPTY_HEADER_DATE);
ZVN_DECLARE_EVENT_CLASS(EmptyHeaderSize, zvnEVT_EMPTY_HEADER_SIZE);
ZVN_DECLARE_EVENT_CLASS(EmptyContent, zvnEVT_EMPTY_CONTENT);
ZVN_DECLARE_EVENT_CLASS(CrcInvalid, zvnEVT_CRC_INVALID);
ZVN_DECLARE_EVENT_CLASS(InterpreterError, zvnEVT_INTERPRETER_ERROR);
ZVN_DECLARE_EVENT_CLASS(ContentSize, zvnEVT_CONTENT_SIZE);
ZVN_DECLARE_EVENT_CLASS(StateChanged, zvnEVT_STATE_CHANGED);
ZVN_DECLARE_EVENT_CLASS(SizeChanged, zvnEVT_SIZE_CHANGED);
ZVN_DECLARE_EVENT_CLASS(JobStarted, zvnEVT_JOB_STARTED);
ZVN_DECLARE_EVENT_CLASS(JobReport, zvnEVT_JOB_REPORT);
ZVN_DECLARE_EVENT_CLASS(JobsDone, zvnEVT_JOBS_DONE);

#undef ZVN_DECLARE_EVENT_CLASS
