#include "FileNames.h"

#include <cstdlib>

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

void FileNames::BeforeToolkitStart()
{
    // GLib reads file names as UTF-8 unless this names another charset, and
    // the toolkit sets it to the locale's charset when it is not set.
    setenv("G_FILENAME_ENCODING", "UTF-8", 1);
}

void FileNames::AfterToolkitStart()
{
    wxConvFileName = const_cast<wxMBConv*>(&Conversion());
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
