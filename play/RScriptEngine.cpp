#include "play/RScriptEngine.h"

#include "game/Config.h"
#include "game/RPlayer.h"
#include "shell/RLog.h"
#include "shell/RString.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace
{

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Past the line end at the position: a CR, an LF or a CR LF pair.
const char* PastLineEnd(const char* position)
{
    if (*position == '\r')
    {
        position++;
        if (*position == '\n')
            position++;
    }
    else if (*position == '\n')
        position++;
    return position;
}

// Past the rest of the line and its line end; the end of the text when it has none.
const char* SkipLine(const char* position)
{
    while (*position && !IsLineEnd(*position))
        position++;
    return PastLineEnd(position);
}

// Line breaks between from and to in a text that starts at start; a CR LF pair is one.
int CountLineBreaks(const char* start, const char* from, const char* to)
{
    int breaks = 0;
    for (const char* at = from; at < to; at++)
        if (*at == '\r' || (*at == '\n' && !(at > start && at[-1] == '\r')))
            breaks++;
    return breaks;
}

const cRScriptCode* FindCode(char prefix, char letter)
{
    for (const cRScriptCode& code : gScriptCodes)
        if (code.m_Prefix == prefix && code.m_Letter == letter)
            return &code;
    return nullptr;
}

// The words a text variable stands for, playing Deraz and playing Verezu.
struct cRTextVariable
{
    char m_Letter;
    const char* m_Deraz;
    const char* m_Verezu;
};

const cRTextVariable gTextVariables[] = {
    {'g', "Verezu", "Deraz"}, {'G', "VEREZU", "DERAZ"}, {'p', "she", "he"},        {'P', "She", "He"},
    {'h', "him", "her"},      {'H', "Him", "Her"},      {'j', "her", "him"},       {'J', "Her", "Him"},
    {'d', "goddess", "god"},  {'D', "Goddess", "God"},  {'k', "her", "his"},       {'K', "Her", "His"},
};

cRPlayer* CurrentPlayer()
{
    if (gPlayerManager)
        return gPlayerManager->GetCurrentPlayer();
    int slot = gConfig.m_CurrentPlayer;
    return &gConfig.m_Players[slot >= 0 && slot < RPLAYER_SLOTS ? slot : 0];
}

// Appends a word to the text being expanded, cut at the end of its room.
void AppendWord(char* text, size_t& length, size_t room, const char* word, size_t wordLength)
{
    for (size_t i = 0; i < wordLength && length < room; i++)
        text[length++] = word[i];
}

void ClearInstruction(cRScriptInstruction* instruction)
{
    instruction->m_Id = 0;
    instruction->m_Float = 0.0f;
    instruction->m_Text[0] = 0;
    instruction->m_Int1 = 0;
    instruction->m_Int2 = 0;
    instruction->m_NoWait = 0;
}

}   // namespace

cRScriptEngine::cRScriptEngine()
{
    m_Running = 0;
    m_ScriptNumber = 0;
    m_StopAfter = 0;
    m_Count = 0;
    m_ErrorId = 0;
    m_ErrorLine = 0;
    m_ParseStart = nullptr;
    for (cRScriptInstruction& instruction : m_Instructions)
    {
        ClearInstruction(&instruction);
        instruction.m_Line = 0;
    }
    Init();
}

void cRScriptEngine::Init()
{
    m_Running = 0;
    m_StopAfter = 0;
    m_OrbLock = 0;
    for (int32_t& global : m_Globals)
        global = 0;
    m_OrbRingAngle = 0.0f;
    m_OrbRingStep = RSCRIPT_ORB_RING_STEP;
}

void cRScriptEngine::Parse(const char* text)
{
    if (!text)
        text = "";
    m_ParseStart = text;
    cRScriptInstruction* start = &m_Instructions[0];
    ClearInstruction(start);
    start->m_Id = RSCRIPT_START;
    start->m_Line = 0;

    int kept = 1;
    int line = 0;
    const char* position = text;
    for (;;)
    {
        cRScriptInstruction* instruction = &m_Instructions[kept];
        const char* next = ParseLine(position, instruction);
        if (!next)
            break;
        line += CountLineBreaks(text, position, next);
        instruction->m_Line = line;
        position = next;
        if (instruction->m_Id == 0)
            continue;
        // The last entry is kept for the closing Stop.
        if (kept == RSCRIPT_INSTRUCTION_MAX - 1)
        {
            RShellError("Run out of Script Instructions");
            break;
        }
        kept++;
    }

    cRScriptInstruction* stop = &m_Instructions[kept];
    ClearInstruction(stop);
    stop->m_Id = RSCRIPT_STOP;
    stop->m_Line = 0;
    m_Count = kept + 1;
    m_ParseStart = nullptr;
}

const char* cRScriptEngine::ParseLine(const char* position, cRScriptInstruction* instruction)
{
    ClearInstruction(instruction);

    // Comments and empty lines.
    if (IsLineEnd(*position) || *position == '/')
        return SkipLine(position);
    if (*position == '*')
    {
        instruction->m_NoWait = 1;
        position++;
    }

    char keyword[RSCRIPT_KEYWORD_SIZE];
    size_t length = 0;
    bool overlong = false;
    for (;;)
    {
        char c = NextCommandChar(position, instruction);
        if (!c)
            return nullptr;
        if (c == ' ' || (unsigned char)c < 32 || (unsigned char)c >= 128)
            continue;
        if (c == '(' || c == '.' || c == '[')
            break;
        if (length < sizeof(keyword) - 1)
            keyword[length++] = c;
        else
            overlong = true;
    }
    keyword[length] = 0;

    m_ErrorId = 0;
    m_ErrorLine = m_ParseStart ? CountLineBreaks(m_ParseStart, m_ParseStart, position) + 1 : 0;
    int id = 0;
    if (overlong)
        ReportError(RSCRIPT_ERROR_UNKNOWN_KEYWORD, keyword);
    else
        id = FindCommand(keyword, true);
    instruction->m_Id = id;
    const cRScriptKeyword* entry = ScriptKeywordOf(id);
    if (!entry)
        return SkipLine(position);

    m_ErrorId = id;
    int integers = 0;
    for (const char* argument = entry->m_Arguments; *argument; argument++)
    {
        if (*argument == 'F')
            instruction->m_Float = ParseFloatArg(position);
        else if (integers++ == 0)
            instruction->m_Int1 = ParseIntArg(position);
        else
            instruction->m_Int2 = ParseIntArg(position);
    }
    if (!entry->m_EndsAtSemicolon)
        return SkipLine(position);

    for (;;)
    {
        char c = NextCommandChar(position, instruction);
        if (!c)
            return nullptr;
        if (c == ';')
            return SkipLine(position);
    }
}

int32_t cRScriptEngine::ParseIntArg(const char*& position)
{
    bool afterCarriageReturn = false;
    bool reported = false;   // one report for the argument, however many lines it passes
    for (;;)
    {
        char c = *position;
        if (!c)
            return 0;
        if (c == '+' || c == '-' || c == '_' || IsDigit(c))
            break;
        if (!reported && (c == '\r' || (c == '\n' && !afterCarriageReturn)))
        {
            ReportParseError(RSCRIPT_ERROR_MISSING_INTEGER, nullptr, position);
            reported = true;
        }
        afterCarriageReturn = c == '\r';
        position++;
    }

    // An object code ("_G"), then a direction ("+U"); after an unknown letter the number is read.
    for (char prefix : {'_', '+'})
        if (*position == prefix)
        {
            const cRScriptCode* code = FindCode(prefix, position[1]);
            if (code)
            {
                position += 2;
                return code->m_Value;
            }
            position++;
        }
    bool negative = false;
    if (*position == '-')
    {
        negative = true;
        position++;
    }
    // A run of digits past the range holds at the largest value rather than wrap.
    int64_t value = 0;
    while (IsDigit(*position))
    {
        value = value * 10 + (*position - '0');
        if (value > INT32_MAX)
            value = INT32_MAX;
        position++;
    }
    return (int32_t)(negative ? -value : value);
}

float cRScriptEngine::ParseFloatArg(const char*& position)
{
    while (*position && *position != '-' && *position != '.' && !IsDigit(*position))
        position++;
    if (!*position)
        return 0.0f;
    float sign = 1.0f;
    if (*position == '-')
    {
        sign = -1.0f;
        position++;
    }
    float value = 0.0f;
    float scale = 1.0f;
    bool point = false;
    while (IsDigit(*position) || *position == '.')
    {
        char c = *position++;
        if (point)
            scale *= 0.1f;
        if (c == '.')
            point = true;
        else
            value = value * 10.0f + (float)(c - '0');
    }
    return sign * value * scale;
}

int cRScriptEngine::FindCommand(const char* keyword, bool report)
{
    for (const cRScriptKeyword* entry = gScriptKeywords; entry->m_Id; entry++)
        if (Rstriequal(entry->m_Keyword, keyword))
            return entry->m_Id;
    if (report)
        ReportError(RSCRIPT_ERROR_UNKNOWN_KEYWORD, keyword);
    return 0;
}

const char* cRScriptEngine::CommandName(int id)
{
    const cRScriptKeyword* entry = ScriptKeywordOf(id);
    if (entry)
        return entry->m_Keyword;
    ReportError(RSCRIPT_ERROR_UNKNOWN_ID, nullptr);
    return "Unknown Command";
}

int cRScriptEngine::FindCommandInText(const char* text, bool report)
{
    if (!text || !text[0])
        return 0;
    for (const cRScriptKeyword* entry = gScriptKeywords; entry->m_Id; entry++)
        if (Rstrfind(entry->m_Keyword, text))
            return entry->m_Id;
    if (report)
        ReportError(RSCRIPT_ERROR_UNKNOWN_KEYWORD, text);
    return 0;
}

void cRScriptEngine::ExpandText(char* text, size_t size)
{
    if (size == 0)
        return;
    size_t sourceLength = strnlen(text, size - 1);
    memcpy(m_Scratch, text, sourceLength);
    m_Scratch[sourceLength] = 0;

    const cRPlayer* player = CurrentPlayer();
    bool verezu = player->m_Character == 1;
    size_t room = size - 1;
    size_t length = 0;
    for (const char* at = m_Scratch; *at && length < room;)
    {
        char c = *at++;
        if (IsLineEnd(c))
        {
            // Every game text marks its line breaks with '>'.
            if (c == '\r' && *at == '\n')
                at++;
            text[length++] = '>';
            continue;
        }
        if (c != '%')
        {
            text[length++] = c;
            continue;
        }
        char letter = *at;
        if (!letter)
            break;
        at++;
        if (letter == 's')
        {
            AppendWord(text, length, room, player->m_Name, strnlen(player->m_Name, sizeof(player->m_Name)));
            continue;
        }
        if (letter == 'i')
        {
            char number[16];
            int digits = snprintf(number, sizeof(number), "%d", (int)player->m_StarPoints);
            AppendWord(text, length, room, number, (size_t)digits);
            continue;
        }
        const cRTextVariable* variable = nullptr;
        for (const cRTextVariable& candidate : gTextVariables)
            if (candidate.m_Letter == letter)
                variable = &candidate;
        if (variable)
        {
            const char* word = verezu ? variable->m_Verezu : variable->m_Deraz;
            AppendWord(text, length, room, word, strlen(word));
            continue;
        }
        // Not a variable: the '%' goes and the character stays (a line end stays a line end).
        at--;
        if (!IsLineEnd(letter))
        {
            text[length++] = letter;
            at++;
        }
    }
    text[length] = 0;
}

void cRScriptEngine::ReportError(int kind, const char* detail)
{
    m_StopAfter = 1;
    const cRScriptKeyword* entry = ScriptKeywordOf(m_ErrorId);
    const char* command = entry ? entry->m_Keyword : "Unknown Command";
    char message[RSHELL_MESSAGE_BUFFER];
    switch (kind)
    {
    case RSCRIPT_ERROR_UNKNOWN_ID:
        snprintf(message, sizeof(message), "Script Error: Unknown Command\nScript:%i\nLine:%i", m_ScriptNumber,
                 m_ErrorLine);
        break;
    case RSCRIPT_ERROR_UNKNOWN_KEYWORD:
        snprintf(message, sizeof(message), "Script Error: Unknown Command\nCommand: %s\nScript:%i\nLine:%i",
                 detail ? detail : "", m_ScriptNumber, m_ErrorLine);
        break;
    default:
        snprintf(message, sizeof(message), "Script Error: Missing Integer Parameter\nCommand:%s\nScript:%i\nLine:%i",
                 command, m_ScriptNumber, m_ErrorLine);
        break;
    }
    RShellError("Error in Script %i\n%s", m_ScriptNumber, message);
    m_Running = 0;
}

void cRScriptEngine::ReportParseError(int kind, const char* detail, const char* position)
{
    m_ErrorLine = m_ParseStart ? CountLineBreaks(m_ParseStart, m_ParseStart, position) + 1 : 0;
    ReportError(kind, detail);
}

char cRScriptEngine::NextCommandChar(const char*& position, cRScriptInstruction* instruction)
{
    for (;;)
    {
        char c = *position;
        if (!c)
            return 0;
        if (c != '"')
        {
            position++;
            return c;
        }
        const char* close = strchr(position + 1, '"');
        if (!close)
            return 0;
        CopyQuotedText(position + 1, close, instruction);
        position = close + 1;
    }
}

void cRScriptEngine::CopyQuotedText(const char* from, const char* to, cRScriptInstruction* instruction)
{
    size_t length = (size_t)(to - from);
    if (length > sizeof(instruction->m_Text) - 1)
        length = sizeof(instruction->m_Text) - 1;
    memcpy(instruction->m_Text, from, length);
    instruction->m_Text[length] = 0;
    ExpandText(instruction->m_Text, sizeof(instruction->m_Text));
}

void cRScriptEngine::Start(int /*slot*/, int /*script*/) {}
void cRScriptEngine::Stop() { m_Running = 0; }
void cRScriptEngine::Step() {}
void cRScriptEngine::RunActorSlot(int /*slot*/) {}
