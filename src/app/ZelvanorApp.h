// The application object. For now it loads the settings store and saves it
// again; the main window comes later.
#pragma once

#include <wx/app.h>

class ZelvanorApp : public wxApp
{
public:
    bool OnInit() override;
    int OnRun() override;
    int OnExit() override;
};
