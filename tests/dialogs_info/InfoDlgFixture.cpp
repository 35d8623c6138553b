/*
 * Gives each test a newly initialised state database, writes records into it, opens the dialog and
 * drives its lists. The Add helpers need the database that SetUp opens, and TearDown deletes the
 * two singletons so that the next test starts with new instances. The reading helper copies the
 * cells a list shows into a plain table, which the tests compare and print when a comparison
 * fails.
 */
#include "InfoDlgFixture.h"

#include <gtest/gtest.h>
#include <wx/listctrl.h>

#include "ConfigManager.h"
#include "StateDB.h"
#include "WindowDriver.h"

namespace
{
void DeleteStateDB()
{
    // The lock is a temporary of the condition, so it is gone before the delete runs.
    if (StateDB::Lock().Existing() != nullptr)
        delete StateDB::Instance();
}

StateEntry Entry(const wxString& guid, const wxString& timestamp)
{
    StateEntry entry;
    entry.guid = guid;
    entry.address = "http://127.0.0.1/" + guid;
    entry.description = "Item " + guid;
    entry.timestamp = timestamp;
    return entry;
}
} // namespace

void InfoDlgFixture::SetUp()
{
    WindowTest::SetUp();
    DeleteStateDB();
    ASSERT_TRUE(StateDB::Instance()->Initialise(DbPath())) << StateDB::Instance()->GetLastError();
}

void InfoDlgFixture::TearDown()
{
    // The base class goes first, while the database and the configuration still exist for whatever
    // it closes.
    WindowTest::TearDown();
    DeleteStateDB();
    delete ConfigManager::Instance();
}

void InfoDlgFixture::AddContent(const wxString& guid, const wxString& timestamp, int result,
                                std::uint32_t checksum, std::uint32_t size, const wxString& content)
{
    StateEntry entry = Entry(guid, timestamp);
    entry.result = result;
    entry.checksum = checksum;
    entry.size = size;
    entry.content = content;
    // A failed assertion here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(StateDB::Instance()->AddContentEntry(entry)) << StateDB::Instance()->GetLastError();
}

void InfoDlgFixture::AddPing(const wxString& guid, const wxString& timestamp, int result,
                             std::uint32_t respUs, const wxString& ip)
{
    StateEntry entry = Entry(guid, timestamp);
    entry.ping_result = result;
    entry.ping_resp = respUs;
    entry.ping_ip = ip;
    ASSERT_TRUE(StateDB::Instance()->AddPingEntry(entry)) << StateDB::Instance()->GetLastError();
}

InfoDlg* InfoDlgFixture::Open(const wxString& guid)
{
    InfoDlg* dialog = Own(new InfoDlg(nullptr));
    dialog->SetGUID(guid);
    return dialog;
}

void InfoDlgFixture::ShowPage(InfoDlg* dialog, int page)
{
    WindowDriver(dialog).Select("ID_NB_INFO_DLG", page);
}

void InfoDlgFixture::ClickColumn(wxListCtrl* list, int column)
{
    // ProcessEvent runs the handlers before it returns, so a caller can read the sorted list at
    // once. The column may be -1, for a click beside the columns.
    wxListEvent event(wxEVT_LIST_COL_CLICK, list->GetId());
    event.SetEventObject(list);
    event.m_col = column;
    list->GetEventHandler()->ProcessEvent(event);
}

CsvTable InfoDlgFixture::Shown(wxListCtrl* list)
{
    CsvTable table;
    for (long line = 0; line < list->GetItemCount(); ++line)
    {
        CsvRow row;
        for (int column = 0; column < list->GetColumnCount(); ++column)
            row.push_back(list->GetItemText(line, column));
        table.push_back(row);
    }
    return table;
}

wxListCtrl* InfoDlgFixture::ContentList(InfoDlg* dialog)
{
    return WindowDriver(dialog).Find<wxListCtrl>("ID_LST_CONTENT_HISTORY");
}

wxListCtrl* InfoDlgFixture::PingList(InfoDlg* dialog)
{
    return WindowDriver(dialog).Find<wxListCtrl>("ID_LST_PING_HISTORY");
}

std::string ShowTable(const CsvTable& table)
{
    std::string text;
    for (const CsvRow& row : table)
    {
        // A row of "a" and "b" becomes "a | b" and a line break.
        for (size_t i = 0; i < row.size(); ++i)
            text += (i > 0 ? " | " : "") + std::string(row[i].utf8_str());
        text += "\n";
    }
    return text;
}
