// Posting the program's events from any thread, and taking the record an
// event carries. A worker hands its result record to QueueZvnEvent; the event
// owns it until a handler takes it with TakeEventRecord. An event that no
// handler takes (none bound, the receiver destroyed with the event still
// queued) deletes its record, so no record outlives its event unnoticed.
#pragma once

#include <memory>
#include <typeinfo>
#include <utility>

#include <wx/event.h>

// The command event that carries an owned record. Handlers see it as a plain
// wxCommandEvent whose ClientData is the record.
class RecordCommandEvent : public wxCommandEvent
{
public:
    using Deleter = void (*)(void*);

    RecordCommandEvent(wxEventType type, void* record, Deleter deleter, const std::type_info& recordType);
    RecordCommandEvent(const RecordCommandEvent& other);
    ~RecordCommandEvent() override;

    // A copy takes the record over (the original gives it up), so an event
    // passed on with AddPendingEvent keeps exactly one owner.
    wxEvent* Clone() const override;

    // The record, or null when its type is not T's. The event no longer
    // deletes it.
    void* ReleaseRecord(const std::type_info& wanted);

private:
    mutable Deleter m_deleter = nullptr;
    const std::type_info* m_recordType = nullptr;
};

// Queues a command event of the program's type with identifier 0 and the
// given payload to handler; the string is deep-copied, so this is safe from a
// worker thread. clientData is passed through and is not owned (the
// notification windows pass themselves). False when handler is null.
bool QueueZvnEvent(wxEvtHandler* handler, wxEventType type, const wxString& text, int number = 0,
                   long extraLong = 0, void* clientData = nullptr);

// The event QueueZvnEvent queues, for a caller that queues it itself.
std::unique_ptr<wxCommandEvent> MakeZvnEvent(wxEventType type, const wxString& text, int number = 0,
                                             long extraLong = 0, void* clientData = nullptr);

// The same with a record as ClientData, which the event owns.
template <class T>
std::unique_ptr<wxCommandEvent> MakeZvnEvent(wxEventType type, const wxString& text, int number,
                                             long extraLong, std::unique_ptr<T> record)
{
    T* raw = record.get();
    auto event = std::make_unique<RecordCommandEvent>(
        type, raw, [](void* p) { delete static_cast<T*>(p); }, typeid(T));
    record.release();
    event->SetString(text.Clone());
    event->SetInt(number);
    event->SetExtraLong(extraLong);
    return event;
}

// The same with a record as ClientData. A null handler deletes the record.
template <class T>
bool QueueZvnEvent(wxEvtHandler* handler, wxEventType type, const wxString& text, int number, long extraLong,
                   std::unique_ptr<T> record)
{
    if (handler == nullptr)
        return false;
    handler->QueueEvent(MakeZvnEvent(type, text, number, extraLong, std::move(record)).release());
    return true;
}

// Takes the event's record: the caller owns it from now on. Null when the
// event carries none, or carries a record of another type (that record stays
// with the event, which deletes it). For events posted without this helper
// the ClientData pointer is taken as a T.
template <class T> std::unique_ptr<T> TakeEventRecord(wxCommandEvent& event)
{
    void* data = event.GetClientData();
    if (data == nullptr)
        return nullptr;
    if (auto* owning = dynamic_cast<RecordCommandEvent*>(&event))
    {
        data = owning->ReleaseRecord(typeid(T));
        if (data == nullptr)
            return nullptr;
    }
    event.SetClientData(nullptr);
    return std::unique_ptr<T>(static_cast<T*>(data));
}
