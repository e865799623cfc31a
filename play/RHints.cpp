// Hints and the playback of a solution: play states 12 and 13, and the playback's part of
// play state 2.

#include "play/RHints.h"

#include "level/level.h"
#include "play/RLevelEnd.h"
#include "play/RPlayScreen.h"
#include "play/RPlayWorld.h"
#include "shell/RLog.h"
#include "shell/RSfx.h"

namespace
{
    // A value grown by a rate of 1/n reaches 1 on the n-th tick.
    bool Due(float value) { return value >= 1.0f - RHINT_DUE_MARGIN; }

    // Reads rows as well as columns: the shift picks which of the word's four coordinates comes
    // out, and one mask serves them all.
    int WordX(uint32_t word, int shift) { return int((word >> shift) & RSOLUTION_COORDINATE_MASK); }
    // On a board-tip level the same word holds a tip direction instead of squares, so the level's
    // flag must be checked before choosing a reader.
    int WordTip(uint32_t word) { return int((word >> RSOLUTION_TIP_SHIFT) & RSOLUTION_TIP_MASK); }

    // The tip buttons are kept left, right, up, down; a direction names its button.
    const int kTipButtonOf[RBOARDTIP_DIRECTIONS] = {2, 0, 1, 3};
}

// From 0 at a rate of 1/12 the twelfth call is due; from the hover value 0.99 the very next one
// is.
bool AdvanceHint(cRPlayback& playback)
{
    playback.m_HintValue += playback.m_HintRate;
    if (!Due(playback.m_HintValue))
        return false;
    // The count drops before it is tested, so the last flash parks the value at exactly 1, which
    // ProcessHint takes as finished. With flashes left the value starts again from 0.
    playback.m_HintFlashes--;
    playback.m_HintValue = playback.m_HintFlashes > 0 ? 0.0f : 1.0f;
    return true;
}

// Callers run this before they pass the coordinates to Square. On a level 8 wide, x 7 fits and x 8
// does not.
bool PlaybackWordFits(uint32_t word, int width, int depth)
{
    return WordX(word, RSOLUTION_FROM_X_SHIFT) < width && WordX(word, RSOLUTION_TO_X_SHIFT) < width &&
           WordX(word, RSOLUTION_FROM_Y_SHIFT) < depth && WordX(word, RSOLUTION_TO_Y_SHIFT) < depth;
}

// A value of 1 keeps ProcessHint from advancing. With the hover flag down, a pointer still on the
// button counts as a new hover and starts the full set of flashes again.
void cRPlayScreen::StopHint()
{
    m_Playback.m_HintHover = 0;
    m_Playback.m_HintFlashes = 1;
    m_Playback.m_HintValue = 1.0f;
}

// Works in three steps: the hover sets the flash count and value, the one-time tip may open, and
// the gate at the end decides whether the value advances this tick.
void cRPlayScreen::ProcessHint()
{
    if (!m_Game || !m_Level)
        return;
    cRPlayWorld& game = *m_Game;
    const uint8_t progress = CurrentProgress(game);
    const bool script = game.m_ScriptEngine.m_Running;

    // Hovering the solution button of a level whose hint was bought shows it again.
    cRBorder* solution = m_Hud.m_Solution;
    if (solution && (solution->m_BorderFlags & RBORDER_POINTER_OVER))
    {
        // The flag is used up here, so it has to be raised again before the next tick for the
        // hover to go on. Otherwise the else branch below ends it.
        solution->m_BorderFlags &= ~RBORDER_POINTER_OVER;
        if (!(progress & (RPROGRESS_SOLUTION | RPROGRESS_PERFECT)) && (progress & RPROGRESS_HINT))
        {
            // The first tick of a hover plays the sound and loads four flashes. At 0.99 the first
            // is due on this same tick if the gate below lets it through.
            if (!m_Playback.m_HintHover)
            {
                m_Playback.m_HintHover = 1;
                game.m_BorderHost.PlaySound(RHINT_SFX, RHINT_PITCH);
                m_Playback.m_HintFlashes = RHINT_HOVER_FLASHES;
                m_Playback.m_HintValue = RHINT_HOVER_VALUE;
            }
            else
            {
                // While the pointer stays, a parked value restarts and one flash is put back, so
                // the hint repeats every 12 ticks at a rate of 1/12. The exact comparison holds
                // because the parked value is assigned as 1.0f, not summed.
                if (m_Playback.m_HintValue == 1.0f)
                    m_Playback.m_HintValue = 0.0f;
                if (m_Playback.m_HintFlashes < 1)
                    m_Playback.m_HintFlashes = 1;
            }
        }
    }
    else
        m_Playback.m_HintHover = 0;

    // The first level a player has a hint for tells how to see it.
    cRPlayer* player = game.m_PlayerManager.GetCurrentPlayer();
    if ((progress & RPROGRESS_HINT) && !m_Playback.m_On && !script && player && !player->m_TipsShown[RPLAYER_TIP_HINT])
    {
        player->m_TipsShown[RPLAYER_TIP_HINT] = 1;
        OpenTipPanel("Hint Tip", "To activate the Hint just move>the mouse over the Solution button.>>A green hint means "
                                 "you move>to that square>and a red one that you shoot there.");
    }

    // Only near the start: once an action has settled the first word no longer applies.
    const int count = m_UndoRing.m_Position.m_Count;
    const bool atStart = count == 0 || ((count == 1 || count == 2) && m_PlayState != RPLAY_WAIT);
    const cRSolution& stored = m_Level->m_Solution;
    // The value moves only past this gate, so flashes loaded by a hover wait while it is shut. The
    // test for at least one action also covers the read of word 0 below.
    if (m_Playback.m_On || script || !atStart || !stored.m_HasSolution || stored.m_Actions < 1 ||
        !(progress & RPROGRESS_HINT) || m_Playback.m_HintValue >= 1.0f || m_Playback.m_HintFlashes <= 0)
        return;
    if (AdvanceHint(m_Playback))
        FlashHint(stored.m_Words[0]);
}

// On a board-tip level the button of the word's direction pulses. Elsewhere the ball on the from
// square hops and the target square gets a marker coloured for a move or a shot.
void cRPlayScreen::FlashHint(uint32_t word)
{
    if (m_Level->m_LevelFlags & RLEVEL_FLAG_BOARD_TIP)
    {
        if (cRBorder* button = m_BoardTip.m_Buttons[kTipButtonOf[WordTip(word)]])
            button->StartPulse();
        return;
    }
    if (!PlaybackWordFits(word, m_Level->m_Width, m_Level->m_Depth))
        return;
    cRSquare* from = m_Level->Square(WordX(word, RSOLUTION_FROM_X_SHIFT), WordX(word, RSOLUTION_FROM_Y_SHIFT));
    cRSquare* to = m_Level->Square(WordX(word, RSOLUTION_TO_X_SHIFT), WordX(word, RSOLUTION_TO_Y_SHIFT));
    from->m_Ball.Hop(RHINT_HOP);
    m_Game->m_SquareMarkers.Add(*to, (word & RSOLUTION_SHOT) ? RHINT_MARKER_SHOOT : RHINT_MARKER_MOVE);
}

// The sources are tried in order: a solution just bought, a click on the solution button,
// auto-play, then demo mode or a watch request. Nothing is used up while a playback or script
// runs.
void cRPlayScreen::AskForPlayback()
{
    if (!m_Game)
        return;
    cRPlayWorld& game = *m_Game;
    if (m_Playback.m_On || game.m_ScriptEngine.m_Running)
        return;
    if (m_Playback.m_StartRequest)
    {
        m_Playback.m_StartRequest = 0;
        m_End.m_ReplayRequest = 0;
        m_PlayState = RPLAY_DEMO_START;
        return;
    }
    cRBorder* solution = m_Hud.m_Solution;
    if (solution && (solution->m_BorderFlags & RBORDER_CLICKED))
    {
        solution->m_BorderFlags &= ~RBORDER_CLICKED;
        uint8_t progress = CurrentProgress(game);
        // The Tutorial, editor test play and levels whose solution is bought or equalled play at
        // once. Other clicks open the star shop, whose purchase comes back as m_StartRequest.
        if (game.m_LevelSet.m_CurrentSet == RLEVELEND_TUTORIAL || game.m_EditorTestPlay ||
            (progress & (RPROGRESS_SOLUTION | RPROGRESS_PERFECT)))
        {
            m_End.m_ReplayRequest = 0;
            m_PlayState = RPLAY_DEMO_START;
        }
        else
            BuildStarShop();
        return;
    }
    // Auto-play prefers the stored solution. A level without one but with a shop orb is completed
    // outright, and with neither the demo test below still applies.
    if (game.m_AutoPlay)
    {
        if (m_Level->m_Solution.m_HasSolution)
        {
            m_PlayState = RPLAY_DEMO_START;
            return;
        }
        if (m_Level->ShopOrb() != 0 && !game.m_ScriptEngine.m_Running)
        {
            CompleteAtOnce();
            return;
        }
    }
    if (game.m_Screen.m_Demo || m_Playback.m_WatchRequest)
        m_PlayState = RPLAY_DEMO_START;
}

void cRPlayScreen::ProcessDemoStart()
{
    m_Playback.m_On = 1;
    m_Playback.m_StepNow = 0;
    // A watch request keeps the list already set, such as the replay copy; otherwise the level's
    // stored solution is played.
    if (!m_Playback.m_WatchRequest)
        m_Playback.m_List = &m_Level->m_Solution;
    // The actions played back count again from none, each once.
    m_Level->m_Attempt.Clear();
    // No index is -1, so the first tip cannot be mistaken for one already played.
    m_Playback.m_TipIndex = -1;
    m_PlayState = RPLAY_DEMO_STEP;
    m_Playback.m_Rate = RPLAYBACK_RATE;
    m_Playback.m_Timer = 0.0f;
    m_Playback.m_Index = 0;
    if (m_Screen)
    {
        m_Screen->m_Picking = false;
        m_Screen->m_Picked = nullptr;
    }
    if (cRBorder* solution = m_Hud.m_Solution)
    {
        solution->m_SpriteSlot = RPLAYBACK_STOP_SLOT;
        solution->Show();
    }
    if (m_Hud.m_ActionsWork)
        m_Hud.m_ActionsWork->Hide();
}

// From a timer of 0 at 1/48 a tick, m_StepNow is up on the 48th tick and down again on the next.
// InputStep runs on every tick, due or not.
void cRPlayScreen::ProcessDemoStep()
{
    m_Playback.m_StepNow = 0;
    m_Playback.m_Timer += m_Playback.m_Rate;
    if (Due(m_Playback.m_Timer))
    {
        m_Playback.m_StepNow = 1;
        m_Playback.m_Timer = 0.0f;
    }
    InputStep();
}

// Puts the current word in place of the player's pointer. True means the playback goes on, even if
// it is only waiting; false means PlaybackInvalid has ended it.
bool cRPlayScreen::FeedPlayback()
{
    cRScreen& screen = *m_Screen;
    screen.m_Pointer.m_AlphaTarget = RPLAYBACK_POINTER_ALPHA;
    screen.m_Picking = false;
    screen.m_Picked = nullptr;

    const cRSolution* list = m_Playback.m_List;
    const int index = m_Playback.m_Index;
    // The index is held to RSOLUTION_MOVES_MAX as well as to the list's own count, so a count that
    // is too large does not lead the read past that limit.
    const bool inList = list && index >= 0 && index < list->m_Actions && index < RSOLUTION_MOVES_MAX;
    if (m_Level->m_LevelFlags & RLEVEL_FLAG_BOARD_TIP)
    {
        m_SelectedSquare = nullptr;
        if (m_BoardTip.m_State != RBOARDTIP_IDLE)
            return true;
        // A tip that moved nothing leaves the index where it was: played again it would
        // move nothing for ever.
        if (!inList || m_Playback.m_TipIndex == index)
            return PlaybackInvalid();
        m_Playback.m_TipDirection = WordTip(list->m_Words[index]);
        // The tip starts on this tick's step.
        if (m_Playback.m_StepNow)
            m_Playback.m_TipIndex = index;
        return true;
    }

    if (!inList)
        return PlaybackInvalid();
    uint32_t word = list->m_Words[index];
    if (!PlaybackWordFits(word, m_Level->m_Width, m_Level->m_Depth))
        return PlaybackInvalid();
    cRSquare* from = m_Level->Square(WordX(word, RSOLUTION_FROM_X_SHIFT), WordX(word, RSOLUTION_FROM_Y_SHIFT));
    // An action must start from a gold or leader Glimmet. If the board has drifted from the one
    // the list was made for, the playback stops here.
    if (from->m_Glimmet != RGLIMMET_GOLD && from->m_Glimmet != RGLIMMET_LEADER)
        return PlaybackInvalid();

    // The from square is picked before HandleSelection runs, and the target is picked last. On
    // return the selection is the from square and the pick is the target. The first action has no
    // earlier selection, so it makes no hop.
    cRSquare* before = m_SelectedSquare;
    Hover(from);
    // A new Glimmet to play hops as the player's choice would.
    if (before && before != from)
        HandleSelection();
    m_SelectedSquare = from;
    Hover(m_Level->Square(WordX(word, RSOLUTION_TO_X_SHIFT), WordX(word, RSOLUTION_TO_Y_SHIFT)));
    return true;
}

void cRPlayScreen::Hover(cRSquare* square)
{
    cRScreen& screen = *m_Screen;
    screen.m_Picked = square;
    screen.m_PickedRow = square->m_Y;
    screen.m_PickedColumn = square->m_X;
}

// Returns false in every case so that FeedPlayback can end with its result. Control goes back to
// the player with picking on and nothing selected.
bool cRPlayScreen::PlaybackInvalid()
{
    cRLevelSet* sets = m_Game ? &m_Game->m_LevelSet : nullptr;
    RShellError("Solution Invalid %s %s", m_Level->m_Name, sets ? sets->GetDisplayName(sets->m_CurrentSet) : "");
    // The level no longer offers a solution it cannot play.
    if (m_Playback.m_List)
        m_Playback.m_List->m_HasSolution = 0;
    m_Playback.m_On = 0;
    m_Playback.m_WatchRequest = 0;
    m_Playback.m_StepNow = 0;
    m_Screen->m_Picking = true;
    m_SelectedSquare = nullptr;
    m_PlayState = RPLAY_INPUT;
    return false;
}

void cRPlayScreen::CompleteAtOnce()
{
    StartCompletionFade();
    m_Game->m_ScriptEngine.m_CompletionRequest = 1;
}
