// The host of an item's address as a person wrote it. The toolkit's address
// parser escapes every byte beyond ASCII ("bücher.example" comes out as
// "b%c3%bccher.example"), a form no one types into a list of domains.
#pragma once

#include <wx/string.h>

class ItemHost
{
public:
    // The host as written, its escapes undone where they stand for UTF-8;
    // empty when the address has none.
    static wxString Of(const wxString& address);
    // The host as the parser gives it, escaped; empty when there is none.
    static wxString Escaped(const wxString& address);
};
