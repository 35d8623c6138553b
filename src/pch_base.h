// Precompiled headers of the subsystems without windows (and the benchmarks):
// the standard library and the toolkit's base headers that most of their units
// use. Kept narrow: every unit maps the whole file, so a header that few units
// need costs all the others.
#pragma once
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <wx/defs.h>
#include <wx/string.h>
#include <wx/arrstr.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/event.h>
#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/filefn.h>
#include <wx/confbase.h>
#include <wx/thread.h>
