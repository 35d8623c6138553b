// The CSV export of the history lists: the boxes around it, the remembered
// chooser folder, the lines in the order shown, the exact bytes written, and
// hostile cells that read back through the program's CSV reader unchanged.
#include <algorithm>
#include <iterator>

#include <gtest/gtest.h>
#include <wx/confbase.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/listctrl.h>

#include "CsvHelpers.h"
#include "InfoDlgFixture.h"
#include "TempDir.h"
#include "TestLanguage.h"
#include "WindowDriver.h"

namespace
{
const char* const kExportGuid = "0123ABCD-4567EF01-89ABCDEF-00000001";

using InfoDlgExportTest = InfoDlgFixture;

// The file as the program's CSV import reads it, apostrophes of neutralised
// formulas taken away.
CsvTable ReadBack(const wxString& path)
{
    CsvReadError error = CSV_OK;
    long line = 0;
    wxString text;
    CsvTable table = ReadCsvFile(path, error, line, text);
    EXPECT_EQ(CSV_OK, error) << "line " << line << ": " << text.utf8_str();
    for (CsvRow& row : table)
        for (wxString& cell : row)
            cell = FromCsvText(cell);
    return table;
}

// The files both exports write, byte for byte.
void ExpectExports(InfoDlg* dialog, const TempDir& dir, const std::string& content, const std::string& ping)
{
    ASSERT_TRUE(dialog->WriteContentCsv(dir.File("Content.csv")));
    EXPECT_EQ(content, ReadFileBytes(dir.File("Content.csv")));
    ASSERT_TRUE(dialog->WritePingCsv(dir.File("Ping.csv")));
    EXPECT_EQ(ping, ReadFileBytes(dir.File("Ping.csv")));
}
} // namespace

TEST_F(InfoDlgExportTest, WritesTheHeaderAndTheLinesAsShownInUtf8)
{
    AddContent(kExportGuid, "2024-01-01 08:00:00", 0, 4294967295u, 12, wxString::FromUTF8("Grüße"));
    AddContent(kExportGuid, "2024-01-01 09:00:00", 1, 7, 3, "abc");
    AddPing(kExportGuid, "2024-01-01 08:00:00", 1, 1234, "127.0.0.1");
    InfoDlg* dialog = Open(kExportGuid);
    ShowPage(dialog, 1);
    ShowPage(dialog, 2);

    ExpectExports(dialog, Dir(),
                  "timestamp;result;content;checksum;size\n"
                  "2024-01-01 08:00:00;OK;Gr\xC3\xBC\xC3\x9F"
                  "e;4294967295;12\n"
                  "2024-01-01 09:00:00;OK Binary;abc;7;3\n",
                  "timestamp;ping;response;ip\n"
                  "2024-01-01 08:00:00;Alive;1.23;127.0.0.1\n");

    // After a sort by size, descending, the file follows the list.
    wxListCtrl* list = ContentList(dialog);
    ClickColumn(list, 4);
    ClickColumn(list, 4);
    ASSERT_TRUE(dialog->WriteContentCsv(Dir().File("sorted.csv")));
    const CsvTable sorted = ReadBack(Dir().File("sorted.csv"));
    ASSERT_EQ(3u, sorted.size());
    EXPECT_EQ("12", sorted[1][4]);
    EXPECT_EQ("3", sorted[2][4]);
}

TEST_F(InfoDlgExportTest, InGermanTheListsTranslateWhileTheFilesStayAsProgramsReadThem)
{
    const ScopedLanguage german("de_DE");
    ASSERT_TRUE(german.Selected());
    AddContent(kExportGuid, "2024-01-01 09:00:00", 1, 7, 3, "abc");
    AddPing(kExportGuid, "2024-01-01 08:00:00", 1, 1234, "127.0.0.1");
    InfoDlg* dialog = Open(kExportGuid);
    ShowPage(dialog, 1);
    ShowPage(dialog, 2);
    EXPECT_EQ((CsvTable{{"2024-01-01 09:00:00", wxString::FromUTF8("OK (binär)"), "abc", "7", "3"}}),
              Shown(ContentList(dialog)));
    EXPECT_EQ((CsvTable{{"2024-01-01 08:00:00", "Erreichbar", "1,23", "127.0.0.1"}}),
              Shown(PingList(dialog)));

    // English result names and a decimal point: what the item list file
    // and a spreadsheet's CSV import read in any language.
    ExpectExports(dialog, Dir(),
                  "timestamp;result;content;checksum;size\n"
                  "2024-01-01 09:00:00;OK Binary;abc;7;3\n",
                  "timestamp;ping;response;ip\n"
                  "2024-01-01 08:00:00;Alive;1.23;127.0.0.1\n");
    DestroyWindow(dialog); // in the language it was opened in
}

TEST_F(InfoDlgExportTest, HostileCellsReadBackAsShown)
{
    const char* const hostile[] = {
        "a;b",                            // the separator
        "say \"hi\"",                     // quotes
        "\"",                             // a lone quote
        "=HYPERLINK(\"http://x\";\"y\")", // a formula with separators
        "+1+2",                           // formula starts
        "-3",
        "@SUM(A1)",
        "'quoted", // an apostrophe of its own
        "'=1",
        "\tindented", // a tab some spreadsheets skip
        "trailing ; ",
        "",
    };
    int minute = 0;
    for (const char* cell : hostile)
        AddContent(kExportGuid, wxString::Format("2024-01-01 08:%02d:00", minute++), 0, 1, 1,
                   wxString::FromUTF8(cell));
    AddContent(kExportGuid, wxString::Format("2024-01-01 08:%02d:00", minute++), 0, 1, 1,
               "line1\r\nline2;\n");
    AddPing(kExportGuid, "2024-01-01 08:00:00", 1, 1, "=cmd|' /C calc'!A0");
    InfoDlg* dialog = Open(kExportGuid);
    ShowPage(dialog, 1);
    ShowPage(dialog, 2);

    const wxString path = Dir().File("Content.csv");
    ASSERT_TRUE(dialog->WriteContentCsv(path));
    CsvTable expected = {{"timestamp", "result", "content", "checksum", "size"}};
    for (const CsvRow& row : Shown(ContentList(dialog)))
        expected.push_back(row);
    // Line breaks cannot stand inside a cell of the program's CSV files: the
    // quoting takes them out, so the cell reads back without them.
    expected.back()[2] = "line1line2;";
    EXPECT_EQ(expected, ReadBack(path)) << ShowTable(ReadBack(path));
    // Every line of the file is one list line.
    const std::string bytes = ReadFileBytes(path);
    EXPECT_EQ(static_cast<long>(std::size(hostile)) + 2, std::count(bytes.begin(), bytes.end(), '\n'));
    // No cell begins with a formula character a spreadsheet would run.
    EXPECT_EQ(std::string::npos, bytes.find(";=")) << bytes;
    EXPECT_EQ(std::string::npos, bytes.find(";\"=")) << bytes;

    ASSERT_TRUE(dialog->WritePingCsv(Dir().File("Ping.csv")));
    CsvTable ping = {{"timestamp", "ping", "response", "ip"}};
    for (const CsvRow& row : Shown(PingList(dialog)))
        ping.push_back(row);
    EXPECT_EQ(ping, ReadBack(Dir().File("Ping.csv")));
}

TEST_F(InfoDlgExportTest, TheExportButtonAsksForAFileAndRemembersItsFolder)
{
    AddContent(kExportGuid, "2024-01-01 08:00:00", 0, 1, 1, "a");
    InfoDlg* dialog = Open(kExportGuid);
    ShowPage(dialog, 1);
    WindowDriver ui(dialog);

    const wxString folder = Dir().SubDir("exports");
    desktop->ChooseFileAnswer(folder + "/first.csv");
    desktop->MessageAnswer(wxOK);
    ui.Click("ID_BTN_CONTENT_EXPORT");
    ASSERT_EQ(1u, desktop->fileRequests.size());
    const FileChooserRequest& first = desktop->fileRequests[0];
    EXPECT_EQ("Export Content CSV file", first.title);
    EXPECT_EQ("Content.csv", first.defaultFile);
    EXPECT_EQ("", first.defaultDir);
    EXPECT_EQ("CSV files (*.csv)|*.csv|All files (*)|*", first.wildcard);
    EXPECT_TRUE(first.style & wxFD_SAVE);
    EXPECT_TRUE(first.style & wxFD_OVERWRITE_PROMPT);
    EXPECT_EQ(dialog, first.parent);
    ASSERT_EQ(1u, desktop->messages.size());
    EXPECT_EQ("Content history has been successfully exported as CSV file.", desktop->messages[0].message);
    EXPECT_EQ("Zelvanor Information", desktop->messages[0].caption);
    EXPECT_EQ(wxICON_INFORMATION, desktop->messages[0].icon);
    EXPECT_TRUE(wxFileExists(folder + "/first.csv"));

    // The second export opens where the first went; cancelling writes nothing.
    desktop->CancelFileChooser();
    ui.Click("ID_BTN_CONTENT_EXPORT");
    ASSERT_EQ(2u, desktop->fileRequests.size());
    EXPECT_EQ(folder, desktop->fileRequests[1].defaultDir);
    EXPECT_EQ("first.csv", desktop->fileRequests[1].defaultFile);
    EXPECT_EQ(1u, desktop->messages.size());

    // A file that cannot be written: the error box, the choice remembered.
    desktop->ChooseFileAnswer(Dir().Path() + "/no-such-folder/x.csv");
    desktop->MessageAnswer(wxOK);
    ui.Click("ID_BTN_CONTENT_EXPORT");
    ASSERT_EQ(2u, desktop->messages.size());
    EXPECT_EQ("Unable to export content history to CSV file.", desktop->messages[1].message);
    EXPECT_EQ("Zelvanor Error", desktop->messages[1].caption);
    EXPECT_EQ(wxICON_EXCLAMATION, desktop->messages[1].icon);
    EXPECT_EQ(Dir().Path() + "/no-such-folder", settings->Config()->Read("/InfoDlg_ExportContent/Dir", ""));
    EXPECT_EQ("x.csv", settings->Config()->Read("/InfoDlg_ExportContent/File", ""));
}

TEST_F(InfoDlgExportTest, NothingToExportSaysSo)
{
    AddPing(kExportGuid, "2024-01-01 08:00:00", 1, 1, "127.0.0.1");
    InfoDlg* dialog = Open(kExportGuid);
    WindowDriver ui(dialog);
    // Lists not shown yet hold no lines.
    desktop->MessageAnswer(wxOK);
    ui.Click("ID_BTN_CONTENT_EXPORT");
    desktop->MessageAnswer(wxOK);
    ui.Click("ID_BTN_PING_EXPORT");
    EXPECT_TRUE(desktop->fileRequests.empty());
    ASSERT_EQ(2u, desktop->messages.size());
    EXPECT_EQ("There is no content history recorded to export to a CSV file.", desktop->messages[0].message);
    EXPECT_EQ("There is no ping history recorded to export to a CSV file.", desktop->messages[1].message);
    EXPECT_EQ("Zelvanor Information", desktop->messages[1].caption);

    // The ping export with its own chooser name and default file.
    ShowPage(dialog, 2);
    desktop->ChooseFileAnswer(Dir().File("p.csv"));
    desktop->MessageAnswer(wxOK);
    ui.Click("ID_BTN_PING_EXPORT");
    ASSERT_EQ(1u, desktop->fileRequests.size());
    EXPECT_EQ("Export Ping CSV file", desktop->fileRequests[0].title);
    EXPECT_EQ("Ping.csv", desktop->fileRequests[0].defaultFile);
    EXPECT_EQ("Ping history has been successfully exported as CSV file.", desktop->messages[2].message);
    EXPECT_EQ("p.csv", settings->Config()->Read("/InfoDlg_ExportPing/File", ""));
}
