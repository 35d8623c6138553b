#include "DesktopServices.h"

#include <vector>

#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

namespace
{
class ToolkitDesktopServices : public DesktopServices
{
public:
    bool ChooseFile(const FileChooserRequest& request, FileChooserResult& result) override
    {
        wxFileDialog dialog(request.parent, request.title, request.defaultDir, request.defaultFile, request.wildcard,
                            request.style);
        if (dialog.ShowModal() != wxID_OK)
            return false;
        result.path = dialog.GetPath();
        result.directory = dialog.GetDirectory();
        result.filename = dialog.GetFilename();
        return true;
    }

    int ShowMessage(const wxString& message, const wxString& caption, long style, wxWindow* parent) override
    {
        return wxMessageBox(message, caption, style, parent);
    }

    bool LaunchDefaultBrowser(const wxString& url) override
    {
        return wxLaunchDefaultBrowser(url, 0);
    }

    long Execute(const wxArrayString& argv, int flags) override
    {
        if (argv.empty())
            return 0;
        std::vector<const wchar_t*> args;
        args.reserve(argv.size() + 1);
        for (const wxString& arg : argv)
            args.push_back(arg.wc_str());
        args.push_back(nullptr);
        return wxExecute(args.data(), flags);
    }
};

DesktopServices* g_installed = nullptr;
} // namespace

DesktopServices& DesktopServices::Get()
{
    static ToolkitDesktopServices toolkit;
    return g_installed != nullptr ? *g_installed : toolkit;
}

DesktopServices* DesktopServices::Set(DesktopServices* services)
{
    DesktopServices* previous = g_installed;
    g_installed = services;
    return previous;
}

int ShowMessageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent)
{
    return DesktopServices::Get().ShowMessage(message, caption, style, parent);
}
