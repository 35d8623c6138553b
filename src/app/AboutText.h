// The about box's texts: system information, the configuration the program
// was built and runs with (the libraries it links, with the versions they
// report), a disclaimer, and the caption. Plain data in, texts out; the main
// window gathers the facts about the display and its own window.
#pragma once

#include <wx/string.h>

struct AboutFacts
{
    wxString osDescription;
    bool is64Bit = true;
    bool littleEndian = true;
    unsigned long displayIndex = 0;
    unsigned long displayCount = 0;
    int width = 0, height = 0, depth = 0;                // the display's video mode
    unsigned long clientWidth = 0, clientHeight = 0;     // the display's client area
    unsigned long geometryWidth = 0, geometryHeight = 0; // geometry within the client area
    unsigned long windowWidth = 0, windowHeight = 0;     // the main window's client area
    wxString hostName, hostAddress;
    int cpuCount = -1;
    bool portable = false;
    bool translate = false;
    wxString commandLine;
};

// The facts of this machine and process (all but the display and window
// values, which need the window).
AboutFacts GatherAboutFacts();

wxString AboutSystemText(const AboutFacts& facts);
wxString AboutConfigurationText(const AboutFacts& facts);
wxString AboutDisclaimerText();
// Credit lines, then the three texts.
wxString AboutText(const AboutFacts& facts);
// The compiler's build date and time ("Dec  5 2026", "10:20:30") as the
// program writes dates: "2026-12-05 10:20:30", the same in every language.
wxString BuildDateText(const char* date, const char* time);
// "Welcome to Zelvanor 3.01."
wxString AboutCaption();
