#include "TaskBarTipInfo.h"

#include "SystemNotice.h"

TaskBarTipInfo::TaskBarTipInfo() : title("Zelvanor") {}
// Out of line: deleting the notification needs its full type.
TaskBarTipInfo::~TaskBarTipInfo() = default;
TaskBarTipInfo::TaskBarTipInfo(const TaskBarTipInfo&) = default;
TaskBarTipInfo& TaskBarTipInfo::operator=(const TaskBarTipInfo&) = default;
