#include "FileNames.h"
#include "ZelvanorApp.h"

wxIMPLEMENT_APP_NO_MAIN(ZelvanorApp);

int main(int argc, char** argv)
{
    wxDISABLE_DEBUG_SUPPORT();
    // The arguments (file names among them) read as file names are, not with
    // the locale's charset.
    FileNames::Arguments arguments(argc, argv);
    return wxEntry(arguments.Count(), arguments.Values());
}
