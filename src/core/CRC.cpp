/*
 * Computes table-driven checksums, one lookup per byte or character. Each object builds and owns
 * its own 256-entry table, so copies share no memory, and both calculations start from all ones
 * and return the complement.
 */
#include "CRC.h"

CRC::CRC()
{
    BuildTable();
}

CRC::CRC(const CRC&)
{
    BuildTable();
}

CRC& CRC::operator=(const CRC& other)
{
    if (this != &other)
    {
        delete[] m_table;
        // If the allocation in BuildTable throws, the destructor then deletes null and not the
        // freed table again.
        m_table = nullptr;
        m_initialised = false;
        BuildTable();
    }
    return *this;
}

CRC::~CRC()
{
    delete[] m_table;
}

void CRC::BuildTable()
{
    m_table = new uint32_t[256];
    for (uint32_t i = 0; i < 256; ++i)
    {
        uint32_t c = i;
        // For i = 128, seven shifts bring the bit down to 1 and the eighth step gives m_table[128]
        // = 0xEDB88320.
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : (c >> 1);
        m_table[i] = c;
    }
    m_initialised = true;
    m_busy = false;
}

uint32_t CRC::CalcString(const wxString& text) const
{
    if (!m_initialised || m_table == nullptr || m_busy || text.empty())
        return 0;
    uint32_t crc = 0xFFFFFFFFu;
    bool any = false;
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it)
    {
        const wxUniChar ch = *it;
        const uint32_t code = ch.GetValue();
        if (code == 0)
            break;
        any = true;
        crc = (crc >> 8) ^ m_table[(crc ^ (code & 0xFFu)) & 0xFFu];
    }
    return any ? ~crc : 0;
}

uint32_t CRC::CalcBuffer(const void* bytes, size_t length)
{
    if (bytes == nullptr || length == 0 || !m_initialised || m_table == nullptr || m_busy)
        return 0;
    m_busy = true;
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i)
        crc = (crc >> 8) ^ m_table[(crc ^ p[i]) & 0xFFu];
    m_busy = false;
    return ~crc;
}
