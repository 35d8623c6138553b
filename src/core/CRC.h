// CRC-32 (IEEE 802.3, reflected polynomial 0xEDB88320, as zlib computes it)
// over bytes, or over the low 8 bits of each character of a text.
// A checksum of 0 also stands for "no checksum".
#pragma once

#include <cstddef>
#include <cstdint>
#include <wx/string.h>

class CRC
{
public:
    CRC();
    CRC(const CRC& other);
    CRC& operator=(const CRC& other);
    virtual ~CRC();

    bool IsBusy() const { return m_busy; }

    // Stops at the first NUL character; 0 for an empty text.
    uint32_t CalcString(const wxString& text) const;
    // 0 for a null pointer or zero length.
    uint32_t CalcBuffer(const void* bytes, size_t length);

private:
    void BuildTable();

    bool m_initialised = false;
    // Not a lock: a computation that arrives while CalcBuffer runs returns 0.
    volatile bool m_busy = false;
    uint32_t* m_table = nullptr;
};
