#include "TaskBarIcon.h"

#include "ZelvanorFrame.h"

TaskBarIcon::TaskBarIcon(ZelvanorFrame* frame) : m_Frame(frame) {}

TaskBarIcon::~TaskBarIcon() = default;
