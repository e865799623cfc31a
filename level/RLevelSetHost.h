#pragma once
// What the level sets reach of the rest of the game when they publish, import and sort:
// sounds, the script parser, the mail worker, the level-set manager screen, the borders and
// the dimmer. The game
// object forwards them to its members; each one here does nothing, so a set without a
// game (the level tool, the tests) publishes, imports and sorts all the same.

#include "shell/RFile.h"

#include <cstddef>
#include <cstdint>

class cRBorder;
class cRBorderManager;
class cRLevel;
class cRColour;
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
    // False when no worker was started.
    virtual bool StartMail(const cRMailJob& /*job*/) { return false; }
    // Kills the level-set manager's borders and builds the screen again on the set in memory.
    virtual void RebuildManager() {}
    // Kills every live border, as the manager screens clear the screen.
    virtual void KillAllBorders() {}
    // The dimmer fades out: an emptied level record leaves nothing to dim the screen for.
    virtual void FadeOutDimmer() {}

    // The level choice and the progression between levels. Without a game there are no
    // borders, so the level choice builds nothing; the progression still walks.
    virtual cRBorderManager* Borders() { return nullptr; }
    virtual int32_t ScreenState() { return 0; }
    virtual void SetScreenState(int /*state*/) {}
    // The game's current level within the current set.
    virtual int32_t& CurrentLevel()
    {
        static int32_t sLevel;
        return sLevel;
    }
    // The level that ended was an editor test, or is to be replayed or restarted: what
    // follows is not the progression's.
    virtual bool ProgressionHeld() { return false; }
    // The player asked for the bonus level on the level-complete panel.
    virtual bool BonusRequested() { return false; }
    // Set by the main menu for a new player: the first set and level start by themselves.
    virtual int32_t& AutoStart()
    {
        static int32_t sAutoStart;
        return sAutoStart;
    }
    virtual bool AutoPlay() { return false; }
    virtual uint32_t OptionCopy() { return 0; }
    virtual bool TitleSceneRunning() { return false; }
    virtual void StartTitleScene() {}
    virtual void ProcessTitleScene() {}
    virtual void StopTitleScene() {}
    // The screen transition's capture: started, and its state (4 once captured, 0 idle).
    virtual void StartTransition() {}
    virtual int TransitionState() { return 0; }
    // The Level Sets chooser's caption of a set button (with its completion figures).
    virtual void SetButtonCaption(int /*mode*/, int /*variant*/, cRBorder* /*button*/, int /*set*/) {}
    virtual void SetLevelName(const char* /*name*/) {}
    // A Quest level's name in the words of the player's character.
    virtual void SwapGenderedWords(char* /*text*/, size_t /*size*/) {}
    // Where the options screen, the chooser and the editor go back to.
    virtual void SetOptionsReturn(int /*state*/) {}
    virtual void SetChooserNextState(int /*state*/) {}
    virtual void SetEditorReturn(int /*state*/) {}

    // The level-set manager. Without a game there is no level grid (a fresh level is then
    // stored from a reset record), no button colours and nothing to draw.
    virtual cRLevel* Grid() { return nullptr; }
    // The editor's five button colours; null for white.
    virtual const cRColour* ButtonColours() { return nullptr; }
    // The backdrop picture of the current set is shown.
    virtual void SelectBackdrop() {}
    virtual void HideStarField() {}
    virtual void PlaySoundPitch(int /*effect*/, int /*frequency*/) {}
    virtual void SetEditorOptionsReturn(int /*state*/) {}
};
