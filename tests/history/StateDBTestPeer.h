// Reaches into StateDB where a test must change what the real world would:
// shorter waits for locks, a size limit that stands in for a full disk.
#pragma once

#include <functional>
#include <thread>
#include <wx/wxsqlite3.h>

#include "StateDB.h"

class StateDBTestPeer
{
public:
    // Runs after every open of the connection, before anything is read.
    static void SetAfterOpen(StateDB& db, std::function<void(wxSQLite3Database&)> hook)
    {
        db.m_afterOpen = std::move(hook);
    }
    // Runs on the open connection now.
    static void Run(StateDB& db, const std::function<void(wxSQLite3Database&)>& action) { action(*db.m_db); }
    // Whether another thread could start a StateDB operation right now.
    static bool OtherThreadCanEnter()
    {
        bool entered = false;
        std::thread other(
            [&]
            {
                entered = StateDB::Mutex().try_lock();
                if (entered)
                    StateDB::Mutex().unlock();
            });
        other.join();
        return entered;
    }
};
