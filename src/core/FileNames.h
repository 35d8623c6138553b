// File names as the system holds them: bytes, read as UTF-8 whatever the
// locale, as GLib takes them by default; bytes that are not UTF-8 are kept
// each as one character of a private range (the toolkit's own mapping), so
// that every name read from the system is written back byte for byte.
//
// One way for the whole process: the toolkit's file functions (which it
// would otherwise set up from G_FILENAME_ENCODING or the locale's charset),
// GLib and GTK, the command line, $HOME and the program's own calls of the
// C library and of the libraries that take a file name. A home folder
// "Jürgen" in UTF-8 is then the same folder under an ISO-8859-1 locale as
// under a UTF-8 one, and a home named in Latin-1 bytes is found as well.
#pragma once

#include <string>
#include <vector>

#include <wx/string.h>

class wxMBConv;

class FileNames
{
public:
    // The conversion between names and their bytes.
    static const wxMBConv& Conversion();
    // The bytes the system takes for the name.
    static std::string Native(const wxString& name);
    // The name of bytes the system gave; never fails.
    static wxString FromNative(const char* bytes);
    static wxString FromNative(const std::string& bytes);

    // Around the toolkit's start: before it, G_FILENAME_ENCODING is set to
    // UTF-8 for GLib (and for the toolkit, which picks its conversion from
    // it, and sets it to the locale's charset when it is not set); after
    // it, the toolkit's conversion is this one. The value the process was
    // given comes back then where GLib reads names as UTF-8 with it too (no
    // value, as a rule), so that whatever starts a program meanwhile (a
    // library's own helpers among them) hands on the person's environment.
    static void BeforeToolkitStart();
    static void AfterToolkitStart();

    // The variable that names the file names' charset to GLib.
    static constexpr const char* kCharsetVariable = "G_FILENAME_ENCODING";
    // Its value as the process was given it, which the programs it starts
    // get in place of its own: true with its value, false when it had none.
    // The process's own until BeforeToolkitStart ran.
    static bool GivenEncoding(std::string& value);

    // The command line's arguments read with the same conversion, for the
    // toolkit's entry (which would read them with the locale's charset and
    // drop an argument it cannot read). The array, ended by a null pointer,
    // lives as long as the object, which outlives the toolkit's entry; the
    // toolkit may reorder it.
    class Arguments
    {
    public:
        Arguments(int argc, char** argv);
        ~Arguments();
        Arguments(const Arguments&) = delete;
        Arguments& operator=(const Arguments&) = delete;

        int& Count() { return m_count; }
        wchar_t** Values() { return m_pointers.data(); }

    private:
        int m_count = 0;
        std::vector<wchar_t*> m_owned;
        std::vector<wchar_t*> m_pointers;
    };
};
