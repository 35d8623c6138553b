// The GUI thread and the state logger's writer thread share one StateDB: each
// reads the error text of its own failed call, and the object is not deleted
// under a thread that uses it.
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "HistoryTestSupport.h"
#include "StateDB.h"
#include "StateDBTestPeer.h"

// The rule behind these tests: a thread holds a StateDB::Lock over a call and over reading that
// call's result or error text, since both belong to the one shared object.
class StateDBThreadTest : public HistoryTest
{
};

TEST_F(StateDBThreadTest, LockKeepsOtherThreadsOut)
{
    // The probe runs on a thread of its own because the mutex is recursive and would let the
    // holding thread in again.
    EXPECT_TRUE(StateDBTestPeer::OtherThreadCanEnter());
    {
        StateDB::Lock db;
        EXPECT_FALSE(StateDBTestPeer::OtherThreadCanEnter());
        // Recursive: the holder's own calls go through.
        EXPECT_FALSE(db->Open("", true));
    }
    EXPECT_TRUE(StateDBTestPeer::OtherThreadCanEnter());

    // An operation keeps them out while it runs.
    bool insideOpen = false, enteredDuringOpen = true;
    StateDBTestPeer::SetAfterOpen(Db(),
                                  [&](wxSQLite3Database&)
                                  {
                                      insideOpen = true;
                                      // The probe only tries the lock. One that waited for it
                                      // would hang here, because Open holds the mutex until this
                                      // hook returns.
                                      enteredDuringOpen = StateDBTestPeer::OtherThreadCanEnter();
                                  });
    // The result is ignored, as a new file fails the table check; what matters is that the hook
    // ran meanwhile.
    Db().Open(DbPath(), true);
    EXPECT_TRUE(insideOpen);
    EXPECT_FALSE(enteredDuringOpen);
}

TEST_F(StateDBThreadTest, EachThreadReadsTheErrorOfItsOwnCall)
{
    // Two different failures, each leaving its own text.
    const wxString openError = "Error opening the state database ''.";
    const wxString readError = "State database is not available (error during initialisation).";
    std::atomic<int> wrong{0};
    // The database is in its failed state before the other thread first looks.
    EXPECT_FALSE(StateDB::Lock()->Open("", true));
    std::thread worker(
        [&]
        {
            for (int i = 0; i < 3000; ++i)
            {
                // Held from the call to the reading of its text. If it were released in between,
                // the failed Open of the other thread could replace the text.
                StateDB::Lock db;
                wxArrayString guids;
                if (db->GetGuids(guids) || db->GetLastError() != readError)
                    ++wrong;
            }
        });
    for (int i = 0; i < 3000; ++i)
    {
        StateDB::Lock db;
        if (db->Open("", true) || db->GetLastError() != openError)
            ++wrong;
    }
    worker.join();
    EXPECT_EQ(0, wrong.load());
}

TEST_F(StateDBThreadTest, WritesAndReadsFromTwoThreads)
{
    ASSERT_TRUE(OpenOrInitialise(Db()));
    const wxString guid = "{AAAAAAAA-0000-0000-0000-000000000001}";
    std::atomic<bool> done{false};
    std::atomic<int> failures{0};
    std::thread reader(
        [&]
        {
            while (!done)
            {
                StateDB::Lock db;
                // A new list for each turn, since GetContentEntries adds to what a list already
                // holds.
                StateEntryList entries;
                wxString address, description;
                if (!db->GetContentEntries(guid, entries) || !db->GetItemInfo(guid, address, description))
                    ++failures;
            }
        });
    {
        StateDB::Batch batch(Db());
        // The number becomes minutes and seconds, so each record has its own time stamp: 299 gives
        // 00:04:59.
        for (int i = 0; i < 300; ++i)
            if (!Db().AddContentEntry(
                    MakeContentEntry(guid, wxString::Format("2024-01-01 00:%02d:%02d", i / 60, i % 60), "x")))
                ++failures;
        // A failed EXPECT lets the test go on to the join; returning here would destroy a running
        // std::thread, which ends the program.
        EXPECT_TRUE(batch.Commit());
    }
    done = true;
    reader.join();
    EXPECT_EQ(0, failures.load());
    EXPECT_EQ("300", QueryFileValue(DbPath(), "select count(*) from zvn_stats"));
}

TEST_F(StateDBThreadTest, DeletionWaitsForTheOtherThread)
{
    ASSERT_TRUE(OpenOrInitialise(Db()));
    ASSERT_TRUE(Db().AddContentEntry(MakeContentEntry("{g}", "2024-01-01 00:00:00", wxString('x', 10000))));
    std::atomic<int> reads{0};
    std::atomic<bool> sawNone{false};
    std::atomic<int> failures{0};
    std::thread worker(
        [&]
        {
            for (;;)
            {
                StateDB::Lock lock;
                // Existing returns null once the object is gone, which is how this loop ends. The
                // pointer is good only while the lock is held, so it is fetched again on each
                // turn.
                StateDB* db = lock.Existing();
                if (db == nullptr)
                {
                    sawNone = true;
                    return;
                }
                StateEntryList entries;
                if (!db->GetContentEntries("{g}", entries) || entries.size() != 1 ||
                    entries[0].content.length() != 10000)
                    ++failures;
                ++reads;
            }
        });
    // Waits until the worker is reading steadily, so that the deletion meets a thread in the
    // middle of its work.
    while (reads < 50)
        std::this_thread::yield();
    delete StateDB::Instance();
    worker.join();
    EXPECT_TRUE(sawNone);
    EXPECT_EQ(0, failures.load());
    // Asking again still gives null, so looking does not bring a new object into being.
    EXPECT_EQ(nullptr, StateDB::Lock().Existing());
}
