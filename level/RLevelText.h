#pragma once
// The published level-set text: a set as plain ASCII with CR LF line ends, written for
// the clipboard, a file and the maker's mail, and read back from downloads. This header
// holds the two halves the set's publish and import are built on: a bounded writer and
// the reader with its small field readers.
//
// Keys are found at line starts (after any spaces), without regard to letter case, each
// from where the previous field of its block ended and never past the block's limit, so
// a message holding "X:" or a script holding "Level ID:" cannot steer the reading.

#include "level/RLevelFile.h"

#include <cstdint>
#include <cstdarg>

#define RLEVELTEXT_MARK "Quandrelix 2 Level Set"
#define RLEVELTEXT_STARS "*********************************************************\r\n"
#define RLEVELTEXT_DIVIDER "\r\n****************\r\n\r\n"
#define RLEVELTEXT_NAME_MAX 31          // a set name: plain, without separators
#define RLEVELTEXT_WORDS_PER_RUN 10     // solution words on one line

// The longest text one level gives: its fixed lines (the camera's sixteen floats as wide
// as %f makes any float), seven full messages, the ground line, 26 full rows, 5,000
// solution words and 32 full scripts; a set is 24 of them behind its header.
#define RLEVELTEXT_LEVEL_MAX                                                                               \
    (4096 + 16 * 64 + RLEVELFILE_MESSAGES * (RLEVELFILE_MESSAGE_TEXT + 64) + 512 +                          \
     RLEVELFILE_SIZE_MAX * (RLEVELFILE_SIZE_MAX * 6 + 2) + RLEVELFILE_SOLUTION_WORDS * 8 +                   \
     RLEVELFILE_SCRIPTS * (RLEVELFILE_SCRIPT_TEXT + 160))
#define RLEVELTEXT_SIZE_MAX (4096 + 24 * RLEVELTEXT_LEVEL_MAX)

// A set name that may become a file name in "Levels/" and stands quoted in the published
// text: 1 to 31 printable characters, no '/', '\', ':' or '"', passing
// RShellCheckOutsideName. Warns and gives false otherwise.
bool RLevelTextPlainName(const char* name);

// Appends to a buffer of fixed capacity; once a piece does not fit, nothing more is
// written and Full() says so, so a cut text is never mistaken for a whole one.
class cRLevelTextWriter
{
public:
    cRLevelTextWriter(char* buffer, uint32_t capacity);

    void Put(const char* text);
    void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // A quoted field's text: a '"' inside it goes out as an apostrophe.
    void PutQuoted(const char* text, uint32_t fieldSize);

    bool Full() const { return m_Full != 0; }
    uint32_t Length() const { return m_Length; }

private:
    char* m_Buffer;
    uint32_t m_Capacity;
    uint32_t m_Length;
    uint8_t m_Full;
};

// Reads one text: a cursor that only moves forward and a limit it never passes. Every
// reader logs its failure through ImportError, which names the level and the key.
class cRLevelTextReader
{
public:
    // text must hold a terminator at text[length].
    cRLevelTextReader(const char* text, uint32_t length);

    // Finds the key at a line start between the cursor and the limit; the position just
    // past it, or -1 (no error is logged).
    int32_t FindKey(const char* key) const;
    // FindKey and move the cursor past the key; false after ImportError when missing.
    bool SeekKey(const char* key);
    // The characters between the next two '"' after the key into the field (size bytes,
    // terminator included); the position of the closing quote, or -1. A missing key or
    // quote gives an empty text, a text longer than the field an error.
    int32_t ReadQuotedField(const char* key, char* field, uint32_t size);
    // The same from the cursor, the key only naming the field in an error.
    int32_t ReadQuoted(const char* key, char* field, uint32_t size);
    // The decimal number after the key's ':'; 0 when the key is missing.
    int32_t ReadIntField(const char* key);
    // The hexadecimal number after the next 'x' behind the key; 0 when the key is missing.
    int32_t ReadHexField(const char* key);
    // The floating-point number after the key's ':'; 0 when the key is missing.
    float ReadFloatField(const char* key);
    // The next number at or after the cursor within the limit, a run of number characters;
    // false when none is found or it is not a finite number.
    bool ReadNumber(float* value);
    // A whole decimal number at the cursor, after spaces; false when there are no digits.
    bool ReadInteger(int32_t* value);
    static bool IsNumberChar(char c);

    // Logs "*** LEVEL IMPORT ERROR ***" and the reason with the level and the key. A fatal
    // error also stops the import: the text cannot be read any further.
    void ImportError(const char* key, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void FatalError(const char* key, const char* format, ...) __attribute__((format(printf, 3, 4)));

    const char* m_Text;
    uint32_t m_Length;
    uint32_t m_Cursor;
    uint32_t m_Limit;       // the reading never passes this position
    int32_t m_Level;        // the level being read, -1 for the set header
    int32_t m_Errors;
    uint8_t m_Stopped;

private:
    void Report(const char* key, const char* format, va_list arguments) __attribute__((format(printf, 3, 0)));
};
