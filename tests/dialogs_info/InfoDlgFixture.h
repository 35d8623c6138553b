// Shared set-up of the item information window's tests: a history database
// of the test's own, records written into it as the state logger writes
// them, the window opened for one GUID, and what its lists show.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "CsvHelpers.h"
#include "InfoDlg.h"
#include "WindowTest.h"

class wxListCtrl;

class InfoDlgFixture : public WindowTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    wxString DbPath() const { return Dir().File("history.db"); }

    static void AddContent(const wxString& guid, const wxString& timestamp, int result,
                           std::uint32_t checksum, std::uint32_t size, const wxString& content);
    static void AddPing(const wxString& guid, const wxString& timestamp, int result, std::uint32_t respUs,
                        const wxString& ip);

    // The window with its GUID field set, owned by the test.
    InfoDlg* Open(const wxString& guid);
    // Selects a page as the user does (the page events included).
    static void ShowPage(InfoDlg* dialog, int page);
    // Clicks a column header of a list.
    static void ClickColumn(wxListCtrl* list, int column);
    // Every line of a list, cell by cell, as the list shows it.
    static CsvTable Shown(wxListCtrl* list);
    static wxListCtrl* ContentList(InfoDlg* dialog);
    static wxListCtrl* PingList(InfoDlg* dialog);
};

// The text form of a table for a failure message.
std::string ShowTable(const CsvTable& table);
