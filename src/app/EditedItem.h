// What an edit of an item stores. The editor works on a copy taken when it
// opened and leaves its check results reset; a check may finish while it is
// open and write its result into the listed item. The edit then stores the
// editor's settings with that check's results, as the engine would have
// stored them onto the edited item, so the edit does not undo the check;
// when the edit changed how the item is checked, the check's verdict belongs
// to the old settings and only its time (and the ping's results) stay. A
// record whose GUID the edit changed is a new item: it takes nothing of the
// old one's results or state.
#pragma once

#include "ConfigItem.h"

class EditedItem
{
public:
    // before: the item as handed to the editor; listed: the item as listed
    // when the editor closed; edited: the editor's record. The being-checked
    // bit is the listed item's when the GUID was kept (a check that still
    // runs clears it when it ends) and never set under a new GUID, which no
    // check runs for.
    static ConfigItem Merge(const ConfigItem& before, const ConfigItem& listed, const ConfigItem& edited);

    // Whether a check wrote its result into the item between the two copies.
    static bool CheckFinishedBetween(const ConfigItem& before, const ConfigItem& after);
};
