// The item editor's apply and load: the fields of `item` shown in the
// controls and written back from them, with the checks before writing and
// the verification of the address by a test transfer.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/busyinfo.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/evtloop.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/slider.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "AddressVerification.h"
#include "AppConfigManager.h"
#include "ConfigManager.h"
#include "DesktopServices.h"
#include "GuidGen.h"
#include "ItemDlg.h"
#include "ItemDlgChoices.h"
#include "MainThreadSignals.h"
#include "RequestSetup.h"
#include "TextHelpers.h"

namespace
{
using C = ItemDlgChoices;

// The text comes in by value because Trim changes the string in place, so the caller's copy stays
// as typed. A string of nothing but whitespace trims to empty and counts as blank; "  a" does not.
bool BlankAtEnd(wxString text)
{
    return text.Trim(true).empty();
}

// A stored code beyond the entries (a hand-edited file) leaves the choice as
// it is instead of tripping the toolkit's range check.
void SelectCode(wxChoice* choice, int code)
{
    // The count is cast to int so that a negative code is compared as a signed number. In a list
    // of nine entries, code 8 is selected, while 9 and -1 leave the selection alone.
    if (code >= 0 && code < static_cast<int>(choice->GetCount()))
        choice->SetSelection(code);
}

// Only shows the message. The caller still has to return false itself to stop the apply.
void Refuse(wxWindow* parent, const wxString& text)
{
    ShowMessageBox(text, _("Zelvanor Error"), wxOK | wxICON_ERROR, parent);
}

// How often the wait for the verification looks for its end and for windows
// to repaint.
constexpr int kPaintIntervalMs = 15;

// Lets the toolkit paint (and size) windows until finished() holds, taking
// no input meanwhile: the user's events wait in the toolkit's queue.
void PaintUntil(std::mutex& mutex, std::condition_variable& changed, const std::function<bool()>& finished)
{
    // Owns a loop only when none is active, since YieldFor needs a loop object to work on. An
    // active loop belongs to the toolkit and must not be deleted here, hence the separate raw
    // pointer.
    std::unique_ptr<wxEventLoopBase> own;
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (loop == nullptr)
    {
        own.reset(wxTheApp->GetTraits()->CreateEventLoop());
        loop = own.get();
    }
    std::unique_lock<std::mutex> lock(mutex);
    // finished() runs with the mutex held, here and inside wait_for, so it may read what the
    // worker writes under the same mutex.
    while (!finished())
    {
        // The mutex is released while windows paint. Otherwise the worker could not publish its
        // result during a slow repaint, and paint handlers would run under the lock.
        lock.unlock();
        loop->YieldFor(wxEVT_CATEGORY_UI);
        lock.lock();
        // A notification from the worker ends this wait at once. Without one it gives up after the
        // interval, so that the loop goes round again to paint and to let finished() look at the
        // dialog.
        changed.wait_for(lock, std::chrono::milliseconds(kPaintIntervalMs), finished);
    }
}

// Abandoned is kept apart from Failed because the caller shows an error for a failure but leaves
// silently when the dialog has already ended.
enum class Verification
{
    Passed,
    Failed,
    Abandoned // the dialog was ended meanwhile (the program is ending)
};

// One transfer of the address as a check of the item would send it: the
// user agent and the proxy of the settings, the item's cookies, header lines
// and POST fields; always the whole content, since a header-only answer
// proves less. The transfer runs on a thread of its own, so that the note
// and every window keep painting; the windows stay disabled for at most the
// transfer's time-out, unless the dialog is ended meanwhile.
Verification VerifyItemAddress(wxDialog* dialog, const ConfigItem& probe, wxString& reason)
{
    // Created before the note, so the note is not among the windows it disables. Destruction runs
    // in reverse order: the note disappears first, then the windows are enabled again.
    wxWindowDisabler disableAll;
    wxBusyInfo busy(wxBusyInfoFlags().Parent(dialog).Text(_("Verifying address.\nPlease wait...")));
    DownloadRequest request = BuildDownloadRequest(probe);
    request.guid.clear();
    request.header_only = false;
    request.fallback = false;

    // The worker's lambda captures these locals and the request by reference, so no path may leave
    // this function before the thread has been joined.
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    bool verified = false;
    // Atomic because the main thread sets it while the worker polls it through the callback during
    // the transfer, without holding the mutex.
    std::atomic<bool> abandoned{false};
    std::thread transfer = MainThreadSignals::NewThread(
        [&]
        {
            wxString text;
            // The transfer runs outside the lock and fills a local text. Only the finished result
            // is copied to the shared variables under the mutex, so the painting loop is never
            // held up by the network.
            const bool ok = VerifyAddress(request, text, [&abandoned] { return abandoned.load(); });
            std::lock_guard<std::mutex> lock(mutex);
            verified = ok;
            reason = text;
            done = true;
            changed.notify_all();
        });
    // Remembered before waiting, since only a change from modal to not modal means that the dialog
    // was ended. A dialog that was not modal to begin with never counts as abandoned.
    const bool modal = dialog->IsModal();
    PaintUntil(mutex, changed,
               [&]
               {
                   if (modal && !dialog->IsModal())
                       abandoned = true;
                   // Abandoning does not end the wait by itself. It only asks the transfer to
                   // stop, and the loop goes on until the worker reports done, which keeps the
                   // join below short.
                   return done;
               });
    // After the join the worker touches nothing any more, so verified and reason can be read
    // without the lock and the password in the request can be wiped.
    transfer.join();
    WipeProxyPassword(request);
    // Looked at before the result: if the dialog ended while the transfer was succeeding, the
    // caller must still not write to the item.
    if (abandoned)
        return Verification::Abandoned;
    return verified ? Verification::Passed : Verification::Failed;
}
} // namespace

// Fills every control from item and then sets which controls are enabled, using the item's values
// rather than relying on change events. ApplyToItem is the way back, so a field added here needs
// its counterpart there or in TakeContentSteps.
void ItemDlg::LoadItem()
{
    m_txtItemAddr->SetValue(item.address);

    const bool hasGuid = !item.guid.empty();
    m_lblGuid->SetLabel(hasGuid ? _("GUID: ") + item.guid : _("GUID: (not yet calculated)"));
    // Keeping a GUID makes sense only when there is one, so the button is disabled for an item
    // without it.
    if (wxButton* keepGuid = m_buttons->GetNegativeButton())
        keepGuid->Enable(hasGuid);

    m_txtItemAltAddr->SetValue(item.alt_address);
    m_txtItemDescr->SetValue(item.description);

    const int check = item.update_check;
    const bool content = HasFlags(check, CHECK_TYPE_CONTENT);
    // The two header flags are tested separately, so either one alone is enough to enable the
    // header choice.
    const bool header = HasFlags(check, CHECK_TYPE_HEADER_DATE) || HasFlags(check, CHECK_TYPE_HEADER_SIZE);
    // The current selections are passed as fallbacks: flags that match no entry leave the lists as
    // they are.
    m_choUpdateCheck->SetSelection(C::CheckEntryOf(check, m_choUpdateCheck->GetSelection()));
    m_choUpdateCheckHeader->SetSelection(C::HeaderEntryOf(check, m_choUpdateCheckHeader->GetSelection()));
    m_choUpdateCheckHeader->Enable(header);
    m_chkWhitespace->SetValue(item.whitespace);
    m_chkIgnores->SetValue(item.ignores);
    m_chkWhitespace->Enable(content);
    m_chkIgnores->Enable(content);
    m_btnSelectIgnores->Enable(content && item.ignores);

    ignoreGroups = item.ignore_groups;

    // Unlike the other fields, the disabled state is looked up in the ConfigManager by GUID, not
    // read from item.state.
    m_chkDisabled->SetValue(ConfigManager::Instance()->HasState(item.guid, ITEM_STATE_DISABLED));
    m_chkCookies->SetValue(item.cookies);

    m_chkPing->SetValue(item.ping);
    // A stored count that is not in the table is shown as entry 2. For example 4 is displayed as
    // 3, and applying the dialog then stores 3. The interval below does the same with entry 1,
    // which is 1000.
    m_choPingSequences->SetSelection(
        C::EntryOf(C::PingSequences(), static_cast<int>(item.ping_max_sequences), 2));
    m_choInterval->SetSelection(C::EntryOf(C::PingInterval(), static_cast<int>(item.ping_max_interval), 1));
    m_choPingSequences->Enable(item.ping);
    m_choInterval->Enable(item.ping);

    // The trigger code serves directly as the list position, and ApplyToItem stores the position
    // as the code. The order of the list therefore has to match the numeric values of the
    // triggers.
    SelectCode(m_choCmdTrigger, item.cmd_trigger);
    m_choCmd->Enable(C::IsItemTrigger(item.cmd_trigger));
    // This trims the item itself, not just the displayed text, so that trailing whitespace alone
    // does not tick the box on the next line.
    item.content_contains.Trim(true);
    m_chkContentContains->SetValue(!item.content_contains.empty());
    m_chkContentContains->Enable(item.cmd_trigger != ACTION_TRIGGER_NONE);
    m_txtContentContains->Enable(item.cmd_trigger != ACTION_TRIGGER_NONE &&
                                 m_chkContentContains->IsChecked());
    m_txtContentContains->SetValue(item.content_contains);
    if (!item.cmd.empty())
    {
        // A stored command that is not in the list leaves the choice as it is.
        const int found = m_choCmd->FindString(item.cmd);
        if (found != wxNOT_FOUND)
            m_choCmd->SetSelection(found);
    }

    SelectCode(m_choSndTrigger, item.snd_trigger);
    m_txtSnd->Enable(C::IsItemTrigger(item.snd_trigger));
    m_btnSnd->Enable(C::IsItemTrigger(item.snd_trigger));
    m_txtSnd->SetValue(item.snd);

    SelectCode(m_choCompCmdTrigger, item.comp_cmd_trigger);
    m_choCompCmd->Enable(item.comp_cmd_trigger == 1);
    if (!item.comp_cmd.empty())
    {
        const int found = m_choCompCmd->FindString(item.comp_cmd);
        if (found != wxNOT_FOUND)
            m_choCompCmd->SetSelection(found);
    }

    m_chkInterval->SetValue(item.interval);
    const std::pair<wxSlider*, wxStaticText*> sliders[] = {
        {m_sldMinutes, m_lblMinutesValue}, {m_sldHours, m_lblHoursValue}, {m_sldDays, m_lblDaysValue}};
    // Parallel to the sliders above: minutes, hours, days. Both arrays and the loop bound have to
    // change together.
    const int values[] = {item.minutes, item.hours, item.days};
    for (size_t i = 0; i < 3; ++i)
    {
        sliders[i].first->SetValue(values[i]);
        sliders[i].second->SetLabel(wxString::Format("%d", values[i]));
        sliders[i].first->Enable(item.interval);
    }
    // The labels may have grown wider than the stored layout allows.
    m_panCheckInterval->Layout();

    // One header line per line of the text; ApplyToItem splits it again at line ends.
    m_txtHeaderEntries->SetValue(JoinStrings(item.headers, "\n", true));

    m_chkPost->SetValue(item.post);
    if (item.post)
        m_txtPostFields->Enable();
    m_txtPostFields->SetValue(item.post_fields);

    // A start tag has no on/off flag of its own: a non-empty text means the step is used. The
    // regex box is ticked only along with a tag, so a leftover regex flag without a tag shows as
    // unticked. The other filters below use the same convention.
    const bool startTag = !item.tag_start.empty();
    m_chkUseTagStart->SetValue(startTag);
    m_txtTagStart->SetValue(item.tag_start);
    m_chkTagStartRegEx->SetValue(startTag && item.tag_start_regex);
    EnableStartTagControls(startTag);

    const bool stopTag = !item.tag_stop.empty();
    m_chkUseTagStop->SetValue(stopTag);
    m_chkTagStopRegEx->SetValue(stopTag && item.tag_stop_regex);
    m_txtTagStop->SetValue(item.tag_stop);
    EnableStopTagControls(stopTag);

    const bool regEx = !item.reg_ex.empty();
    m_chkUseRegex->SetValue(regEx);
    m_txtRegex->SetValue(item.reg_ex);
    EnableRegExControls(regEx);

    const bool xmlXPath = !item.xml_xpath.empty();
    m_chkUseXmlXPath->SetValue(xmlXPath);
    m_txtXmlXPath->SetValue(item.xml_xpath);
    // Position and code run opposite ways in this table: HTML has code 1 but is entry 0. The
    // selection must go through EntryOf, and back through CodeOf, never straight from the flag.
    m_choXmlXPath->SetSelection(C::EntryOf(C::XmlXPath(), item.xml_xpath_html ? 1 : 0, 0));
    EnableXmlXPathControls(xmlXPath);

    const bool jsonXPath = !item.json_xpath.empty();
    m_chkUseJsonXPath->SetValue(jsonXPath);
    m_txtJsonXPath->SetValue(item.json_xpath);
    m_choJsonXPath->SetSelection(C::EntryOf(C::JsonXPath(), item.json_xpath_pointer ? 1 : 0, 0));
    EnableJsonXPathControls(jsonXPath);

    m_chkInterpreter->SetValue(item.interpreter);
    m_chkInterpreterUpdates->SetValue(item.interpreter_updates);
    m_choInterpreterSpecificValue->SetSelection(item.specific_value ? 1 : 0);
    SelectCode(m_choInterpreterDataType, item.data_type);
    SelectCode(m_choInterpreterCondition, item.condition);
    m_txtInterpreterValueCmp->SetValue(item.value_cmp);
    EnableInterpreterControls(item.interpreter, item.interpreter_updates, item.specific_value);
}

// Writes the content steps to the target it is given and leaves the dialog unchanged, so the same
// reading of the controls can serve an item other than the edited one. It checks nothing;
// ApplyToItem refuses combined filters beforehand.
void ItemDlg::TakeContentSteps(ConfigItem& target) const
{
    // An unticked box stores an empty text, which is how LoadItem recognises that the step is off.
    // Text still standing in a disabled field is dropped on apply.
    target.tag_start = m_chkUseTagStart->IsChecked() ? m_txtTagStart->GetValue() : wxString();
    target.tag_start_regex = m_chkTagStartRegEx->IsChecked();
    target.tag_stop = m_chkUseTagStop->IsChecked() ? m_txtTagStop->GetValue() : wxString();
    target.tag_stop_regex = m_chkTagStopRegEx->IsChecked();
    target.reg_ex = m_chkUseRegex->IsChecked() ? m_txtRegex->GetValue() : wxString();
    target.xml_xpath = m_chkUseXmlXPath->IsChecked() ? m_txtXmlXPath->GetValue() : wxString();
    target.xml_xpath_html = C::CodeOf(C::XmlXPath(), m_choXmlXPath->GetSelection(), 0) == 1;
    target.json_xpath = m_chkUseJsonXPath->IsChecked() ? m_txtJsonXPath->GetValue() : wxString();
    target.json_xpath_pointer = C::CodeOf(C::JsonXPath(), m_choJsonXPath->GetSelection(), 0) == 1;
    target.interpreter = m_chkInterpreter->IsChecked();
    target.interpreter_updates = m_chkInterpreterUpdates->IsChecked();
    target.specific_value = m_choInterpreterSpecificValue->GetSelection() == 1;
    // The list positions are stored as codes here, matching SelectCode in LoadItem.
    target.data_type = m_choInterpreterDataType->GetSelection();
    target.condition = m_choInterpreterCondition->GetSelection();
    target.value_cmp = m_txtInterpreterValueCmp->GetValue();
    target.whitespace = m_chkWhitespace->IsChecked();
    target.ignores = m_chkIgnores->IsChecked();
    target.ignore_groups = ignoreGroups;
}

// Runs in two phases: first every check that can refuse, then the writing. Until the last check
// has passed, item is untouched, so a false return leaves it as it was and the user can correct
// the controls. The address test comes last because it is the slow one.
bool ItemDlg::ApplyToItem(bool keepGuid, bool verifyAddress)
{
    if (!ready)
    {
        ShowMessageBox(_("Please wait for the download / UI refresh to finish."), _("Zelvanor Information"),
                       wxOK | wxICON_INFORMATION, this);
        return false;
    }
    // Only the item specific triggers need a command of their own; the global ones and "no
    // command" pass. With nothing selected the string is empty and is refused as well.
    if (C::IsItemTrigger(m_choCmdTrigger->GetSelection()) && BlankAtEnd(m_choCmd->GetStringSelection()))
    {
        Refuse(this, _("You need to enter a valid command to run on update."));
        return false;
    }
    if (C::IsItemTrigger(m_choSndTrigger->GetSelection()) && BlankAtEnd(m_txtSnd->GetValue()))
    {
        Refuse(this, _("You need to enter a valid sound to play on update."));
        return false;
    }
    if (m_choCompCmdTrigger->GetSelection() == 1 && BlankAtEnd(m_choCompCmd->GetStringSelection()))
    {
        Refuse(this, _("You need to enter a valid comparison command to run."));
        return false;
    }
    // Counts the ticked filters. One or none is fine; RegEx together with JSON/XPath gives 2 and
    // is refused. Start and stop tags are not counted and may be combined with any of them.
    const int filters = (m_chkUseRegex->IsChecked() ? 1 : 0) + (m_chkUseXmlXPath->IsChecked() ? 1 : 0) +
                        (m_chkUseJsonXPath->IsChecked() ? 1 : 0);
    if (filters >= 2)
    {
        Refuse(this, _("Cannot apply RegEx, XML/XPath and JSON/XPath filter in combination.\n"
                       "Please select and setup only one type of filter."));
        return false;
    }
    // Entry 0, header only, merely warns and goes on. Entry 4 turns off header and content checks,
    // so without ping nothing would be left to check, and that is refused.
    const int checkEntry = m_choUpdateCheck->GetSelection();
    if (checkEntry == 0)
        ShowMessageBox(_("Using the Header as only update check method can be error prone, as quite\n"
                         "a few web pages don't provide date/size information in the header."),
                       _("Zelvanor Warning"), wxOK | wxICON_WARNING, this);
    if (checkEntry == 4 && !m_chkPing->IsChecked())
    {
        Refuse(this, _("Cannot apply the settings to the item as no method was selected to check.\n"
                       "Either header/content check or ping (or any combination) must be selected."));
        return false;
    }

    wxString address = m_txtItemAddr->GetValue();
    address.Trim(true).Trim(false);
    // One header line per line of the text; a CR alone (pasted from elsewhere)
    // ends a line too, rather than travelling inside one.
    const wxArrayString headers = SplitString(m_txtHeaderEntries->GetValue(), "\r\n", true);
    // Both the caller and the program setting must ask for the test. It works on a temporary item
    // holding just the fields that shape the request, so a failed test has changed nothing in the
    // edited one.
    if (verifyAddress && AppConfigManager::Instance()->GetVerifyAddress())
    {
        ConfigItem probe;
        probe.address = address;
        probe.description = m_txtItemDescr->GetValue();
        probe.cookies = m_chkCookies->IsChecked();
        probe.headers = headers;
        probe.post = m_chkPost->IsChecked();
        probe.post_fields = m_txtPostFields->GetValue();
        wxString reason;
        const Verification verification = VerifyItemAddress(this, probe, reason);
        // No message here: the dialog has already ended.
        if (verification == Verification::Abandoned)
            return false;
        if (verification == Verification::Failed)
        {
            Refuse(this, wxString::Format(_("You need to enter a valid address.\n%s\n\n(You can press "
                                            "SHIFT+OK when closing this dialog to skip this check.)"),
                                          QuoteInBox(reason)));
            return false;
        }
    }

    // The writing starts here. No return with false may follow, or the item would be left half
    // changed.
    item.address = address;
    // A kept GUID must exist: even with keepGuid set, an item without one gets a new GUID.
    if (!keepGuid || item.guid.empty())
        item.guid = GuidGen::Instance()->GetGUID();
    item.alt_address = m_txtItemAltAddr->GetValue();
    item.alt_address.Trim(true).Trim(false);
    item.description = m_txtItemDescr->GetValue();
    item.description.Trim(true).Trim(false);
    // Checked after trimming, so a description of spaces only is also replaced by the address,
    // which was trimmed above.
    if (item.description.empty())
        item.description = item.address;
    item.update_check = C::StoredUpdateCheck(checkEntry, m_choUpdateCheckHeader->GetSelection());

    // The edited item starts afresh at its next check.
    item.header_date.clear();
    item.prev_header_date.clear();
    item.header_size.clear();
    item.prev_header_size.clear();
    item.last_update.clear();
    item.last_check = wxDateTime::Now();
    item.last_size = 0;
    item.prev_size = 0;
    item.checksum = 0;
    item.prev_checksum = 0;
    item.content.clear();
    item.prev_content.clear();
    item.result = CHECK_RESULT_UNKNOWN;

    item.ping = m_chkPing->IsChecked();
    // The last argument is a code, not a position: with nothing selected, 3 sequences and an
    // interval of 1000 are stored.
    item.ping_max_sequences =
        static_cast<uint32_t>(C::CodeOf(C::PingSequences(), m_choPingSequences->GetSelection(), 3));
    item.ping_max_interval =
        static_cast<uint32_t>(C::CodeOf(C::PingInterval(), m_choInterval->GetSelection(), 1000));
    item.ping_result = PING_RESULT_UNKNOWN;
    item.ping_resp = 0;
    item.ping_ip.clear();
    // Being checked, broken and updated belong to the old settings.
    item.state = 0;

    item.headers = headers;
    item.post = m_chkPost->IsChecked();
    item.post_fields = m_txtPostFields->GetValue();
    TakeContentSteps(item);
    // Has to come after the state was reset to 0 above, or the flag would be lost. It is the one
    // state bit that an apply can set.
    if (m_chkDisabled->IsChecked())
        item.state |= ITEM_STATE_DISABLED;
    item.cookies = m_chkCookies->IsChecked();
    item.cmd_trigger = m_choCmdTrigger->GetSelection();
    item.cmd = m_choCmd->GetStringSelection();
    item.content_contains = m_chkContentContains->IsChecked() ? m_txtContentContains->GetValue() : wxString();
    item.snd_trigger = m_choSndTrigger->GetSelection();
    item.snd = m_txtSnd->GetValue();
    item.comp_cmd_trigger = m_choCompCmdTrigger->GetSelection();
    item.comp_cmd = m_choCompCmd->GetStringSelection();
    item.interval = m_chkInterval->IsChecked();
    item.minutes = m_sldMinutes->GetValue();
    item.hours = m_sldHours->GetValue();
    item.days = m_sldDays->GetValue();
    return true;
}

// The program's end may have ended the dialog while the address was
// verified; it stays ended.
void ItemDlg::OnOK(wxCommandEvent& /*event*/)
{
    // The plain OK asks for a new GUID each time. Shift is read while the handler runs, and
    // holding it skips the address test but none of the other checks.
    if (ApplyToItem(false, !wxGetKeyState(WXK_SHIFT)) && IsModal())
        EndModal(wxID_OK);
}

// Same as OnOK except that an existing GUID is kept.
void ItemDlg::OnOKKeepGUID(wxCommandEvent& /*event*/)
{
    if (ApplyToItem(true, !wxGetKeyState(WXK_SHIFT)) && IsModal())
        EndModal(wxID_OK);
}
