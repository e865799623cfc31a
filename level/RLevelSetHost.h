#pragma once
// What the level sets reach of the rest of the game when they publish, import and sort:
// sounds, the script parser, the mail worker, the level-set manager screen, the borders and
// the dimmer. The game object forwards them to its members; a tool or a test gives a host
// of its own.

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

    // Plays a sound effect, mapped through the game's sound choice, at that frequency (0: the
    // sound's own).
    virtual void PlaySound(int effect, int frequency) = 0;
    // The parser that reads a level's script for the ground picture it names; null for none.
    virtual cRLevelScriptEngine* ScriptEngine() = 0;
    // Starts the mail worker on a copy of the job; the mail-running flag is set first.
    // False when no worker was started.
    virtual bool StartMail(const cRMailJob& job) = 0;
    // Kills the level-set manager's borders and builds the screen again on the set in memory.
    virtual void RebuildManager() = 0;
    // Kills every live border, as the manager screens clear the screen.
    virtual void KillAllBorders() = 0;
    // The dimmer fades out: an emptied level record leaves nothing to dim the screen for.
    virtual void FadeOutDimmer() = 0;

    // The level choice and the progression between levels.
    virtual cRBorderManager* Borders() = 0;
    virtual int32_t ScreenState() = 0;
    virtual void SetScreenState(int state) = 0;
    // The game's current level within the current set.
    virtual int32_t& CurrentLevel() = 0;
    // The level that ended was an editor test, or is to be replayed or restarted: what
    // follows is not the progression's.
    virtual bool ProgressionHeld() = 0;
    // The player asked for the bonus level on the level-complete panel.
    virtual bool BonusRequested() = 0;
    // Set by the main menu for a new player: the first set and level start by themselves.
    virtual int32_t& AutoStart() = 0;
    virtual bool AutoPlay() = 0;
    virtual uint32_t OptionCopy() = 0;
    virtual bool TitleSceneRunning() = 0;
    virtual void StartTitleScene() = 0;
    virtual void ProcessTitleScene() = 0;
    virtual void StopTitleScene() = 0;
    // The screen transition's capture: started, and its state (4 once captured, 0 idle).
    virtual void StartTransition() = 0;
    virtual int TransitionState() = 0;
    // The Level Sets chooser's caption of a set button (with its completion figures).
    virtual void SetButtonCaption(int mode, int variant, cRBorder* button, int set) = 0;
    virtual void SetLevelName(const char* name) = 0;
    // A Quest level's name in the words of the player's character.
    virtual void SwapGenderedWords(char* text, size_t size) = 0;
    // Where the options screen, the chooser and the editor go back to.
    virtual void SetOptionsReturn(int state) = 0;
    virtual void SetChooserNextState(int state) = 0;
    virtual void SetEditorReturn(int state) = 0;

    // The level-set manager. Without a grid a fresh level is stored from a reset record.
    virtual cRLevel* Grid() = 0;
    // The editor's five button colours; null for white.
    virtual const cRColour* ButtonColours() = 0;
    // The backdrop picture of the current set is shown.
    virtual void SelectBackdrop() = 0;
    virtual void HideStarField() = 0;
    virtual void SetEditorOptionsReturn(int state) = 0;
};
