#include "MenuAccelManager.h"

#include <wx/accel.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/mstream.h>
#include <wx/thread.h>
#include <string>
#include <wx/xml/xml.h>

#include "AppConfigManager.h"
#include "AsciiCase.h"
#include "CrcMarker.h"
#include "DesktopServices.h"
#include "FileText.h"
#include "LogManager.h"

const char* const MenuAccelManager::PopupParent = "[POPUP]";
const char* const MenuAccelManager::RootName = "ZelvanorMenuAccel";

namespace
{
const char* const kAccelVersionMajor = "1";
const char* const kAccelVersionMinor = "1";

// The single character with the given code, or empty when the code is no
// character at all (an accelerator file can hold any number).
wxString CharacterOf(int32_t code)
{
    if (code <= 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return wxString();
    return wxString(wxUniChar(static_cast<wxUint32>(code)));
}

// A base-10 attribute as a signed 32-bit value; -1 when missing or no number.
int32_t IntAttribute(const wxXmlNode* element, const wxString& name)
{
    wxString text;
    long value = 0;
    if (!element->GetAttribute(name, &text) || !text.ToLong(&value, 10) || value < INT32_MIN ||
        value > INT32_MAX)
        return -1;
    return static_cast<int32_t>(value);
}

bool HasBit(int flags, int bit)
{
    return (flags & bit) != 0;
}

// Where the toolkit has no key of its own for CMD (everywhere but macOS) it
// stands for CTRL; the toolkit's parser does not know the name "CMD" there.
constexpr bool kCmdIsCtrl = static_cast<int>(wxACCEL_CMD) == static_cast<int>(wxACCEL_CTRL);

// Far deeper than the file's own two levels, far below what the stack bears.
const int kMaxNesting = 64;

// Keys that earlier versions gave by default to a command whose key another
// command of the window had too. Every file saved then repeats them, and
// taking them would bring the clash back; such a record keeps today's key.
struct FormerSharedKey
{
    const char* labelText;
    int32_t flags;
    int32_t keycode;
};
const FormerSharedKey kFormerSharedKeys[] = {
    {"Open all selected", wxACCEL_ALT | wxACCEL_CTRL, 'S'},
    {"Show HTML content log", wxACCEL_CTRL | wxACCEL_SHIFT, 'C'},
    {"Clean up", wxACCEL_CTRL | wxACCEL_SHIFT, 'E'},
    {"Item Content...", wxACCEL_ALT | wxACCEL_CTRL, 'T'},
};

bool IsFormerSharedKey(const MenuAccelEntry& record)
{
    for (const FormerSharedKey& former : kFormerSharedKeys)
        if (record.label_text == former.labelText && record.flags == former.flags &&
            record.keycode == former.keycode)
            return true;
    return false;
}

// Whether elements nest deeper than limit, told from the bytes without
// building a tree. Comments, CDATA sections, declarations, instructions and
// quoted attribute values are skipped.
bool NestingExceeds(const std::string& xml, int limit)
{
    int depth = 0;
    size_t i = 0;
    const size_t n = xml.size();
    while ((i = xml.find('<', i)) != std::string::npos)
    {
        const char* skipTo = nullptr;
        size_t skipFrom = i + 1;
        if (xml.compare(i, 4, "<!--") == 0)
            skipTo = "-->", skipFrom = i + 4;
        else if (xml.compare(i, 9, "<![CDATA[") == 0)
            skipTo = "]]>", skipFrom = i + 9;
        else if (i + 1 < n && (xml[i + 1] == '?' || xml[i + 1] == '!'))
            skipTo = ">";
        if (skipTo != nullptr)
        {
            i = xml.find(skipTo, skipFrom);
            if (i == std::string::npos)
                return false;
            ++i;
            continue;
        }
        size_t j = i + 1;
        for (char quote = 0; j < n; ++j)
        {
            const char c = xml[j];
            if (quote != 0)
                quote = c == quote ? 0 : quote;
            else if (c == '"' || c == '\'')
                quote = c;
            else if (c == '>')
                break;
        }
        if (j >= n)
            return false;
        if (xml[i + 1] == '/')
            depth = depth > 0 ? depth - 1 : 0;
        else if (xml[j - 1] != '/' && ++depth > limit)
            return true;
        i = j + 1;
    }
    return false;
}
} // namespace

namespace
{
// Collects what the XML parser reports while it lives, in place of showing
// it: the reason goes into the program's own message about the file.
class ParserMessages : public wxLog
{
public:
    ParserMessages()
    {
        m_enabled = wxLog::EnableLogging(true);
        m_main = wxThread::IsMain();
        m_previous = m_main ? wxLog::SetActiveTarget(this) : wxLog::SetThreadActiveTarget(this);
    }
    ~ParserMessages() override
    {
        if (m_main)
            wxLog::SetActiveTarget(m_previous);
        else
            wxLog::SetThreadActiveTarget(m_previous);
        wxLog::EnableLogging(m_enabled);
    }
    ParserMessages(const ParserMessages&) = delete;
    ParserMessages& operator=(const ParserMessages&) = delete;

    const wxString& First() const { return m_first; }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override
    {
        if (level <= wxLOG_Warning && m_first.empty())
            m_first = msg;
    }

private:
    wxString m_first;
    wxLog* m_previous = nullptr;
    bool m_enabled = true;
    bool m_main = true;
};

// Whether the XML declaration names an encoding other than UTF-8.
bool DeclaresOtherEncoding(const std::string& bytes)
{
    const size_t end = bytes.find("?>");
    if (bytes.compare(0, 5, "<?xml") != 0 || end == std::string::npos)
        return false;
    const wxString declaration = AsciiLower(wxString::FromUTF8(bytes.substr(0, end).c_str()));
    const int at = declaration.Find("encoding=");
    if (at == wxNOT_FOUND)
        return false;
    const wxString value = declaration.Mid(static_cast<size_t>(at) + 10);
    return !value.StartsWith("utf-8") && !value.StartsWith("utf8");
}

// The text of a file that begins with a byte-order mark, as UTF-8 for the
// parser: read as the settings file is (every mark at the start dropped,
// UTF-16 and UTF-32 decoded), its XML declaration naming UTF-8. A mark over
// bytes its encoding does not allow leaves the bytes as they are: the parser
// then refuses them and says why.
void MarkedTextAsUtf8(std::string& bytes)
{
    if (!FileText::BeginsWithMark(bytes))
        return;
    bool invalid = false;
    const wxString text = FileText::DecodeUtf8(bytes, invalid);
    if (invalid)
        return;
    const wxScopedCharBuffer utf8 = text.utf8_str();
    std::string decoded(utf8.data(), utf8.length());
    const size_t end = decoded.find("?>");
    if (decoded.compare(0, 5, "<?xml") == 0 && end != std::string::npos)
    {
        const size_t name = decoded.substr(0, end).find("encoding");
        const size_t open = name == std::string::npos ? name : decoded.find_first_of("\"'", name);
        const size_t close = open == std::string::npos || open > end ? std::string::npos
                                                                     : decoded.find(decoded[open], open + 1);
        if (close != std::string::npos && close < end)
            decoded.replace(open + 1, close - open - 1, "UTF-8");
    }
    bytes.swap(decoded);
}

// The reason a file that exists could not be parsed, for the user.
wxString WhyNotParsed(const std::string& bytes, const wxString& parserMessage)
{
    std::string repaired = bytes;
    wxString reason;
    if (!DeclaresOtherEncoding(bytes) && FileText::RepairUtf8(repaired) > 0)
        reason = _("it holds bytes that are not UTF-8");
    else if (parserMessage.empty())
        reason = _("it is not well-formed XML");
    else
        reason = wxString::Format(_("it is not well-formed XML (%s)"), parserMessage);
    const std::string closing = std::string("</") + MenuAccelManager::RootName;
    if (bytes.find(closing) == std::string::npos)
        reason += _("; it ends before its root element is closed, so it was probably cut short");
    return reason;
}
} // namespace

MenuAccelManager::MenuAccelManager() : m_document(std::make_unique<wxXmlDocument>()) {}

MenuAccelManager::~MenuAccelManager()
{
    SaveIfChanged();
}

bool MenuAccelManager::SaveIfChanged()
{
    if (!m_modified)
        return true;
    // Without a file there is nothing to write to. The file and its
    // checksum marker go in one step, so a failed write never leaves a
    // marker appended to the old file.
    if (!BuildDocument(wxEmptyString))
        return true;
    if (!WriteDocument(true))
        return false;
    m_modified = false;
    return true;
}

bool MenuAccelManager::Init(wxMenuBar* menuBar, wxMenu* popupMenu, const wxString& filePath)
{
    m_entries.clear();
    if (menuBar == nullptr)
        return false;

    for (size_t i = 0; i < menuBar->GetMenuCount(); ++i)
    {
        wxMenu* menu = menuBar->GetMenu(i);
        if (menu != nullptr)
            CollectMenuItems(menu, menuBar->GetMenuLabelText(i), wxEmptyString);
    }
    if (popupMenu != nullptr)
        CollectMenuItems(popupMenu, PopupParent, wxEmptyString);

    m_filePath = filePath;
    m_loaded = Load(wxEmptyString);
    // What the file applied is the starting point, not a change to write back.
    m_modified = false;
    return m_loaded;
}

void MenuAccelManager::CollectMenuItems(wxMenu* menu, const wxString& parent, const wxString& group)
{
    for (wxMenuItemList::compatibility_iterator node = menu->GetMenuItems().GetFirst(); node;
         node = node->GetNext())
    {
        wxMenuItem* item = node->GetData();
        if (wxMenu* subMenu = item->GetSubMenu())
        {
            CollectMenuItems(subMenu, parent, item->GetItemLabelText());
            continue;
        }
        const int id = item->GetId();
        if (id == wxID_ANY || id == wxID_SEPARATOR || (id >= wxID_FILE1 && id <= wxID_FILE9))
            continue;

        MenuAccelEntry entry;
        entry.item = item;
        entry.parent = parent;
        entry.group = group;
        entry.label = item->GetItemLabel();
        entry.label_text = item->GetItemLabelText();
        std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
        if (accel && accel->GetKeyCode() != 0)
        {
            entry.flags = accel->GetFlags();
            entry.keycode = accel->GetKeyCode();
        }
        m_entries.push_back(entry);
    }
}

bool MenuAccelManager::Load(const wxString& filePath)
{
    if (!filePath.empty())
        m_filePath = filePath;
    m_filePath.Trim(true);
    m_loadError.clear();
    if (m_filePath.empty() || !FileText::Exists(m_filePath))
        return false;

    std::string bytes;
    bool crcOk = true;
    const bool read = FileText::ReadBytes(m_filePath, bytes);
    if (!read || !VerifyCrcMarkerBytes(bytes, CRC_MARKER_XML, crcOk))
        crcOk = true;
    m_crcValid = crcOk;
    if (!read)
    {
        m_loadError = _("it could not be read");
        m_document = std::make_unique<wxXmlDocument>();
        return false;
    }

    // An editor may have written the mark twice, or the file in UTF-16.
    MarkedTextAsUtf8(bytes);

    // The toolkit frees its XML tree recursively: a file nested a million
    // levels deep would overflow the stack when the document goes.
    if (NestingExceeds(bytes, kMaxNesting))
    {
        LogManager::AddLogWhenReady(
            wxString::Format(_("The accelerator file '%s' nests its elements more than %d levels deep; it is "
                               "not read."),
                             m_filePath, kMaxNesting),
            LOG_LEVEL_RED);
        m_loadError = wxString::Format(_("it nests its elements more than %d levels deep"), kMaxNesting);
        m_document = std::make_unique<wxXmlDocument>();
        return false;
    }

    bool parsed = false;
    wxString parserMessage;
    {
        ParserMessages messages;
        wxMemoryInputStream stream(bytes.data(), bytes.size());
        parsed = m_document->Load(stream, "UTF-8") && m_document->GetRoot() != nullptr;
        parserMessage = messages.First();
    }
    if (!parsed)
    {
        m_loadError = WhyNotParsed(bytes, parserMessage);
        // Nothing of a broken file may be written back by a later save.
        m_document = std::make_unique<wxXmlDocument>();
        return false;
    }

    // The marker was checked above; a save writes a fresh one.
    wxXmlNode* documentNode = m_document->GetDocumentNode();
    for (wxXmlNode* child = documentNode->GetChildren(); child != nullptr;)
    {
        wxXmlNode* next = child->GetNext();
        if (child->GetType() == wxXML_COMMENT_NODE && child->GetContent().Contains("CRC="))
        {
            documentNode->RemoveChild(child);
            delete child;
        }
        child = next;
    }

    const wxXmlNode* root = m_document->GetRoot();
    if (root->GetName() != RootName)
    {
        m_loadError = wxString::Format(_("its root element is <%s>, not <%s>"), root->GetName(), RootName);
        return false;
    }
    m_fileVersion = root->GetAttribute("version", wxEmptyString);

    for (const wxXmlNode* child = root->GetChildren(); child != nullptr; child = child->GetNext())
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == "Accel")
            ReadAccelNode(child);
    return true;
}

void MenuAccelManager::ReadAccelNode(const wxXmlNode* element)
{
    MenuAccelEntry record;
    record.label = element->GetNodeContent();
    record.label_text = element->GetAttribute("label_text", wxEmptyString);
    record.parent = element->GetAttribute("parent", wxEmptyString);
    record.group = element->GetAttribute("group", wxEmptyString);
    record.flags = IntAttribute(element, "flags");
    record.keycode = IntAttribute(element, "keycode");
    ApplyAccel(record);
}

bool MenuAccelManager::ApplyAccel(const MenuAccelEntry& record)
{
    // A file that only repeats the menus' own labels changes nothing.
    size_t index = m_entries.size();
    for (size_t i = 0; i < m_entries.size(); ++i)
    {
        const MenuAccelEntry& entry = m_entries[i];
        if (entry.parent == record.parent && entry.group == record.group &&
            entry.label_text == record.label_text && entry.label != record.label)
        {
            index = i;
            break;
        }
    }
    if (index == m_entries.size() || IsFormerSharedKey(record))
        return false;

    const bool alt = HasBit(record.flags, wxACCEL_ALT);
    const bool ctrl = HasBit(record.flags, wxACCEL_CTRL);
    const bool shift = HasBit(record.flags, wxACCEL_SHIFT);

    wxString keyName;
    bool removes = false;
    if (alt || ctrl)
    {
        removes = record.flags == -1 && record.keycode == -1;
        if (!removes)
            keyName = KeyCodeToName(record.keycode, true);
    }
    else
    {
        removes = record.keycode == -1;
        if (!removes)
            keyName = KeyCodeToName(record.keycode, false);
    }
    if (!removes && keyName.empty())
    {
        keyName = CharacterOf(record.keycode);
        if (keyName.empty())
            return false; // no key at all: leave the entry as it is
    }
    return SetAccel(index, alt, ctrl, shift, ctrl, keyName);
}

bool MenuAccelManager::BuildDocument(const wxString& filePath)
{
    if (!filePath.empty())
        m_filePath = filePath;
    m_filePath.Trim(true);
    if (m_filePath.empty())
        return false;

    delete m_document->DetachRoot();
    // The file is UTF-8 whatever a loaded file declared.
    m_document->SetFileEncoding("UTF-8");
    m_fileVersion = wxString(kAccelVersionMajor) + "." + kAccelVersionMinor;

    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, RootName);
    root->AddAttribute("version", m_fileVersion);
    wxXmlNode* last = nullptr;
    for (const MenuAccelEntry& entry : m_entries)
    {
        auto* node = new wxXmlNode(wxXML_ELEMENT_NODE, "Accel");
        node->AddAttribute("label_text", entry.label_text);
        node->AddAttribute("parent", entry.parent);
        node->AddAttribute("group", entry.group);
        node->AddAttribute("flags", wxString::Format("%d", static_cast<int>(entry.flags)));
        node->AddAttribute("keycode", wxString::Format("%d", static_cast<int>(entry.keycode)));
        node->AddChild(new wxXmlNode(wxXML_TEXT_NODE, wxEmptyString, entry.label));
        if (last == nullptr)
            root->AddChild(node);
        else
            root->InsertChildAfter(node, last);
        last = node;
    }
    m_document->SetRoot(root);
    return true;
}

bool MenuAccelManager::WriteDocument(bool withMarker)
{
    wxString error;
    bool ok = false;
    {
        wxLogNull noLog;
        wxMemoryOutputStream out;
        if (m_document->Save(out, 2))
        {
            std::string bytes(out.GetSize(), '\0');
            if (!bytes.empty())
                out.CopyTo(&bytes[0], bytes.size());
            if (withMarker)
                bytes = AppendCrcMarkerUtf8(bytes, CRC_MARKER_XML);
            ok = FileText::WriteAtomic(m_filePath, bytes, 0666, &error);
        }
        else
            error = _("the document could not be written");
    }
    if (!ok)
        LogManager::AddLogWhenReady(
            wxString::Format(_("The accelerator file '%s' could not be saved: %s."), m_filePath, error),
            LOG_LEVEL_RED);
    return ok;
}

bool MenuAccelManager::Save(const wxString& filePath)
{
    return BuildDocument(filePath) && WriteDocument(false);
}

bool MenuAccelManager::GetFilePath(wxString& path) const
{
    if (!FileText::Exists(m_filePath))
    {
        path = m_filePath;
        return false;
    }
    wxFileName name(m_filePath);
    name.MakeAbsolute();
    path = name.GetFullPath();
    return true;
}

void MenuAccelManager::GetVersion(wxString& major, wxString& minor)
{
    major = kAccelVersionMajor;
    minor = kAccelVersionMinor;
}

int MenuAccelManager::CompareFileVersion(wxString& major, wxString& minor) const
{
    if (m_fileVersion.empty())
        return -2;
    major = m_fileVersion.BeforeLast('.');
    minor = m_fileVersion.AfterFirst('.');
    if (major.empty() || minor.empty())
        return -2;
    wxString ownMajor, ownMinor;
    GetVersion(ownMajor, ownMinor);
    return CompareVersion(ownMajor, ownMinor, major, minor);
}

bool MenuAccelManager::GetEntry(size_t index, MenuAccelEntry& entry) const
{
    if (index >= m_entries.size())
        return false;
    entry = m_entries[index];
    return true;
}

bool MenuAccelManager::FindEntry(const wxMenuItem* item, MenuAccelEntry& entry) const
{
    if (item == nullptr)
        return false;
    for (const MenuAccelEntry& candidate : m_entries)
    {
        if (candidate.item == item)
        {
            entry = candidate;
            return true;
        }
    }
    return false;
}

std::unique_ptr<wxAcceleratorEntry> MenuAccelManager::GetItemAccel(size_t index) const
{
    if (index >= m_entries.size() || m_entries[index].item == nullptr)
        return nullptr;
    return std::unique_ptr<wxAcceleratorEntry>(m_entries[index].item->GetAccel());
}

bool MenuAccelManager::IsPopup(const MenuAccelEntry& entry) const
{
    return entry.parent == PopupParent;
}

bool MenuAccelManager::HasAccelConflict(size_t index, bool alt, bool ctrl, bool shift, bool cmd,
                                        int32_t keycode) const
{
    if (index >= m_entries.size())
        return true;
    // The same folding as SetAccel, so that CMD+K is found where it means CTRL+K.
    if (kCmdIsCtrl)
        ctrl = ctrl || cmd;

    const bool popup = IsPopup(m_entries[index]);
    for (size_t i = 0; i < m_entries.size(); ++i)
    {
        const MenuAccelEntry& entry = m_entries[i];
        if (i == index || entry.item == nullptr || IsPopup(entry) != popup)
            continue;
        // The live accelerators count, not the stored fields.
        std::unique_ptr<wxAcceleratorEntry> accel(entry.item->GetAccel());
        if (!accel || accel->GetKeyCode() == 0)
            continue;
        const int flags = accel->GetFlags();
        if (HasBit(flags, wxACCEL_ALT) == alt && HasBit(flags, wxACCEL_CTRL) == ctrl &&
            HasBit(flags, wxACCEL_SHIFT) == shift && accel->GetKeyCode() == keycode)
            return true;
    }
    return false;
}

wxString MenuAccelManager::AccelText(bool alt, bool ctrl, bool shift, bool cmd, const wxString& keyName)
{
    if (kCmdIsCtrl)
    {
        ctrl = ctrl || cmd;
        cmd = false;
    }
    wxString text;
    for (const auto& [set, name] :
         {std::pair<bool, const char*>{alt, "ALT"}, {ctrl, "CTRL"}, {shift, "SHIFT"}, {cmd, "CMD"}})
    {
        if (!set)
            continue;
        text += name;
        text += "-";
    }
    return text + keyName;
}

bool MenuAccelManager::SetAccel(size_t index, bool alt, bool ctrl, bool shift, bool cmd,
                                const wxString& keyName)
{
    if (index >= m_entries.size() || m_entries[index].item == nullptr)
        return false;

    // A command offered in both menus keeps one accelerator: its twins are the
    // entries of the other scope with the same label text, in either case
    // ("Item content..." in the menu bar is "Item Content..." in the pop-up).
    const bool popup = IsPopup(m_entries[index]);
    std::vector<MenuAccelEntry*> targets{&m_entries[index]};
    for (MenuAccelEntry& entry : m_entries)
        if (IsPopup(entry) != popup && entry.item != nullptr &&
            AsciiCmpNoCase(entry.label_text, m_entries[index].label_text) == 0)
            targets.push_back(&entry);

    std::unique_ptr<wxAcceleratorEntry> accel;
    wxString accelText;
    if (!keyName.empty())
    {
        accelText = AccelText(alt, ctrl, shift, cmd, keyName);
        {
            wxLogNull noLog; // a refused text is reported by the result
            accel.reset(
                wxAcceleratorEntry::Create(m_entries[index].item->GetItemLabelText() + "\t" + accelText));
        }
        if (!accel || accel->GetKeyCode() == 0)
            return false;
        accel->Set(accel->GetFlags(), accel->GetKeyCode(), m_entries[index].item->GetId());
    }

    for (MenuAccelEntry* entry : targets)
    {
        // Each entry keeps its own label, mnemonic and translated text
        // included: only the key after the TAB changes. (The twin's mnemonic
        // may differ, and a label without one loses Alt+letter.)
        const wxString ownLabel = entry->item->GetItemLabel().BeforeFirst('\t');
        entry->label = accel ? ownLabel + "\t" + accelText : ownLabel;
        entry->label_text = entry->item->GetItemLabelText();
        entry->flags = accel ? accel->GetFlags() : -1;
        entry->keycode = accel ? accel->GetKeyCode() : -1;
        entry->item->SetItemLabel(entry->label);
        entry->item->SetAccel(accel.get());
    }
    m_modified = true;
    return true;
}

wxString MenuAccelManager::KeyCodeToName(int32_t keycode, bool allowDigits)
{
    if (keycode < 0)
        return wxString();
    if ((keycode >= 'a' && keycode <= 'z') || (keycode >= 'A' && keycode <= 'Z'))
        return CharacterOf(keycode);
    if (allowDigits && keycode >= '0' && keycode <= '9')
        return CharacterOf(keycode);
    if (keycode == WXK_SHIFT || keycode == WXK_ALT || keycode == WXK_CONTROL)
        return wxString();
    if (keycode >= WXK_F1 && keycode <= WXK_F24)
        return wxString::Format("F%d", static_cast<int>(keycode - WXK_F1 + 1));

    ShowMessageBox(
        wxString::Format(_("The key '%s' (%d) is not supported as an accelerator directly.\nYou may try "
                           "with an active modifier like ALT or CTRL instead."),
                         CharacterOf(keycode), static_cast<int>(keycode)),
        _("Error"), wxOK | wxICON_WARNING, nullptr);
    return wxString();
}
