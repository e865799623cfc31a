/*
 * Builds a text piece by piece in a caller's buffer and reads such a text back field by field. The
 * writer keeps the text terminated and latches full at the first piece that does not fit. In the
 * reader SeekKey leaves the cursor just past a key and a value reader moves it past the value, so
 * fields must be asked for in the order they stand. Reported failures count in m_Errors; a fatal
 * one sets m_Stopped, after which the keyed readers give empty or zero values without logging.
 */
#include "level/RLevelText.h"

#include "shell/RFile.h"
#include "shell/RLog.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
    char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

    bool IsLineEnd(char c) { return c == '\r' || c == '\n' || c == 0; }

    int HexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        c = Lower(c);
        return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    }
}

bool RLevelTextPlainName(const char* name)
{
    size_t length = strlen(name);
    bool plain = length >= 1 && length <= RLEVELTEXT_NAME_MAX;
    for (size_t i = 0; plain && i < length; i++)
    {
        unsigned char c = (unsigned char)name[i];
        // The published text quotes the name: a quote inside it would end it early.
        plain = c >= 0x20 && c < 0x7F && c != '/' && c != '\\' && c != ':' && c != '"';
    }
    if (!plain)
    {
        RShellWarning("Refused level set name : %s", name);
        return false;
    }
    return RShellCheckOutsideName(name);
}

// --- the writer ------------------------------------------------------------------------

cRLevelTextWriter::cRLevelTextWriter(char* buffer, uint32_t capacity)
    : m_Buffer(buffer), m_Capacity(capacity), m_Length(0), m_Full(capacity == 0)
{
    if (capacity)
        buffer[0] = 0;
}

void cRLevelTextWriter::Put(const char* text)
{
    size_t length = strlen(text);
    // The 1 is the terminator: at length 4 in a buffer of 10, five characters fit and six are
    // refused whole.
    if (m_Full || m_Length + length + 1 > m_Capacity)
    {
        m_Full = 1;
        return;
    }
    memcpy(m_Buffer + m_Length, text, length + 1);
    m_Length += uint32_t(length);
}

void cRLevelTextWriter::Print(const char* format, ...)
{
    if (m_Full)
        return;
    va_list arguments;
    va_start(arguments, format);
    uint32_t room = m_Capacity - m_Length;
    int written = vsnprintf(m_Buffer + m_Length, room, format, arguments);
    va_end(arguments);
    // vsnprintf returns the length it wanted without the terminator, so a result equal to room
    // already means a lost character. Ending the text again at m_Length takes the partial piece
    // back out.
    if (written < 0 || uint32_t(written) >= room)
    {
        m_Full = 1;
        m_Buffer[m_Length] = 0;
        return;
    }
    m_Length += uint32_t(written);
}

void cRLevelTextWriter::PutQuoted(const char* text, uint32_t fieldSize)
{
    // A field filled to its last byte may lack a terminator, so at most fieldSize - 1 characters
    // are read; fieldSize must be at least 1 or the subtraction wraps.
    size_t length = strnlen(text, fieldSize - 1);
    if (m_Full || m_Length + length + 3 > m_Capacity)
    {
        m_Full = 1;
        return;
    }
    char* at = m_Buffer + m_Length;
    *at++ = '"';
    // ReadQuoted ends a text at the next '"', so one let through here would cut the field short on
    // reading. One character replaces one, which keeps the length checked above.
    for (size_t i = 0; i < length; i++)
        *at++ = text[i] == '"' ? '\'' : text[i];
    *at++ = '"';
    *at = 0;
    m_Length += uint32_t(length + 2);
}

// --- the reader ------------------------------------------------------------------------

cRLevelTextReader::cRLevelTextReader(const char* text, uint32_t length)
    : m_Text(text), m_Length(length), m_Cursor(0), m_Limit(length), m_Level(-1), m_Errors(0), m_Stopped(0)
{
}

bool cRLevelTextReader::IsNumberChar(char c) { return c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 'E' || c == 'e'; }

int32_t cRLevelTextReader::FindKey(const char* key) const
{
    uint32_t keyLength = uint32_t(strlen(key));
    // Only the start of a line is compared, so a key that is a prefix of another matches both. A
    // cursor left in mid-line matches nothing until the next line.
    for (uint32_t p = m_Cursor; p < m_Limit; p++)
    {
        if (p > 0 && m_Text[p - 1] != '\n')
            continue;
        uint32_t at = p;
        while (at < m_Limit && (m_Text[at] == ' ' || m_Text[at] == '\t'))
            at++;
        if (at + keyLength > m_Limit)
            continue;
        uint32_t k = 0;
        while (k < keyLength && Lower(m_Text[at + k]) == Lower(key[k]))
            k++;
        if (k == keyLength)
            return int32_t(at + keyLength);
    }
    return -1;
}

bool cRLevelTextReader::SeekKey(const char* key)
{
    if (m_Stopped)
        return false;
    int32_t at = FindKey(key);
    if (at < 0)
    {
        ImportError(key, "missing");
        return false;
    }
    m_Cursor = uint32_t(at);
    return true;
}

int32_t cRLevelTextReader::ReadQuotedField(const char* key, char* field, uint32_t size)
{
    field[0] = 0;
    if (!SeekKey(key))
        return -1;
    return ReadQuoted(key, field, size);
}

int32_t cRLevelTextReader::ReadQuoted(const char* key, char* field, uint32_t size)
{
    field[0] = 0;
    if (m_Stopped)
        return -1;
    // Both searches end at the limit but not at the line end, so a quoted text may span several
    // lines.
    const char* open = static_cast<const char*>(memchr(m_Text + m_Cursor, '"', m_Limit - m_Cursor));
    const char* close = open ? static_cast<const char*>(memchr(open + 1, '"', m_Text + m_Limit - open - 1)) : nullptr;
    if (!close)
    {
        ImportError(key, "has no quoted text");
        return -1;
    }
    uint32_t length = uint32_t(close - open - 1);
    // The terminator needs a byte of its own: a field of 32 takes 31 characters, and 32 stop the
    // import.
    if (length >= size)
    {
        FatalError(key, "is %u characters long, longer than its %u", length, size - 1);
        return -1;
    }
    memcpy(field, open + 1, length);
    field[length] = 0;
    m_Cursor = uint32_t(close - m_Text) + 1;
    return int32_t(close - m_Text);
}

bool cRLevelTextReader::ReadInteger(int32_t* value)
{
    *value = 0;
    uint32_t at = m_Cursor;
    while (at < m_Limit && (m_Text[at] == ' ' || m_Text[at] == '\t'))
        at++;
    bool negative = at < m_Limit && m_Text[at] == '-';
    if (negative)
        at++;
    if (at >= m_Limit || m_Text[at] < '0' || m_Text[at] > '9')
        return false;
    // A run of digits past the 32-bit range stays at its end.
    int64_t number = 0;
    // Once number passes INT32_MAX, further digits are only stepped over, so it cannot overflow 64
    // bits. The sign goes on after the clamp: -99999999999 gives -2147483647.
    for (; at < m_Limit && m_Text[at] >= '0' && m_Text[at] <= '9'; at++)
        if (number <= INT32_MAX)
            number = number * 10 + (m_Text[at] - '0');
    if (number > INT32_MAX)
        number = INT32_MAX;
    *value = int32_t(negative ? -number : number);
    m_Cursor = at;
    return true;
}

int32_t cRLevelTextReader::ReadIntField(const char* key)
{
    if (!SeekKey(key))
        return 0;
    int32_t value = 0;
    if (!ReadInteger(&value))
        ImportError(key, "is not a number");
    return value;
}

int32_t cRLevelTextReader::ReadHexField(const char* key)
{
    if (!SeekKey(key))
        return 0;
    uint32_t at = m_Cursor;
    // The search stays on the key's line, so a missing 'x' cannot pick up one from a later field.
    while (at < m_Limit && !IsLineEnd(m_Text[at]) && Lower(m_Text[at]) != 'x')
        at++;
    if (at >= m_Limit || Lower(m_Text[at]) != 'x' || HexDigit(at + 1 < m_Limit ? m_Text[at + 1] : 0) < 0)
    {
        ImportError(key, "is not a hexadecimal number");
        return 0;
    }
    uint32_t value = 0;
    int digits = 0;
    // Eight digits fill the 32 bits; more are counted but not added in. "0x1F" gives 1, then 1 *
    // 16 + 15 = 31, and "0xFFFFFFFF" returns as -1.
    for (at++; at < m_Limit && HexDigit(m_Text[at]) >= 0; at++)
        if (++digits <= 8)
            value = value * 16 + uint32_t(HexDigit(m_Text[at]));
    if (digits > 8)
        FatalError(key, "has more than 8 hexadecimal digits");
    m_Cursor = at;
    return int32_t(value);
}

bool cRLevelTextReader::ReadNumber(float* value)
{
    *value = 0.0f;
    uint32_t at = m_Cursor;
    while (at < m_Limit && !IsNumberChar(m_Text[at]))
        at++;
    uint32_t end = at;
    while (end < m_Limit && IsNumberChar(m_Text[end]))
        end++;
    char number[64];
    if (at == end || end - at >= sizeof(number))
        return false;
    memcpy(number, m_Text + at, end - at);
    number[end - at] = 0;
    char* stop = nullptr;
    double read = strtod(number, &stop);
    // The cursor passes the run even when it is refused below, so a repeated call goes on to the
    // next number.
    m_Cursor = end;
    // strtod must use up the whole run, which refuses "1-2". The 3.0e38 bound lies under the
    // largest float, so the narrowing below stays finite.
    if (stop != number + (end - at) || !std::isfinite(read) || std::fabs(read) > 3.0e38)
        return false;
    *value = float(read);
    return true;
}

float cRLevelTextReader::ReadFloatField(const char* key)
{
    if (!SeekKey(key))
        return 0.0f;
    float value = 0.0f;
    if (!ReadNumber(&value))
        ImportError(key, "is not a number");
    return value;
}

void cRLevelTextReader::Report(const char* key, const char* format, va_list arguments)
{
    char reason[256];
    vsnprintf(reason, sizeof(reason), format, arguments);
    RShellLog("*** LEVEL IMPORT ERROR ***\n");
    if (m_Level < 0)
        RShellWarning("Level set text, set header, \"%s\" %s", key, reason);
    else
        RShellWarning("Level set text, level %i, \"%s\" %s", m_Level, key, reason);
    m_Errors++;
}

void cRLevelTextReader::ImportError(const char* key, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Report(key, format, arguments);
    va_end(arguments);
}

void cRLevelTextReader::FatalError(const char* key, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Report(key, format, arguments);
    va_end(arguments);
    m_Stopped = 1;
}
