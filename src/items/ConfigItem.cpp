#include "ConfigItem.h"

ConfigItem::ConfigItem() : last_check(wxDateTime::Now()) {}
