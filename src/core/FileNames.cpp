#include "FileNames.h"

#include <cstdlib>
#include <string>

#include <wx/crt.h>
#include <wx/strconv.h>

const wxMBConv& FileNames::Conversion()
{
    static const wxMBConvUTF8 conversion(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    return conversion;
}

std::string FileNames::Native(const wxString& name)
{
    if (name.empty())
        return std::string();
    const wxScopedCharBuffer bytes = Conversion().cWC2MB(name.wc_str());
    if (bytes.data() == nullptr || bytes.length() == 0)
    {
        // The conversion refuses no character; should it, plain UTF-8.
        const wxScopedCharBuffer utf8 = name.utf8_str();
        return std::string(utf8.data(), utf8.length());
    }
    return std::string(bytes.data(), bytes.length());
}

wxString FileNames::FromNative(const char* bytes)
{
    return bytes != nullptr ? FromNative(std::string(bytes)) : wxString();
}

wxString FileNames::FromNative(const std::string& bytes)
{
    if (bytes.empty())
        return wxString();
    return wxString(bytes.data(), Conversion(), bytes.length());
}

namespace
{
// The variable as the process was given it.
struct GivenVariable
{
    bool recorded = false;
    bool had = false;
    std::string value;
};
GivenVariable g_given;
} // namespace

void FileNames::BeforeToolkitStart()
{
    if (!g_given.recorded)
    {
        g_given.had = GivenEncoding(g_given.value);
        g_given.recorded = true;
    }
    // GLib reads file names as UTF-8 unless this names another charset, and
    // the toolkit sets it to the locale's charset when it is not set.
    setenv(kCharsetVariable, "UTF-8", 1);
}

void FileNames::AfterToolkitStart()
{
    wxConvFileName = const_cast<wxMBConv*>(&Conversion());
    // Without a value GLib reads names as UTF-8 all the same, unless told
    // to take the locale's charset the old way; with another value it keeps
    // UTF-8, and only the programs started through ProgramStart get the
    // given one. Right after the toolkit's start, as GDK_GL is given back
    // (ZelvanorApp), before the program starts threads of its own.
    if (g_given.recorded && (!g_given.had || g_given.value.empty()) &&
        getenv("G_BROKEN_FILENAMES") == nullptr)
    {
        if (g_given.had)
            setenv(kCharsetVariable, "", 1);
        else
            unsetenv(kCharsetVariable);
    }
}

bool FileNames::GivenEncoding(std::string& value)
{
    if (g_given.recorded)
    {
        value = g_given.value;
        return g_given.had;
    }
    const char* now = getenv(kCharsetVariable);
    value = now != nullptr ? now : "";
    return now != nullptr;
}

FileNames::Arguments::Arguments(int argc, char** argv)
{
    for (int i = 0; i < argc && argv != nullptr && argv[i] != nullptr; ++i)
    {
        const wxString argument = FromNative(argv[i]);
        m_owned.push_back(wxStrdup(argument.wc_str()));
    }
    m_count = static_cast<int>(m_owned.size());
    m_pointers = m_owned;
    m_pointers.push_back(nullptr);
}

FileNames::Arguments::~Arguments()
{
    for (wchar_t* argument : m_owned)
        std::free(argument);
}
