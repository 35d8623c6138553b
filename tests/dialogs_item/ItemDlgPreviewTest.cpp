// The item editor's preview download against the loopback server: text,
// binary and legacy-charset pages, failing and stalled transfers, a closed
// editor's transfer aborted and its worker's handle freed for the next
// editor, and a result of an earlier address never shown for a later one.
#include <gtest/gtest.h>

#include <memory>

#include <wx/notebook.h>
#include <wx/textctrl.h>

#include "EventPump.h"
#include "ItemDlgFixture.h"
#include "LoopbackServer.h"
#include "ScriptedDesktop.h"

namespace
{
// Drives the preview the way a user does, by page changes, and reads its progress from the status
// text. The download runs in a worker, so the tests wait with PumpUntil for a status, a content or
// a message before they judge the rest.
class ItemDlgPreviewTest : public ItemDlgFixture
{
protected:
    // The user enters the address and goes to the page "Content".
    void EnterContent(const wxString& address)
    {
        // Going back to page 0 first makes the last step a real page change even when "Content" is
        // already shown; that change is what starts the download.
        WindowDriver ui(dialog);
        ui.Select("ID_NB_ITEM_DLG", 0);
        ui.SetText("ID_TXT_ITEM_ADDR", address);
        ui.Select("ID_NB_ITEM_DLG", 1);
    }

    wxString Status() const { return WindowDriver(dialog).Text("ID_TXT_DOWNLOAD"); }
    bool StatusStartsWith(const wxString& prefix) const { return Status().StartsWith(prefix); }
};
} // namespace

// Both line ends other than a line feed are covered: "one\r\ntwo\rthree\n" must arrive as
// "one\ntwo\nthree\n". The bytes E9 and E8 of the second page are not valid UTF-8 where they
// stand, so its text comes out right only when decoded as ISO-8859-1.
TEST_F(ItemDlgPreviewTest, TextPagesAreShownWithLineFeedsAndTheirStatus)
{
    LoopbackServer server;
    server.Script("/crlf", ScriptedResponse::Text("one\r\ntwo\rthree\n"));
    server.Script("/latin",
                  ScriptedResponse::Text(std::string("caf\xe9 cr\xe8me"), "text/html; charset=iso-8859-1"));
    struct Case
    {
        const char* path;
        const wchar_t* content;
    };
    const Case cases[] = {{"/crlf", L"one\ntwo\nthree\n"}, {"/latin", L"caf\u00e9 cr\u00e8me"}};
    Open();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        const wxString address = server.WxUrl(c.path);
        // The blanks around the address must not reach the status, which is expected to start with
        // the bare address.
        EnterContent("  " + address + " ");
        EXPECT_EQ("Initiating download...", Status());
        // The path is part of the prefix, so the finished status of the previous case cannot
        // satisfy this wait.
        ASSERT_TRUE(PumpUntil([&] { return StatusStartsWith(address + ": "); }));
        EXPECT_TRUE(Status().EndsWith(" bytes)")) << Status();
        EXPECT_EQ(wxString(c.content), dialog->downloadedContent);
        // No filter is set, so the monitored part is the whole download.
        EXPECT_EQ(wxString(c.content), dialog->monitoredContent);
        EXPECT_EQ(wxString(c.content), WindowDriver(dialog).Text("ID_TXT_CONTENT_SOURCE"));
        EXPECT_TRUE(dialog->ready);
    }
    EXPECT_TRUE(desktop->messages.empty());
}

TEST_F(ItemDlgPreviewTest, RequestCarriesTheGeneralPageSettings)
{
    LoopbackServer server;
    server.Script("/page", ScriptedResponse::Text("x"));
    Open();
    WindowDriver ui(dialog);
    // An empty line between the entries and blanks around an entry must do no harm: "  a-Name: 1
    // " has to arrive as a-Name with the value "1".
    ui.SetText("ID_TXT_HEADER_ENTRIES", "b-Name: 2\n\n  a-Name: 1  ");
    // The post option is left off, so these fields must stay out of the request: it remains a GET
    // with an empty body.
    ui.SetText("ID_TXT_POST_FIELDS", "not=sent");
    EnterContent(server.WxUrl("/page"));
    ASSERT_TRUE(PumpUntil([&] { return !dialog->downloadedContent.IsEmpty(); }));
    const RecordedRequest request = server.LastRequest();
    EXPECT_EQ("GET", request.method);
    EXPECT_EQ("1", request.Header("a-Name"));
    EXPECT_EQ("2", request.Header("b-Name"));
    EXPECT_TRUE(request.body.empty());
}

TEST_F(ItemDlgPreviewTest, BinaryAndFailingAddressesLeaveTheViewEmpty)
{
    LoopbackServer server;
    // The length is given because the first byte is zero; without it the string would end up
    // empty.
    server.Script("/bin", ScriptedResponse::Binary(std::string("\x00\x01\x02\xff", 4)));
    Open();

    desktop->MessageAnswer(wxOK);
    EnterContent(server.WxUrl("/bin"));
    ASSERT_TRUE(PumpUntil([&] { return desktop->messages.size() == 1; }));
    EXPECT_EQ("URL has no (empty) or binary content.", desktop->messages[0].message);
    EXPECT_EQ("Zelvanor Error", desktop->messages[0].caption);
    // A binary page still counts as a finished transfer, with the address in the status, whereas
    // the refused connection below yields "Error: ".
    EXPECT_TRUE(StatusStartsWith(server.WxUrl("/bin") + ": ")) << Status();
    EXPECT_TRUE(dialog->downloadedContent.IsEmpty());
    EXPECT_TRUE(WindowDriver(dialog).Text("ID_TXT_CONTENT_SOURCE").IsEmpty());
    EXPECT_TRUE(dialog->ready);

    const wxString refused = wxString::Format("http://127.0.0.1:%d/page", LoopbackServer::ClosedPort());
    desktop->MessageAnswer(wxOK);
    EnterContent(refused);
    // The list is not cleared in between, so the second box is awaited as entry 2 and read at
    // index 1.
    ASSERT_TRUE(PumpUntil([&] { return desktop->messages.size() == 2; }));
    EXPECT_TRUE(StatusStartsWith("Error: ")) << Status();
    EXPECT_EQ("Zelvanor Error", desktop->messages[1].caption);
    EXPECT_TRUE(desktop->messages[1].message.EndsWith("\nAddress:\n" + refused))
        << desktop->messages[1].message;
    EXPECT_TRUE(dialog->downloadedContent.IsEmpty());
}

TEST_F(ItemDlgPreviewTest, ContentPageRefusedWithoutAddressOrContentCheck)
{
    Open();
    WindowDriver ui(dialog);
    struct Case
    {
        const char* address;
        int check;
        const char* message;
    };
    // Blanks alone count as no address, tested with check 1, which permits content. Checks 0 and 4
    // are refused although an address is present.
    const Case cases[] = {{"   ", 1, "No address setup to choose content from."},
                          {"http://127.0.0.1:1/", 0,
                           "Content check is disabled. Please enable 'Deep check based on content' first."},
                          {"http://127.0.0.1:1/", 4,
                           "Content check is disabled. Please enable 'Deep check based on content' first."}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.check);
        desktop->messages.clear();
        desktop->MessageAnswer(wxOK);
        ui.Select("ID_CHO_UPDATE_CHECK", c.check);
        ui.SetText("ID_TXT_ITEM_ADDR", c.address);
        // The toolkit's own switch does not undo a vetoed change under GTK
        // when started from code, so the changing event is judged directly.
        wxNotebook* book = ui.Find<wxNotebook>("ID_NB_ITEM_DLG");
        // The arguments after the id are the page to go to, 1, and the page being left, 0.
        wxBookCtrlEvent changing(wxEVT_NOTEBOOK_PAGE_CHANGING, book->GetId(), 1, 0);
        changing.SetEventObject(book);
        // The handler runs inside this call, so the veto and the message can be judged right after
        // it without pumping events.
        book->GetEventHandler()->ProcessEvent(changing);
        EXPECT_FALSE(changing.IsAllowed());
        ASSERT_EQ(1u, desktop->messages.size());
        EXPECT_EQ(c.message, desktop->messages[0].message);
        EXPECT_EQ("Zelvanor Error", desktop->messages[0].caption);
        // An empty status shows that no download was begun.
        EXPECT_TRUE(Status().IsEmpty());
    }
}

TEST_F(ItemDlgPreviewTest, ClosingAbortsAStalledTransferAndFreesTheHandle)
{
    LoopbackServer server;
    // The server sends 1000 of the 4096 bytes and then holds back the rest, so the transfer cannot
    // finish by itself.
    server.Script("/stall", ScriptedResponse::Text(std::string(4096, 'x')).StallAfter(1000));
    Open();
    EnterContent(server.WxUrl("/stall"));
    // Waiting for the progress text makes sure the editor is closed in the middle of a transfer,
    // not before it has started.
    ASSERT_TRUE(PumpUntil([&] { return StatusStartsWith("Downloading... ("); })) << Status();
    Close();
    // The next editor opens at once on the same handle and works.
    Open();
    // An editor that did not get the handle has no worker, as the last test shows, so a non-null
    // thread means the closed editor's worker has let go.
    ASSERT_NE(nullptr, dialog->previewThread);
    server.Script("/page", ScriptedResponse::Text("after"));
    EnterContent(server.WxUrl("/page"));
    ASSERT_TRUE(PumpUntil([&] { return dialog->downloadedContent == "after"; })) << Status();
}

TEST_F(ItemDlgPreviewTest, AResultOfAnEarlierAddressIsDroppedAndTheNewOneFetched)
{
    LoopbackServer server;
    server.Script("/old", ScriptedResponse::Text("old " + std::string(4096, 'o')).StallAfter(100));
    server.Script("/new", ScriptedResponse::Text("new content"));
    Open();
    EnterContent(server.WxUrl("/old"));
    // The old request must have reached the server before the address changes; otherwise there
    // might be no earlier result to drop.
    ASSERT_TRUE(PumpUntil([&] { return server.RequestCount() == 1; }));
    EnterContent(server.WxUrl("/new"));
    EXPECT_EQ("Initiating download...", Status());
    // Lets the old transfer run to its end, so that its result comes in while the editor already
    // waits for "/new".
    server.ReleaseStalled();
    ASSERT_TRUE(PumpUntil([&] { return dialog->downloadedContent == "new content"; })) << Status();
    EXPECT_TRUE(StatusStartsWith(server.WxUrl("/new") + ": ")) << Status();
    // One request for each address: the new page is fetched once and the old one is not asked for
    // again.
    EXPECT_EQ(2u, server.RequestCount());
    EXPECT_EQ("/new", server.LastRequest().path);
    EXPECT_TRUE(desktop->messages.empty());
}

TEST_F(ItemDlgPreviewTest, AnEditorWhoseHandleIsStillTakenSaysSoAndStartsItsWorkerOnceItIsFree)
{
    // An earlier editor's worker that has not left the handle within the
    // wait of the next editor.
    auto earlier = std::make_shared<WorkerThread::ExitSignal>();
    // This signal has not been notified, so to the next editor it looks like a worker that is
    // still running.
    ItemDlg::LastPreviewExit() = earlier;
    // With a wait of 0 the editor gives up at once. The wait is static and not tied to one editor,
    // so it is raised again after Open for the later attempt.
    ItemDlg::SetPreviousPreviewWait(0);
    Open();
    ItemDlg::SetPreviousPreviewWait(5000);
    EXPECT_EQ(nullptr, dialog->previewThread);

    LoopbackServer server;
    server.Script("/page", ScriptedResponse::Text("preview"));
    EnterContent(server.WxUrl("/page"));
    EXPECT_EQ(
        "The content thread of a previous item dialog is still running; no content preview is available.",
        Status());
    // Without a worker nothing may be sent, even though the address is valid and the page was
    // entered.
    EXPECT_EQ(0u, server.RequestCount());
    // Once it has gone, entering the page again fetches the preview.
    earlier->Notify();
    // Entering the page again makes the same editor try once more to start its worker; it need not
    // be reopened.
    EnterContent(server.WxUrl("/page"));
    ASSERT_TRUE(PumpUntil([&] { return dialog->downloadedContent == "preview"; })) << Status();
    EXPECT_NE(nullptr, dialog->previewThread);
    EXPECT_TRUE(desktop->messages.empty());
}
