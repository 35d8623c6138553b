// The main window over a prepared item list file, for the tests of the file
// commands and the menu state: pages written as XML, menu commands sent as
// the toolkit sends them, rows selected as a user selects them.
#pragma once

#include <initializer_list>
#include <memory>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/ffile.h>
#include <wx/listctrl.h>
#include <wx/weakref.h>

#include "DisplaySettle.h"
#include "EventPump.h"
#include "LogCapture.h"
#include "WindowTest.h"
#include "ZelvanorFrame.h"

class ZelvanorFrameFileFixture : public WindowTest
{
protected:
    struct Page
    {
        const char* guid;
        const char* description;
        const char* attributes; // further attributes of the "Page" element
        const char* address;
    };

    void TearDown() override
    {
        CloseAndWaitUntilGone(m_frame, true);
        log.reset();
        WindowTest::TearDown();
    }

    bool WaitUntilGone() { return ::WaitUntilGone(m_frame); }

    wxString ListFile() const { return DataDir() + "Zelvanor.config"; }

    static wxString ListXml(std::initializer_list<Page> pages)
    {
        wxString xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZelvanorConfig version=\"1.4\">\n";
        for (const Page& page : pages)
            xml += wxString::Format("  <Page guid=\"%s\" description=\"%s\" %s>%s</Page>\n", page.guid,
                                    page.description, page.attributes, page.address);
        return xml + "</ZelvanorConfig>\n";
    }

    static void WriteBytes(const wxString& path, const wxString& text)
    {
        wxFFile file(path, "wb");
        file.Write(text.utf8_str(), strlen(text.utf8_str()));
    }

    static wxString ReadBytes(const wxString& path)
    {
        wxFFile file(path, "rb");
        wxString bytes;
        if (file.IsOpened())
            file.ReadAll(&bytes, wxConvISO8859_1);
        return bytes;
    }

    ZelvanorFrame* Open(std::initializer_list<Page> pages)
    {
        WriteBytes(ListFile(), ListXml(pages));
        log = std::make_unique<LogCapture>();
        m_frame = new ZelvanorFrame(CmdLineOptions());
        PumpPending();
        m_list = dynamic_cast<wxListCtrl*>(m_frame->FindWindow("ID_LST_ITEMS"));
        return m_frame;
    }

    void Command(long id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(m_frame);
        m_frame->ProcessWindowEvent(event);
    }

    // The menu state pass, as the toolkit asks for it.
    void UpdateMenus()
    {
        wxUpdateUIEvent event(ZelvanorFrame::idMenuEdit);
        event.SetEventObject(m_frame);
        m_frame->ProcessWindowEvent(event);
    }

    // Selects exactly these rows; the focus goes to the first of them.
    void SelectRows(std::initializer_list<long> rows)
    {
        for (long row = 0; row < m_list->GetItemCount(); ++row)
            m_list->SetItemState(row, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        bool first = true;
        for (const long row : rows)
        {
            m_list->SetItemState(row, wxLIST_STATE_SELECTED | (first ? wxLIST_STATE_FOCUSED : 0),
                                 wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
            first = false;
        }
    }

    wxWeakRef<ZelvanorFrame> m_frame;
    wxListCtrl* m_list = nullptr;
    std::unique_ptr<LogCapture> log;
};
