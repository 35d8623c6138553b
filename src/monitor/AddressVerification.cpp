/*
 * Runs one blocking transfer on the shared CurlManager and turns its outcome into a message for
 * the user.
 */
#include "AddressVerification.h"

#include <utility>

#include <wx/intl.h>

#include "CurlManager.h"
#include "DownloadRequest.h"
#include "SecretRedaction.h"

bool VerifyAddress(const DownloadRequest& request, wxString& reason, CurlManager::AbortCheck abortCheck)
{
    wxString address = request.address;
    address.Trim(true).Trim(false);

    const unsigned handle = CurlManager::kVerifyHandle;
    CurlManager* curl = CurlManager::Instance();
    wxString error = _("Unknown error.");
    bool verified = false;
    if (curl->AreHandlesValid())
    {
        // The status text is read from the same handle, and only after a failure, so a success
        // keeps the preset error text.
        verified = curl->GetContent(handle, request, std::move(abortCheck));
        if (!verified)
            error = curl->GetStatusText(handle);
    }
    else
    {
        error = curl->GetStatusText(handle);
    }

    // The address is redacted because this message is shown.
    reason = wxString::Format(_("Address: '%s'\nError: '%s'"), RedactAddress(address), error);
    return verified;
}
