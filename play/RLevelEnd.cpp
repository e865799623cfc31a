// The level end: recording and grading a completed level (play state 10), waiting on the
// level-complete panel (11, after the Tutorial's message in 18), taking the level down (8)
// and choosing what follows (9); and the two operations that take a level's scene down.

#include "play/RLevelEnd.h"

#include "core/RMainLoop.h"
#include "gdx/RSprite.h"
#include "level/level.h"
#include "play/RPlayScreen.h"
#include "play/RPlayWorld.h"
#include "shell/Config.h"
#include "shell/RLog.h"
#include "shell/RSfx.h"

#define RLEVELEND_SFX_LEAVE 16
// The calls of ProcessNext, counted while the transition is running or at rest, that must pass
// before the level is taken down.
#define RLEVELEND_TRANSITION_CAPTURES 2
#define RLEVELEND_RESULT_SHOP 2         // the result kind of a cut-scene, a shop-home level or a script jump
#define RLEVELEND_RESULT_SEEN 6         // a level completed by a playback
#define RLEVELEND_RESULT_PERFECT 2      // recorded once more in the automatic play mode

namespace
{
    // Both ends belong to the range, so sets 11 to 15 count as bonus sets.
    bool IsBonusSet(int set) { return set >= RLEVELEND_BONUS_FIRST && set <= RLEVELEND_BONUS_LAST; }

    // A null border counts as not clicked, so callers can pass buttons that the panel may not
    // have.
    bool Clicked(const cRBorder* border) { return border && (border->m_BorderFlags & RBORDER_CLICKED); }
}

uint8_t& CurrentProgress(cRPlayWorld& game)
{
    // The function returns a reference, so the fallback byte has to outlive the call.
    static uint8_t none;
    cRPlayer* player = game.m_PlayerManager.GetCurrentPlayer();
    int level = game.m_Screen.m_CurrentLevel;
    if (!player || level < 0 || level >= RPLAYER_LEVELS)
    {
        // Cleared on each such call, so that bits a caller set in the scratch byte earlier are not
        // read back as progress.
        none = 0;
        return none;
    }
    return player->m_Progress[level];
}

// --- what follows ------------------------------------------------------------------------

bool PickBonusLevel(int score, const int* setLevels, int* set, int* level)
{
    // A score of 0 earns no bonus level, and past 120 the five bonus sets are used up.
    if (score < 1 || score > RLEVELEND_BONUS_SCORE_MAX)
        return false;
    // Scores count from 1 and levels from 0. Score 1 gives index 0, set 11 level 0; score 25 gives
    // index 24, set 12 level 0; score 120 gives index 119, set 15 level 23.
    int index = score - 1;
    int bonusSet = RLEVELEND_BONUS_FIRST + index / RLEVELEND_BONUS_LEVELS;
    int bonusLevel = index % RLEVELEND_BONUS_LEVELS;
    // On a false return the outputs stay unwritten, so the caller may read them only after true.
    if (!setLevels || bonusLevel >= setLevels[bonusSet])
        return false;
    *set = bonusSet;
    *level = bonusLevel;
    return true;
}

// Works in three stages on local copies: step to the next level, decide whether the set's run ends
// here, then let a bonus level or the return from one override the result. The order matters,
// because a bonus detour stores the position that the first two stages reached as its place of
// return.
void ChooseNextLevel(cRNextLevel& next)
{
    next.m_ChooseAtOnce = 0;
    next.m_LoadSet = 0;
    next.m_LevelChoice = 0;
    next.m_CameraReset = 0;
    // Kept apart from the working set, which may change below, to tell at the end whether another
    // set must be loaded.
    const int loaded = next.m_Set;
    int set = next.m_Set;
    int level = next.m_Level;
    const int count = next.m_LevelCount;
    // Both requests mean the same level once more, so neither steps the level on.
    const bool again = next.m_Replay || next.m_Restart;
    // A story or star level returns to where it was taken (cRLevelSet::PickNextLevel).
    const bool detour = next.m_StoryDetour || next.m_StarDetour;

    // Sets 31 to 35 do not walk from level to level, so the index is left where it is.
    bool stays = set >= RLEVELEND_FINALE && set <= RLEVELEND_SCENERY;
    if (!stays)
    {
        // In the player's own sets a level played before is chosen from the list.
        if (set >= RLEVELEND_USER_FIRST && level < count - 1 && (next.m_NextProgress & RLEVELEND_PLAYED) && !again &&
            !next.m_TestPlay && !detour)
        {
            // Leaves before anything is stepped or stored: m_Set, m_Level and the bonus detour
            // keep the values they came in with.
            next.m_ChooseAtOnce = 1;
            next.m_LevelChoice = 1;
            return;
        }
        if (!again)
            level++;
    }

    // Tested after the step: in a set of 10 levels, finishing index 9 makes level 10, which equals
    // the count. The last level played again stays at 9 and does not end the set.
    bool end = level == count && !detour;
    bool skipBonus = false;
    if (!end && (set == RLEVELEND_FINALE || set == RLEVELEND_SCENERY))
        end = !again && !detour && !next.m_BonusRequest;
    if (!end && set >= RLEVELEND_STORY_FIRST && set <= RLEVELEND_STORY_LAST)
        end = !detour;
    // Past the set's threshold the level choice follows; the same level played again is
    // never past it, nor a detour's level, whose set's threshold is not the player's.
    if (!end)
        end = !again && !detour && level >= next.m_Threshold && !next.m_BonusRunning;
    if (!end && IsBonusSet(set) && !next.m_Restart)
    {
        if (next.m_Replay)
            skipBonus = true;
        else
            end = !next.m_BonusRunning && !next.m_BonusRequest && !detour;
    }

    if (end && !skipBonus)
    {
        // Finishing the last level of set 3 leads to set 4, level 0. From set 35 on there is no
        // next set to move to, so the set is kept.
        if (level == count && set < RLEVELEND_SCENERY)
        {
            set++;
            level = 0;
        }
        // A requested bonus level is entered directly, without the level choice in between.
        if (!next.m_BonusRequest)
            next.m_LevelChoice = 1;
        next.m_CameraReset = 1;
    }

    if (!next.m_Replay && !skipBonus)
    {
        // Filled only when PickBonusLevel succeeds, and read only inside that branch.
        int bonusSet, bonusLevel;
        if (next.m_BonusRequest && PickBonusLevel(next.m_Score, next.m_BonusLevels, &bonusSet, &bonusLevel))
        {
            // A bonus level requested from within a bonus set keeps the return position already
            // stored; otherwise the player would come back to a bonus level instead of the normal
            // progression.
            if (!IsBonusSet(set))
            {
                // This is the position after the step: a bonus taken after set 3 level 4 returns
                // to level 5, not to the level just solved.
                next.m_ReturnSet = set;
                next.m_ReturnLevel = level;
                next.m_BonusRunning = 1;
            }
            set = bonusSet;
            level = bonusLevel;
        }
        else if (!next.m_BonusRequest && next.m_BonusRunning)
        {
            // The detour is over. The stored position replaces whatever was worked out above for
            // the bonus set, and the flag is cleared so that the return happens once.
            set = next.m_ReturnSet;
            level = next.m_ReturnLevel;
            next.m_BonusRunning = 0;
        }
    }

    next.m_Set = set;
    next.m_Level = level;
    // Compared with the set at entry, so a bonus level that leads to another within the same set
    // causes no reload.
    next.m_LoadSet = set != loaded;
}

// --- play state 10 -----------------------------------------------------------------------

void cRPlayScreen::ProcessSolved()
{
    // There are three ways out of this state: straight to leaving, to the Tutorial's message, or
    // to the result panel. The messages and the level HUD are removed on each of them except the
    // demo's.
    cRPlayWorld& game = *m_Game;
    cRLevel& level = *m_Level;
    const int index = game.m_Screen.m_CurrentLevel;
    PopMarkedGlimmets();
    game.m_BorderManager.FadeIn();
    FreezeGlimmets();

    // A script's level jump, a cut-scene or a shop-home level goes straight on, without the
    // panel.
    if (game.m_ScriptEngine.m_LevelJump || (level.m_Flags2 & RLEVEL_FLAG2_CUT_SCENE) || level.m_HasShopHome)
    {
        // Recorded with a fixed result kind; GradeResult is not called, since no attempt is
        // compared with the optimum here.
        game.m_PlayerManager.RecordLevelResult(index, RLEVELEND_RESULT_SHOP);
        SaveConfig();
        m_PlayState = RPLAY_LEAVE;
        // Without a replay request ChooseNextLevel steps on, and with the playback off the next
        // level is not watched.
        m_End.m_ReplayRequest = 0;
        m_Playback.m_On = 0;
        m_Playback.m_WatchRequest = 0;
        KillLevelMessages();
        HideLevelHud();
        return;
    }

    if (game.m_Screen.m_Demo)
    {
        // The demo records nothing for the player; it only compares the counts and leaves.
        CheckPlayedSolution();
        m_PlayState = RPLAY_LEAVE;
        return;
    }

    // Automatic play neither grades nor records, so it leaves the player's progress alone.
    if (!game.m_AutoPlay)
    {
        // A watched solution is recorded as seen and skips grading, the title colour and the star
        // popup.
        if (m_Playback.m_On)
            game.m_PlayerManager.RecordLevelResult(index, RLEVELEND_RESULT_SEEN);
        else
        {
            // A copy, not a reference: CurrentProgress returns the live byte, and a reference
            // would show the new value in the comparison below.
            uint8_t before = CurrentProgress(game);
            level.GradeResult();
            game.m_PlayerManager.RecordLevelResult(index, level.m_GradeResult);
            uint8_t after = CurrentProgress(game);
            ColourTitle(after);
            // The exclusive or leaves just the bits that this result changed, so a level that was
            // perfect before brings no popup. Perfect is tested first: if both bits are new, popup
            // 0 is started and not popup 1.
            if ((before ^ after) & RPROGRESS_PERFECT)
                game.m_StarPopup.Start(0);
            else if ((before ^ after) & RPROGRESS_SOLVED)
                game.m_StarPopup.Start(1);
        }
    }
    // The stars just won may have earned a bonus level; the panel offers it.
    m_End.m_BonusUnlocked = m_NextStep;
    // Cleared once handed over, so that the same step is not offered again after the next level.
    m_NextStep = 0;
    KillLevelMessages();
    HideLevelHud();

    cRPlayer* player = game.m_PlayerManager.GetCurrentPlayer();
    if (player && player->IsTutorialComplete() && !player->m_EditorUnlocked)
    {
        // Set before the message is shown, so the condition above fails from now on and the
        // message comes once per player. The result panel is built later, by ProcessTutorialDone.
        player->m_EditorUnlocked = 1;
        ShowTutorialComplete();
        m_PlayState = RPLAY_TUTORIAL_DONE;
        return;
    }
    BuildLevelComplete();
    m_PlayState = RPLAY_RESULT;
    // The new panel gets its first step in this same call rather than waiting for the next one.
    ProcessResult();
}

// The attract demo checks the stored solution it played against the count it stores.
void cRPlayScreen::CheckPlayedSolution()
{
    m_End.m_Panel.m_Actions = m_Level->m_Attempt.m_Actions;
    m_End.m_Panel.m_Work = m_Level->m_Attempt.m_Work;
    // The counts are compared only when the playback list is this very object. A replayed attempt
    // is a separate copy and has no stored count to match. A mismatch is just reported; the level
    // end goes on.
    const cRSolution& stored = m_Level->m_Solution;
    if (m_Playback.m_List == &stored &&
        (stored.m_Actions != m_End.m_Panel.m_Actions || stored.m_Work != m_End.m_Panel.m_Work))
        RShellError("***ERROR in Solution - Final Actions/Work inconcistent");
}

void cRPlayScreen::ColourTitle(uint8_t progress)
{
    cRBorder* title = m_Hud.m_Title;
    if (!title)
        return;
    // The text takes the main colour, the frame the highlight.
    if (progress & RPROGRESS_PERFECT)
        title->m_TextColour.SetRGBA(0.890f, 0.890f, 0.141f, 1.0f);
    else
        title->m_TextColour.SetRGBA(0.212f, 0.620f, 0.592f, 1.0f);
    // Solved but not perfect gives the yellow frame round teal text; perfect turns both yellow;
    // with neither bit both keep the plain colours.
    if (progress & (RPROGRESS_PERFECT | RPROGRESS_SOLVED))
        title->m_FrameColour.SetRGBA(1.0f, 1.0f, 0.184f, 1.0f);
    else
        title->m_FrameColour.SetRGBA(0.632f, 0.907f, 0.872f, 1.0f);
}

void cRPlayScreen::HideLevelHud()
{
    m_Game->m_Screen.m_CameraControl.StartOrbit(m_Level->GetCentreOffset());
    // The title, Exit and Options borders stay visible beside the panel. Any of these three may be
    // null.
    for (cRBorder* border : {m_Hud.m_Undo, m_Hud.m_Pattern, m_Hud.m_ActionsWork})
        if (border)
            border->Hide();
}

// --- play state 18 -----------------------------------------------------------------------

void cRPlayScreen::ProcessTutorialDone()
{
    cRPlayWorld& game = *m_Game;
    cRLevelComplete& panel = m_End.m_Panel;
    // Automatic play has no click to wait for, so it goes on as soon as the borders have faded in
    // fully.
    bool go = Clicked(panel.m_TutorialOk) || (game.m_AutoPlay && game.m_BorderManager.m_FadeValue >= 1.0f);
    if (!go)
        return;
    KillTutorialComplete();
    BuildLevelComplete();
    m_PlayState = RPLAY_RESULT;
}

// --- play state 11 -----------------------------------------------------------------------

void cRPlayScreen::ProcessResult()
{
    // Called repeatedly while the panel is up. The buttons are tested in a fixed order, and the
    // first that applies kills the panel, moves to RPLAY_LEAVE and returns; the requests it sets
    // are read later by ProcessNext.
    cRPlayWorld& game = *m_Game;
    cRLevelComplete& panel = m_End.m_Panel;
    const bool autoPlay = game.m_AutoPlay;
    const bool guiShown = game.m_BorderManager.m_FadeValue >= 1.0f;
    PopMarkedGlimmets();
    AnimateLevelComplete();

    // The press, before its click lands: the star popup goes and a pass shows its price.
    cRBorder* buttons[] = {panel.m_Title, panel.m_Main, panel.m_Replay, panel.m_TryAgain, panel.m_Bonus};
    bool pressed = false;
    for (cRBorder* button : buttons)
        pressed |= button && (button->m_BorderFlags2 & RBORDER2_CLICK_PENDING);
    if (pressed)
    {
        game.m_StarPopup.Close();
        // The pending flag of the main button is read here, so this has to come before the loop
        // that clears it on all the buttons.
        if (m_End.m_PassNeeded && panel.m_Main && (panel.m_Main->m_BorderFlags2 & RBORDER2_CLICK_PENDING) &&
            panel.m_Total)
            SetStarTotal(RCOMPLETE_PASS_PRICE);
        for (cRBorder* button : buttons)
            if (button)
                button->m_BorderFlags2 &= ~RBORDER2_CLICK_PENDING;
        for (cRBorder* border : {m_Hud.m_Title, m_Hud.m_Exit, m_Hud.m_Undo, m_Hud.m_Solution, m_Hud.m_Pattern,
                                 m_Hud.m_ActionsWork, m_Hud.m_Options})
            if (border)
                border->m_BorderFlags2 |= RBORDER2_NO_FADE;
    }

    // Cleared on every call, so a request can come only from the click handled in this one.
    m_End.m_BonusRequested = 0;
    // A click on the title asks for the bonus level too. Standing before the main button's test,
    // this also makes automatic play take an offered bonus rather than continue.
    if (Clicked(panel.m_Title) || (panel.m_Bonus && (Clicked(panel.m_Bonus) || (autoPlay && guiShown))))
    {
        game.m_StarPopup.Close();
        m_End.m_BonusRequested = 1;
        KillLevelComplete();
        m_PlayState = RPLAY_LEAVE;
        m_End.m_ReplayRequest = 0;
        return;
    }
    if (Clicked(panel.m_Main) || (autoPlay && guiShown))
    {
        // Automatic play goes on without paying, even when a pass would be needed.
        bool pass = m_End.m_PassNeeded && !autoPlay;
        KillLevelComplete();
        m_PlayState = RPLAY_LEAVE;
        m_End.m_ReplayRequest = 0;
        m_Playback.m_On = 0;
        m_Playback.m_WatchRequest = 0;
        if (pass)
        {
            // The bit is added to the progress already there, and has to be set before the
            // progress is stored and counted, or both would miss the pass.
            CurrentProgress(game) |= RPROGRESS_PASSED;
            cRLevelSet& sets = game.m_LevelSet;
            game.m_PlayerManager.m_ProgressTable.StoreCurrent(sets.GetFileStem(sets.m_CurrentSet));
            if (cRPlayer* player = game.m_PlayerManager.GetCurrentPlayer())
                player->CountProgress(sets.m_CurrentSet);
        }
        return;
    }
    if (Clicked(panel.m_Replay))
    {
        KillLevelComplete();
        m_PlayState = RPLAY_LEAVE;
        // Makes ChooseNextLevel keep the level. The watch request beside it is what tells Replay
        // from Try Again, which sets the first but not the second.
        m_End.m_ReplayRequest = 1;
        m_Playback.m_WatchRequest = 1;
        // A copy: the attempt fills again while it is played back.
        cRSolution& attempt = m_Level->m_Attempt;
        if (attempt.m_HasSolution)
        {
            // The list points at the playback's own copy, which stays whole while the attempt is
            // written over.
            m_Playback.m_Replay = attempt;
            m_Playback.m_List = &m_Playback.m_Replay;
        }
        else
            m_Playback.m_List = &m_Level->m_Solution;
        // Playback is only requested here, not running; index and timer go back to the start so
        // that it begins with the first step.
        m_Playback.m_On = 0;
        m_Playback.m_StepNow = 0;
        m_Playback.m_Timer = 0.0f;
        m_Playback.m_Rate = RPLAYBACK_RATE;
        m_Playback.m_Index = 0;
        return;
    }
    if (Clicked(panel.m_TryAgain))
    {
        KillLevelComplete();
        m_PlayState = RPLAY_LEAVE;
        m_End.m_ReplayRequest = 1;
        // The new try starts with an empty attempt, so counts from the finished one do not carry
        // over.
        m_Level->m_Attempt.Clear();
        m_Playback.m_On = 0;
        m_Playback.m_WatchRequest = 0;
        m_Playback.m_Timer = 0.0f;
        m_Playback.m_Index = 0;
        m_Playback.m_Rate = RPLAYBACK_RATE;
    }
}

// --- play state 8 ------------------------------------------------------------------------

void cRPlayScreen::ProcessLeave()
{
    cRPlayWorld& game = *m_Game;
    cRLevel& level = *m_Level;
    game.m_LevelHost.PlaySound(game.PickSound(RLEVELEND_SFX_LEAVE));
    // The appear effect also serves to take the board away. The type is set first, then the effect
    // is prepared, the columns placed and the models shown, and only then is it started.
    level.m_AppearType = RAPPEAR_LEAVE;
    level.m_Route.HideFrom(0);
    m_BoardTip.HideArrows();
    level.InitAppearEffects();
    level.PlaceCellColumns();
    level.ShowCellModels();
    level.StartAppearEffect();
    m_PlayState = RPLAY_NEXT;
    // Reset for every level end; a flag left at 1 would make ProcessNext skip starting the
    // transition.
    m_End.m_TransitionStarted = 0;
    m_End.m_TransitionStep = 0;
}

// --- play state 9 ------------------------------------------------------------------------

void cRPlayScreen::ProcessNext()
{
    // Spread over several calls: wait for the board, start the transition, count its captures, and
    // then in one last call take the level down and decide what follows.
    cRPlayWorld& game = *m_Game;
    cRScreen& screen = game.m_Screen;
    if (!IsBoardBuilt())
        return;
    // The old screen is captured for the transition before anything is taken down.
    if (!m_End.m_TransitionStarted)
    {
        m_End.m_TransitionStarted = 1;
        game.m_Effect.Start();
        // Returns after starting, so the old screen is still drawn with the level in it while the
        // captures are made.
        m_End.m_TransitionStep = RLEVELEND_TRANSITION_CAPTURES;
        for (cRBorder* border : {m_Hud.m_Exit, m_Hud.m_Options})
            if (border)
                border->m_BorderFlags2 |= RBORDER2_UNHOVERABLE;
        return;
    }
    if (m_End.m_TransitionStep > 0)
    {
        // A grab that failed leaves the transition at rest: the level end goes on without
        // its picture.
        const int effect = game.m_Effect.m_State;
        // In any other state of the effect the count stands still. With 2 captures, the first
        // counted call leaves 1 and returns; the second reaches 0 and goes on to the dismantling
        // at once.
        if (effect == REFFECT_RUNNING || effect == REFFECT_IDLE)
            m_End.m_TransitionStep--;
        if (m_End.m_TransitionStep > 0)
            return;
    }
    // Done before the branches below, so each of them starts with the level's scene already down.
    DismantleLevel();

    // A script's jump goes first, ahead of the return to the editor, the demo's end and the normal
    // progression.
    if (JumpToScriptLevel())
        return;
    // Replay and Try Again stay in the test play; any other ending returns to the editor.
    if (game.m_EditorTestPlay && !m_Playback.m_WatchRequest && !m_End.m_ReplayRequest)
    {
        LeaveLevel();
        screen.m_CameraControl.Reset();
        screen.SetState(SCREEN_EDITOR);
        screen.m_Tint.Flash(cRColour(0.8f, 0.8f, 0.8f, 0.2f));
        return;
    }
    if (screen.m_Demo)
    {
        LeaveLevel();
        screen.m_CameraControl.Reset();
        screen.SetState(SCREEN_MAIN_MENU);
        screen.m_Tint.Flash(cRColour(0.8f, 0.8f, 0.8f, 0.2f));
        return;
    }

    // Set before the choice, because LeaveLevel puts the state back to 0 on the paths that lead to
    // the level choice.
    m_PlayState = RPLAY_START;
    cRLevelSet& sets = game.m_LevelSet;
    cRPlayer* player = game.m_PlayerManager.GetCurrentPlayer();
    cRNextLevel next = {};
    next.m_Set = sets.m_CurrentSet;
    next.m_Level = screen.m_CurrentLevel;
    next.m_LevelCount = sets.LoadedLevelCount();
    int after = next.m_Level + 1;
    // Beyond the progress table, or without a player, the next level counts as not played.
    next.m_NextProgress = player && after >= 0 && after < RPLAYER_LEVELS ? player->m_Progress[after] : 0;
    next.m_Replay = m_End.m_ReplayRequest;
    next.m_Restart = m_RestartRequest;
    next.m_TestPlay = game.m_EditorTestPlay;
    next.m_StoryDetour = sets.m_StoryReturn.m_Active;
    next.m_StarDetour = sets.m_StarReturn.m_Active;
    next.m_BonusRequest = m_End.m_BonusRequested;
    next.m_Threshold = cRLevelSet::LevelThreshold(next.m_Set);
    // Without a player the score is 0, for which PickBonusLevel gives no level.
    next.m_Score = player ? player->ProgressScore(0) : 0;
    next.m_BonusLevels = sets.m_BuiltinLevelCounts;
    next.m_BonusRunning = m_End.m_BonusRunning;
    next.m_ReturnSet = m_End.m_ReturnSet;
    next.m_ReturnLevel = m_End.m_ReturnLevel;
    ChooseNextLevel(next);

    if (next.m_ChooseAtOnce)
    {
        // Nothing from the choice is stored on this path: the set, the current level and the bonus
        // detour stay as they were.
        screen.SetState(SCREEN_FADE_TO_LEVEL_CHOICE);
        LeaveLevel();
        return;
    }
    // LeaveLevel clears the bonus request but not these three, so a running detour and its return
    // survive the level choice.
    m_End.m_BonusRunning = next.m_BonusRunning;
    m_End.m_ReturnSet = next.m_ReturnSet;
    m_End.m_ReturnLevel = next.m_ReturnLevel;
    // Has to come before the decoding below, which reads the current level from the loaded set.
    if (next.m_LoadSet)
        sets.LoadSet(next.m_Set, false);
    screen.m_CurrentLevel = next.m_Level;
    if (next.m_LevelChoice)
    {
        screen.SetState(SCREEN_FADE_TO_LEVEL_CHOICE);
        // There is no return here: the camera reset and the level's name are still dealt with
        // after the level is left.
        LeaveLevel();
    }
    if (next.m_CameraReset)
        screen.m_CameraControl.Reset();

    // A detour is taken on the way to a level, not behind the level choice: there it comes
    // with the level the player starts, and returns to it.
    if (screen.GetState() != SCREEN_FADE_TO_LEVEL_CHOICE)
        sets.PickNextLevel();
    if (m_Level->m_File.DecodeFromSet(screen.m_CurrentLevel))
        game.m_Moonscape.SetLevelName(m_Level->m_File.m_Name);
    if (screen.GetState() != SCREEN_FADE_TO_LEVEL_CHOICE)
        game.m_Moonscape.Start();
}

// The level a script's ToLevel named, in the set the script ran in. A set or level that is
// not there any more is skipped with a warning, and the progression goes on instead.
bool cRPlayScreen::JumpToScriptLevel()
{
    cRPlayWorld& game = *m_Game;
    cRScriptEngine& script = game.m_ScriptEngine;
    if (!script.m_LevelJump)
        return false;
    // Cleared before the checks, so a jump that fails is not tried again at the next level end.
    script.m_LevelJump = 0;
    cRLevelSet& sets = game.m_LevelSet;
    const int set = sets.FindLevelSet(script.m_JumpStem);
    if (set < 0)
    {
        RShellWarning("The level set %s the script jumps to is missing", script.m_JumpStem);
        return false;
    }
    // The level count is known only for the loaded set, so the target is loaded before its level
    // can be checked. This index is what brings the old set back if the check fails.
    const int from = sets.m_CurrentSet;
    sets.LoadSet(set, false);
    if (script.m_JumpLevel < 0 || script.m_JumpLevel >= sets.LoadedLevelCount())
    {
        RShellWarning("The level %d the script jumps to is not in level set %s", script.m_JumpLevel,
                      script.m_JumpStem);
        sets.LoadSet(from, false);
        return false;
    }
    m_PlayState = RPLAY_START;
    // Set before the progress is touched, since CurrentProgress picks its byte by the current
    // level.
    game.m_Screen.m_CurrentLevel = script.m_JumpLevel;
    CurrentProgress(game) |= RPROGRESS_MARKED;
    // Stored under the file stem of the set jumped to, which is now the loaded one.
    game.m_PlayerManager.m_ProgressTable.StoreCurrent(sets.GetFileStem(set));
    return true;
}

// --- taking the level down ---------------------------------------------------------------

void cRPlayScreen::DismantleLevel()
{
    // The part of the teardown needed between two levels. Borders, playback and the pending
    // requests are left alone, as ProcessNext still reads the requests; LeaveLevel does the full
    // teardown.
    cRPlayWorld& game = *m_Game;
    m_Level->UnlinkCellNodes();
    game.m_Scenery.RemoveAll();
    game.m_AmbientSprites.Release();
    game.m_ScriptEngine.Stop();
    // The Earth stays in the scene while the editor is active.
    if (!game.m_EditorActive)
        game.m_Earth.RemoveFromScene();
    ReleaseEffectBalls();
    ReleaseFlyingBalls();
}

void cRPlayScreen::LeaveLevel()
{
    // The state goes to 0 even when there is no game to clean up.
    m_PlayState = 0;
    if (!m_Game)
        return;
    cRPlayWorld& game = *m_Game;
    m_HudSuspended = 0;
    game.m_Overlay[0].StopStarFrame();
    game.m_Overlay[0].StopLetterbox();
    gMainLoop.m_GameSpeedFlag = false;
    // All three requests belong to the level being left; one kept would steer the end of the next
    // level. ProcessNext therefore reads them before it calls this.
    m_End.m_ReplayRequest = 0;
    m_RestartRequest = 0;
    m_End.m_BonusRequested = 0;
    m_Tenticles.KillAll();
    game.m_SquareMarkers.Reset();
    game.m_StoneBreaks.Reset();
    game.m_LevelOverlay.Unlink();
    if (m_Level)
        m_Level->m_OutlineNode.m_State = ROUTLINE_LEVEL_LEFT;
    if (!game.m_EditorActive)
        game.m_Earth.RemoveFromScene();
    m_FinalHome.Stop();
    game.m_StarPopup.Close();
    game.m_Dimmer.Hide();
    // After ProcessNext these and the other releases shared with DismantleLevel run for the second
    // time, so they have to tolerate having nothing left to release.
    ReleaseEffectBalls();
    ReleaseFlyingBalls();
    if (m_Level && (m_Level->m_LevelFlags & RLEVEL_FLAG_BOARD_TIP))
        m_BoardTip.Kill();
    // A handle of 0 means no sound is looping; it is zeroed after the stop so that another call
    // does not stop it again.
    if (m_LoopingSound)
    {
        gSfx.Stop(m_LoopingSound);
        m_LoopingSound = 0;
    }
    cRBodList& list = game.m_BodList;
    // Each node is removed only while its linked flag is set, since either may be out of the list
    // already.
    for (cRBod* node : {static_cast<cRBod*>(&game.m_Screen.m_Marker), static_cast<cRBod*>(&m_PipeOverlay)})
        if (node->m_Flags & RBOD_LINKED)
            list.Remove(node);
    if (m_Level)
    {
        // The next entry links the route again.
        if (m_Level->m_Route.m_Header.m_Flags & RBOD_LINKED)
            list.Remove(&m_Level->m_Route.m_Header);
        m_Level->UnlinkCellNodes();
    }
    game.m_Scenery.RemoveAll();
    game.m_AmbientSprites.Release();
    game.m_ScriptEngine.Stop();
    // Takes down all the borders, including the HUD and any panel still open; the manager nulls
    // their pointers, which is why the code above tests them before use.
    game.m_BorderManager.KillAll();
    m_PipeOverlay.SetState(RPIPE_OFF);
    gSpriteManager.KillMarked();
    // With both cleared, the next level entered is played by the player and not by a playback.
    m_Playback.m_On = 0;
    m_Playback.m_WatchRequest = 0;
    game.m_Screen.m_Pointer.m_AlphaTarget = 1.0f;
}
