/*
 * Turns a level's script text into a table of instructions and plays them one after another.
 * StartLevelScript, a square's trigger or a script's own Run command leads to Start, which parses
 * the whole text before anything plays. After that, Step asks Examine whether the current
 * instruction has finished and, if so, moves m_Current on and issues the next. The host must be
 * set first, since the level, borders, letterbox and play state are all reached through it. An
 * error found while parsing or playing ends up in ReportError, which drops m_Running and so halts
 * the script.
 */
#include "play/RScriptEngine.h"

#include "core/RBorderManager.h"
#include "gdx/RSprite.h"
#include "level/RCellActor.h"
#include "level/level.h"
#include "play/RPlayScreen.h"
#include "play/RSpeech.h"
#include "shell/Config.h"
#include "shell/RFile.h"
#include "shell/RLog.h"
#include "shell/RPlayer.h"
#include "shell/RString.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <unistd.h>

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
    // The start of the text is passed separately so that the look back at at[-1] also works when
    // from sits between a CR and its LF: that LF was counted with its CR and is not counted again.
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

// The second word of each entry is used when the player's m_Character is 1, the first otherwise.
// The case of the letter picks the capitalised form: playing Deraz, %p gives "she" and %P gives
// "She".
const cRTextVariable gTextVariables[] = {
    {'g', "Verezu", "Deraz"}, {'G', "VEREZU", "DERAZ"}, {'p', "she", "he"},        {'P', "She", "He"},
    {'h', "him", "her"},      {'H', "Him", "Her"},      {'j', "her", "him"},       {'J', "Her", "Him"},
    {'d', "goddess", "god"},  {'D', "Goddess", "God"},  {'k', "her", "his"},       {'K', "Her", "His"},
};

// Appends a word to the text being expanded, cut at the end of its room.
void AppendWord(char* text, size_t& length, size_t room, const char* word, size_t wordLength)
{
    // room leaves out the terminator, and none is written here: the caller closes the text once
    // all words are in.
    for (size_t i = 0; i < wordLength && length < room; i++)
        text[length++] = word[i];
}

// Leaves m_Line alone, so callers set it themselves. Emptying the text takes only its first byte;
// older characters behind it stay but are cut off by the terminator.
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

// Without a player manager the configured slot is used, and an index outside the slots falls back
// to slot 0, so the result is always a usable pointer.
cRPlayer* RScriptPlayer()
{
    if (gPlayerManager)
        return gPlayerManager->GetCurrentPlayer();
    int slot = gConfig.m_CurrentPlayer;
    return &gConfig.m_Players[slot >= 0 && slot < RPLAYER_SLOTS ? slot : 0];
}

cRScriptEngine::cRScriptEngine()
{
    m_Host = nullptr;
    m_Running = 0;
    m_Current = &m_Instructions[0];
    m_Continue = 0;
    m_ScriptNumber = 0;
    m_Skip = 0;
    m_StopAfter = 0;
    m_Count = 0;
    m_ReturnPoint = nullptr;
    memset(&m_RunCopy, 0, sizeof(m_RunCopy));
    m_RunningSlot = nullptr;
    m_Background = 0;
    m_CompletionRequest = 0;
    m_WaitTimer = m_WaitRate = 0.0f;
    m_SpeechTimer = m_SpeechRate = 0.0f;
    m_SpeechMinimum = m_SpeechMinimumRate = 0.0f;
    m_LevelJump = 0;
    m_JumpStem[0] = 0;
    m_JumpLevel = 0;
    m_Bubble = m_MessageText = m_MessageOk = nullptr;
    m_ErrorId = 0;
    m_ErrorLine = 0;
    m_BoxShown = 0;
    m_Starting = 0;
    m_ParseStart = nullptr;
    // Nothing reads an instruction past the parsed count, and Parse clears each one it
    // takes; only the first, where the program counter starts, is cleared here, so the
    // rest of the table's megabytes stay untouched memory.
    ClearInstruction(&m_Instructions[0]);
    m_Instructions[0].m_Line = 0;
    Init();
}

// Called for a new level script but not by Start, so the script globals keep their values when one
// script runs another or a square triggers one.
void cRScriptEngine::Init()
{
    m_Running = 0;
    m_StopAfter = 0;
    m_OrbLock = 0;
    for (int32_t& global : m_Globals)
        global = 0;
    for (int i = 0; i < RSCRIPT_ACTOR_SLOTS; i++)
    {
        // Clearing the slot wipes its index too, so the index has to be written after it.
        m_Slots[i] = {};
        m_Slots[i].m_Index = i;
    }
    m_OrbRingAngle = 0.0f;
    m_OrbRingStep = RSCRIPT_ORB_RING_STEP;
}

// Entry 0 is a made-up Start and the last entry a made-up Stop, so a text with two commands gives
// m_Count 4 and a null or empty text gives 2. The runner relies on both: it begins at entry 0 and
// comes to rest on the Stop.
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
        // Each line is parsed straight into the next free entry. A comment, blank line or unknown
        // keyword leaves the id at 0, kept does not grow, and the next line overwrites the same
        // entry.
        cRScriptInstruction* instruction = &m_Instructions[kept];
        // Null means the text ran out before a command was complete. That unfinished entry is not
        // kept; the closing Stop is written over it.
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

// Reads one command into the instruction and returns the place after its line, or null at the end
// of the text. The keyword runs up to '(', '.' or '['; the keyword table then says which arguments
// to read and whether the command lasts until a semicolon or just to the end of the line.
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
        // Spaces, control characters and non-ASCII bytes are dropped, which lets a keyword run
        // across a line end. The casts matter where char is signed: a byte of 128 or more would
        // otherwise be negative and never pass the last test.
        if (c == ' ' || (unsigned char)c < 32 || (unsigned char)c >= 128)
            continue;
        if (c == '(' || c == '.' || c == '[')
            break;
        // A keyword too long for the buffer is remembered as such and not looked up, since its cut
        // form could match a real command.
        if (length < sizeof(keyword) - 1)
            keyword[length++] = c;
        else
            overlong = true;
    }
    keyword[length] = 0;

    // Cleared before the lookup so that an error about this keyword is not reported under the
    // previous command's name.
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
    // One letter per argument: F reads a float, any other letter an integer. The first integer
    // goes to m_Int1 and later ones to m_Int2.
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

    // Running on to the semicolon is also what collects the command's text, because
    // NextCommandChar stores quoted passages as it steps over them. A semicolon inside quotes
    // therefore does not end the command.
    for (;;)
    {
        char c = NextCommandChar(position, instruction);
        if (!c)
            return nullptr;
        if (c == ';')
            return SkipLine(position);
    }
}

// Moves the caller's position past the argument. The search for a number does not stop at a line
// end: the missing integer is reported there, but a number on a later line is still taken. At the
// end of the text the result is 0.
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
            // A known code gives its table value and ends the argument. Otherwise just the prefix
            // is stepped over, so "+12" reads as 12 as long as the table has no code for '1'.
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
    // The 64-bit value is held back after each digit, so the multiplication cannot overflow:
    // 2147483648 becomes 2147483647 and stays there whatever digits follow. The smallest result is
    // -2147483647.
    while (IsDigit(*position))
    {
        value = value * 10 + (*position - '0');
        if (value > INT32_MAX)
            value = INT32_MAX;
        position++;
    }
    return (int32_t)(negative ? -value : value);
}

// Unlike the integer reader, this one reports nothing when the number is missing and gives 0 at
// the end of the text. Digits are gathered as one whole number while the scale shrinks after the
// point: "-2.5" gathers 25 with scale 0.1 and sign -1, giving -2.5.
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

// The table ends at the entry with id 0, so 0 can also serve as the answer for "not found".
int cRScriptEngine::FindCommand(const char* keyword, bool report)
{
    for (const cRScriptKeyword* entry = gScriptKeywords; entry->m_Id; entry++)
        if (Rstriequal(entry->m_Keyword, keyword))
            return entry->m_Id;
    if (report)
        ReportError(RSCRIPT_ERROR_UNKNOWN_KEYWORD, keyword);
    return 0;
}

// An unknown id does more than return a substitute name: it goes through ReportError, which halts
// the running script.
const char* cRScriptEngine::CommandName(int id)
{
    const cRScriptKeyword* entry = ScriptKeywordOf(id);
    if (entry)
        return entry->m_Keyword;
    ReportError(RSCRIPT_ERROR_UNKNOWN_ID, nullptr);
    return "Unknown Command";
}

// Entries are tried in table order, so when several match, the one nearest the start of the table
// wins. Null or empty text gives 0 without a report, even when one is asked for.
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

// Expands in place, so the source is first copied to m_Scratch: a word longer than its
// two-character variable would otherwise overwrite text not yet read. m_Scratch must hold at least
// size bytes. The result is cut to size - 1 characters and terminated.
void cRScriptEngine::ExpandText(char* text, size_t size)
{
    if (size == 0)
        return;
    size_t sourceLength = strnlen(text, size - 1);
    memcpy(m_Scratch, text, sourceLength);
    m_Scratch[sourceLength] = 0;

    const cRPlayer* player = RScriptPlayer();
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
            // The length is bounded by the field, so a name that fills it without a terminator is
            // not read past its end.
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

void cRScriptEngine::ReportParseError(int kind, const char* detail, const char* position)
{
    m_ErrorLine = m_ParseStart ? CountLineBreaks(m_ParseStart, m_ParseStart, position) + 1 : 0;
    ReportError(kind, detail);
}

// Gives the next character outside quotes and, on the way, stores each quoted passage in the
// instruction. An opening quote with no closing one counts as the end of the text, so Parse stops
// there and the commands after it are not read.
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

// A second quoted passage in the same command replaces the first. Variables are expanded here,
// during parsing, so a name or star count in a text is the one from when the script started, not
// from when the line is shown.
void cRScriptEngine::CopyQuotedText(const char* from, const char* to, cRScriptInstruction* instruction)
{
    size_t length = (size_t)(to - from);
    if (length > sizeof(instruction->m_Text) - 1)
        length = sizeof(instruction->m_Text) - 1;
    memcpy(instruction->m_Text, from, length);
    instruction->m_Text[length] = 0;
    ExpandText(instruction->m_Text, sizeof(instruction->m_Text));
}

// --- the runner ---

void cRScriptEngine::StartLevelScript()
{
    cRLevel* level = m_Host->Level();
    Init();
    m_Skip = 0;
    if (!level)
        return;
    cRScript& start = level->m_File.m_Scripts[0];
    start.m_Values[RSCRIPT_VALUE_BACKGROUND] = 1;
    Start(&start, 0);
}

// The number, m_Running and m_BoxShown are set before Parse because an error during parsing reads
// them and clears m_Running again. The rest of the setup still takes place then, but Step does
// nothing. The slot pointer is kept in m_RunningSlot, so the slot should outlive the run.
void cRScriptEngine::Start(const cRScript* slot, int number)
{
    m_ScriptNumber = number;
    m_StopAfter = 0;
    m_CompletionRequest = 0;
    m_Running = 1;
    for (cRScriptActorSlot& actor : m_Slots)
        actor.m_Action = RSCRIPT_ACT_NONE;
    m_RunningSlot = slot;
    m_Host->HideHudButtons();

    m_BoxShown = 0;
    m_Starting = 1;
    Parse(slot ? slot->m_Text : "");
    m_Starting = 0;
    m_Current = &m_Instructions[0];
    m_ReturnPoint = nullptr;

    if (slot && slot->m_Values[RSCRIPT_VALUE_BACKGROUND] == 1)
        m_Background = 1;
    else
    {
        m_Background = 0;
        m_Host->StartLetterbox();
    }

    m_LevelJump = 0;
    m_JumpStem[0] = 0;
    m_JumpLevel = 0;

    // An error leaves its script's borders standing; these replace them.
    KillBorders();
    // A script can play without a border manager: its messages then count as finished at once.
    cRBorderManager* borders = m_Host->Borders();
    if (!borders)
        return;
    cRBorder* bubble = m_Bubble = borders->NewBorder(&m_Bubble);
    bubble->InitText(0, 0, "Hello", RSCRIPT_STYLE, 90.0f, 422.0f, RBORDER_ALIGN_NONE, 0.0f);
    bubble->Hide();
    cRBorder* text = m_MessageText = borders->NewBorder(&m_MessageText);
    text->InitText(0, 0, "Hello", RSCRIPT_STYLE, 12.0f, 160.0f, RBORDER_ALIGN_NONE, 0.0f);
    text->Hide();
    cRBorder* ok = m_MessageOk = borders->NewBorder(&m_MessageOk);
    ok->InitText(RBORDER_CLICKABLE | RBORDER_HOVER, 0, "OK", RSCRIPT_STYLE, 90.0f, 400.0f, RBORDER_ALIGN_NONE, 0.0f);
    // Placed relative to the message text, so the text has to be set up first.
    ok->PlaceBelow(text);
    ok->SetShortcut(RSCRIPT_KEY_SPACE);
    ok->m_TextColour = cRColour(1.0f, 1.0f, 0.1835f, 1.0f);
    ok->Hide();
}

void cRScriptEngine::KillBorders()
{
    cRBorderManager* borders = m_Host->Borders();
    if (!borders)
    {
        m_Bubble = m_MessageText = m_MessageOk = nullptr;
        return;
    }
    if (m_Bubble)
        borders->KillBorder(&m_Bubble);
    if (m_MessageText)
        borders->KillBorder(&m_MessageText);
    if (m_MessageOk)
        borders->KillBorder(&m_MessageOk);
}

// The regular end of a script. The HUD buttons hidden by Start come back only after a numbered
// script and with no intro message up.
void cRScriptEngine::Stop()
{
    m_Running = 0;
    m_Host->StopLetterbox();
    cRBorderManager* borders = m_Host->Borders();
    if (borders && m_Bubble)
        borders->KillBorder(&m_Bubble);
    if (borders && m_MessageText)
    {
        borders->KillBorder(&m_MessageText);
        if (m_MessageOk)
            borders->KillBorder(&m_MessageOk);
    }
    if (!m_Host->IntroMessage() && m_ScriptNumber != 0)
        m_Host->ShowHudButtons();
    m_Host->EndPowerStars();
}

// The counter never moves past the last entry, so it stays on the closing Stop however often this
// is called. With m_Count 4 it stops at index 3.
void cRScriptEngine::IssueNext()
{
    if (m_Current < &m_Instructions[m_Count - 1])
        m_Current++;
    Issue();
}

void cRScriptEngine::EndSpeech()
{
    if (m_Bubble)
        m_Bubble->Hide();
    m_SpeechTimer = 0.0f;
}

// Tells whether the current instruction has finished, so that the next may be issued. False means
// either keep waiting or, with ended set, that the script has stopped or another has taken its
// place. Timers advance in here, so it should run once per tick for a waiting command.
bool cRScriptEngine::Examine(bool& ended)
{
    ended = false;
    switch (m_Current->m_Id)
    {
    case 0:
    case RSCRIPT_STOP:
        Stop();
        if (m_ScriptNumber != 0 && !m_Host->IntroMessage())
            m_Host->SetPlayState(RPLAY_WAIT);
        ended = true;
        return false;
    case RSCRIPT_START:
        // Holds the first command back until the letterbox is nearly in place; a background script
        // has none to wait for.
        return m_Host->LetterboxFade() > 0.9f || m_Background == 1;
    case RSCRIPT_WAIT:
        // The timer runs from 0 and has to pass 1, not just reach it: with a rate of 0.25 the wait
        // ends on the fifth tick, at 1.25.
        m_WaitTimer += m_WaitRate;
        if (m_WaitTimer > 1.0f || m_Skip)
        {
            m_WaitTimer = 0.0f;
            return true;
        }
        return false;
    case RSCRIPT_MOVE:
    case RSCRIPT_LOOK_AT:
    case RSCRIPT_LOOK_OFF:
    case RSCRIPT_LOOK_CAMERA:
    case RSCRIPT_BULGE:
    case RSCRIPT_SPIN:
    case RSCRIPT_SHOOT:
    case RSCRIPT_HAPPY:
    case RSCRIPT_HOP:
    case RSCRIPT_SLEEP:
    case RSCRIPT_EEK:
        // These commands act through actor slot 0 and last until its action is back to none; the
        // two below use slot 1 in the same way.
        return m_Slots[0].m_Action == RSCRIPT_ACT_NONE;
    case RSCRIPT_MOVE1:
    case RSCRIPT_SHOOT1:
        return m_Slots[1].m_Action == RSCRIPT_ACT_NONE;
    case RSCRIPT_SAY:
    {
        // Two clocks run side by side. Once m_SpeechMinimum has passed 1, a key press or auto play
        // may end the speech; once m_SpeechTimer has passed 1, it ends by itself. Holding the
        // minimum at 1 keeps it from growing, and the next tick's step lifts it over the limit
        // again.
        m_SpeechTimer += m_SpeechRate;
        m_SpeechMinimum += m_SpeechMinimumRate;
        bool early = false;
        if (m_SpeechMinimum > 1.0f || m_Skip)
        {
            m_SpeechMinimum = 1.0f;
            early = m_Host->AutoPlay() || m_Host->SpeechEndPressed();
        }
        if (early)
        {
            // Ended by the player: as the timer's end, and the babble stops too.
            if (cRSpeech* speech = m_Host->Speech())
                speech->Clear();
            EndSpeech();
            return true;
        }
        if (m_SpeechTimer > 1.0f || m_Skip)
        {
            EndSpeech();
            return true;
        }
        return false;
    }
    case RSCRIPT_MESSAGE:
    {
        if (!m_MessageText || !m_MessageOk)
            return true;
        // A click is handled in two stages: while it is pending both borders fade, and the clicked
        // flag then ends the message. Auto play waits for the manager's fade value to reach 1
        // instead.
        if (m_MessageOk->m_BorderFlags2 & RBORDER2_CLICK_PENDING)
        {
            m_MessageText->FadeOut();
            m_MessageOk->FadeOut();
        }
        cRBorderManager* borders = m_Host->Borders();
        bool clicked = (m_MessageOk->m_BorderFlags & RBORDER_CLICKED) != 0;
        if (clicked || (m_Host->AutoPlay() && borders && borders->m_FadeValue >= 1.0f))
        {
            // A flag left standing would end the next message that uses this border at once.
            m_MessageOk->m_BorderFlags &= ~RBORDER_CLICKED;
            m_MessageText->Hide();
            m_MessageOk->Hide();
            return true;
        }
        return false;
    }
    case RSCRIPT_RUN:
    {
        int n = m_Current->m_Int1;
        cRLevel* level = m_Host->Level();
        if (n < 0 || n >= RSCRIPT_SLOTS)
        {
            // Only the 32 slots exist.
            m_ErrorId = RSCRIPT_RUN;
            m_ErrorLine = m_Current->m_Line;
            ReportError(RSCRIPT_ERROR_VALUE_RANGE, nullptr);
        }
        Stop();
        if (n >= 0 && n < RSCRIPT_SLOTS && level)
        {
            // The script is copied so that the run works from m_RunCopy and not from the level's
            // own slot. Stop comes first because it takes down the old borders and letterbox,
            // which Start then sets up anew.
            m_RunCopy = level->m_File.m_Scripts[n];
            Start(&m_RunCopy, n);
        }
        ended = true;
        return false;
    }
    case RSCRIPT_COMPLETE:
        // 1 stands for a nonzero argument and 2 for zero, because 0 already means that no request
        // was made.
        m_CompletionRequest = m_Current->m_Int1 != 0 ? 1 : 2;
        return true;
    case RSCRIPT_POWER_SHOOT:
    case RSCRIPT_ACTIVATE_ORB:
        return !m_Host->PowerStarFlying();
    default:
        return true;
    }
}

// One tick of the script. When an issued command sets m_Continue, the next is issued in the same
// tick without asking Examine about the first. If that one sets it too, the loop goes round and
// examines it before moving on.
void cRScriptEngine::Step()
{
    if (!m_Running)
        return;
    if (m_ScriptNumber != 0 && !m_Host->BoardBuilt())
        return;
    // A chain of no-wait commands that jumps back into itself would never end the tick: a
    // chain longer than the script itself goes on at the next tick.
    for (int chain = 0;; chain++)
    {
        m_Continue = 0;
        bool ended;
        if (!Examine(ended))
            return;
        IssueNext();
        // A command may itself end the script or raise an error, so both flags are tested again
        // before the chain goes on.
        if (m_Continue && m_Running && !m_StopAfter)
        {
            m_Continue = 0;
            IssueNext();
            if (m_Continue && m_Running && !m_StopAfter && chain < m_Count)
                continue;
        }
        break;
    }
    if (m_StopAfter)
        m_Running = 0;
}

// Stops on the label itself; the following IssueNext steps to the command after it. The first of
// several equal labels wins, and an unknown label leaves the counter where it was, so the script
// carries on with the next command.
void cRScriptEngine::Goto(const char* label)
{
    for (int i = 0; i < m_Count; i++)
        if (m_Instructions[i].m_Id == RSCRIPT_LABEL && Rstriequal(m_Instructions[i].m_Text, label))
        {
            m_Current = &m_Instructions[i];
            return;
        }
}

// The return point is the instruction current at the call. As IssueNext moves on before issuing, a
// Gosub at index 5 resumes at 6. There is one return point, so a nested Gosub replaces the outer
// one; an unknown label sets none.
void cRScriptEngine::Gosub(const char* label)
{
    cRScriptInstruction* from = m_Current;
    Goto(label);
    if (m_Current != from)
        m_ReturnPoint = from;
}

void cRScriptEngine::Return()
{
    if (!m_ReturnPoint)
    {
        ReportError(RSCRIPT_ERROR_RETURN, nullptr);
        return;
    }
    m_Current = m_ReturnPoint;
    // Used up by the return, so a second Return needs another Gosub or is reported as an error.
    m_ReturnPoint = nullptr;
}

// The square must have a script. Nothing fires during an intro message, while a script is running
// or when the trigger type is 0; a persistent trigger also needs a ball that is arriving and has
// not fired yet. Nothing is changed until all tests have passed.
void cRScriptEngine::FireSquareTrigger(cRSquare& square, int event)
{
    cRScript& slot = *square.m_Script;
    const int32_t* values = slot.m_Values;
    if (m_Host->IntroMessage() || values[RSCRIPT_VALUE_TRIGGER] == 0 ||
        (values[RSCRIPT_VALUE_PERSIST] && (!square.m_Ball.m_Arriving || square.m_Ball.m_TriggerFired)) ||
        m_Running)
        return;
    // 1 allows only entering and 2 only coming to rest; any other value allows both.
    int allowed = values[RSCRIPT_VALUE_EVENT];
    if ((allowed == 1 && event != RSCRIPT_EVENT_ENTER) || (allowed == 2 && event != RSCRIPT_EVENT_REST))
        return;
    // Activator 2 accepts every kind of piece, the other values one group each. Kind 23, for
    // example, passes with activator 3 or 2 but not with 1, and a kind not listed here passes only
    // with 2.
    int activator = values[RSCRIPT_VALUE_ACTIVATOR];
    int kind = square.m_Glimmet;
    bool passes;
    if (kind == RGLIMMET_GOLD || kind == RGLIMMET_LEADER)
        passes = activator == 0 || activator == 2;
    else if (kind == 22)
        passes = activator == 1 || activator == 2;
    else if (kind == 23)
        passes = activator == 3 || activator == 2;
    else if (kind == 24)
        passes = activator == 4 || activator == 2;
    else
        passes = activator == 2;
    int type = values[RSCRIPT_VALUE_TRIGGER];
    if (!passes || type < 1 || type > RSCRIPT_TRIGGER_LAST)
        return;

    if (!values[RSCRIPT_VALUE_PERSIST])
    {
        if (square.m_Sprite)
        {
            square.m_Sprite->Kill(&square.m_Sprite);
            ThrowTriggerRing(square, type);
        }
        // Makes the trigger fire once: with the type at 0, the first test above turns down later
        // events.
        slot.m_Values[RSCRIPT_VALUE_TRIGGER] = 0;
    }
    else
    {
        // The arrival flag stays up on every entering tick: the trigger fires once an arrival.
        square.m_Ball.m_TriggerFired = 1;
        if (square.m_Sprite)
            ThrowTriggerRing(square, type);
    }

    Start(&slot, square.m_Marker);
    if (cRLevel* level = m_Host->Level())
        level->m_Route.HideFrom(0);
    square.m_Ball.m_TargetSpeed = 0.0f;
}

// An arriving ball reports entering, any other call coming to rest. Without a script engine
// nothing happens.
void cRBall::FireSquareTrigger(bool arriving)
{
    cRLevelScriptEngine* engine = Level().m_Host->ScriptEngine();
    if (engine)
        engine->FireSquareTrigger(*m_Square, arriving ? RSCRIPT_EVENT_ENTER : RSCRIPT_EVENT_REST);
}

// --- the error report ---

void cRScriptEngine::ReportError(int kind, const char* detail)
{
    m_StopAfter = 1;
    const cRScriptKeyword* entry = ScriptKeywordOf(m_ErrorId);
    const char* command = entry ? entry->m_Keyword : "Unknown Command";
    const char* text = detail ? detail : "";
    const int number = m_ScriptNumber;
    const int line = m_ErrorLine;
    char message[RSHELL_MESSAGE_BUFFER];
    switch (kind)
    {
    case RSCRIPT_ERROR_NO_REFERENCE:
        snprintf(message, sizeof(message), "Script Error: Cannot find Script Reference\nCommand:%s\nScript:%i\nLine:%i",
                 command, number, line);
        break;
    case RSCRIPT_ERROR_UNKNOWN_ID:
        snprintf(message, sizeof(message), "Script Error: Unknown Command\nScript:%i\nLine:%i", number, line);
        break;
    case RSCRIPT_ERROR_UNKNOWN_KEYWORD:
        snprintf(message, sizeof(message), "Script Error: Unknown Command\nCommand: %s\nScript:%i\nLine:%i", text,
                 number, line);
        break;
    case RSCRIPT_ERROR_MISSING_INTEGER:
        snprintf(message, sizeof(message), "Script Error: Missing Integer Parameter\nCommand:%s\nScript:%i\nLine:%i",
                 command, number, line);
        break;
    case RSCRIPT_ERROR_MISSING_GLIMMET:
        snprintf(message, sizeof(message), "Script Error: Missing Glimmet at %s\nCommand:%s\nScript:%i\nLine:%i", text,
                 command, number, line);
        break;
    case RSCRIPT_ERROR_BLOCKED:
        snprintf(message, sizeof(message), "Script Error: Move to location blocked\nCommand:%s\nScript:%i\nLine:%i",
                 command, number, line);
        break;
    case RSCRIPT_ERROR_NO_ROUTE:
        snprintf(message, sizeof(message), "Script Error: Move to no route found\nCommand:%s\nScript:%i\nLine:%i",
                 command, number, line);
        break;
    case RSCRIPT_ERROR_RETURN:
        snprintf(message, sizeof(message), "Script Error: Return without Gosub\nCommand:%s\nScript:%i\nLine:%i", command,
                 number, line);
        break;
    case RSCRIPT_ERROR_NO_LEVEL:
        snprintf(message, sizeof(message),
                 "Script Error: ToLevel() Level does not exist\nCommand:%s\nScript:%i\nLine:%i", command, number, line);
        break;
    case RSCRIPT_ERROR_GLOBAL_RANGE:
        snprintf(message, sizeof(message),
                 "Script Error: Global variable index out of range ( 0 to %i)\nCommand:%s\nScript:%i\nLine:%i",
                 RSCRIPT_GLOBAL_MAX - 1, command, number, line);
        break;
    case RSCRIPT_ERROR_VALUE_RANGE:
        snprintf(message, sizeof(message), "Script Error: Value out of range\nCommand:%s\nScript:%i\nLine:%i", command,
                 number, line);
        break;
    // Any kind without its own case is reported as a missing ground texture, with detail as the
    // file name. If the working folder cannot be read, "." takes its place.
    default:
    {
        char folder[RSHELL_PATH_MAX];
        if (!getcwd(folder, sizeof(folder)))
            Rstrlcpy(folder, sizeof(folder), ".");
        snprintf(message, sizeof(message),
                 "Script Error: Ground Texture (%s\\Levels\\Custom\\%s) missing\nCommand:%s\nScript:%i\nLine:%i", folder,
                 text, command, number, line);
        break;
    }
    }
    char caption[64];
    snprintf(caption, sizeof(caption), "Error in Script %i", number);
    // The error printer logs it and frees the pointer for the box.
    RShellError("%s\n%s", caption, message);
    // A broken script could raise one error per command: one box a start, the rest logged.
    if ((m_Running || m_Starting) && !m_BoxShown)
    {
        m_BoxShown = 1;
        m_Host->ErrorBox(caption, message);
    }
    // Cleared last, because the test for the box reads it. While it is 0, Step returns at once and
    // square triggers can fire again.
    m_Running = 0;
}
