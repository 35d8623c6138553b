#include "EvaluationTestSupport.h"

#include <utility>

#include "CRC.h"
#include "ZVNEventBase.h"

namespace
{
struct NamedType
{
    const wxEventTypeTag<wxCommandEvent>* type;
    const char* name;
};

// The notification events of the engine towards the main window.
const NamedType kRecordedTypes[] = {
    {&zvnEVT_DOWNLOAD_PROGRESS, "DownloadProgress"},
    {&zvnEVT_DOWNLOAD_DEBUG, "DownloadDebug"},
    {&zvnEVT_FILE_IO_ERROR, "FileIOError"},
    {&zvnEVT_UPDATES, "Updates"},
    {&zvnEVT_EMPTY_HEADER_DATE, "EmptyHeaderDate"},
    {&zvnEVT_EMPTY_HEADER_SIZE, "EmptyHeaderSize"},
    {&zvnEVT_EMPTY_CONTENT, "EmptyContent"},
    {&zvnEVT_CRC_INVALID, "CrcInvalid"},
    {&zvnEVT_INTERPRETER_ERROR, "InterpreterError"},
    {&zvnEVT_CONTENT_SIZE, "ContentSize"},
    {&zvnEVT_STATE_CHANGED, "StateChanged"},
    {&zvnEVT_SIZE_CHANGED, "SizeChanged"},
    {&zvnEVT_JOB_STARTED, "JobStarted"},
    {&zvnEVT_JOB_REPORT, "JobReport"},
    {&zvnEVT_JOBS_DONE, "JobsDone"},
};
} // namespace

wxString EventName(wxEventType type)
{
    for (const NamedType& t : kRecordedTypes)
        if (static_cast<wxEventType>(*t.type) == type)
            return t.name;
    return wxString::Format("event %d", static_cast<int>(type));
}

wxString EventNames(const std::vector<wxEventType>& types)
{
    wxString names;
    for (wxEventType type : types)
        names += (names.empty() ? "" : " ") + EventName(type);
    return names;
}

std::vector<unsigned char> WithZeroCrc(std::vector<unsigned char> data)
{
    const size_t at = data.size();
    data.resize(at + 4, 0);
    auto crcWith = [&](uint32_t tail) {
        for (int i = 0; i < 4; ++i)
            data[at + i] = static_cast<unsigned char>(tail >> (8 * i));
        CRC crc;
        return crc.CalcBuffer(data.data(), data.size());
    };
    // crc(tail) = c0 ^ L(tail) with L linear: collect L of each bit, then
    // solve L(tail) = c0 by Gaussian elimination.
    const uint32_t c0 = crcWith(0);
    std::vector<std::pair<uint32_t, uint32_t>> rows; // (L value, tail that gives it)
    for (int bit = 0; bit < 32; ++bit)
        rows.emplace_back(crcWith(1u << bit) ^ c0, 1u << bit);
    uint32_t target = c0;
    uint32_t tail = 0;
    for (int bit = 31; bit >= 0; --bit)
    {
        const uint32_t mask = 1u << bit;
        size_t pivot = rows.size();
        for (size_t r = 0; r < rows.size(); ++r)
            if ((rows[r].first & mask) != 0)
            {
                pivot = r;
                break;
            }
        if (pivot == rows.size())
            continue;
        const auto p = rows[pivot];
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(pivot));
        for (auto& r : rows)
            if ((r.first & mask) != 0)
            {
                r.first ^= p.first;
                r.second ^= p.second;
            }
        if ((target & mask) != 0)
        {
            target ^= p.first;
            tail ^= p.second;
        }
    }
    crcWith(tail);
    return data;
}

std::vector<unsigned char> PatternBytes(size_t n, unsigned seed)
{
    std::vector<unsigned char> bytes(n);
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < n; ++i)
    {
        x = x * 1664525u + 1013904223u;
        bytes[i] = static_cast<unsigned char>(x >> 24);
    }
    return bytes;
}
