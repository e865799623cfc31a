/*
 * Holds the script language as constant tables plus one lookup from a command id to its keyword
 * entry. The id ties the tables together: the keyword table carries it in each entry and is
 * searched for it, while the help table uses it directly as the index. The codes table stands
 * apart and turns a prefix and a letter into an integer that a command can take as an argument.
 * Nothing here is changed at run time, so no set-up call is needed before reading.
 */
#include "level/RScriptLanguage.h"

// Table order matters to the text search: "Move1" before "Move", "Shoot1" before "Shoot".
const cRScriptKeyword gScriptKeywords[] = {
    {RSCRIPT_START, "Start", "", false},
    {RSCRIPT_WAIT, "Wait", "F", false},
    {RSCRIPT_STOP, "Stop", "", true},
    {RSCRIPT_TO_LEVEL, "ToLevel", "I", true},
    {RSCRIPT_LABEL, "Label", "", true},
    {RSCRIPT_RUN, "Run", "I", true},
    {RSCRIPT_CATCH_STAR, "CatchStar", "I", true},
    {RSCRIPT_CATCH, "Catch", "I", true},
    {RSCRIPT_CUT_SCENE, "CutScene", "", true},
    {RSCRIPT_GLOBAL_INC, "GlobalInc", "I", true},
    {RSCRIPT_GLOBAL_EQUAL, "GlobalEqual", "II", true},
    {RSCRIPT_MOVE1, "Move1", "II", false},
    {RSCRIPT_MOVE, "Move", "II", false},
    {RSCRIPT_SHOOT1, "Shoot1", "IIF", false},
    {RSCRIPT_SHOOT, "Shoot", "IIF", false},
    {RSCRIPT_LOOK_AT, "LookAt", "II", false},
    {RSCRIPT_LOOK_CAMERA, "LookCamera", "I", false},
    {RSCRIPT_BULGE, "Bulge", "I", false},
    {RSCRIPT_HAPPY, "Happy", "IF", false},
    {RSCRIPT_SPIN, "Spin", "I", false},
    {RSCRIPT_LOOK_OFF, "LookOff", "I", false},
    {RSCRIPT_SAY, "Say", "I", true},
    {RSCRIPT_MESSAGE, "Message", "", true},
    {RSCRIPT_BACKGROUND, "Background", "", true},
    {RSCRIPT_FOREGROUND, "Foreground", "", true},
    {RSCRIPT_HOP, "Hop", "I", false},
    {RSCRIPT_SLEEP, "Sleep", "II", false},
    {RSCRIPT_COMPLETE, "Complete", "I", false},
    {RSCRIPT_ORB, "Orb", "", true},
    {RSCRIPT_PLAY_VEREZU, "PlayVerezu", "", true},
    {RSCRIPT_GOTO, "Goto", "", true},
    {RSCRIPT_KILL, "Kill", "I", true},
    {RSCRIPT_POWER_SHOOT, "PowerShoot", "IIF", true},
    {RSCRIPT_SPLIT_FAMILY, "SplitFamily", "I", true},
    {RSCRIPT_GOSUB, "Gosub", "", true},
    {RSCRIPT_RETURN, "Return", "", true},
    {RSCRIPT_ACTIVATE_ORB, "ActivateOrb", "II", true},
    {RSCRIPT_COLOUR_START, "ColourStart", "", true},
    {RSCRIPT_STAR_POINT_EQUAL, "StarPointEqual", "I", true},
    {RSCRIPT_STAR_POINT_GREATER, "StarPointGreater", "I", true},
    {RSCRIPT_BIRTH, "Birth", "II", true},
    {RSCRIPT_EEK, "Eek", "I", false},
    {RSCRIPT_SMOKE, "Smoke", "I", true},
    {RSCRIPT_ORB_LOCK, "OrbLock", "I", true},
    {RSCRIPT_CUSTOM_GROUND, "CustomGround", "", true},
    {0, nullptr, "", false},
};

// The position in the array is the command id, so a line inserted in the middle would shift the
// help of every later command. The order differs from the keyword table, where Wait with id 3
// stands before Stop with id 2. A new id needs its line at its own index and a higher
// RSCRIPT_ID_COUNT; if the count is raised without a line, the last pointer is null. Some ids with
// a keyword, such as 24, 31 and 35, still read "Unknown" here.
const char* const gScriptHelp[RSCRIPT_ID_COUNT] = {
    "Unknown",                                                               // 0
    "Start(); - Beginning of code",                                          // 1
    "Stop(); - Stops script execution",                                      // 2
    "Wait(float); - Wait for float seconds",                                 // 3
    "Move(A,B); - Move Glimmet at A to B",                                   // 4
    "LookAt(A,B); - Glimmet at A looks at B",                                // 5
    "LookOff(A); - Glimmets goes back to auto look",                         // 6
    "Say(A,\"text\"); - Glimmet at A speaks text",                           // 7
    "LookCamera(A); - Glimmet at A looks at Camera",                         // 8
    "Bulge(A); - Glimmet at A's eyes bulge",                                 // 9
    "Spin(A); - Glimmet at A's eyes spin",                                   // 10
    "Message(\"text\"); - Display message with OK button",                   // 11
    "Shoot(A,B,n); Glimmet at A Shoots towards B with strength n",           // 12
    "ToLevel(n); - Jump to level n in this level set",                       // 13
    "",                                                                      // 14
    "",                                                                      // 15
    "GlobalInc(n); - Global inteter n is incremented by 1",                  // 16
    "GlobalEqual(n,v,\"label\"); If global integer n equal v goto label",    // 17
    "Label(\"label\"); - Set goto point in code",                            // 18
    "Run(n); - Stop this script and start script n",                         // 19
    "Background(); - Script runs silently without cutscene borders",         // 20
    "Foreground(); - Script runs with cutscene borders (default)",           // 21
    "Unknown",                                                               // 22
    "Unknown",                                                               // 23
    "Unknown",                                                               // 24
    "Happy(A,float); - Glimmet at A gets happyness float - 1.0 happy 0.0 sad",   // 25
    "Move(A,B); - Move Glimmet at A to B",                                   // 26
    "Shoot(A,B,n); Glimmet at A Shoots towards B with strength n",           // 27
    "Hop(A); - Glimmet at A jumps",                                          // 28
    "Sleep(A,n); - Glimmet at A sleeps n=0 awake, n=1 asleep",               // 29
    "Complete(n); - Finish Level - n=1, or 0 No jumping",                    // 30
    "Unknown",                                                               // 31
    "PlayVerezu(\"label\"); - If Player is Verezu goto label",               // 32
    "Goto(\"label'); - Script jumps to label",                               // 33
    "Kill(A); - Explode and remove Glimmet at A",                            // 34
    "Unknown",                                                               // 35
    "Unknown",                                                               // 36
    "Gosub(\"label'); - Script jumps to label and can Return",               // 37
    "Return(); - Script jumps back from last Gosub",                         // 38
    "Unknown",                                                               // 39
    "Unknown",                                                               // 40
    "StarPointEqual(n,\"label\"); - If Star Points equals n goto label",     // 41
    "StarPointGreater(n,\"label\"); - If Star Points greater then n goto label",   // 42
    "Birth(A,B); - Create a new Glimmet (type B) at A",                      // 43
    "Eek(A); - Glimmet at A makes sound",                                    // 44
    "Smoke(A); - Puff of smoke appear at A",                                 // 45
    "Unknown",                                                               // 46
    "CustomGround(\"Filename\"); - Use custom ground texture from Levels/Custom/",   // 47
};

// Prefix and letter have to be matched together, because L, R and U occur under both: "_L" is 225
// but "+L" is 243. Values run from 225 to 250 with 246 left out, so a value cannot be turned into
// an index by subtracting 225 throughout: 247 stands at index 21. Several entries have no help
// name, the four directions among them, so the name must be tested before it is printed. The array
// size is fixed by RSCRIPT_CODE_COUNT, which has to grow with the table.
const cRScriptCode gScriptCodes[RSCRIPT_CODE_COUNT] = {
    {'_', 'L', 225, "Flob"},
    {'_', 'J', 226, "Energy"},
    {'_', 'H', 227, "Ghost"},
    {'_', 'P', 228, nullptr},
    {'_', 'R', 229, "Match"},
    {'_', 'A', 230, "Red Fungus"},
    {'_', 'U', 231, "Fungus"},
    {'_', 'Z', 232, "Bronze"},
    {'_', 'C', 233, "Cyan"},
    {'_', 'V', 234, "Green"},
    {'_', 'N', 235, "Mine"},
    {'_', '*', 236, "Starry"},
    {'_', 'F', 237, "Flopsy"},
    {'_', 'Y', 238, "Family"},
    {'_', 'M', 239, "Magnate"},
    {'_', 'B', 240, "Blue"},
    {'_', 'K', 241, "Old Verezu"},
    {'+', 'R', RSCRIPT_NEIGHBOUR_MINUS_X, nullptr},
    {'+', 'L', RSCRIPT_NEIGHBOUR_PLUS_X, nullptr},
    {'+', 'D', RSCRIPT_NEIGHBOUR_MINUS_Y, nullptr},
    {'+', 'U', RSCRIPT_NEIGHBOUR_PLUS_Y, nullptr},
    {'_', 'E', 247, nullptr},
    {'_', 'O', 248, "Old Glimmet"},
    {'_', 'S', 249, nullptr},
    {'_', 'G', RSCRIPT_PLAYER_GLIMMET, nullptr},
};

// Walks the table from the top and returns the first entry with the id. Each id occurs once, so
// the order kept for the text search does not affect the result: id 4 passes the "Move1" entry,
// which has id 26, and returns "Move". The pointer leads into the constant table, so it stays
// valid for the whole run and is not to be freed.
const cRScriptKeyword* ScriptKeywordOf(int id)
{
    // The entry with id 0 is the only thing that ends the walk, as no length is checked. It must
    // stay last: entries placed after it would not be found, and without it the loop would read
    // past the array.
    for (const cRScriptKeyword* entry = gScriptKeywords; entry->m_Id; entry++)
        if (entry->m_Id == id)
            return entry;
    // Reached for 0, 22 and 23 and for numbers outside 1 to 47. Ids 0, 22 and 23 do have a help
    // line, so being a valid index into gScriptHelp does not guarantee an entry here, and callers
    // need to test for null.
    return nullptr;
}
