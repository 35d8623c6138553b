// What the main window's menu entries and tools depend on, taken in one
// pass, and the rules that enable each entry. The window keeps the last
// conditions it showed and sets its entries again only when any of them
// changed: every condition an entry depends on is part of the comparison,
// so no change can go unshown.
#pragma once

#include <cstddef>

class MenuConditions
{
public:
    enum Rule
    {
        ONE,           // one row selected (a command's row), and the list has items
        ANY,           // at least one row selected
        ONE_MANY,      // ONE and a second item to copy settings from
        HAS,           // the list has items
        ONE_IDLE,      // ONE while the window's own download thread is idle
        HAS_IDLE,      // HAS while the window's own download thread is idle
        ONE_PING_IDLE, // ONE while the window's own ping thread is idle
        STOPPABLE,     // something to stop: waiting jobs or the window's own check
        HAS_RECENT,    // HAS and an item was opened in the browser
        ANY_COMMAND,   // ANY and a global command is set
        ANY_SOUND      // ANY and a global sound is set
    };

    long row = -1;       // the row a command of one item takes, -1 for none
    long selected = 0;   // the number of selected rows
    size_t items = 0;    // the number of items in the list
    bool queued = false; // the engine has waiting jobs
    bool command = false;
    bool sound = false;
    bool downloadBusy = false; // the window's own download thread has a request or works
    bool pingBusy = false;     // the window's own ping thread has a request or works
    bool checkAllActive = false;
    bool recent = false; // an item was opened in the browser

    bool Holds(Rule rule) const;

    bool operator==(const MenuConditions& other) const;
    bool operator!=(const MenuConditions& other) const { return !(*this == other); }
};
