// The "Connectivity" page: the global transfer options of every download.
#include <utility>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treebook.h>

#include "AppConfigManager.h"
#include "ConfigDlg.h"
#include "FileChoosers.h"
#include "HeaderFieldCheck.h"
#include "HeaderLineBreaks.h"
#include "RequestSetup.h"
#include "SettingKeys.h"
#include "SettingsControls.h"
#include "SettingsWriter.h"

using namespace SettingsControls;
namespace K = SettingKeys;

namespace
{
// Positions of the re-use and accepted-encoding choices.
constexpr int kLimitLifetime = 2;
// Index of "[disable accept encoding]" in the list that BuildConnectivityPage fills, counted from
// 0: "identity" is 0, "zstd" 4, "[accept all encoding]" 5. ApplyCurlDefaults selects by this
// number, so an entry put in before the last one has to raise it too.
constexpr int kDisableAcceptEncoding = 6;
} // namespace

// Creates the controls of the page, lays them out in grid rows and returns the panel for the book.
// The load, check and store methods and the handlers use the members set here, so this has to run
// before them. The values given to the controls are starting values only; LoadConnectivityPage
// puts the settings over them.
wxPanel* ConfigDlg::BuildConnectivityPage(wxTreebook* book)
{
    m_PanConnectivity = new wxPanel(book, ID_PAN_CONNECTIVITY, wxDefaultPosition, wxDefaultSize,
                                    wxTAB_TRAVERSAL, "ID_PAN_CONNECTIVITY");
    wxPanel* p = m_PanConnectivity;
    auto* box = new wxStaticBoxSizer(wxVERTICAL, p, _("Connectivity / cURL options"));
    // The controls become children of the static box, not of the panel, as wxWidgets recommends
    // for the contents of a wxStaticBoxSizer.
    wxWindow* b = box->GetStaticBox();
    // Three columns (label, control, unit) with gaps of 5 pixels. Column 1, the one with the
    // controls, takes the spare width.
    auto* grid = new wxFlexGridSizer(3, 5, 5);
    grid->AddGrowableCol(1);
    // Adds one grid row. The control comes in as a wxObject because that is the common base of
    // windows and sizers; the cast to wxWindow tells them apart. Whatever is not a window is taken
    // for a wxSizer without a further test, so nothing else may be passed.
    const auto add = [&](const wxString& label, wxObject* control, wxWindow* extra)
    {
        grid->Add(Label(b, label), 0, wxALIGN_CENTER_VERTICAL);
        // Only texts take the spare width; spins and choices keep their size.
        if (auto* window = dynamic_cast<wxWindow*>(control))
            grid->Add(window, 0,
                      dynamic_cast<wxTextCtrl*>(window) != nullptr ? int(wxEXPAND)
                                                                   : int(wxALIGN_CENTER_VERTICAL));
        else
            grid->Add(static_cast<wxSizer*>(control), 0, wxALIGN_CENTER_VERTICAL | wxEXPAND);
        // A row has to fill three cells even without a unit. Without the empty spacer the next
        // row's label would land in the third column and the rows after it would be shifted.
        if (extra != nullptr)
            grid->Add(extra, 0, wxALIGN_CENTER_VERTICAL);
        else
            grid->AddSpacer(0);
    };

    m_TxtUserAgent = NewTextCtrl(b, ZVN_ID(ID_TXT_USER_AGENT));
    // ChangeValue sets the text without sending a text event, which SetValue would do.
    m_TxtUserAgent->ChangeValue("Zelvanor");
    m_BtnUserAgent = NewButton(b, ZVN_ID(ID_BTN_USER_AGENT), _("Suggest"));
    // The buttons sit beside their fields, not in the units' column, which
    // keeps the page narrow in every language.
    auto* agent = new wxBoxSizer(wxHORIZONTAL);
    // Proportion 1 gives the field the width that the button leaves over. It works because the
    // lambda above adds sizers with wxEXPAND, so this one gets the whole width of the column.
    agent->Add(m_TxtUserAgent, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    agent->Add(m_BtnUserAgent, 0, wxALIGN_CENTER_VERTICAL);
    add(_("Identify as:"), agent, nullptr);
    // The upper limit of 300 is also the value that ApplyCurlDefaults sets for the cURL defaults.
    // A lower limit here would cut that value down.
    m_SpnConnectTimeout = NewSpinCtrl(b, ZVN_ID(ID_SPN_CONNECT_TIMEOUT), 0, 300, 10);
    add(_("Connect timeout:"), m_SpnConnectTimeout, Label(b, _("sec")));
    m_SpnTimeout = NewSpinCtrl(b, ZVN_ID(ID_SPN_TIMEOUT), 0, 300, 60);
    add(_("Timeout:"), m_SpnTimeout, Label(b, _("sec")));
    m_ChkFailOnError = NewCheckBox(b, ZVN_ID(ID_CHK_FAIL_ON_ERROR), wxEmptyString, true);
    add(_("Fail on error:"), m_ChkFailOnError, nullptr);
    // The position in the list is what gets loaded and stored, so the order is part of the
    // settings format: a new entry in the middle would give saved numbers another meaning. "gzip",
    // for example, is 2.
    m_ChoAcceptEncoding = NewChoice(b, ZVN_ID(ID_CHO_ACCEPT_ENCODING),
                                    Entries({_("identity"), _("deflate"), _("gzip"), _("br"), _("zstd"),
                                             _("[accept all encoding]"), _("[disable accept encoding]")}),
                                    0);
    add(_("Accept encoding:"), m_ChoAcceptEncoding, nullptr);
    // Position 4, "HTTP version 2TLS", is the starting choice. Positions 0 to 5 agree with
    // libcurl's own version numbers, but its number for HTTP/3 is 30, so position 6 is not a value
    // to hand to libcurl as it stands.
    m_ChoHttpVersion = NewChoice(
        b, ZVN_ID(ID_CHO_HTTP_VERSION),
        Entries({_("HTTP version none"), _("HTTP version 1.0"), _("HTTP version 1.1"), _("HTTP version 2.0"),
                 _("HTTP version 2TLS"), _("HTTP version 2 prior knowledge"), _("HTTP version 3")}),
        4);
    add(_("HTTP version:"), m_ChoHttpVersion, nullptr);
    // The positions follow libcurl's SSL version numbers, from 0 for the default to 7 for TLS 1.3.
    // The two refused entries hold places 2 and 3; taking them out would move the four entries
    // after them.
    m_ChoSslVersion =
        NewChoice(b, ZVN_ID(ID_CHO_SSL_VERSION),
                  Entries({_("SSL version default"), _("SSL version TLS v1 (or later)"),
                           _("SSL version TLS v2 (refused)"), _("SSL version TLS v3 (refused)"),
                           _("SSL version TLS v1.0 (or later)"), _("SSL version TLS v1.1 (or later)"),
                           _("SSL version TLS v1.2 (or later)"), _("SSL version TLS v1.3 (or later)")}),
                  0);
    add(_("SSL version:"), m_ChoSslVersion, nullptr);
    m_TxtCaInfo = NewTextCtrl(b, ZVN_ID(ID_TXT_CA_INFO));
    m_ChkCaInfoPortable = NewCheckBox(b, ZVN_ID(ID_CHK_CA_INFO_PORTABLE), _("Portable"));
    m_BtnCaInfo = NewBrowseButton(b, ZVN_ID(ID_BTN_CA_INFO));
    m_BtnCaInfoDefault = NewButton(b, ZVN_ID(ID_BTN_CA_INFO_DEFAULT), _("Default"));
    auto* ca = new wxBoxSizer(wxHORIZONTAL);
    ca->Add(m_TxtCaInfo, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    ca->Add(m_ChkCaInfoPortable, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    ca->Add(m_BtnCaInfo, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    ca->Add(m_BtnCaInfoDefault, 0, wxALIGN_CENTER_VERTICAL);
    add(_("Path to CA info:"), ca, nullptr);
    m_ChkSslVerifyPeer = NewCheckBox(b, ZVN_ID(ID_CHK_SSL_VERIFY_PEER), _("Peer"), true);
    m_ChkVerifyHost = NewCheckBox(b, ZVN_ID(ID_CHK_VERIFY_HOST), _("Host"), true);
    m_ChkSslVerifyStatus = NewCheckBox(b, ZVN_ID(ID_CHK_SSL_VERIFY_STATUS), _("Status"));
    add(_("SSL - verify (...):"), Row({m_ChkSslVerifyPeer, m_ChkVerifyHost, m_ChkSslVerifyStatus}), nullptr);
    m_ChkFollowLocation = NewCheckBox(b, ZVN_ID(ID_CHK_FOLLOW_LOCATION), wxEmptyString, true);
    add(_("Follow location:"), m_ChkFollowLocation, nullptr);
    // The range starts at -1, which means "no limit" to cURL and is set by ApplyCurlDefaults for
    // the cURL defaults. With a minimum of 0 the control could not hold it.
    m_SpnMaxRedirs = NewSpinCtrl(b, ZVN_ID(ID_SPN_MAX_REDIRS), -1, 64, 16);
    add(_("Max. redirects:"), m_SpnMaxRedirs, nullptr);
    m_ChkTcpKeepAlive = NewCheckBox(b, ZVN_ID(ID_CHK_TCP_KEEP_ALIVE), wxEmptyString);
    m_SpnKeepAliveDelay = NewSpinCtrl(b, ZVN_ID(ID_SPN_KEEP_ALIVE_DELAY), 0, 600, 60);
    // Both spins start disabled to match the box, which starts unchecked. From then on
    // LoadConnectivityPage, OnChkTcpKeepAlive and ApplyCurlDefaults keep them in step with it.
    m_SpnKeepAliveDelay->Disable();
    m_SpnKeepAliveFrequency = NewSpinCtrl(b, ZVN_ID(ID_SPN_KEEP_ALIVE_FREQUENCY), 0, 600, 60);
    m_SpnKeepAliveFrequency->Disable();
    add(_("TCP keep alive:"),
        Row({m_ChkTcpKeepAlive, Label(b, _("Delay (s):")), m_SpnKeepAliveDelay, Label(b, _("Frequency (s):")),
             m_SpnKeepAliveFrequency}),
        nullptr);
    m_ChoReUse =
        NewChoice(b, ZVN_ID(ID_CHO_RE_USE),
                  Entries({_("Default (best effort)"), _("Forbid re-use"), _("Limit lifetime (s):")}), 0);
    // Starts disabled because the choice starts at position 0; only "Limit lifetime (s):",
    // position 2, makes use of the number.
    m_SpnReUseMaxLifetime = NewSpinCtrl(b, ZVN_ID(ID_SPN_RE_USE_MAX_LIFETIME), 0, 600, 0);
    m_SpnReUseMaxLifetime->Disable();
    add(_("Re-use connections:"), Row({m_ChoReUse, m_SpnReUseMaxLifetime, Label(b, _("(s)"))}), nullptr);
    m_TxtDnsServers = NewTextCtrl(b, ZVN_ID(ID_TXT_DNS_SERVERS));
    add(_("DNS-servers:"), m_TxtDnsServers, nullptr);
    // The array copies the pointers at this point, so it has to stand after the creation of the
    // controls it names. The two default buttons are made further down and get their tooltips
    // there.
    const std::pair<wxWindow*, wxString> tips[] = {
        {m_TxtUserAgent,
         _("Some pages serve their content only to browsers they know: identify as such a browser "
           "when needed.")},
        {m_BtnUserAgent, _("Suggests a very common User-Agent string (Mozilla Firefox on Windows).")},
        {m_SpnConnectTimeout, _("Timeout for the connection phase.")},
        {m_ChkFailOnError, _("Fail on HTTP 4xx errors.")},
        {m_ChoAcceptEncoding, _("The accepted encodings of the content; compressed content is decompressed "
                                "automatically.")},
        {m_ChoHttpVersion, _("The HTTP version to use.")},
        {m_ChoSslVersion, _("The SSL version to use.")},
        {m_TxtCaInfo, _("The path of the CA certificate bundle.")},
        {m_ChkCaInfoPortable,
         _("Use the portable CA cert bundle file in the application folder (Zelvanor.crt).")},
        {m_BtnCaInfo, _("Select the CA certificate bundle file.")},
        {m_ChkSslVerifyPeer, _("Verify the SSL certificate.")},
        {m_ChkVerifyHost, _("Verify the host name in the SSL certificate.")},
        {m_ChkSslVerifyStatus, _("Verify the SSL certificate's status.")},
        {m_ChkFollowLocation, _("Follow HTTP redirects.")},
        {m_SpnMaxRedirs, _("Maximum number of redirects to follow.")},
        {m_ChkTcpKeepAlive, _("Enable TCP keep-alive.")},
        {m_SpnKeepAliveDelay, _("Setup the delay, when TCP keep-alive triggers are sent. (0=Disabled)")},
        {m_SpnKeepAliveFrequency,
         _("Setup the frequency, how often TCP keep-alive triggers are sent. (0=Disabled)")},
        {m_ChoReUse, _("How connections are re-used (cached).")},
        {m_SpnReUseMaxLifetime, _("The maximum lifetime of a re-used connection.")},
        {m_TxtDnsServers, _("Setup specific DNS servers to use in the format host[:port][,host[:port]]... "
                            "(separated by commas), "
                            "e.g.:\n192.168.1.100:53,192.168.1.101\nLeave empty to use the default DNS "
                            "server of the network settings "
                            "(which is the default and recommended).")},
    };
    for (const auto& [window, tip] : tips)
        window->SetToolTip(tip);
    box->Add(grid, 0, wxALL | wxEXPAND, 5);

    auto* defaults = new wxBoxSizer(wxHORIZONTAL);
    m_BtnDefaultZvn = NewButton(b, ZVN_ID(ID_BTN_DEFAULT_ZVN), _("ZVN Default"));
    m_BtnDefaultCurl = NewButton(b, ZVN_ID(ID_BTN_DEFAULT_CURL), _("cURL Default"));
    m_BtnDefaultZvn->SetToolTip(_(
        "Reset the cURL settings to the recommended default of Zelvanor (as if it was freshly installed)."));
    m_BtnDefaultCurl->SetToolTip(
        _("Reset the cURL settings to the default of the cURL executable (as defined by the cURL library)."));
    defaults->Add(m_BtnDefaultZvn);
    // The stretching space pushes the two buttons to opposite edges of the box.
    defaults->AddStretchSpacer();
    defaults->Add(m_BtnDefaultCurl);
    box->Add(defaults, 0, wxALL | wxEXPAND, 5);
    box->Add(
        Label(b, _("Warning: Changing these options can seriously damage the functionality of Zelvanor!")), 0,
        wxALL, 5);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(box, 1, wxALL | wxEXPAND, 5);
    p->SetSizer(sizer);
    return p;
}

// Fills the controls from the settings. The result is true in every case: a number that could not
// be read is passed on to the load helpers with its flag and does not fail the page.
bool ConfigDlg::LoadConnectivityPage()
{
    AppConfigManager* store = AppConfigManager::Instance();
    LoadText(m_TxtUserAgent, store->GetCurlUserAgent(), true);
    // One variable serves all the numbers, so each getter has to be followed directly by the load
    // of its control, with the flag that tells whether the number counts. The two calls stay
    // separate statements because C++ does not fix the order in which arguments are evaluated: in
    // a single call the old number could be passed before the getter replaced it.
    long value = 0;
    bool read = store->GetCurlConnectTimeout(value);
    LoadSpinCtrl(m_SpnConnectTimeout, read, value);
    read = store->GetCurlTimeout(value);
    LoadSpinCtrl(m_SpnTimeout, read, value);
    LoadCheckBox(m_ChkFailOnError, store->GetCurlFailOnError());
    read = store->GetCurlAcceptEncoding(value);
    LoadIndexChoice(m_ChoAcceptEncoding, read, value);
    read = store->GetCurlHTTPVersion(value);
    LoadIndexChoice(m_ChoHttpVersion, read, value);
    read = store->GetCurlSSLVersion(value);
    LoadIndexChoice(m_ChoSslVersion, read, value);
    const bool portable = store->GetCurlCAInfoPortable();
    // Trim changes the string it is called on, hence the copy. Trim(true) cuts blanks from the
    // right end only: "ca.crt " becomes "ca.crt", while a leading blank stays.
    // StoreConnectivityPage trims in the same way.
    LoadPathRow(m_TxtCaInfo, m_ChkCaInfoPortable, m_BtnCaInfo,
                wxString(store->GetCurlCAInfoPath()).Trim(true), portable);
    LoadCheckBox(m_ChkSslVerifyPeer, store->GetCurlSSLVerifyPeer());
    LoadCheckBox(m_ChkVerifyHost, store->GetCurlSSLVerifyHost());
    LoadCheckBox(m_ChkSslVerifyStatus, store->GetCurlSSLVerifyStatus());
    LoadCheckBox(m_ChkFollowLocation, store->GetCurlFollowLocation());
    read = store->GetCurlMaxRedirs(value);
    LoadSpinCtrl(m_SpnMaxRedirs, read, value);
    LoadCheckBox(m_ChkTcpKeepAlive, store->GetCurlTCPKeepAlive());
    // The handler OnChkTcpKeepAlive answers to the user's clicks, so after loading the spins are
    // matched to the box here. This has to come after the box itself is loaded.
    m_SpnKeepAliveDelay->Enable(m_ChkTcpKeepAlive->GetValue());
    m_SpnKeepAliveFrequency->Enable(m_ChkTcpKeepAlive->GetValue());
    read = store->GetCurlTCPKeepAliveDelay(value);
    LoadSpinCtrl(m_SpnKeepAliveDelay, read, value);
    read = store->GetCurlTCPKeepAliveFrequency(value);
    LoadSpinCtrl(m_SpnKeepAliveFrequency, read, value);
    read = store->GetCurlReUse(value);
    LoadIndexChoice(m_ChoReUse, read, value);
    // Reads the selection back from the control rather than using the number from the settings, so
    // the spin follows what the choice really shows.
    m_SpnReUseMaxLifetime->Enable(m_ChoReUse->GetSelection() == kLimitLifetime);
    read = store->GetCurlReUseMaxLifetime(value);
    LoadSpinCtrl(m_SpnReUseMaxLifetime, read, value);
    LoadText(m_TxtDnsServers, store->GetCurlDNSServers(), true);
    return true;
}

// Tests the user agent, which is sent as one HTTP header line: a line break in it would end that
// line and begin another. The result is true when the page may be stored.
bool ConfigDlg::CheckConnectivityPage()
{
    // Tested first without a message, so that a good text causes no change of page or focus.
    if (!HoldsLineBreak(m_TxtUserAgent->GetValue()))
        return true;
    // The user may be on another page, so the book is turned to this one before the field gets the
    // focus. If the book or the page is not found, the turn is left out and the check still gives
    // its answer.
    auto* book = wxDynamicCast(FindWindow(ID_TRE_CONFIG), wxTreebook);
    const int page = book != nullptr ? book->FindPage(m_PanConnectivity) : wxNOT_FOUND;
    if (page != wxNOT_FOUND)
        book->SetSelection(static_cast<size_t>(page));
    m_TxtUserAgent->SetFocus();
    // Asked last, when the page and the field are already in view; its result is the answer of the
    // page.
    return NoLineBreakIn(this, m_TxtUserAgent->GetValue(), _("Identify as:"));
}

// Writes the state of the controls, including the disabled ones: a lifetime limit typed earlier is
// kept in the settings even when another re-use mode is chosen.
void ConfigDlg::StoreConnectivityPage(SettingsWriter& writer)
{
    // The whole group goes first, so every key that belongs to it has to be written again
    // afterwards, or its value is lost. That is why the debug box of another page is written at
    // the end.
    writer.DeleteGroup("/CURL");
    writer.WriteText(K::CurlUserAgent.key, m_TxtUserAgent);
    writer.WriteSpinCtrl(K::CurlConnectTimeout.key, m_SpnConnectTimeout);
    writer.WriteSpinCtrl(K::CurlTimeout.key, m_SpnTimeout);
    writer.WriteCheckBox(K::CurlFailOnError.key, m_ChkFailOnError);
    writer.WriteIndexChoice(K::CurlAcceptEncoding.key, m_ChoAcceptEncoding);
    writer.WriteIndexChoice(K::CurlHTTPVersion.key, m_ChoHttpVersion);
    writer.WriteIndexChoice(K::CurlSSLVersion.key, m_ChoSslVersion);
    // Path and portable flag go through the manager in one call instead of a writer method. Record
    // hands the result of that call to the writer.
    writer.Record(AppConfigManager::Instance()->SetCurlCAInfoPath(
        wxString(m_TxtCaInfo->GetValue()).Trim(true), m_ChkCaInfoPortable->GetValue()));
    writer.WriteCheckBox(K::CurlSSLVerifyPeer.key, m_ChkSslVerifyPeer);
    writer.WriteCheckBox(K::CurlSSLVerifyHost.key, m_ChkVerifyHost);
    writer.WriteCheckBox(K::CurlSSLVerifyStatus.key, m_ChkSslVerifyStatus);
    writer.WriteCheckBox(K::CurlFollowLocation.key, m_ChkFollowLocation);
    writer.WriteSpinCtrl(K::CurlMaxRedirs.key, m_SpnMaxRedirs);
    writer.WriteCheckBox(K::CurlTCPKeepAlive.key, m_ChkTcpKeepAlive);
    writer.WriteSpinCtrl(K::CurlTCPKeepAliveDelay.key, m_SpnKeepAliveDelay);
    writer.WriteSpinCtrl(K::CurlTCPKeepAliveFrequency.key, m_SpnKeepAliveFrequency);
    writer.WriteIndexChoice(K::CurlReUse.key, m_ChoReUse);
    writer.WriteSpinCtrl(K::CurlReUseMaxLifetime.key, m_SpnReUseMaxLifetime);
    writer.WriteText(K::CurlDNSServers.key, m_TxtDnsServers);
    // The Misc page's box, written with its group as the last write of all.
    writer.WriteCheckBox(K::CurlDebug.key, m_ChkDebugCurl);
}

// Replaces whatever the field holds, without a question. Like the other handlers here it changes
// the control only; the setting follows in StoreConnectivityPage.
void ConfigDlg::OnBtnUserAgent(wxCommandEvent&)
{
    m_TxtUserAgent->ChangeValue(GetDefaultUserAgent());
}

void ConfigDlg::OnChkCaInfoPortable(wxCommandEvent& event)
{
    EnablePathRow(m_TxtCaInfo, m_BtnCaInfo, event.IsChecked());
}

void ConfigDlg::OnBtnCaInfo(wxCommandEvent&)
{
    BrowseCertFile(this, m_TxtCaInfo, _("Select CA info file"), "ConfigDlg_CAInfo");
}

// Uses the same source for the path as ApplyCurlDefaults does for the cURL defaults.
void ConfigDlg::OnBtnCaInfoDefault(wxCommandEvent&)
{
    m_TxtCaInfo->ChangeValue(AppConfigManager::Instance()->GetCurlCAInfoCached());
}

void ConfigDlg::OnChkTcpKeepAlive(wxCommandEvent& event)
{
    m_SpnKeepAliveDelay->Enable(event.IsChecked());
    m_SpnKeepAliveFrequency->Enable(event.IsChecked());
}

// The event carries the position of the new choice. The number in the spin is not cleared, so it
// is there again when the user returns to the lifetime limit.
void ConfigDlg::OnChoReUse(wxCommandEvent& event)
{
    m_SpnReUseMaxLifetime->Enable(event.GetSelection() == kLimitLifetime);
}

// Sets the page to one of two groups of defaults: those of the cURL library when the flag is true,
// otherwise those of the application, taken mostly from the setting keys. Only controls change, so
// the settings stay as they are until the page is stored.
void ConfigDlg::ApplyCurlDefaults(bool library)
{
    m_TxtUserAgent->ChangeValue(library ? wxString() : wxString(K::CurlUserAgent.def));
    m_SpnConnectTimeout->SetValue(library ? 300 : K::CurlConnectTimeout.def);
    // To cURL a timeout of 0 means no limit on the whole transfer.
    m_SpnTimeout->SetValue(library ? 0 : K::CurlTimeout.def);
    m_ChkFailOnError->SetValue(!library);
    // Position 0 is "identity", the choice for the application defaults.
    m_ChoAcceptEncoding->SetSelection(library ? kDisableAcceptEncoding : 0);
    // The HTTP and SSL versions come from the setting keys in both cases. Their defaults are used
    // directly as positions in the lists.
    m_ChoHttpVersion->SetSelection(K::CurlHTTPVersion.def);
    m_ChoSslVersion->SetSelection(K::CurlSSLVersion.def);
    m_TxtCaInfo->ChangeValue(library ? AppConfigManager::Instance()->GetCurlCAInfoCached() : wxString());
    m_ChkSslVerifyPeer->SetValue(true);
    m_ChkVerifyHost->SetValue(true);
    m_ChkSslVerifyStatus->SetValue(false);
    m_ChkFollowLocation->SetValue(!library);
    m_SpnMaxRedirs->SetValue(library ? -1 : K::CurlMaxRedirs.def);
    m_ChkTcpKeepAlive->SetValue(library);
    m_SpnKeepAliveDelay->SetValue(K::CurlTCPKeepAliveDelay.def);
    // Setting a box from code sends no event, so OnChkTcpKeepAlive does not run and the spins have
    // to be switched here: enabled for the cURL defaults, where the box is checked, and disabled
    // for the others.
    m_SpnKeepAliveDelay->Enable(library);
    m_SpnKeepAliveFrequency->SetValue(K::CurlTCPKeepAliveFrequency.def);
    m_SpnKeepAliveFrequency->Enable(library);
    m_ChoReUse->SetSelection(0);
    m_SpnReUseMaxLifetime->SetValue(0);
    // Position 0 was just selected, which has no lifetime, and OnChoReUse does not run for a
    // selection made in code.
    m_SpnReUseMaxLifetime->Disable();
    m_TxtDnsServers->ChangeValue(wxString());
}

void ConfigDlg::OnBtnDefaultZVN(wxCommandEvent&)
{
    ApplyCurlDefaults(false);
}

void ConfigDlg::OnBtnDefaultCURL(wxCommandEvent&)
{
    ApplyCurlDefaults(true);
}
