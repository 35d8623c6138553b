#include "ZelvanorApp.h"

wxIMPLEMENT_APP(ZelvanorApp);
