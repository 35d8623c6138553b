/*
 * Builds and queues command events whose ClientData may be a record the event owns. A non-null
 * m_deleter marks that ownership: the destructor deletes the record only while it is set, and both
 * copying and ReleaseRecord clear it, so one owner remains. Text is cloned on its way into an
 * event, so the sender's string shares no buffer with the receiving thread.
 */
#include "EventPosting.h"

#include <wx/debug.h>

RecordCommandEvent::RecordCommandEvent(wxEventType type, void* record, Deleter deleter,
                                       const std::type_info& recordType)
    : wxCommandEvent(type, 0), m_deleter(record != nullptr ? deleter : nullptr), m_recordType(&recordType)
{
    SetClientData(record);
}

RecordCommandEvent::RecordCommandEvent(const RecordCommandEvent& other)
    : wxCommandEvent(other), m_deleter(other.m_deleter), m_recordType(other.m_recordType)
{
    SetString(other.GetString().Clone());
    // The original gives the record up entirely, so that no second owner
    // can take it from there.
    other.m_deleter = nullptr;
    const_cast<RecordCommandEvent&>(other).SetClientData(nullptr);
}

RecordCommandEvent::~RecordCommandEvent()
{
    if (m_deleter != nullptr && GetClientData() != nullptr)
        m_deleter(GetClientData());
}

wxEvent* RecordCommandEvent::Clone() const
{
    return new RecordCommandEvent(*this);
}

// Clears only the deleter; ClientData still points at the record until TakeEventRecord sets it to
// null. A second call returns null.
void* RecordCommandEvent::ReleaseRecord(const std::type_info& wanted)
{
    void* data = GetClientData();
    if (data == nullptr || m_deleter == nullptr)
        return nullptr;
    // Checked before the deleter is cleared, so after a mismatch the destructor still deletes the
    // record.
    wxCHECK_MSG(*m_recordType == wanted, nullptr, "event record taken as the wrong type");
    m_deleter = nullptr;
    return data;
}

std::unique_ptr<wxCommandEvent> MakeZvnEvent(wxEventType type, const wxString& text, int number,
                                             long extraLong, void* clientData)
{
    auto event = std::make_unique<wxCommandEvent>(type, 0);
    event->SetString(text.Clone());
    event->SetInt(number);
    event->SetExtraLong(extraLong);
    event->SetClientData(clientData);
    return event;
}

bool QueueZvnEvent(wxEvtHandler* handler, wxEventType type, const wxString& text, int number, long extraLong,
                   void* clientData)
{
    if (handler == nullptr)
        return false;
    handler->QueueEvent(MakeZvnEvent(type, text, number, extraLong, clientData).release());
    return true;
}
