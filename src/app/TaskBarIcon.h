// The tray icon of the main window. Its menu and commands join later; for
// now it carries the program's icon and tool tip.
#pragma once

#include <wx/taskbar.h>

class ZelvanorFrame;

class TaskBarIcon : public wxTaskBarIcon
{
public:
    explicit TaskBarIcon(ZelvanorFrame* frame);
    ~TaskBarIcon() override;

private:
    ZelvanorFrame* m_Frame = nullptr;
};
