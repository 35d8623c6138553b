// SQLite's own interface, for the few places that call it directly.
// wxsqlite3.h comes first: it declares constants named as sqlite3.h's
// macros, and a batched unit may include it after a file that includes this.
#pragma once

#include <wx/wxsqlite3.h>

#include <sqlite3.h>
