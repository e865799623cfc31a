/*
 * Copies, searches and compares zero-terminated text byte by byte, folding letter case through one
 * ASCII-only helper, so the result does not depend on the locale.
 */
#include "shell/RString.h"

#include "shell/RLog.h"

static bool IsHighByte(char c)
{
    return (unsigned char)c >= 0x80;
}

char Rtoupper(char c)
{
    return (c >= 'a' && c <= 'z') ? (char)(c - 32) : c;
}

void Rstrcpy(char* destination, const char* source)
{
    // The terminator is copied before the loop tests it, so destination needs the source's length
    // plus one byte.
    do
    {
        if (IsHighByte(*source))
            RShellLog("Dodgy Rstrcpy %s", source);
        *destination++ = *source;
    } while (*source++);
}

bool Rstrlcpy(char* destination, size_t destinationSize, const char* source)
{
    // With no room even for a terminator nothing is written, and only an empty source counts as
    // whole.
    if (destinationSize == 0)
        return *source == 0;
    size_t i = 0;
    // One byte stays free for the terminator: a size of 4 takes "abc" from "abcd" and the result
    // is false.
    for (; source[i] && i + 1 < destinationSize; i++)
    {
        if (IsHighByte(source[i]))
            RShellLog("Dodgy Rstrcpy %s", source + i);
        destination[i] = source[i];
    }
    destination[i] = 0;
    return source[i] == 0;
}

const char* Rstrfind(const char* needle, const char* text)
{
    for (const char* p = text; *p; p++)
    {
        if (IsHighByte(*p))
            RShellError("Bad char in Rstrfind() %s\n", text);
        const char* t = p;
        const char* n = needle;
        while (*n && *t && Rtoupper(*t) == Rtoupper(*n))
        {
            t++;
            n++;
        }
        if (!*n)
            return p;
        if (!*t)
            return nullptr;   // the text ran out first: no later place can match
    }
    return nullptr;
}

const char* Rstrnextline(const char* text)
{
    for (const char* p = text; *p; p++)
    {
        const char* next = nullptr;
        if (p[0] == '\r' && p[1] == '\n')
            next = p + 2;
        else if (p[0] == '\n')
            next = p + 1;
        if (next)
            return *next ? next : nullptr;
    }
    return nullptr;
}

bool Rstriequal(const char* a, const char* b)
{
    for (; *a && *b; a++, b++)
        if (Rtoupper(*a) != Rtoupper(*b))
            return false;
    // At least one text has ended here, so equality means both have: "ab" against "abc" compares 0
    // with 'c'.
    return *a == *b;
}

bool RShellStartsWithNoCase(const char* text, const char* prefix)
{
    for (; *prefix; text++, prefix++)
        if (!*text || Rtoupper(*text) != Rtoupper(*prefix))
            return false;
    return true;
}

void RShellCopyString(char* destination, const char* source)
{
    while ((*destination++ = *source++))
    {
    }
}
