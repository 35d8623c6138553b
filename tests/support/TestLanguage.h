// The language the tests run in. With ZVN_TEST_LANGUAGE set to the name of
// a compiled catalogue (say "de_DE"), every test that uses the base fixture
// (and so every window and screenshot) runs with that language selected, as
// the program selects it, whatever the system's locale; unset, the tests run
// in the program's built-in English.
#pragma once

#include <wx/string.h>

// Copies the build's compiled catalogue of the language into the folder
// "locale" beside the (redirected) executable folder, where the program
// looks for it. False when the build has no such catalogue.
bool InstallBuildCatalogue(const wxString& exeDir, const wxString& language);

// The language named by ZVN_TEST_LANGUAGE, empty when none.
wxString TestLanguage();

// Selects the language of ZVN_TEST_LANGUAGE for the test about to run (after
// its folders are redirected), unless it is selected already. Aborts the
// test program when the language cannot be selected: a run that was asked
// for German must not pass silently in English.
void SelectTestLanguage(const wxString& exeDir);

// Selects the language of a compiled catalogue (an empty name: the program's
// built-in English) for the life of the object, from the catalogue copied
// beside the (redirected) executable, as the program selects it whatever the
// system's locale; the built-in English again when it ends.
class ScopedLanguage
{
public:
    explicit ScopedLanguage(const wxString& language);
    ~ScopedLanguage();
    ScopedLanguage(const ScopedLanguage&) = delete;
    ScopedLanguage& operator=(const ScopedLanguage&) = delete;

    bool Selected() const { return m_selected; }

private:
    bool m_selected = false;
};
