// Saves a settings file over and over with changing, large values until it is
// killed. Usage: zvn_settings_writer <settings file>
#include <cstdio>
#include <wx/confbase.h>
#include <wx/init.h>

#include "AppConfigManager.h"

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    wxInitializer init;
    if (!init.IsOk())
        return 3;
    AppConfigManager* config = AppConfigManager::Instance();
    config->Load(wxString::FromUTF8(argv[1]));
    for (long round = 0;; ++round)
    {
        // Every key carries the round number, so a file mixing two rounds shows.
        for (int key = 0; key < 8; ++key)
            config->GetConfig()->Write(wxString::Format("/Data/Key%d", key),
                                       wxString::Format("%ld-%s", round, wxString('x', 100000 + key)));
        config->GetConfig()->Write("/Data/Round", round);
        config->Flush();
        std::printf("%ld\n", round);
        std::fflush(stdout);
    }
}
