#include "CrcMarker.h"

#include "CRC.h"
#include "FileText.h"

namespace
{
// CR LF to LF and a final LF, so that the checksum depends neither on the
// line-end style nor on a missing last line end.
wxString NormaliseCovered(wxString text, size_t* crlfCount)
{
    size_t n = text.Replace("\r\n", "\n");
    if (crlfCount != nullptr)
        *crlfCount = n;
    if (text.empty() || text.Last() != '\n')
        text += '\n';
    return text;
}
} // namespace

wxString AppendCrcMarker(const wxString& original, int style)
{
    size_t crlf = 0;
    wxString text = NormaliseCovered(original, &crlf);
    const unsigned long crc = CRC().CalcString(text);
    if (style == CRC_MARKER_INI)
        text += wxString::Format("[CRC]\nCRC=%lu\n", crc);
    else if (style == CRC_MARKER_XML)
        text += wxString::Format("<!-- CRC=%lu -->\n", crc);
    if (crlf > 0)
        text.Replace("\n", "\r\n");
    return text;
}

bool WriteCrcMarker(const wxString& path, int style)
{
    if (!FileText::Exists(path))
        return false;
    wxString text;
    if (!FileText::Read(path, text))
        return false;
    return FileText::WriteAtomicUtf8(path, AppendCrcMarker(text, style));
}

bool VerifyCrcMarker(const wxString& path, int style, bool& crcOk)
{
    if (!FileText::Exists(path))
        return false;
    wxString text;
    if (!FileText::Read(path, text))
        return false;

    wxString start;
    if (style == CRC_MARKER_INI)
        start = "[CRC]";
    else if (style == CRC_MARKER_XML)
        start = "<!-- CRC=";
    else
        return false;

    const size_t pos = text.find(start);
    if (pos == wxString::npos)
        return false;

    const wxString covered = NormaliseCovered(text.substr(0, pos), nullptr);
    wxString marker = text.substr(pos);
    if (style == CRC_MARKER_INI)
    {
        marker.Replace("[CRC]", "");
    }
    else
    {
        marker.Replace("<!--", "");
        marker.Replace("-->", "");
    }
    for (const char* s : {"CRC=", "\r", "\n", " "})
        marker.Replace(s, "");

    if (marker.empty() || marker.length() > 10)
        return false;
    unsigned long long number = 0;
    for (wxUniChar ch : marker)
    {
        if (ch < '0' || ch > '9')
            return false;
        number = number * 10 + static_cast<unsigned>(ch.GetValue() - '0');
    }
    if (number > 0xFFFFFFFFull)
        return false;

    const uint32_t crc = CRC().CalcString(covered);
    if (crc == 0)
        return false;
    crcOk = (crc == number);
    return true;
}
