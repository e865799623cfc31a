#pragma once
// The game's own string helpers on zero-terminated 8-bit texts. Only 'a'..'z' and
// 'A'..'Z' count as letters; the game does not expect bytes of 0x80 and above in its
// texts, and the copy and the search report them.

#include <cstddef>

char Rtoupper(char c);

// Copies source with its terminator; every byte of 0x80 or above is logged
// ("Dodgy Rstrcpy ..." with the rest of the source) and copied all the same.
void Rstrcpy(char* destination, const char* source);

// Rstrcpy into a field of destinationSize bytes: copies what fits and always ends the
// field with a terminator. Use it wherever text from a file, a level or a download lands
// in a fixed field. Returns false when the source was cut.
bool Rstrlcpy(char* destination, size_t destinationSize, const char* source);

// The first place in text where needle occurs, letters compared without regard to case;
// null when text is empty or needle does not occur. An empty needle matches at the start.
// Bytes of 0x80 and above that the search passes are reported and skipped over.
const char* Rstrfind(const char* needle, const char* text);

// The start of the line after the first line break (CR LF or a lone LF); null when
// there is no break or nothing follows it.
const char* Rstrnextline(const char* text);

// Same length and the same letters without regard to case.
bool Rstriequal(const char* a, const char* b);

// True when prefix (without regard to case) begins text; an empty prefix always does.
bool RShellStartsWithNoCase(const char* text, const char* prefix);

// Plain copy with terminator, no checks.
void RShellCopyString(char* destination, const char* source);
