/*
 * Builds the about box's texts from one AboutFacts record. GatherAboutFacts fills in what the
 * machine and the settings can tell; the caller adds the display, window and command line values
 * before it passes the record on. AboutText then joins the system, configuration and disclaimer
 * parts, each of which can also be built alone. Texts pass through the translation catalogue when
 * they are built, so the language must be selected before.
 */
#include "AboutText.h"

#include <wx/intl.h>
#include <wx/thread.h>
#include <wx/utils.h>
#include <wx/version.h>

#include "AppConfigManager.h"
#include "CommandPlaceholders.h"
#include "LinkedLibraries.h"

namespace
{
// Clang is tested first because it defines __GNUC__ as well and would otherwise be reported as
// gcc.
wxString CompilerText()
{
#if defined(__clang__)
    return wxString::Format(_("- compiled using clang %d.%d.%d\n"), __clang_major__, __clang_minor__,
                            __clang_patchlevel__);
#elif defined(__GNUC__)
    return wxString::Format(_("- compiled using gcc %d.%d.%d\n"), __GNUC__, __GNUC_MINOR__,
                            __GNUC_PATCHLEVEL__);
#else
    return _("- compiled using an unknown compiler\n");
#endif
}

const char* const kProjectPage = "https://zelvanor.example.org/";
} // namespace

wxString BuildDateText(const char* date, const char* time)
{
    // The compiler's "Mmm dd yyyy" names the month in English.
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // For "Jan 14 2025" the month is 1 and the rest is "14 2025", split at its blank into day and
    // year. A one-digit day is padded with a second blank, which the left trim removes; without
    // that the text before the first blank would be empty.
    const wxString text(date);
    unsigned long day = 0, year = 0;
    int month = 0;
    for (int i = 0; i < 12; ++i)
        if (text.StartsWith(months[i]))
            month = i + 1;
    const wxString rest = text.Mid(3).Trim(false);
    // A date that does not have the expected form is shown as it came, followed by the time,
    // rather than as a wrong date.
    if (month == 0 || !rest.BeforeFirst(' ').ToULong(&day) || !rest.AfterFirst(' ').ToULong(&year))
        return wxString(date) + " " + time;
    return wxString::Format("%04lu-%02d-%02lu %s", year, month, day, time);
}

// Fields not set here keep the defaults of AboutFacts, such as zero sizes and translate off, until
// the caller sets them.
AboutFacts GatherAboutFacts()
{
    AboutFacts facts;
    facts.osDescription = wxGetOsDescription();
    facts.is64Bit = wxIsPlatform64Bit();
    facts.littleEndian = wxIsPlatformLittleEndian();
    wxString none;
    ReplaceHostPlaceholders(facts.hostName, facts.hostAddress, none);
    facts.cpuCount = wxThread::GetCPUCount();
    facts.portable = AppConfigManager::Instance()->IsPortable();
    return facts;
}

wxString AboutSystemText(const AboutFacts& facts)
{
    wxString text = _("\nSystem information:\n");
    text += _("- running on ") + wxString::Format("%s\n", facts.osDescription);
    text += wxString::Format(_("- %d bit platform (%s endian)\n"), facts.is64Bit ? 64 : 32,
                             facts.littleEndian ? _("little") : _("big"));
    text += wxString::Format(_("- display index: %lu/%lu, PPI: %d/%d, resolution: %d*%d (%d BPP)\n"),
                             facts.displayIndex, facts.displayCount, 96, 96, facts.width, facts.height,
                             facts.depth);
    text +=
        wxString::Format(_("- display client area: %lu/%lu, geometry: %lu/%lu\n- UI client size: %lu/%lu\n"),
                         facts.clientWidth, facts.clientHeight, facts.geometryWidth, facts.geometryHeight,
                         facts.windowWidth, facts.windowHeight);
    text += wxString::Format(_("- host name: %s (IP: %s)\n"), facts.hostName, facts.hostAddress);
    // This line has no line break of its own; the break between the parts comes from AboutText's
    // format.
    text += wxString::Format(_("- number of CPUs: %d"), facts.cpuCount);
    return text;
}

wxString AboutConfigurationText(const AboutFacts& facts)
{
    wxString text = _("\nApplication configuration:\n");
    text += CompilerText();
    // These macros give the moment this source file was compiled, so a build that leaves it
    // untouched keeps the older date.
    text += _("- built on ") + BuildDateText(__DATE__, __TIME__) + "\n";
    // Each library as it reports itself at run time where it can.
    for (const LinkedLibrary& library : GetLinkedLibraries())
        text += wxString::Format(_("- utilising %s version %s\n"), library.name,
                                 library.version.empty() ? _("(unknown)") : library.version);
    // The version comes from the toolkit's headers, so it is fixed at compile time, unlike the
    // library versions above.
    text += wxString::Format(_("- built against wxWidgets %d.%d.%d (unicode)\n"), wxMAJOR_VERSION,
                             wxMINOR_VERSION, wxRELEASE_NUMBER);
    if (facts.portable)
        text += _("- portable mode enabled\n");
    if (facts.translate)
        text += _("- translation enabled\n");
    // Trimmed on a copy, so that a command line of nothing but blanks gets no section.
    wxString commandLine = facts.commandLine;
    commandLine.Trim(true);
    if (!commandLine.empty())
        text += _("\nCommand line used:\n") + commandLine + "\n";
    return text;
}

wxString AboutDisclaimerText()
{
    const wxString name = AppConfigManager::GetAppName();
    return _("Disclaimer:\n") +
           wxString::Format(_("%s is free software, distributed under the GNU General Public License.\n"),
                            name) +
           _("It comes WITH ABSOLUTELY NO WARRANTY OF ANY KIND.\n") +
           _("You can support the project here:\n") + kProjectPage;
}

wxString AboutText(const AboutFacts& facts)
{
    // The three parts go in as arguments, not as part of the format, so a percent sign in a host
    // name or command line is printed as it is.
    return wxString::Format(_("Zelvanor, (c) 2024-2026 the Zelvanor developers\nTranslation: the Zelvanor "
                              "developers\n%s\n%s\n%s"),
                            AboutSystemText(facts), AboutConfigurationText(facts), AboutDisclaimerText());
}

wxString AboutCaption()
{
    // Both parts are texts, so a minor version such as "01" keeps its leading zero.
    wxString major, minor;
    AppConfigManager::GetVersion(major, minor);
    return wxString::Format(_("Welcome to %s %s.%s."), AppConfigManager::GetAppName(), major, minor);
}
