// The item content window: what the monitoring engine last stored for one
// item (current and previous content, the content file, length and CRC, the
// header values of the last two checks), a search over the current content
// with the find dialog or the user's find key, the wrap mode of the current
// content (stored when the window goes) and the external editor on the
// content file. It only displays: it never changes the item or any file.
// The main window builds it once and keeps it; OK and the close box hide it.
//
// ItemContentDlg.cpp builds the window and fills it, ItemContentDlgFind.cpp
// holds the search and the find key, ContentEditor the editor's start.
#pragma once

#include <memory>

#include <wx/dialog.h>

#include "AccelKey.h"
#include "ConfigItem.h"
#include "DlgSettings.h"

class wxBoxSizer;
class wxButton;
class wxChoice;
class wxCommandEvent;
class wxFindDialogEvent;
class wxFindReplaceData;
class wxFindReplaceDialog;
class wxHyperlinkCtrl;
class wxHyperlinkEvent;
class wxKeyEvent;
class wxTextCtrl;

class ItemContentDlg : public wxDialog, public DlgSettings
{
public:
    explicit ItemContentDlg(wxWindow* parent);
    ~ItemContentDlg() override;

    // Shows both contents (line ends as LF) and the item's file and values;
    // keeps the item for the editor and the find key. Leaves the find
    // dialog, the search position and the wrap mode as they are.
    void SetContent(const wxString& content, const wxString& prevContent, const ConfigItem& item,
                    const AccelKey& findKey);

    // The texts exactly as the views hold them; search offsets refer to them.
    const wxString& GetContent() const { return m_content; }
    const wxString& GetPrevContent() const { return m_prevContent; }
    // The open find dialog, or null.
    wxFindReplaceDialog* GetFindDialog() const { return m_findDialog; }
    // The current content view (replaced when the wrap mode changes).
    wxTextCtrl* GetContentView() const { return m_txtContent; }

    static const long ID_HYC_ITEM_ADDRESS;
    static const long ID_BTN_FIND;
    static const long ID_TXT_ITEM_FILE;
    static const long ID_BTN_OPEN;
    static const long ID_TXT_CONTENT;
    static const long ID_TXT_PREV_CONTENT;
    static const long ID_CHO_WRAP_MODE;
    static const long ID_TXT_ITEM_LEN_CRC;
    static const long ID_TXT_ITEM_HEADER;

private:
    void CreateControls();
    void RestoreWrapMode();
    void ShowFindDialog();
    // Binds OnKeyDown to the window and every child, recursively.
    void BindKeyDown(wxWindow* window);

    void OnBtnFind(wxCommandEvent& event);
    void OnBtnOpen(wxCommandEvent& event);
    void OnChoWrapMode(wxCommandEvent& event);
    void OnHycItemAddress(wxHyperlinkEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnFind(wxFindDialogEvent& event);
    void OnFindClose(wxFindDialogEvent& event);

    wxBoxSizer* m_mainSizer = nullptr;
    wxButton* m_btnOpen = nullptr;
    wxChoice* m_choWrapMode = nullptr;
    wxHyperlinkCtrl* m_hycItemAddress = nullptr;
    wxTextCtrl* m_txtContent = nullptr;
    wxTextCtrl* m_txtItemFile = nullptr;
    wxTextCtrl* m_txtItemHeader = nullptr;
    wxTextCtrl* m_txtItemLenCrc = nullptr;
    wxTextCtrl* m_txtPrevContent = nullptr;
    wxString m_content;
    wxString m_prevContent;
    ConfigItem m_item;
    AccelKey m_findKey;
    std::unique_ptr<wxFindReplaceData> m_findData;
    wxFindReplaceDialog* m_findDialog = nullptr;
    // The last hit of this window's search; -1 when the next search starts
    // afresh (at the start going forward, at the end going backward).
    long m_findStart = -1;
    long m_findEnd = -1;
};
