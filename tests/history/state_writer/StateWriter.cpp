// Records checks and pings into a history database over and over until it is
// killed, printing the number of each record once it is stored. Each record
// carries its number (as the checksum of a check, as the response time of a
// ping), so the item row names the address of the item's latest record.
// Usage: zvn_state_writer <database file> [number of the first record]
#include <cstdio>
#include <cstdlib>
#include <wx/init.h>

#include "StateDB.h"

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    wxInitializer init;
    if (!init.IsOk())
        return 3;
    const wxString path = wxString::FromUTF8(argv[1]);
    StateDB* db = StateDB::Instance();
    if (!db->Open(path, true) && !db->Initialise(path))
    {
        std::fprintf(stderr, "%s\n", static_cast<const char*>(db->GetLastError().utf8_str()));
        return 4;
    }
    const long first = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 0;
    for (long round = first;; ++round)
    {
        StateEntry entry;
        entry.guid = wxString::Format("item-%ld", round % 7);
        entry.address = wxString::Format("http://127.0.0.1/%ld", round);
        entry.description = wxString::Format("round %ld", round);
        entry.timestamp = wxString::Format("2024-01-01 00:00:%02ld", round % 60);
        entry.result = static_cast<int>(round % 15);
        entry.checksum = static_cast<std::uint32_t>(round);
        entry.ping_resp = static_cast<std::uint32_t>(round);
        // Large enough that the log is checkpointed now and then, so kills
        // also land inside a checkpoint.
        entry.content = wxString::Format("%ld-", round) + wxString('c', 20000);
        entry.size = static_cast<std::uint32_t>(entry.content.length());
        const bool stored = (round % 2 == 0) ? db->AddContentEntry(entry) : db->AddPingEntry(entry);
        if (!stored)
        {
            std::fprintf(stderr, "%s\n", static_cast<const char*>(db->GetLastError().utf8_str()));
            return 5;
        }
        std::printf("%ld\n", round);
        std::fflush(stdout);
    }
}
