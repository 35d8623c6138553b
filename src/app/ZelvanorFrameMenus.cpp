// The menu bar, the toolbar and the list's pop-up menu as tables: label,
// help text, identifier, the member that points to the entry, and whether
// it starts enabled. A submenu is filled before its own entry is appended.
// No key runs two commands of the window (menu bar and pop-up menu alike; the
// tray menu shows no keys): a Tools entry has a key no File or Items entry
// uses (Clean up, which deletes files, has none), and the pop-up shows the
// menu bar's key of the same command.
#include <wx/artprov.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include "StatusLine.h"
#include "ZelvanorFrame.h"

namespace
{
using F = ZelvanorFrame;
using ItemMember = wxMenuItem* ZelvanorFrame::*;
using MenuMember = wxMenu* ZelvanorFrame::*;

// Rows are written as brace lists, so the fields fill by position and their order here matters to
// every table below. Trailing fields that a row leaves out keep their defaults: a row of label,
// help, id and member starts enabled and has no submenu.
struct MenuRow
{
    // Untranslated text: wxTRANSLATE only marks it for the catalogue, and Fill looks it up when
    // the menu is built. The part after a tab is the shortcut key, so a translation has to keep
    // it.
    const char* label = nullptr; // null: a separator
    // May be null, as in the selection count row; Fill then gives the entry an empty help text.
    const char* help = nullptr;
    // The address of the identifier, read through when the entry is made. Each row with a label
    // must set it, because Fill dereferences it without a test.
    const long* id = nullptr;
    // A pointer to member names the place without a frame, so one static table serves whichever
    // frame is passed to Fill. Null for the entries that open a submenu; OnUpdateUI reaches the
    // ones it switches, such as idMenuSort, by identifier instead.
    ItemMember member = nullptr;
    // The starting state only. For most rows that start disabled, OnUpdateUI takes over with a
    // rule of its own; the two "Amount of tools" rows and the selection count have no rule there
    // and stay grey, serving as labels.
    bool on = true;
    // A submenu: its rows and the member that keeps it (may be null).
    const MenuRow* sub = nullptr;
    // Travels with sub because the array decays to a pointer when stored. Write it with Count on
    // the same array: too large a value makes Fill read past the end.
    size_t subCount = 0;
    // Set where the frame needs the submenu itself later: BuildToolsMenu, for one, adds and
    // removes entries through m_MenuRunTools and m_PopupRunTools.
    MenuMember subMember = nullptr;
};

// A row of defaults only. Its null label is the mark Fill tests, so no other field of it is looked
// at.
constexpr MenuRow Separator()
{
    return MenuRow{};
}

// Takes the array by reference, so the length comes from its type and follows when a row is added
// or removed: the sort table with three rows gives 3. A plain pointer does not compile here, which
// catches a table that has already decayed.
template <size_t N> constexpr size_t Count(const MenuRow (&)[N])
{
    return N;
}

// The toolbar's counterpart of MenuRow. It has no starting state: buttons are added enabled, and
// the first pass of OnUpdateUI greys those whose rule does not hold.
struct ToolRow
{
    const char* label = nullptr; // null: a separator
    const char* tip = nullptr;
    // An art identifier, not a file: BuildToolBar asks wxArtProvider for the bitmap in toolbar
    // size.
    const char* art = nullptr;
    const long* id = nullptr;
    // Required in every row with a label. BuildToolBar stores through it without the null test
    // that Fill makes for menu entries.
    wxToolBarToolBase* ZelvanorFrame::*member = nullptr;
};
} // namespace

// Holds no state. Each builder walks its own tables and leaves what it creates in the members of
// the frame it is given; none reads what another one made, so they do not depend on each other's
// order.
struct ZelvanorFrameTables
{
    // Appends the rows in table order and calls itself for a submenu, so tables may nest to any
    // depth. It only adds: a second call on the same menu would repeat its entries, and the
    // members would then point to the later copies.
    static void Fill(ZelvanorFrame* frame, wxMenu* menu, const MenuRow* rows, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
        {
            const MenuRow& row = rows[i];
            // This test has to come before anything else is read from the row, since a separator's
            // id is null too and would be dereferenced below.
            if (row.label == nullptr)
            {
                menu->AppendSeparator();
                continue;
            }
            // Null is kept away from wxGetTranslation. The language is the one active at this
            // moment, so the locale must be set up before the menus are built; a later change does
            // not relabel them.
            const wxString help = row.help ? wxGetTranslation(row.help) : wxString();
            wxMenuItem* item = nullptr;
            if (row.sub != nullptr)
            {
                wxMenu* sub = new wxMenu();
                Fill(frame, sub, row.sub, row.subCount);
                if (row.subMember)
                    frame->*(row.subMember) = sub;
                // The item takes over the submenu and the menu takes over the item on Append, so
                // nothing made here is deleted by hand. The pointers kept in the frame only
                // observe and are valid as long as the menu keeps the entry.
                item = new wxMenuItem(menu, *row.id, wxGetTranslation(row.label), help, wxITEM_NORMAL, sub);
            }
            else
            {
                item = new wxMenuItem(menu, *row.id, wxGetTranslation(row.label), help, wxITEM_NORMAL);
            }
            // Append comes before Enable because on some platforms, GTK among them, the native
            // entry exists only once the item is in a menu, and an earlier Enable would have
            // nothing to act on.
            menu->Append(item);
            if (!row.on)
                item->Enable(false);
            // Stored last, when the entry is complete. Without a stored pointer SetEnabled gets
            // null for that member and passes over it silently, so a row that lacks its member
            // here would keep its starting state whatever rule OnUpdateUI has for it.
            if (row.member)
                frame->*(row.member) = item;
        }
    }

    // The submenu tables stand before the items table because its rows name them. They are static,
    // so the addresses held in the rows stay valid.
    static void BuildMenuBar(ZelvanorFrame* f)
    {
        // These entries start enabled and have no rule in OnUpdateUI, so they stay available
        // whether or not the list holds items.
        static const MenuRow file[] = {
            {wxTRANSLATE("&Load\tCTRL+O"), wxTRANSLATE("Load a configuration"), &F::idMenuLoad,
             &F::m_MenuItemLoad},
            {wxTRANSLATE("&Save\tCTRL+S"), wxTRANSLATE("Save the current configuration"), &F::idMenuSave,
             &F::m_MenuItemSave},
            {wxTRANSLATE("Save As\tCTRL+SHIFT+S"),
             wxTRANSLATE("Save the current configuration under a custom file name"), &F::idMenuSaveAs,
             &F::m_MenuItemSaveAs},
            {wxTRANSLATE("&Import\tCTRL+SHIFT+I"), wxTRANSLATE("Import a configuration from CSV file"),
             &F::idMenuImport, &F::m_MenuItemImport},
            {wxTRANSLATE("&Export\tCTRL+SHIFT+E"),
             wxTRANSLATE("Export the current configuration as CSV file"), &F::idMenuExport,
             &F::m_MenuItemExport},
            Separator(),
            {wxTRANSLATE("Save settings\tCTRL+ALT+S"), wxTRANSLATE("Save the current application settings"),
             &F::idMenuSaveSettings, &F::m_MenuItemSaveSettings},
            Separator(),
            {wxTRANSLATE("&Quit\tALT+F4"), wxTRANSLATE("Quit the application"), &F::idMenuQuit,
             &F::m_MenuItemQuit},
        };
        // The entries and the "Sort..." entry that opens them start disabled and follow the same
        // rule, R::HAS, in OnUpdateUI: the entries through their members, the opener through
        // idMenuSort.
        static const MenuRow sort[] = {
            {wxTRANSLATE("Sort &alphabetically\tCTRL+T"),
             wxTRANSLATE("Sort all items alphabetically in the list"), &F::idMenuSortAlphabetically,
             &F::m_MenuItemSortAlphabetically, false},
            {wxTRANSLATE("Sort by &state\tCTRL+SHIFT+T"),
             wxTRANSLATE("Sort all items by state (updated-broken-neutral-disabled) in list"),
             &F::idMenuSortByState, &F::m_MenuItemSortByState, false},
            {wxTRANSLATE("Sort by &domain\tCTRL+ALT+T"),
             wxTRANSLATE("Sort all items in the list by their domain names"), &F::idMenuSortByDomain,
             &F::m_MenuItemSortByDomain, false},
        };
        // Keep this at exactly one row. OnUpdateUI enables "Run tools..." when the submenu has
        // more than one entry, counting this one: no usable tool gives 1 and stays grey, two tools
        // give 3. A second fixed row or a separator would enable it with no tool to run.
        // BuildToolsMenu rewrites the label through the stored member.
        static const MenuRow runTools[] = {
            {wxTRANSLATE("Amount of tools: 0"),
             wxTRANSLATE("Shows the amount of tools setup in the tool registry."), &F::idMenuToolsAmount,
             &F::m_MenuItemToolsAmount, false},
        };
        static const MenuRow select[] = {
            {wxTRANSLATE("&All\tCTRL+A"), wxTRANSLATE("Select all items in the item list"),
             &F::idMenuSelectAll, &F::m_MenuItemSelectAll, false},
            {wxTRANSLATE("&Updated"), wxTRANSLATE("Select updated items in the item list"),
             &F::idMenuSelectUpdated, &F::m_MenuItemSelectUpdated, false},
            {wxTRANSLATE("&Broken"), wxTRANSLATE("Select broken items in the item list"),
             &F::idMenuSelectBroken, &F::m_MenuItemSelectBroken, false},
            {wxTRANSLATE("&Disabled"), wxTRANSLATE("Select disabled items in the item list"),
             &F::idMenuSelectDisabled, &F::m_MenuItemSelectDisabled, false},
        };
        // The shift key matters here: CTRL+U and CTRL+B without it belong to "Open all updated"
        // and "Open all broken" in the Tools menu.
        static const MenuRow setState[] = {
            {wxTRANSLATE("&Default (reset to neutral)\tCTRL+SHIFT+D"),
             wxTRANSLATE("Set state specifically to \"default\" (neutral)"), &F::idMenuSetStateDefault,
             &F::m_MenuItemSetStateDefault, false},
            {wxTRANSLATE("&Updated\tCTRL+SHIFT+U"), wxTRANSLATE("Set state specifically to \"updated\""),
             &F::idMenuSetStateUpdated, &F::m_MenuItemSetStateUpdated, false},
            {wxTRANSLATE("&Broken\tCTRL+SHIFT+B"), wxTRANSLATE("Set state specifically to \"broken\""),
             &F::idMenuSetStateBroken, &F::m_MenuItemSetStateBroken, false},
        };
        // Only Add and the openers "Select..." and "Set state..." start enabled. Those two have no
        // rule in OnUpdateUI, so they can be opened at any time, and their own entries go grey
        // instead. A new entry that depends on the selection needs false here and a row in
        // OnUpdateUI's table, or it never becomes available.
        static const MenuRow items[] = {
            {wxTRANSLATE("&Add...\tCTRL+N"), wxTRANSLATE("Add new item"), &F::idMenuAdd, &F::m_MenuItemAdd},
            {wxTRANSLATE("&Edit...\tCTRL+E"), wxTRANSLATE("Edit selected item"), &F::idMenuEdit,
             &F::m_MenuItemEdit, false},
            {wxTRANSLATE("&Remove\tCTRL+R"), wxTRANSLATE("Remove selected item"), &F::idMenuRemove,
             &F::m_MenuItemRemove, false},
            {wxTRANSLATE("Insert cop&y\tCTRL+Y"), wxTRANSLATE("Insert a copy of the selected item"),
             &F::idMenuInsertCopy, &F::m_MenuItemInsertCopy, false},
            {wxTRANSLATE("Copy settings...\tCTRL+SHIFT+C"),
             wxTRANSLATE("Copy settings from one item to another (the selected one)"), &F::idMenuCopySettings,
             &F::m_MenuItemCopySettings, false},
            Separator(),
            {wxTRANSLATE("Sor&t..."), wxTRANSLATE("Sort items in the list by specific item parameters..."),
             &F::idMenuSort, nullptr, false, sort, Count(sort), &F::m_MenuSort},
            {wxTRANSLATE("Move up\t<"), wxTRANSLATE("Move selected item up one position"), &F::idMenuMoveUp,
             &F::m_MenuItemMoveUp, false},
            {wxTRANSLATE("Move down\t>"), wxTRANSLATE("Move selected item down one position"),
             &F::idMenuMoveDown, &F::m_MenuItemMoveDown, false},
            Separator(),
            {wxTRANSLATE("Report...\tCTRL+SHIFT+R"),
             wxTRANSLATE("Show a report on the status of all items..."), &F::idMenuReport,
             &F::m_MenuItemReport, false},
            {wxTRANSLATE("Search...\tCTRL+F"), wxTRANSLATE("Search for an item by its parameters..."),
             &F::idMenuSearch, &F::m_MenuItemSearch, false},
            {wxTRANSLATE("&Info...\tCTRL+I"), wxTRANSLATE("Show info about selected item"), &F::idMenuInfo,
             &F::m_MenuItemInfo, false},
            {wxTRANSLATE("Item c&ontent...\tCTRL+ALT+O"),
             wxTRANSLATE("Show last recorded content of selected item"), &F::idMenuItemContent,
             &F::m_MenuItemItemContent, false},
            {wxTRANSLATE("Co&mpare...\tCTRL+M"),
             wxTRANSLATE("Compare recorded content of item with previous version (before it was updated)"),
             &F::idMenuCompare, &F::m_MenuItemCompare, false},
            {wxTRANSLATE("Run tools..."),
             wxTRANSLATE("Run any of the tools (defined in the tool registry) on the item."),
             &F::idMenuRunTools, nullptr, false, runTools, Count(runTools), &F::m_MenuRunTools},
            Separator(),
            {wxTRANSLATE("Se&lect..."), wxTRANSLATE("Select items according to their state..."),
             &F::idMenuSelect, nullptr, true, select, Count(select)},
            {wxTRANSLATE("&Set state..."), wxTRANSLATE("Set state specifically"), &F::idMenuSetState, nullptr,
             true, setState, Count(setState)},
            Separator(),
            {wxTRANSLATE("&Check queued\tF5"), wxTRANSLATE("Check selected item(s) queued"),
             &F::idMenuCheckQueued, &F::m_MenuItemCheckQueued, false},
            {wxTRANSLATE("Check no&w\tCTRL+F5"),
             wxTRANSLATE("Checks the item immediately (in a parallel thread)"), &F::idMenuCheckNow,
             &F::m_MenuItemCheckNow, false},
            {wxTRANSLATE("Chec&k all queued\tSHIFT+F5"), wxTRANSLATE("Check all items queued"),
             &F::idMenuCheckAllQueued, &F::m_MenuItemCheckAllQueued, false},
            {wxTRANSLATE("Check all\tALT+F5"), wxTRANSLATE("Check all items now"), &F::idMenuCheckAll,
             &F::m_MenuItemCheckAll, false},
            Separator(),
            {wxTRANSLATE("Pi&ng queued\tF6"), wxTRANSLATE("Ping selected items now"), &F::idMenuPingQueued,
             &F::m_MenuItemPingQueued, false},
            {wxTRANSLATE("Ping now\tCTRL+F6"),
             wxTRANSLATE("Pings the item immediately (in a parallel thread)"), &F::idMenuPingNow,
             &F::m_MenuItemPingNow, false},
            {wxTRANSLATE("Ping all queued\tSHIFT+F6"), wxTRANSLATE("Ping all items queued"),
             &F::idMenuPingAllQueued, &F::m_MenuItemPingAllQueued, false},
            Separator(),
            {wxTRANSLATE("Sto&p all\tF7"), wxTRANSLATE("Stops checking (all) items"), &F::idMenuStopAll,
             &F::m_MenuItemStopAll, false},
            {wxTRANSLATE("Stop entirely\tAlt+F7"),
             wxTRANSLATE("Stops checking (all) items and interval checks entirely"), &F::idMenuStopEntirely,
             &F::m_MenuItemStopEntirely, false},
        };
        // The four "Open all" entries depend on the list, the selection or the recently opened
        // pages and start disabled. The others do not depend on them and stay enabled.
        static const MenuRow tools[] = {
            {wxTRANSLATE("Open all &updated\tCTRL+U"), wxTRANSLATE("Open all updated webpages in browser"),
             &F::idMenuOpenAllUpdated, &F::m_MenuItemOpenAllUpdated, false},
            {wxTRANSLATE("Open all &broken\tCTRL+B"), wxTRANSLATE("Open all broken webpages in browser"),
             &F::idMenuOpenAllBroken, &F::m_MenuItemOpenAllBroken, false},
            {wxTRANSLATE("Open all recently &opened\tCTRL+SHIFT+O"),
             wxTRANSLATE("Open all recently opened webpages in browser again"), &F::idMenuOpenAllRecent,
             &F::m_MenuItemOpenAllRecent, false},
            {wxTRANSLATE("Open all &selected\tCTRL+SHIFT+A"),
             wxTRANSLATE("Open all selected webpages in browser"), &F::idMenuOpenAllSelected,
             &F::m_MenuItemOpenAllSelected, false},
            Separator(),
            {wxTRANSLATE("&Hide application\tCTRL+H"),
             wxTRANSLATE("Hide application into tray or restore from tray"), &F::idMenuHideApplication,
             &F::m_MenuItemHideApplication},
            {wxTRANSLATE("Show &log\tCTRL+L"), wxTRANSLATE("Show the log window with application messages"),
             &F::idMenuShowLog, &F::m_MenuItemShowLog},
            {wxTRANSLATE("Show HTML &content log\tCTRL+SHIFT+H"),
             wxTRANSLATE(
                 "Show the HTML content log window with a summary of the recent check in a web-browser"),
             &F::idMenuShowHtmlContentLog, &F::m_MenuItemShowHtmlContentLog},
            {wxTRANSLATE("Show HTML &ping log\tCTRL+SHIFT+P"),
             wxTRANSLATE("Show the HTML ping log window with a summary of the recent check in a web-browser"),
             &F::idMenuShowHtmlPingLog, &F::m_MenuItemShowHtmlPingLog},
            Separator(),
            {wxTRANSLATE("Cl&ean up"), wxTRANSLATE("Clean up old difference files"), &F::idMenuCleanUp,
             &F::m_MenuItemCleanUp},
            Separator(),
            {wxTRANSLATE("RegE&x testbed...\tCTRL+X"),
             wxTRANSLATE("Test the settings of regular expressions (RegEx) in a testbed"),
             &F::idMenuRegExTestbed, &F::m_MenuItemRegExTestbed},
            Separator(),
            {wxTRANSLATE("Con&figuration...\tCTRL+G"), wxTRANSLATE("Set application configuration"),
             &F::idMenuConfiguration, &F::m_MenuItemConfiguration},
        };
        static const MenuRow help[] = {
            {wxTRANSLATE("Read the f&orums"),
             wxTRANSLATE("Read or use the forums for help, tips and tricks (opens a webpage)."),
             &F::idMenuForums, &F::m_MenuItemForums},
            {wxTRANSLATE("Request a &feature"), wxTRANSLATE("Request a feature (opens a webpage)."),
             &F::idMenuRequestFeature, &F::m_MenuItemRequestFeature},
            {wxTRANSLATE("Report a &bug"), wxTRANSLATE("Report a bug (opens a webpage)."),
             &F::idMenuReportBug, &F::m_MenuItemReportBug},
            Separator(),
            {wxTRANSLATE("&About\tF1"), wxTRANSLATE("Show info about this application"), &F::idMenuAbout,
             &F::m_MenuItemAbout},
        };
        // The order of this table is the order of the menus on the bar, from left to right.
        const struct
        {
            const char* title;
            const MenuRow* rows;
            size_t count;
            // Must not be null, as the loop stores through it untested. OnUpdateUI uses
            // m_MenuItems to find the entries for sorting and tools by identifier.
            MenuMember member;
        } menus[] = {{wxTRANSLATE("&File"), file, Count(file), &F::m_MenuFile},
                     {wxTRANSLATE("&Items"), items, Count(items), &F::m_MenuItems},
                     {wxTRANSLATE("&Tools"), tools, Count(tools), &F::m_MenuTools},
                     {wxTRANSLATE("&Help"), help, Count(help), &F::m_MenuHelp}};

        f->m_MenuBar = new wxMenuBar();
        for (const auto& menu : menus)
        {
            wxMenu* m = new wxMenu();
            f->*(menu.member) = m;
            Fill(f, m, menu.rows, menu.count);
            // The bar owns the menu from here on.
            f->m_MenuBar->Append(m, wxGetTranslation(menu.title));
        }
        // Attached last, so that the frame receives a complete bar with its shortcuts. The frame
        // then owns the bar and, through it, the menus and entries.
        f->SetMenuBar(f->m_MenuBar);
    }

    static void BuildToolBar(ZelvanorFrame* f)
    {
        // Empty braces make a separator; Separator() cannot be used, as it returns a MenuRow. Add
        // has no rule in OnUpdateUI and stays enabled, while the other buttons are switched there
        // by identifier, so a new button that depends on the selection needs a row in that table
        // too.
        static const ToolRow tools[] = {
            {wxTRANSLATE("Add"), wxTRANSLATE("Add a new item"), wxART_ADD_BOOKMARK, &F::idToolAdd,
             &F::m_ToolAdd},
            {wxTRANSLATE("Edit"), wxTRANSLATE("Edit selected item"), wxART_EXECUTABLE_FILE, &F::idToolEdit,
             &F::m_ToolEdit},
            {wxTRANSLATE("Remove"), wxTRANSLATE("Remove selected item"), wxART_DEL_BOOKMARK, &F::idToolRemove,
             &F::m_ToolRemove},
            {wxTRANSLATE("Insert copy"), wxTRANSLATE("Insert a copy of the selected item"), wxART_COPY,
             &F::idToolInsertCopy, &F::m_ToolInsertCopy},
            {},
            {wxTRANSLATE("Check item"), wxTRANSLATE("Check the selected item now"), wxART_GO_FORWARD,
             &F::idToolCheckNow, &F::m_ToolCheckNow},
            {},
            {wxTRANSLATE("Info"), wxTRANSLATE("Show info about selected item"), wxART_INFORMATION,
             &F::idToolInfo, &F::m_ToolInfo},
        };
        f->m_ToolBar = new wxToolBar(f, F::idToolBar, wxDefaultPosition, wxDefaultSize,
                                     wxTB_HORIZONTAL | wxTB_FLAT | wxBORDER_NONE, "idToolBar");
        for (const ToolRow& row : tools)
        {
            // As in Fill, an empty row must be left before its null id and member are used.
            if (row.label == nullptr)
            {
                f->m_ToolBar->AddSeparator();
                continue;
            }
            // The null bitmap stands for the disabled picture, which the toolkit then derives from
            // the normal one. The tip goes in as the short help, shown as a tooltip; the long help
            // is left empty.
            f->*(row.member) = f->m_ToolBar->AddTool(
                *row.id, wxGetTranslation(row.label), wxArtProvider::GetBitmap(row.art, wxART_TOOLBAR),
                wxNullBitmap, wxITEM_NORMAL, wxGetTranslation(row.tip), wxEmptyString);
        }
        // Needed after the last tool is added: the toolbar lays out and shows its tools only then.
        // A tool added later needs another call.
        f->m_ToolBar->Realize();
        f->SetToolBar(f->m_ToolBar);
    }

    // An entry can sit in one menu only, so commands shared with the menu bar get a second item
    // here, with an identifier and member of their own. A change of such a command therefore has
    // to be made in both tables and in both rows of OnUpdateUI.
    static void BuildPopupMenu(ZelvanorFrame* f)
    {
        // The same one-row rule holds as for the submenu of the menu bar. BuildToolsMenu gives a
        // tool the same identifier in both submenus, so OnRunTool need not know which one was
        // used.
        static const MenuRow runTools[] = {
            {wxTRANSLATE("Amount of tools: 0"),
             wxTRANSLATE("Shows the amount of tools setup in the tool registry."), &F::idPopupToolsAmount,
             &F::m_PopupItemToolsAmount, false},
        };
        static const MenuRow setState[] = {
            {wxTRANSLATE("Default (reset to neutral)\tCTRL+SHIFT+D"),
             wxTRANSLATE("Set state specifically to \"default\" (neutral)"), &F::idPopupSetStateDefault,
             &F::m_PopupItemSetStateDefault, false},
            {wxTRANSLATE("Updated\tCTRL+SHIFT+U"), wxTRANSLATE("Set state specifically to \"updated\""),
             &F::idPopupSetStateUpdated, &F::m_PopupItemSetStateUpdated, false},
            {wxTRANSLATE("Broken\tCTRL+SHIFT+B"), wxTRANSLATE("Set state specifically to \"broken\""),
             &F::idPopupSetStateBroken, &F::m_PopupItemSetStateBroken, false},
        };
        // Every entry needs a selection, but "Enable (default) command" has the separate rule
        // R::ANY_COMMAND, for which OnUpdateUI passes on whether a default command is set; one of
        // spaces alone counts as unset. Its Disable twin keeps the plain R::ANY, so commands can
        // be switched off without a default.
        static const MenuRow quick[] = {
            {wxTRANSLATE("Enable content check"), wxTRANSLATE("Enable content check on all selected items"),
             &F::idQuickEnableContentCheck, &F::m_QuickItemEnableContentCheck, false},
            {wxTRANSLATE("Enable header date check"),
             wxTRANSLATE("Enable header date check on all selected items"), &F::idQuickEnableHeaderDate,
             &F::m_QuickItemEnableHeaderDate, false},
            {wxTRANSLATE("Enable header size check"),
             wxTRANSLATE("Enable header size check on all selected items"), &F::idQuickEnableHeaderSize,
             &F::m_QuickItemEnableHeaderSize, false},
            {wxTRANSLATE("Enable ping"), wxTRANSLATE("Enable ping on all selected items"),
             &F::idQuickEnablePing, &F::m_QuickItemEnablePing, false},
            Separator(),
            {wxTRANSLATE("Enable cookies"), wxTRANSLATE("Enable applying cookies on all selected items"),
             &F::idQuickEnableCookies, &F::m_QuickItemEnableCookies, false},
            {wxTRANSLATE("Enable strip whitespace"),
             wxTRANSLATE("Enable stripping whitespace on all selected items"),
             &F::idQuickEnableStripWhitespace, &F::m_QuickItemEnableStripWhitespace, false},
            {wxTRANSLATE("Enable ignores"), wxTRANSLATE("Enable applying ignores on all selected items"),
             &F::idQuickEnableIgnores, &F::m_QuickItemEnableIgnores, false},
            {wxTRANSLATE("Enable (default) command"),
             wxTRANSLATE("Enable default (global) command on all selected items"), &F::idQuickEnableCommand,
             &F::m_QuickItemEnableCommand, false},
            {wxTRANSLATE("Disable (default) command"),
             wxTRANSLATE("Disable default (per-item/global) command on all selected items"),
             &F::idQuickDisableCommand, &F::m_QuickItemDisableCommand, false},
            {wxTRANSLATE("Enable (default) sound"),
             wxTRANSLATE("Enable default (global) sound on all selected items"), &F::idQuickEnableSound,
             &F::m_QuickItemEnableSound, false},
            {wxTRANSLATE("Disable (default) sound"),
             wxTRANSLATE("Disable default (per-item/global) sound on all selected items"),
             &F::idQuickDisableSound, &F::m_QuickItemDisableSound, false},
            Separator(),
            {wxTRANSLATE("Enable item"), wxTRANSLATE("Enable all selected items"), &F::idQuickEnableItem,
             &F::m_QuickItemEnableItem, false},
            {wxTRANSLATE("Disable item"), wxTRANSLATE("Disable all selected items"), &F::idQuickDisableItem,
             &F::m_QuickItemDisableItem, false},
        };
        // The last row is a label. OnUpdateUI replaces its text with the current count, such as "1
        // item selected." for one row, so the text here shows only until the first pass.
        static const MenuRow popup[] = {
            {wxTRANSLATE("Info...\tCTRL+I"), wxTRANSLATE("Show info about selected item"), &F::idPopupInfo,
             &F::m_PopupItemInfo, false},
            {wxTRANSLATE("Check queued\tF5"), wxTRANSLATE("Check selected item(s) queued"),
             &F::idPopupCheckQueued, &F::m_PopupItemCheckQueued, false},
            {wxTRANSLATE("Check now\tCTRL+F5"),
             wxTRANSLATE("Checks the item immediately (in a parallel thread)"), &F::idPopupCheckNow,
             &F::m_PopupItemCheckNow, false},
            {wxTRANSLATE("Ping now\tCTRL+F6"),
             wxTRANSLATE("Pings the item immediately (in a parallel thread)"), &F::idPopupPingNow,
             &F::m_PopupItemPingNow, false},
            {wxTRANSLATE("Compare...\tCTRL+M"),
             wxTRANSLATE("Compare recorded content of item with previous version (before it was updated)"),
             &F::idPopupCompare, &F::m_PopupItemCompare, false},
            {wxTRANSLATE("Run tools..."),
             wxTRANSLATE("Run any of the tools (defined in the tool registry) on the item."),
             &F::idPopupRunTools, nullptr, false, runTools, Count(runTools), &F::m_PopupRunTools},
            {wxTRANSLATE("Item Content...\tCTRL+ALT+O"),
             wxTRANSLATE("Show last recorded content of selected item"), &F::idPopupItemContent,
             &F::m_PopupItemItemContent, false},
            {wxTRANSLATE("Set state"), wxTRANSLATE("Set state specifically"), &F::idPopupSetState, nullptr,
             true, setState, Count(setState)},
            Separator(),
            {wxTRANSLATE("Add...\tCTRL+N"), wxTRANSLATE("Add new item"), &F::idPopupAdd, &F::m_PopupItemAdd},
            {wxTRANSLATE("Edit...\tCTRL+E"), wxTRANSLATE("Edit selected item"), &F::idPopupEdit,
             &F::m_PopupItemEdit, false},
            {wxTRANSLATE("Remove\tCTRL+R"), wxTRANSLATE("Remove selected item"), &F::idPopupRemove,
             &F::m_PopupItemRemove, false},
            {wxTRANSLATE("Insert copy\tCTRL+Y"), wxTRANSLATE("Insert a copy of the selected item"),
             &F::idPopupInsertCopy, &F::m_PopupItemInsertCopy, false},
            {wxTRANSLATE("Copy settings...\tCTRL+SHIFT+C"),
             wxTRANSLATE("Copy settings from one item to another (the selected one)"),
             &F::idPopupCopySettings, &F::m_PopupItemCopySettings, false},
            Separator(),
            {wxTRANSLATE("Quick configuration"),
             wxTRANSLATE("Bulk set configuration options for selected items"), &F::idPopupQuickConfiguration,
             nullptr, true, quick, Count(quick), &F::m_PopupQuickConfiguration},
            Separator(),
            {wxTRANSLATE("0 items selected"), nullptr, &F::idPopupSelectionCount,
             &F::m_PopupItemSelectionCount, false},
        };
        // The pop-up menu is a member object of the frame and not made with new like the menus of
        // the bar, so its address is passed and only the entries are created.
        Fill(f, &f->m_PopupMenu, popup, Count(popup));
    }
};

// Run this before the first pass of OnUpdateUI. That pass remembers the conditions it has shown
// and later ones return early while nothing changes, so entries built afterwards would keep their
// starting state until some condition differs.
void ZelvanorFrame::BuildMenuBar()
{
    ZelvanorFrameTables::BuildMenuBar(this);
}

// One field across the whole width. Once the bar is set, the frame shows the help text of the
// highlighted menu entry in it, which is where the help column of the tables appears.
void ZelvanorFrame::BuildStatusBar()
{
    m_StatusBar = new StatusLine(this, idStatusBar, "idStatusBar");
    // A negative width is a share of the free space, not pixels; as the only field, -1 takes all
    // of it. Both arrays must have as many elements as the field count passed below.
    const int widths[] = {-1};
    const int styles[] = {wxSB_NORMAL};
    m_StatusBar->SetFieldsCount(1, widths);
    m_StatusBar->SetStatusStyles(1, styles);
    SetStatusBar(m_StatusBar);
}

// OnUpdateUI skips the buttons while m_ToolBar is null. Built after a pass, they would all stay
// enabled until a condition changes.
void ZelvanorFrame::BuildToolBar()
{
    ZelvanorFrameTables::BuildToolBar(this);
}

// Has to come before the first OnUpdateUI pass as well: HasToolRegistryChanged reports the tools
// as new once, and BuildToolsMenu does nothing for a null submenu. A submenu made later would stay
// without tools until the registry changes again.
void ZelvanorFrame::BuildPopupMenu()
{
    ZelvanorFrameTables::BuildPopupMenu(this);
}
