#pragma once
// The level script language: its commands, their keywords, arguments and help lines,
// and the codes that stand for Glimmets and neighbouring squares. Shared by the parser,
// the script engine and the script editor's help.

#include <cstdint>

// Command ids. 22 and 23 have no keyword.
#define RSCRIPT_START 1
#define RSCRIPT_STOP 2
#define RSCRIPT_WAIT 3
#define RSCRIPT_MOVE 4
#define RSCRIPT_LOOK_AT 5
#define RSCRIPT_LOOK_OFF 6
#define RSCRIPT_SAY 7
#define RSCRIPT_LOOK_CAMERA 8
#define RSCRIPT_BULGE 9
#define RSCRIPT_SPIN 10
#define RSCRIPT_MESSAGE 11
#define RSCRIPT_SHOOT 12
#define RSCRIPT_TO_LEVEL 13
#define RSCRIPT_CATCH_STAR 14
#define RSCRIPT_CATCH 15
#define RSCRIPT_GLOBAL_INC 16
#define RSCRIPT_GLOBAL_EQUAL 17
#define RSCRIPT_LABEL 18
#define RSCRIPT_RUN 19
#define RSCRIPT_BACKGROUND 20
#define RSCRIPT_FOREGROUND 21
#define RSCRIPT_CUT_SCENE 24
#define RSCRIPT_HAPPY 25
#define RSCRIPT_MOVE1 26
#define RSCRIPT_SHOOT1 27
#define RSCRIPT_HOP 28
#define RSCRIPT_SLEEP 29
#define RSCRIPT_COMPLETE 30
#define RSCRIPT_ORB 31
#define RSCRIPT_PLAY_VEREZU 32
#define RSCRIPT_GOTO 33
#define RSCRIPT_KILL 34
#define RSCRIPT_POWER_SHOOT 35
#define RSCRIPT_SPLIT_FAMILY 36
#define RSCRIPT_GOSUB 37
#define RSCRIPT_RETURN 38
#define RSCRIPT_ACTIVATE_ORB 39
#define RSCRIPT_COLOUR_START 40
#define RSCRIPT_STAR_POINT_EQUAL 41
#define RSCRIPT_STAR_POINT_GREATER 42
#define RSCRIPT_BIRTH 43
#define RSCRIPT_EEK 44
#define RSCRIPT_SMOKE 45
#define RSCRIPT_ORB_LOCK 46
#define RSCRIPT_CUSTOM_GROUND 47
#define RSCRIPT_ID_COUNT 48          // ids 0 to 47 have a help line

// Integer arguments with a meaning of their own: object codes (a Glimmet kind's first
// Glimmet) and the four neighbours of the command's first square.
#define RSCRIPT_NEIGHBOUR_MINUS_X 242   // "+R"
#define RSCRIPT_NEIGHBOUR_PLUS_X 243    // "+L"
#define RSCRIPT_NEIGHBOUR_MINUS_Y 244   // "+D"
#define RSCRIPT_NEIGHBOUR_PLUS_Y 245    // "+U"
#define RSCRIPT_PLAYER_GLIMMET 250      // "_G"

// The argument letters of a command, read in this order: 'I' an integer (into the first,
// then the second integer), 'F' the float. A quoted text is read wherever it stands.
struct cRScriptKeyword
{
    int32_t m_Id;                // 0 ends the table
    const char* m_Keyword;
    const char* m_Arguments;     // e.g. "IIF"
    bool m_EndsAtSemicolon;      // else the command ends at the line end
};

// In the order the text search goes through them, ended by id 0.
extern const cRScriptKeyword gScriptKeywords[];

// The help line of every id 0 to 47.
extern const char* const gScriptHelp[RSCRIPT_ID_COUNT];

// An object code or direction as written after '_' or '+', with its value and the name
// the script help shows ("_L - Flob"); null where the help lists none.
struct cRScriptCode
{
    char m_Prefix;               // '_' or '+'
    char m_Letter;
    int32_t m_Value;
    const char* m_HelpName;
};

#define RSCRIPT_CODE_COUNT 25
extern const cRScriptCode gScriptCodes[RSCRIPT_CODE_COUNT];

// The table entry of an id, or null for an id without a keyword.
const cRScriptKeyword* ScriptKeywordOf(int id);
