// A settings save interrupted by a killed process leaves the old or the new
// file, whole and with a matching marker, never a truncated one; the
// temporary files of killed saves do not pile up.
#include <gtest/gtest.h>
#include <random>
#include <unistd.h>
#include <wx/dir.h>
#include <wx/fileconf.h>

#include "AppConfigManager.h"
#include "ChildProcess.h"
#include "CrcMarker.h"
#include "TestEnvironment.h"

class SettingsKillTest : public ZvnTest
{
};

TEST_F(SettingsKillTest, KilledWriterLeavesAWholeFile)
{
    const wxString file = Dir().File("settings.ini");
    {
        AppConfigManager store;
        store.Load(file);
    }
    std::mt19937 random(12345);
    for (int attempt = 0; attempt < 12; ++attempt)
    {
        ChildProcess writer;
        ASSERT_TRUE(writer.Start(ZVN_SETTINGS_WRITER, {std::string(file.utf8_str())}));
        ASSERT_EQ(1 + attempt % 3, writer.ReadLines(1 + attempt % 3));
        // Kill at a random moment within the next saves.
        ::usleep(std::uniform_int_distribution<unsigned>(0, 90000)(random));
        writer.Kill();

        // The next writer removes what the killed one left: at most the last
        // one's temporary file remains.
        wxArrayString temporaries;
        wxDir::GetAllFiles(Dir().Path(), &temporaries, ".settings.ini*.tmp*", wxDIR_FILES | wxDIR_HIDDEN);
        ASSERT_LE(temporaries.size(), 1u) << "attempt " << attempt;

        bool crcOk = false;
        ASSERT_TRUE(VerifyCrcMarker(file, CRC_MARKER_INI, crcOk)) << "attempt " << attempt;
        ASSERT_TRUE(crcOk) << "attempt " << attempt;

        wxFileConfig saved(wxEmptyString, wxEmptyString, file, wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
        const long round = saved.ReadLong("/Data/Round", -1);
        ASSERT_GE(round, 0) << "attempt " << attempt;
        for (int key = 0; key < 8; ++key)
        {
            const wxString value = saved.Read(wxString::Format("/Data/Key%d", key), "");
            ASSERT_EQ(wxString::Format("%ld-%s", round, wxString('x', 100000 + key)), value)
                << "attempt " << attempt << " key " << key;
        }
    }
}
