#pragma once
// The level script engine. For now its parser: a script text becomes the array of
// instructions the engine steps through, one per command. Running the instructions,
// the triggers and the message box of the error report come with the engine's runner;
// until then an error is logged.
//
// The instruction array is about 66 MB: the engine lives inside the game object, and
// tests and tools allocate it on the heap, never on the stack.

#include "play/RScriptLanguage.h"

#include <cstddef>
#include <cstdint>

#define RSCRIPT_INSTRUCTION_MAX 2000
#define RSCRIPT_TEXT_SIZE 32768       // an instruction's text with its terminator
#define RSCRIPT_KEYWORD_SIZE 64       // a keyword as it is collected, with its terminator
#define RSCRIPT_SCRIPT_TEXT_SIZE 5000 // a script slot's text with its terminator
#define RSCRIPT_GLOBAL_MAX 32
#define RSCRIPT_ORB_RING_STEP 0.004363323f   // a quarter degree per tick

// Error kinds of the report.
#define RSCRIPT_ERROR_UNKNOWN_ID 1
#define RSCRIPT_ERROR_UNKNOWN_KEYWORD 2
#define RSCRIPT_ERROR_MISSING_INTEGER 3

// One parsed command.
struct cRScriptInstruction
{
    int32_t m_Id;                     // 0 none
    float m_Float;
    char m_Text[RSCRIPT_TEXT_SIZE];
    int32_t m_Int1;
    int32_t m_Int2;
    int32_t m_NoWait;                 // 1: issued and passed over at once
    int32_t m_Line;
};

class cRScriptEngine
{
public:
    cRScriptEngine();

    // Not running, every global 0, the orb lock off and the orb ring at its start.
    // Called at start-up and at every level start.
    void Init();

    // Fills the instructions from a script text: Start, one per command, Stop.
    void Parse(const char* text);
    // Reads one command at the position into the instruction; returns the position after
    // it, or null when the text ended before the command was complete.
    const char* ParseLine(const char* position, cRScriptInstruction* instruction);
    // Read one argument and move the position past it.
    int32_t ParseIntArg(const char*& position);
    float ParseFloatArg(const char*& position);

    // The id of the keyword equal to the given one (ASCII letters without regard to
    // case); 0 when none, reported when asked.
    int FindCommand(const char* keyword, bool report);
    // The keyword of an id; "Unknown Command", reported, for an id without one.
    const char* CommandName(int id);
    // The id of the first keyword in table order found anywhere in the text; 0 for an
    // empty text, and 0, reported when asked, when none is found.
    int FindCommandInText(const char* text, bool report);
    // Expands the text variables and line breaks of a text in place; the result is cut
    // to fit size bytes with its terminator.
    void ExpandText(char* text, size_t size);

    // Queues the icons of the orbs the player owns in two arcs round the screen centre
    // for this tick; the letterbox drawing calls it while the letterbox is open or the
    // orb lock is set.
    void DrawOrbRing();
    // Runs a cut-scene to its end at once; the cut-scenes come with the script's
    // commands, so for now it only stops the script.
    void SkipCutScene() { m_Running = 0; }

    // Running a script comes with the engine's runner; until then none starts, a step does
    // nothing and an actor slot stays idle.
    void Start(int slot, int script);
    void Stop();
    void Step();
    void RunActorSlot(int slot);

    // Stops the script, and for now logs the error with the script number, the command
    // and the line of m_ErrorId and m_ErrorLine.
    void ReportError(int kind, const char* detail);

    int32_t m_Running;
    int32_t m_ScriptNumber;           // shown in error messages
    uint8_t m_StopAfter;              // set by an error: the step ends the script
    cRScriptInstruction m_Instructions[RSCRIPT_INSTRUCTION_MAX];
    int32_t m_Count;
    uint8_t m_OrbLock;
    int32_t m_Globals[RSCRIPT_GLOBAL_MAX];
    float m_OrbRingAngle;
    float m_OrbRingStep;
    int32_t m_ErrorId;                // the command an error names
    int32_t m_ErrorLine;              // and its line
    uint8_t m_Background;             // the running script leaves the letterbox shut
    int32_t m_CompletionRequest;      // not 0: the script ends the level (2 without the hop)

private:
    void ReportParseError(int kind, const char* detail, const char* position);
    void CopyQuotedText(const char* from, const char* to, cRScriptInstruction* instruction);
    // The next character of a command outside quotes, each quoted text on the way going
    // into the instruction; 0 when the script ends first, inside quotes too.
    char NextCommandChar(const char*& position, cRScriptInstruction* instruction);

    const char* m_ParseStart;         // the text being parsed, for the error's line
    char m_Scratch[RSCRIPT_TEXT_SIZE];   // the text before its expansion
};

// A level text rewritten in place for a player who plays Verezu; the story words come with
// the script support, until then the text stays as it is.
inline void SwapGenderedWords(char* /*text*/, size_t /*size*/) {}
