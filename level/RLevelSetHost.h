#pragma once
// What the level sets reach of the rest of the game when they publish, import and sort:
// sounds, the script parser, the mail worker, the level-set manager screen, the borders and
// the dimmer. The game
// object forwards them to its members; each one here does nothing, so a set without a
// game (the level tool, the tests) publishes, imports and sorts all the same.

#include "shell/RFile.h"

#include <cstdint>

class cRLevelScriptEngine;

#define RMAILJOB_SUBJECT 128
#define RMAILJOB_BODY 1024
#define RMAILJOB_ATTACHMENTS 2

// One published set on its way to the maker: the mail worker sends it and deletes the
// text file afterwards.
struct cRMailJob
{
    char m_Subject[RMAILJOB_SUBJECT];
    char m_Body[RMAILJOB_BODY];
    int32_t m_AttachmentCount;
    char m_Attachments[RMAILJOB_ATTACHMENTS][RSHELL_PATH_MAX];   // paths on the disk
};

class cRLevelSetHost
{
public:
    virtual ~cRLevelSetHost() = default;

    // Plays a sound effect, mapped through the game's sound choice.
    virtual void PlaySound(int /*effect*/) {}
    // The parser that reads a level's script for the ground picture it names; null for none.
    virtual cRLevelScriptEngine* ScriptEngine() { return nullptr; }
    // Starts the mail worker on a copy of the job; the mail-running flag is set first.
    virtual void StartMail(const cRMailJob& /*job*/) {}
    // Kills the level-set manager's borders and builds the screen again on the set in memory.
    virtual void RebuildManager() {}
    // Kills every live border, as the manager screens clear the screen.
    virtual void KillAllBorders() {}
    // The dimmer fades out: an emptied level record leaves nothing to dim the screen for.
    virtual void FadeOutDimmer() {}
};
