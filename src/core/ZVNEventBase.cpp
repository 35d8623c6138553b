/*
 * Gives the event classes their copying, destructors and run-time event numbers. When wxWidgets
 * has to queue a copy of an event, it calls Clone(), which goes through the copy constructor and
 * so gets a separate string buffer. The derived classes inherit Clone() unchanged, so the event
 * type, not the C++ class, tells a receiver what arrived.
 */
#include "ZVNEventBase.h"

// The class information of every event class names wxCommandEvent as its
// base. Each type is allocated right before its class is registered, in the
// order of the declarations, during static initialisation.
wxIMPLEMENT_DYNAMIC_CLASS(ZVNEventBase, wxCommandEvent);

ZVNEventBase::ZVNEventBase(wxEventType type, int id) : wxCommandEvent(type, id) {}

// The base constructor copies the type, the identifier, the numbers and the client pointers; only
// the string is then replaced. Nothing here frees client data, so a copy and its source must not
// both lead to its release.
ZVNEventBase::ZVNEventBase(const ZVNEventBase& other) : wxCommandEvent(other)
{
    // The copy may travel to another thread's queue: it gets its own buffer.
    SetString(other.GetString().Clone());
}

ZVNEventBase::~ZVNEventBase() = default;

wxEvent* ZVNEventBase::Clone() const
{
    // The caller owns the new object. A DownloadError created with zvnEVT_DOWNLOAD_ERROR is cloned
    // as a plain ZVNEventBase that still carries this type.
    return new ZVNEventBase(*this);
}

// A new event needs the same name and type pair in the header, since the class must be declared
// first. The last line has no semicolon because each use supplies it. The type numbers come from a
// counter at start-up: compare them within one run, but do not store them.
#define ZVN_DEFINE_EVENT_CLASS(name, type)                                                                   \
    wxDEFINE_EVENT(type, wxCommandEvent);                                                                    \
    wxIMPLEMENT_DYNAMIC_CLASS(name, wxCommandEvent);                                                         \
    name::~name() = default

ZVN_DEFINE_EVENT_CLASS(TaskBarTipCommand, zvnEVT_TASK_BAR_TIP_COMMAND);
ZVN_DEFINE_EVENT_CLASS(TaskBarTipManagerCommand, zvnEVT_TASK_BAR_TIP_MANAGER_COMMAND);
ZVN_DEFINE_EVENT_CLASS(DownloadContent, zvnEVT_DOWNLOAD_CONTENT);
ZVN_DEFINE_EVENT_CLASS(DownloadProgress, zvnEVT_DOWNLOAD_PROGRESS);
ZVN_DEFINE_EVENT_CLASS(DownloadDebug, zvnEVT_DOWNLOAD_DEBUG);
ZVN_DEFINE_EVENT_CLASS(DownloadConv, zvnEVT_DOWNLOAD_CONV);
ZVN_DEFINE_EVENT_CLASS(DownloadStats, zvnEVT_DOWNLOAD_STATS);
ZVN_DEFINE_EVENT_CLASS(DownloadHeader, zvnEVT_DOWNLOAD_HEADER);
ZVN_DEFINE_EVENT_CLASS(DownloadCookies, zvnEVT_DOWNLOAD_COOKIES);
ZVN_DEFINE_EVENT_CLASS(DownloadCompleted, zvnEVT_DOWNLOAD_COMPLETED);
ZVN_DEFINE_EVENT_CLASS(DownloadWarning, zvnEVT_DOWNLOAD_WARNING);
ZVN_DEFINE_EVENT_CLASS(DownloadError, zvnEVT_DOWNLOAD_ERROR);
ZVN_DEFINE_EVENT_CLASS(DownloadThreadState, zvnEVT_DOWNLOAD_THREAD_STATE);
ZVN_DEFINE_EVENT_CLASS(PingSuccess, zvnEVT_PING_SUCCESS);
ZVN_DEFINE_EVENT_CLASS(PingWarning, zvnEVT_PING_WARNING);
ZVN_DEFINE_EVENT_CLASS(PingError, zvnEVT_PING_ERROR);
ZVN_DEFINE_EVENT_CLASS(PingThreadState, zvnEVT_PING_THREAD_STATE);
ZVN_DEFINE_EVENT_CLASS(FileIOError, zvnEVT_FILE_IO_ERROR);
ZVN_DEFINE_EVENT_CLASS(Updates, zvnEVT_UPDATES);
ZVN_DEFINE_EVENT_CLASS(EmptyHeaderDate, zvnEVT_EMPTY_HEADER_DATE);
ZVN_DEFINE_EVENT_CLASS(EmptyHeaderSize, zvnEVT_EMPTY_HEADER_SIZE);
ZVN_DEFINE_EVENT_CLASS(EmptyContent, zvnEVT_EMPTY_CONTENT);
ZVN_DEFINE_EVENT_CLASS(CrcInvalid, zvnEVT_CRC_INVALID);
ZVN_DEFINE_EVENT_CLASS(InterpreterError, zvnEVT_INTERPRETER_ERROR);
ZVN_DEFINE_EVENT_CLASS(ContentSize, zvnEVT_CONTENT_SIZE);
ZVN_DEFINE_EVENT_CLASS(StateChanged, zvnEVT_STATE_CHANGED);
ZVN_DEFINE_EVENT_CLASS(SizeChanged, zvnEVT_SIZE_CHANGED);
ZVN_DEFINE_EVENT_CLASS(JobStarted, zvnEVT_JOB_STARTED);
ZVN_DEFINE_EVENT_CLASS(JobReport, zvnEVT_JOB_REPORT);
ZVN_DEFINE_EVENT_CLASS(JobsDone, zvnEVT_JOBS_DONE);
