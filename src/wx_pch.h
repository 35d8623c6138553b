// Precompiled toolkit headers: these dominate compile time.
#pragma once
#include <wx/wxprec.h>
#include <wx/wx.h>
#include <wx/filename.h>
#include <wx/fileconf.h>
#include <wx/stdpaths.h>
#include <wx/thread.h>
#include <wx/datetime.h>
#include <string>
#include <vector>
#include <memory>
