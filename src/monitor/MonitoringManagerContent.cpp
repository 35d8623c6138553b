// The content units as members of the engine: the content files, the global
// ignore rules and the steps of the text check live in their own units
// (ContentFiles, GlobalIgnoreRules, TextContentCheck); the engine hands them
// its parent as the receiver of their events.
#include "MonitoringManager.h"

#include "ContentFiles.h"
#include "GlobalIgnoreRules.h"
#include "TextContentCheck.h"

// Passes the parent along as receiver of events. The callers hand in item.content_contains_found
// as the last argument, so a write to contentContainsFound also changes the item that is read-only
// here.
int MonitoringManager::CheckTextContent(CheckEvaluation& record, const ConfigItem& item, const wxString& text,
                                        bool& contentContainsFound)
{
    return ::CheckTextContent(record, item, text, contentContainsFound, m_parent);
}

// The leading :: is essential: the free function has the same name and parameters, and without it
// the method would call itself without end.
wxString MonitoringManager::GetContentFileName(const wxString& guid, bool rotate)
{
    return ::GetContentFileName(guid, rotate);
}

// m_parent is read at each call, so the events go to whatever parent is set at that moment; it is
// null until one has been set.
bool MonitoringManager::WriteTextContentFile(const wxString& path, const wxString& text)
{
    return ::WriteTextContentFile(path, text, m_parent);
}

bool MonitoringManager::WriteBinaryContentFile(const wxString& path, const void* bytes, size_t size)
{
    return ::WriteBinaryContentFile(path, bytes, size, m_parent);
}

void MonitoringManager::UpdateTextContentFile(const wxString& guid, uint32_t checksum, bool changed,
                                              const wxString& text)
{
    ::UpdateTextContentFile(guid, checksum, changed, text, m_parent);
}

// CheckBinaryContent comes here only after it has turned away an empty buffer and a zero checksum.
// The buffer stays the caller's.
void MonitoringManager::UpdateBinaryContentFile(const wxString& guid, uint32_t checksum, bool changed,
                                                const void* bytes, size_t size)
{
    ::UpdateBinaryContentFile(guid, checksum, changed, bytes, size, m_parent);
}

void MonitoringManager::WriteContentLog(const wxString& path, const wxString& guid, uint32_t checksum)
{
    ::WriteContentLog(path, guid, checksum);
}

bool MonitoringManager::ApplyIgnores(wxString& content, const wxString& itemGroups)
{
    return ::ApplyIgnores(content, itemGroups);
}

// This and the three filters below are static and so have no parent to post to: a failure reaches
// the caller only through the return value and the record.
bool MonitoringManager::ApplyStartStopTags(CheckEvaluation& record, const ConfigItem& item, wxString& content)
{
    return ::ApplyStartStopTags(record, item, content);
}

bool MonitoringManager::ApplyRegExFilter(CheckEvaluation& record, const ConfigItem& item, wxString& content)
{
    return ::ApplyRegExFilter(record, item, content);
}

bool MonitoringManager::ApplyXPathFilter(CheckEvaluation& record, const ConfigItem& item, wxString& content)
{
    return ::ApplyXPathFilter(record, item, content);
}

bool MonitoringManager::ApplyJsonFilter(CheckEvaluation& record, const ConfigItem& item, wxString& content)
{
    return ::ApplyJsonFilter(record, item, content);
}
