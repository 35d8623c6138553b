// The "Connectivity" page: the global transfer options of every download.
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

#include "ConfigDlg.h"
#include "SettingsControls.h"
#include "SettingsWriter.h"

using namespace SettingsControls;

namespace
{
wxArrayString Entries(std::initializer_list<wxString> entries)
{
    wxArrayString array;
    for (const wxString& entry : entries)
        array.Add(entry);
    return array;
}

wxBoxSizer* Row(std::initializer_list<wxWindow*> windows)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    for (wxWindow* window : windows)
        row->Add(window, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    return row;
}
} // namespace

wxPanel* ConfigDlg::BuildConnectivityPage(wxTreebook* book)
{
    m_PanConnectivity = new wxPanel(book, ID_PAN_CONNECTIVITY, wxDefaultPosition, wxDefaultSize,
                                    wxTAB_TRAVERSAL, "ID_PAN_CONNECTIVITY");
    wxPanel* p = m_PanConnectivity;
    auto* box = new wxStaticBoxSizer(wxVERTICAL, p, _("Connectivity / cURL options"));
    wxWindow* b = box->GetStaticBox();
    auto* grid = new wxFlexGridSizer(3, 5, 5);
    grid->AddGrowableCol(1);
    const auto add = [&](const wxString& label, wxObject* control, wxWindow* extra)
    {
        grid->Add(Label(b, label), 0, wxALIGN_CENTER_VERTICAL);
        // Only texts take the spare width; spins and choices keep their size.
        if (auto* window = dynamic_cast<wxWindow*>(control))
            grid->Add(window, 0,
                      dynamic_cast<wxTextCtrl*>(window) != nullptr ? wxEXPAND : wxALIGN_CENTER_VERTICAL);
        else
            grid->Add(static_cast<wxSizer*>(control), 0, wxALIGN_CENTER_VERTICAL | wxEXPAND);
        if (extra != nullptr)
            grid->Add(extra, 0, wxALIGN_CENTER_VERTICAL);
        else
            grid->AddSpacer(0);
    };

    m_TxtUserAgent = NewTextCtrl(b, ZVN_ID(ID_TXT_USER_AGENT));
    m_TxtUserAgent->ChangeValue("Zelvanor");
    m_BtnUserAgent = NewButton(b, ZVN_ID(ID_BTN_USER_AGENT), _("Suggest"));
    add(_("Identify as:"), m_TxtUserAgent, m_BtnUserAgent);
    m_SpnConnectTimeout = NewSpinCtrl(b, ZVN_ID(ID_SPN_CONNECT_TIMEOUT), 0, 300, 10);
    add(_("Connect timeout:"), m_SpnConnectTimeout, Label(b, _("sec")));
    m_SpnTimeout = NewSpinCtrl(b, ZVN_ID(ID_SPN_TIMEOUT), 0, 300, 60);
    add(_("Timeout:"), m_SpnTimeout, Label(b, _("sec")));
    m_ChkFailOnError = NewCheckBox(b, ZVN_ID(ID_CHK_FAIL_ON_ERROR), wxEmptyString, true);
    add(_("Fail on error:"), m_ChkFailOnError, nullptr);
    m_ChoAcceptEncoding = NewChoice(b, ZVN_ID(ID_CHO_ACCEPT_ENCODING),
                                    Entries({_("identity"), _("deflate"), _("gzip"), _("br"), _("zstd"),
                                             _("[accept all encoding]"), _("[disable accept encoding]")}),
                                    0);
    add(_("Accept encoding:"), m_ChoAcceptEncoding, nullptr);
    m_ChoHttpVersion = NewChoice(
        b, ZVN_ID(ID_CHO_HTTP_VERSION),
        Entries({_("HTTP version none"), _("HTTP version 1.0"), _("HTTP version 1.1"), _("HTTP version 2.0"),
                 _("HTTP version 2TLS"), _("HTTP version 2 prior knowledge"), _("HTTP version 3")}),
        4);
    add(_("HTTP version:"), m_ChoHttpVersion, nullptr);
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
    ca->Add(m_BtnCaInfo, 0, wxALIGN_CENTER_VERTICAL);
    add(_("Path to CA info:"), ca, m_BtnCaInfoDefault);
    m_ChkSslVerifyPeer = NewCheckBox(b, ZVN_ID(ID_CHK_SSL_VERIFY_PEER), _("Peer"), true);
    m_ChkVerifyHost = NewCheckBox(b, ZVN_ID(ID_CHK_VERIFY_HOST), _("Host"), true);
    m_ChkSslVerifyStatus = NewCheckBox(b, ZVN_ID(ID_CHK_SSL_VERIFY_STATUS), _("Status"));
    add(_("SSL - verify (...):"), Row({m_ChkSslVerifyPeer, m_ChkVerifyHost, m_ChkSslVerifyStatus}), nullptr);
    m_ChkFollowLocation = NewCheckBox(b, ZVN_ID(ID_CHK_FOLLOW_LOCATION), wxEmptyString, true);
    add(_("Follow location:"), m_ChkFollowLocation, nullptr);
    m_SpnMaxRedirs = NewSpinCtrl(b, ZVN_ID(ID_SPN_MAX_REDIRS), -1, 64, 16);
    add(_("Max. redirects:"), m_SpnMaxRedirs, nullptr);
    m_ChkTcpKeepAlive = NewCheckBox(b, ZVN_ID(ID_CHK_TCP_KEEP_ALIVE), wxEmptyString);
    m_SpnKeepAliveDelay = NewSpinCtrl(b, ZVN_ID(ID_SPN_KEEP_ALIVE_DELAY), 0, 600, 60);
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
    m_SpnReUseMaxLifetime = NewSpinCtrl(b, ZVN_ID(ID_SPN_RE_USE_MAX_LIFETIME), 0, 600, 0);
    m_SpnReUseMaxLifetime->Disable();
    add(_("Re-use connections:"), Row({m_ChoReUse, m_SpnReUseMaxLifetime, Label(b, _("(s)"))}), nullptr);
    m_TxtDnsServers = NewTextCtrl(b, ZVN_ID(ID_TXT_DNS_SERVERS));
    add(_("DNS-servers:"), m_TxtDnsServers, nullptr);
    box->Add(grid, 0, wxALL | wxEXPAND, 5);

    auto* defaults = new wxBoxSizer(wxHORIZONTAL);
    m_BtnDefaultZvn = NewButton(b, ZVN_ID(ID_BTN_DEFAULT_ZVN), _("ZVN Default"));
    m_BtnDefaultCurl = NewButton(b, ZVN_ID(ID_BTN_DEFAULT_CURL), _("cURL Default"));
    defaults->Add(m_BtnDefaultZvn);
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

bool ConfigDlg::LoadConnectivityPage()
{
    return true;
}

// The CURL group is not written yet: it stays as stored.
void ConfigDlg::StoreConnectivityPage(SettingsWriter&) {}

void ConfigDlg::OnBtnUserAgent(wxCommandEvent&) {}
void ConfigDlg::OnChkCaInfoPortable(wxCommandEvent&) {}
void ConfigDlg::OnBtnCaInfo(wxCommandEvent&) {}
void ConfigDlg::OnBtnCaInfoDefault(wxCommandEvent&) {}
void ConfigDlg::OnChkTcpKeepAlive(wxCommandEvent&) {}
void ConfigDlg::OnChoReUse(wxCommandEvent&) {}
void ConfigDlg::OnBtnDefaultZVN(wxCommandEvent&) {}
void ConfigDlg::OnBtnDefaultCURL(wxCommandEvent&) {}
