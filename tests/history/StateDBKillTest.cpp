// A writer killed at any moment, even while it creates the tables, leaves a
// sound file that holds every record it reported stored (all but at most the
// one being written), each item row naming the item's latest record. Commits
// are not synchronised to the disk one by one; a kill must still lose nothing
// that was reported stored.
#include <random>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include "ChildProcess.h"
#include "HistoryTestSupport.h"

class StateDBKillTest : public HistoryTest
{
};

TEST_F(StateDBKillTest, KilledWriterLeavesASoundFile)
{
    std::mt19937 random(4711);
    long reported = 0; // records reported stored by all writers so far
    long next = 0;     // number of the next writer's first record
    for (int attempt = 0; attempt < 12; ++attempt)
    {
        SCOPED_TRACE(attempt);
        ChildProcess writer;
        const long first = next;
        ASSERT_TRUE(
            writer.Start(ZVN_STATE_WRITER, {std::string(DbPath().utf8_str()), std::to_string(first)}));
        long seen = 0;
        if (attempt % 3 == 0)
        {
            // Anywhere from start-up on, the first time inside the creation.
            ::usleep(std::uniform_int_distribution<unsigned>(0, 20000)(random));
        }
        else
        {
            seen = writer.ReadLines(1 + attempt % 4);
            ASSERT_EQ(1 + attempt % 4, seen);
            ::usleep(std::uniform_int_distribution<unsigned>(0, 30000)(random));
        }
        writer.Kill();
        seen += writer.ReadLines(1L << 30);
        reported += seen;

        if (!wxFileExists(DbPath()))
        {
            ASSERT_EQ(0, reported); // killed before it created the file
            continue;
        }
        ASSERT_EQ("ok", QueryFileValue(DbPath(), "pragma integrity_check"));
        const std::string tables =
            QueryFileValue(DbPath(), "select count(*) from sqlite_master where type = 'table'");
        // The tables are created all at once or not at all.
        ASSERT_TRUE(tables == "0" || tables == "4") << tables;
        if (tables == "0")
        {
            ASSERT_EQ(0, reported);
            continue;
        }
        ASSERT_EQ("4", QueryFileValue(DbPath(), "select version from zvn_version"));
        const long stored = std::stol(QueryFileValue(DbPath(), "select count(*) from zvn_stats")) +
                            std::stol(QueryFileValue(DbPath(), "select count(*) from zvn_ping"));
        // Each writer may have stored one more record than it could report.
        ASSERT_GE(stored, reported);
        ASSERT_LE(stored, reported + attempt + 1);
        reported = stored;
        // Every record this writer reported is there, under its own number.
        const std::string numbers = "(select checksum as n from zvn_stats union all "
                                    "select ping_resp from zvn_ping)";
        const std::string reportedRange = "select count(*) from " + numbers +
                                          " where n >= " + std::to_string(first) + " and n < " +
                                          std::to_string(first + seen);
        ASSERT_EQ(std::to_string(seen), QueryFileValue(DbPath(), reportedRange.c_str()));
        // Each item row holds the address of its item's latest record.
        ASSERT_EQ("0",
                  QueryFileValue(DbPath(), "select count(*) from zvn_items i where address != "
                                           "'http://127.0.0.1/' || (select max(n) from "
                                           "(select checksum as n from zvn_stats where guid = i.guid "
                                           "union all select ping_resp from zvn_ping where guid = i.guid))"));
        next = first + seen + 1;
        // No record is torn.
        ASSERT_EQ("0",
                  QueryFileValue(DbPath(), "select count(*) from zvn_stats where length(content) < 20000"));
    }
    EXPECT_GT(reported, 0);
}
