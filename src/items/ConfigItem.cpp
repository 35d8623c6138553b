/*
 * Stamps last_check at construction; other fields rely on in-class defaults.
 */
#include "ConfigItem.h"

#include "CurrentTime.h"

ConfigItem::ConfigItem() : last_check(CurrentTime()) {}
