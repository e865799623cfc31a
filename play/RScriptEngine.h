#pragma once
// The level script engine: the parser that turns a script text into the array of
// instructions, and the runner that steps through them once per tick on top of the play
// screen: the triggers, the flow commands, the four actor slots that carry out the
// Glimmets' actions, the commands themselves, the orb awards, the cut-scene skip and the
// error report. The grid, its Glimmets and the level sets reach it as the level's script
// engine (level/RLevelScriptEngine.h).
//
// The instruction array is about 66 MB: the engine lives inside the game object, and
// tests and tools allocate it on the heap, never on the stack.

#include "level/RLevelFile.h"
#include "level/RLevelScriptEngine.h"
#include "level/RScriptLanguage.h"

#include <cstddef>
#include <cstdint>

#define RSCRIPT_INSTRUCTION_MAX 2000
#define RSCRIPT_TEXT_SIZE 32768       // an instruction's text with its terminator
#define RSCRIPT_KEYWORD_SIZE 64       // a keyword as it is collected, with its terminator
#define RSCRIPT_SCRIPT_TEXT_SIZE 5000 // a script slot's text with its terminator
#define RSCRIPT_GLOBAL_MAX 32
#define RSCRIPT_ORB_RING_STEP 0.004363323f   // a quarter degree per tick

// Error kinds of the report.
#define RSCRIPT_ERROR_NO_REFERENCE 0
#define RSCRIPT_ERROR_UNKNOWN_ID 1
#define RSCRIPT_ERROR_UNKNOWN_KEYWORD 2
#define RSCRIPT_ERROR_MISSING_INTEGER 3
#define RSCRIPT_ERROR_MISSING_GLIMMET 4
#define RSCRIPT_ERROR_BLOCKED 5
#define RSCRIPT_ERROR_NO_ROUTE 6
#define RSCRIPT_ERROR_RETURN 8
#define RSCRIPT_ERROR_NO_LEVEL 10
#define RSCRIPT_ERROR_GLOBAL_RANGE 11
#define RSCRIPT_ERROR_VALUE_RANGE 12
#define RSCRIPT_ERROR_GROUND 13

// A script slot's values, in order.
#define RSCRIPT_VALUE_TRIGGER 0      // 0 none, 1 to 11 a square trigger of that type
#define RSCRIPT_VALUE_ORB 1          // the orb's script reference, the trigger type again
#define RSCRIPT_VALUE_PERSIST 2      // 1 fires each time, 0 once
#define RSCRIPT_VALUE_ACTIVATOR 3    // 0 own, 1 partner, 2 any, 3 kind 23, 4 kind 24
#define RSCRIPT_VALUE_BACKGROUND 4   // 1 runs without the letterbox
#define RSCRIPT_VALUE_EVENT 5        // 0 enter or rest, 1 enter only, 2 rest only
#define RSCRIPT_TRIGGER_LAST 11
#define RSCRIPT_SLOTS 32

// Trigger events of a Glimmet's process.
#define RSCRIPT_EVENT_REST 1
#define RSCRIPT_EVENT_ENTER 3

// Actor slot actions.
#define RSCRIPT_ACT_NONE 0
#define RSCRIPT_ACT_MOVE 1
#define RSCRIPT_ACT_MOVING 2
#define RSCRIPT_ACT_MOVE1 3
#define RSCRIPT_ACT_MOVING1 4
#define RSCRIPT_ACT_LOOK_AT 5
#define RSCRIPT_ACT_LOOK_OFF 6
#define RSCRIPT_ACT_HOP 7
#define RSCRIPT_ACT_LOOK_CAMERA 8
#define RSCRIPT_ACT_BULGE 9
#define RSCRIPT_ACT_SPIN 10
#define RSCRIPT_ACT_SHOOT 11
#define RSCRIPT_ACT_SHOOTING 12
#define RSCRIPT_ACT_SHOOT1 13
#define RSCRIPT_ACT_SHOOTING1 14
#define RSCRIPT_ACT_HAPPY 15
#define RSCRIPT_ACT_SLEEP 16
#define RSCRIPT_ACT_KILL 17
#define RSCRIPT_ACT_BIRTH 18
#define RSCRIPT_ACT_EEK 19
#define RSCRIPT_ACTOR_SLOTS 4
#define RSCRIPT_HOP_TALK 13          // the hop kind of a talking Glimmet

#define RSCRIPT_ORBS 8               // orb numbers 1 to 8
#define RSCRIPT_SFX_TRIGGER 112
#define RSCRIPT_SFX_ORB 113
#define RSCRIPT_STYLE 16             // the three script borders' style
#define RSCRIPT_STEM_SIZE 33
#define RSCRIPT_KEY_SPACE 32

class cRBorder;
class cRBorderManager;
class cRLevel;
class cRPlayer;
class cRSpeech;
class cRSquare;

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

// One Glimmet's action, carried out by the play screen over the following ticks.
struct cRScriptActorSlot
{
    int32_t m_Index;
    int32_t m_Action;                 // RSCRIPT_ACT_...
    cRSquare* m_Object;
    cRSquare* m_Target;
    int32_t m_Command;                // the command that set the action, for its errors
    int32_t m_Line;
    int32_t m_ObjectCode;             // the arguments as written
    int32_t m_TargetCode;
    union
    {
        float m_Float;                // Shoot, Shoot1, Happy, Sleep, Birth
        int32_t m_Int;
    } m_Parameter;
};

// What the engine reaches of the play screen and the rest of the game; the game's host
// forwards them to its members, a tool or a test gives a host of its own.
class cRScriptHost
{
public:
    virtual ~cRScriptHost() = default;

    // The level being played; null runs no square command.
    virtual cRLevel* Level() = 0;
    // The level's build-up effect is over.
    virtual bool BoardBuilt() = 0;
    virtual int32_t PlayState() = 0;
    virtual void SetPlayState(int32_t state) = 0;
    // The level's intro message is on screen.
    virtual bool IntroMessage() = 0;
    // The level-message borders fade out while a script runs, and back in after it.
    virtual void HideHudButtons() = 0;
    virtual void ShowHudButtons() = 0;
    // The cut-scene bars; their fade counts as closed above 0.9.
    virtual void StartLetterbox() = 0;
    virtual void StopLetterbox() = 0;
    virtual float LetterboxFade() = 0;
    // The main menu's debug mode that plays by itself, and the attract demo behind the menu.
    virtual bool AutoPlay() = 0;
    virtual bool AttractDemo() = 0;
    // A left press, space or edit code 5 this tick, not over the exit or options button.
    virtual bool SpeechEndPressed() = 0;
    // The borders of the speech bubble and the message; null makes none.
    virtual cRBorderManager* Borders() = 0;
    // A script move and a script shot as the player's action starts them; the move is
    // false when no route leads to the target.
    virtual bool ScriptMove(cRSquare* object, cRSquare* target, int slot) = 0;
    virtual void ScriptShoot(cRSquare* object, cRSquare* target, float strength, int slot) = 0;
    // The Glimmets' looks an actor slot sets: look targets, eyes, hops, removal, birth, voice.
    virtual void LookAt(cRSquare& object, cRSquare* target) = 0;
    virtual void LookOff(cRSquare& object) = 0;
    virtual void LookCamera(cRSquare& object) = 0;
    virtual void Bulge(cRSquare& object) = 0;
    virtual void Spin(cRSquare& object) = 0;
    virtual void Happy(cRSquare& object, float happiness) = 0;
    virtual void Sleep(cRSquare& object, bool closed) = 0;
    virtual void Kill(cRSquare& object) = 0;
    virtual void Birth(cRSquare& target, int kind) = 0;
    virtual void Eek(cRSquare& object) = 0;
    // Power stars: one carrying the orb from one Glimmet to another, the shop orb's tour
    // (both squares null: only the player's mark), whether any flies, and their end.
    virtual void PowerShoot(cRSquare& from, cRSquare& to, int orb) = 0;
    virtual void ActivateOrb(cRSquare* from, cRSquare* other, int orb) = 0;
    virtual bool PowerStarFlying() = 0;
    virtual void EndPowerStars() = 0;
    // A sound effect, through the game's choice of sounds.
    virtual void PlaySound(int effect) = 0;
    // The loaded set: its level count, its file stem and the level being played.
    virtual int32_t LevelCount() = 0;
    virtual const char* SetStem() = 0;
    virtual int32_t CurrentLevel() = 0;
    // The player's progress row of the set stored and the settings saved.
    virtual void StoreProgress() = 0;
    // The textures whose brightness follows the settings reloaded.
    virtual void ReloadBrightness() = 0;
    // Whether the game's file of that name exists.
    virtual bool FileExists(const char* path) = 0;
    // The error's message box, after the pointer is shown and the clip released.
    virtual void ErrorBox(const char* caption, const char* text) = 0;
    // The sentence the Glimmets speak; null says nothing.
    virtual cRSpeech* Speech() = 0;
};

class cRScriptEngine : public cRLevelScriptEngine
{
public:
    cRScriptEngine();

    // Not running, every global 0, the slots idle, the orb lock off and the orb ring at
    // its start. Called at start-up and at every level start.
    void Init();
    // The host the runner works through, set before the engine parses or runs.
    void SetHost(cRScriptHost* host) { m_Host = host; }

    // --- the parser ---
    // Fills the instructions from a script text: Start, one per command, Stop.
    void Parse(const char* text) override;
    // Reads one command at the position into the instruction; returns the position after
    // it, or null when the text ended before the command was complete.
    const char* ParseLine(const char* position, cRScriptInstruction* instruction);
    // Read one argument and move the position past it.
    int32_t ParseIntArg(const char*& position);
    float ParseFloatArg(const char*& position);
    // The instructions of the last parse, as the level reads them.
    int CommandCount() const override { return m_Count; }
    int CommandId(int index) const override { return m_Instructions[index].m_Id; }
    const char* CommandText(int index) const override { return m_Instructions[index].m_Text; }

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

    // --- the runner ---
    // Starts the slot's script under the number (0 the start script, a trigger square's
    // marker, the slot given to Run). Any script borders an earlier script left are killed
    // first, so repeated errors cannot use up the border pool.
    void Start(const cRScript* slot, int number);
    // Stops the running script: letterbox, bubble and message go, the level messages of a
    // square's script come back and every power star ends.
    void Stop();
    // Once per tick from the play screen.
    void Step();
    // Carries out the current instruction.
    void Issue();
    // One actor slot's action; the play screen runs the four in order every tick of the
    // play states that allow them while a script runs.
    void RunActorSlot(int index);
    // The level start: the engine initialised, the skip flag cleared, and the level's
    // start script run in the background under number 0.
    void StartLevelScript();
    // A Glimmet of the square fires its square's trigger with the event (rest or enter).
    void FireSquareTrigger(cRSquare& square, int event) override;

    void Goto(const char* label);
    void Gosub(const char* label);
    void Return();

    // The square an integer argument names: a neighbour of relative, the first Glimmet of
    // an object code, or a marker; null, reported, when no marker carries the value.
    cRSquare* FindSquare(int code, cRSquare* relative);
    // The bubble's colour and the voice of a speaking Glimmet's kind.
    void SpeechColour(int kind, float rgba[4]) const;
    int VoicePitch(int kind) const;

    // --- orbs and the cut-scene skip ---
    // Orb row 1 to 8: owned for good.
    void GiveOrb(int orb);
    // Orb row 1 to 8 half owned, unless the level is solved already; never lowers a value.
    void GivePowerOrb(int orb);
    // The colour of the world starts to grow from the player's progress now.
    void ColourStart();
    // Applies what the level's scripts would leave behind, without playing them.
    void SkipCutScene();

    // Queues the icons of the orbs the player owns in two arcs round the screen centre
    // for this tick; the letterbox drawing calls it while the letterbox is open or the
    // orb lock is set.
    void DrawOrbRing();

    // Stops the script and shows the error: the first error of a start in a message box
    // titled "Error in Script %i", every error in the log.
    void ReportError(int kind, const char* detail) override;

    int32_t m_Running;
    cRScriptInstruction* m_Current;   // the instruction last issued
    uint8_t m_Continue;               // the instruction issued carried the no-wait mark
    int32_t m_ScriptNumber;           // shown in error messages
    uint8_t m_Skip;                   // waits and speech end at once
    cRScriptInstruction m_Instructions[RSCRIPT_INSTRUCTION_MAX];
    int32_t m_Count;
    cRScriptActorSlot m_Slots[RSCRIPT_ACTOR_SLOTS];
    cRScriptInstruction* m_ReturnPoint;   // the Gosub, or null
    uint8_t m_StopAfter;              // set by an error: the step ends the script
    uint8_t m_OrbLock;
    cRScript m_RunCopy;               // the slot a Run started, copied
    const cRScript* m_RunningSlot;
    int32_t m_Background;
    int32_t m_CompletionRequest;        // 0 none, 1 Complete(n) with n not 0, 2 Complete(0)
    float m_WaitTimer, m_WaitRate;
    float m_SpeechTimer, m_SpeechRate;
    float m_SpeechMinimum, m_SpeechMinimumRate;
    uint8_t m_LevelJump;              // ToLevel asked for a level of the set
    char m_JumpStem[RSCRIPT_STEM_SIZE];
    int32_t m_JumpLevel;
    cRBorder* m_Bubble;
    cRBorder* m_MessageText;
    cRBorder* m_MessageOk;
    int32_t m_Globals[RSCRIPT_GLOBAL_MAX];
    float m_OrbRingAngle;
    float m_OrbRingStep;
    int32_t m_ErrorId;                // the command an error names
    int32_t m_ErrorLine;              // and its line
    uint8_t m_BoxShown;               // this start has shown its one error box
    uint8_t m_Starting;               // the start's own parse: its errors may show the box

private:
    void ReportParseError(int kind, const char* detail, const char* position);
    void CopyQuotedText(const char* from, const char* to, cRScriptInstruction* instruction);
    // The next character of a command outside quotes, each quoted text on the way going
    // into the instruction; 0 when the script ends first, inside quotes too.
    char NextCommandChar(const char*& position, cRScriptInstruction* instruction);
    // Makes the current instruction's successor current and issues it.
    void IssueNext();
    // Whether the current instruction lets the script go on this tick; runs what the
    // runner does for its id.
    bool Examine(bool& ended);
    void SetAction(int slot, int action, cRSquare* object, cRSquare* target);
    void KillBorders();
    void EndSpeech();
    void IssueSay(const cRScriptInstruction& instruction);
    void IssueMessage(const cRScriptInstruction& instruction);
    void IssueCustomGround(const cRScriptInstruction& instruction);
    void SplitFamilyInto(cRSquare& square);
    bool GlobalInRange(int index);
    bool OrbInRange(int orb);
    // The orb number a float argument carries: truncated, plus 1; 0 for one of no orb.
    static int OrbOfArgument(float value);
    cRSquare* Relative(int code, cRSquare* relative);

    cRScriptHost* m_Host;
    const char* m_ParseStart;         // the text being parsed, for the error's line
    char m_Scratch[RSCRIPT_TEXT_SIZE];   // the text before its expansion
};

// The current player: the manager's, else the settings' current slot.
cRPlayer* RScriptPlayer();

// Rewrites a level text in place for a player who plays Verezu: the story's words for
// the second character. The result is cut to size bytes, and to 2,048 in all.
void SwapGenderedWords(char* text, size_t size);
