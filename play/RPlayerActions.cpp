// What the player does on the play screen while it waits for an action: selecting one of
// the player's own Glimmets, moving or shooting it along the shown route, tipping the board
// on tip levels, and Undo, Restart, Exit and Options. Every action goes onto the attempt's
// move list as it starts; that list is what Actions and Work count. The solution playback
// uses the same start rules with its own selected square, target and step.

#include "play/RPlayScreen.h"

#include "level/RBall.h"
#include "level/level.h"
#include "play/REffectNodes.h"
#include "play/RPlayWorld.h"
#include "shell/RInput.h"

#define RPLAY_SFX_SHOOT 1
#define RPLAY_SFX_MOVE 2
#define RPLAY_SFX_UNDO 9
#define RPLAY_SFX_REFUSED 21
#define RPLAY_SFX_STONE 52
#define RPLAY_HOP_SELECT 8
#define RPLAY_MOVE_SPEED 8.0f
#define RPLAY_TIP_SPEED 1.0f
#define RPLAY_CLICK_MARKER 0

namespace
{
    // The kinds the player may control. A click selects by this test, and InputStep drops an
    // earlier selection by the same one, so the two cannot disagree.
    bool IsOwnGlimmet(int kind) { return kind == RGLIMMET_GOLD || kind == RGLIMMET_LEADER; }

    // Clears the flag as it reports it, so one click is acted on once even where several handlers
    // look at the same button. A missing border counts as not clicked.
    bool TakeClick(cRBorder* border, uint32_t flag)
    {
        if (!border || !(border->m_BorderFlags & flag))
            return false;
        border->m_BorderFlags &= ~flag;
        return true;
    }
}

bool cRPlayScreen::ScriptRunning() const { return m_Game && m_Game->m_ScriptEngine.m_Running; }

// The host maps the effect through the options first, which can turn it into -1 for no sound, and
// the result is handed straight on.
void cRPlayScreen::PlaySound(int effect) { m_Level->m_Host->PlaySound(m_Level->m_Host->PickSound(effect)); }

uint32_t cRPlayScreen::PressedThisTick() const
{
    return m_Screen && m_Screen->m_Mouse ? m_Screen->m_Mouse->m_Pressed : 0;
}

cRSquare* cRPlayScreen::HoveredSquare() const { return m_Screen ? m_Screen->m_Picked : nullptr; }

uint32_t cRPlayScreen::PlaybackWord() const
{
    // With no list, or an index outside it, the word is 0. That has no shot bit, so callers
    // testing RSOLUTION_SHOT take it for a move.
    const cRSolution* list = m_Playback.m_List;
    if (!list || m_Playback.m_Index < 0 || m_Playback.m_Index >= list->m_Actions)
        return 0;
    return list->m_Words[m_Playback.m_Index];
}

// The order matters: the selection is settled first, the route is built from it to the hovered
// square, and StartAction then reads that route. Building the route before selecting would leave
// StartAction with the route of the previously selected Glimmet.
void cRPlayScreen::InputStep()
{
    cRLevel& level = *m_Level;
    const bool tipLevel = (level.m_LevelFlags & RLEVEL_FLAG_BOARD_TIP) != 0;
    const bool playback = m_Playback.m_On != 0;
    const bool script = ScriptRunning();

    if (script && m_Game)
        for (int slot = 0; slot < 4; slot++)
            m_Game->m_ScriptEngine.RunActorSlot(slot);

    if (playback)
    {
        // The playback's current word chooses the Glimmet and its target.
        if (!FeedPlayback())
            return;
    }
    else if (!script)
    {
        AskForPlayback();
        // AskForPlayback may have switched to another play state. The rest of the step would then
        // handle the player's input in a state that does not take it.
        if (m_PlayState != RPLAY_INPUT)
            return;
        if (tipLevel)
        {
            // No selection on tip levels, but clicked Glimmets still react.
            m_Screen->m_Picking = true;
            m_SelectedSquare = nullptr;
            HandleSelection();
            // HandleSelection selects a clicked Glimmet of the player's own, so the selection is
            // cleared a second time; the hop and the sounds remain.
            m_SelectedSquare = nullptr;
        }
        else if (m_TipPanelOpen || (m_Game && m_Game->m_WorldPaused))
        {
            // Returning here also skips the route and StartAction, so no action can begin behind
            // an open tips panel or in a paused world.
            m_Screen->m_Picking = false;
            return;
        }
        else
        {
            m_Screen->m_Picking = true;
            // The selected square can lose its Glimmet or have it change kind, so it is tested
            // again each tick. The replacement is chosen before the click is handled, which lets a
            // click in the same tick override it.
            if (!m_SelectedSquare || !IsOwnGlimmet(m_SelectedSquare->m_Glimmet))
                AutoSelectBall();
            HandleSelection();
        }
    }

    if (tipLevel)
    {
        // Tip levels end here: they build no route and never reach StartAction, so the tip is the
        // only action they offer.
        HandleTips();
        return;
    }
    cRRoute& route = level.m_Route;
    if (m_SelectedSquare && !script)
    {
        // During a playback the current word decides: without its shot bit the route leaves the
        // shot out. For the player's own input this is false again.
        route.m_SuppressShot = playback && !(PlaybackWord() & RSOLUTION_SHOT);
        route.Build(m_SelectedSquare, HoveredSquare());
    }
    // This runs during a script too. No route counts as shown then, so nothing starts, but a click
    // on an empty square can still get the refusal sound.
    StartAction();
}

void cRPlayScreen::HandleSelection()
{
    // A playback needs no press: each call treats the hovered square as clicked. A script blocks
    // the player's clicks but not a playback.
    const bool left = (PressedThisTick() & RPAD_MOUSE_LEFT) != 0;
    if (!((left && !ScriptRunning()) || m_Playback.m_On))
        return;
    cRSquare* hovered = HoveredSquare();
    if (!hovered)
        return;
    const int kind = hovered->m_Glimmet;
    // A cover blocks even the player's own Glimmet, which is then refused instead of selected. An
    // empty covered square stays silent.
    const bool covered = hovered->m_Edge == RSQUARE_EDGE_COVER;
    if (IsOwnGlimmet(kind) && !covered)
    {
        // Clicking the Glimmet that is already selected keeps its route marks; they go only when
        // the selection changes.
        if (hovered != m_SelectedSquare)
            ClearRouteMarks();
        m_SelectedSquare = hovered;
        hovered->m_Ball.Hop(RPLAY_HOP_SELECT);
        m_UndoRing.SetSelected(*hovered);
    }
    else if (kind != RGLIMMET_NONE && covered)
        PlaySound(RPLAY_SFX_REFUSED);
    else if (kind >= 1 && kind <= 25 && kind != RGLIMMET_NAMELESS)
        hovered->m_Ball.Hop(RPLAY_HOP_SELECT);
    // This stands apart from the chain above, so a Glimmet on a stone square can hop and sound the
    // stone with one click.
    if (hovered->m_Edge == RSQUARE_EDGE_STONE)
        PlaySound(RPLAY_SFX_STONE);
}

// Only this square's own fence entry is read, not the neighbour's. The neighbour's ball state is
// not looked at either, so a square reserved for an arriving Glimmet still counts as free here;
// StartAction and HandleTips test that themselves.
bool cRPlayScreen::IsSideFree(cRSquare& square, int side)
{
    cRSquare* next = m_Level->Neighbour(square, side);
    return square.m_PathSegments[side] && next && !square.m_Fences[side] && next->m_Glimmet == RGLIMMET_NONE;
}

bool cRPlayScreen::HasFreeSide(cRSquare& square)
{
    for (int side = 0; side < RSQUARE_SIDES; side++)
        if (IsSideFree(square, side))
            return true;
    return false;
}

// Runs through passes of falling preference and stops at the first hit. When none finds a Glimmet,
// m_SelectedSquare keeps the value it had.
void cRPlayScreen::AutoSelectBall()
{
    cRLevel& level = *m_Level;
    const int width = level.m_Width, depth = level.m_Depth;
    auto pick = [&](int x, int y, bool leaderToo) {
        cRSquare& square = *level.Square(x, y);
        const bool kind = square.m_Glimmet == RGLIMMET_GOLD || (leaderToo && square.m_Glimmet == RGLIMMET_LEADER);
        if (!kind || !HasFreeSide(square))
            return false;
        m_SelectedSquare = &square;
        return true;
    };

    // The Gold Leader, wherever it stands.
    for (int y = 0; y < depth; y++)
        for (int x = 0; x < width; x++)
            if (level.Square(x, y)->m_Glimmet == RGLIMMET_LEADER)
            {
                // The leader is taken without the free-side test of the later passes, so it is
                // selected even when it is boxed in.
                m_SelectedSquare = level.Square(x, y);
                return;
            }
    // A Gold Glimmet that can move on the first or the last row, then either of the
    // player's on the first or the last column; a 1-deep or 1-wide level has one of each.
    for (int row : {0, depth - 1})
    {
        for (int x = 0; x < width; x++)
            if (pick(x, row, false))
                return;
        if (depth == 1)
            break;
    }
    for (int column : {0, width - 1})
    {
        for (int y = 0; y < depth; y++)
            if (pick(column, y, true))
                return;
        if (width == 1)
            break;
    }
    // Then any of the player's that can move, from the last row back.
    for (int y = depth - 1; y >= 0; y--)
        for (int x = 0; x < width; x++)
            if (pick(x, y, true))
                return;
}

// Turns the route that InputStep built into a Glimmet in motion: it reserves the next square,
// gives the ball its side and its range of route nodes, records the action and switches to the
// action state. The early returns leave the balls, the play state and the move list untouched.
void cRPlayScreen::StartAction()
{
    cRLevel& level = *m_Level;
    cRRoute& route = level.m_Route;
    const bool playback = m_Playback.m_On != 0;
    const bool script = ScriptRunning();
    const uint32_t pressed = PressedThisTick();
    const bool left = (pressed & RPAD_MOUSE_LEFT) != 0, right = (pressed & RPAD_MOUSE_RIGHT) != 0;
    const bool movesAllowed = !(level.m_LevelFlags & RROUTE_LEVEL_NO_MOVES);
    const bool shotsAllowed = !(level.m_LevelFlags & RROUTE_LEVEL_NO_SHOTS);
    // Equal ends mean that no shot is possible: from node 2 to node 6 there is a range, from 2 to
    // 2 there is none.
    const bool shotRange = route.m_ShootLast > route.m_ShootFirst;
    cRSquare* hovered = HoveredSquare();
    cRSquare* selected = m_SelectedSquare;
    const bool routeShown = selected && hovered && route.m_Length > 0 && !script;

    if (!routeShown)
    {
        // Only empty squares are refused here. A click on a Glimmet has already been answered by
        // HandleSelection, and a second sound would overlap it.
        if (!playback && hovered && hovered->m_Glimmet == RGLIMMET_NONE &&
            ((left && movesAllowed) || (right && shotsAllowed)))
            PlaySound(RPLAY_SFX_REFUSED);
        return;
    }
    // A playback starts on its own step flag; neither the mouse nor the level's limits on moves
    // and shots are consulted.
    const bool trigger = playback ? m_Playback.m_StepNow != 0
                                  : (left && movesAllowed) || (right && shotsAllowed && shotRange);
    if (!trigger)
    {
        if (!playback && right && shotsAllowed && !shotRange)
            PlaySound(RPLAY_SFX_REFUSED);
        return;
    }

    if (!playback && m_Game)
        m_Game->m_SquareMarkers.Add(*hovered, RPLAY_CLICK_MARKER);
    // Moves and shots alike leave by the side stored in the first node of the move range.
    const int side = route.m_Nodes[route.m_MoveFirst].m_OutSide;
    m_Hud.m_PendingWork = 0;
    // The range test keeps an invalid side from reaching Neighbour and from indexing
    // m_PathSegments further down.
    cRSquare* next = side >= 0 && side < RSQUARE_SIDES ? level.Neighbour(*selected, side) : nullptr;
    if (!next || next->m_Ball.m_State != RBALL_NONE)
        return;
    // The reservation keeps a second Glimmet out, because both this method and HandleTips start
    // only towards a square whose ball state is RBALL_NONE.
    next->m_Ball.m_State = RBALL_RESERVED;
    cRBall& ball = selected->m_Ball;
    ball.m_State = RBALL_LEAVING;
    ball.m_Side = side;
    ball.m_Distance = 0.0f;
    ball.m_Node = 0;
    ball.m_Template = selected->m_PathSegments[side];

    // With both buttons pressed the move wins.
    const bool move = playback ? !(PlaybackWord() & RSOLUTION_SHOT) : movesAllowed && left;
    m_PlayState = RPLAY_ACTION;
    ball.m_Route = &route;
    if (move)
    {
        ball.m_TargetSpeed = RPLAY_MOVE_SPEED;
        ball.m_Action = RBALL_ACTION_MOVE;
        ball.m_RouteIndex = route.m_MoveFirst;
        ball.m_RouteEnd = route.m_MoveLast;
        route.UnlinkRange();
        route.ShowSecondRange();
        route.UnlinkNode(route.m_MoveFirst);
        // The 0 marks a move, where the shot below passes 1. The last value is the length of the
        // range, so nodes 0 to 4 are recorded as 4.
        level.m_Attempt.PushMove(selected->m_X, selected->m_Y, hovered->m_X, hovered->m_Y, 0,
                                 route.m_MoveLast - route.m_MoveFirst);
        PlaySound(RPLAY_SFX_MOVE);
    }
    else
    {
        // A shot's strength grows with its distance: a range from node 2 to node 6 gives 2 * 4 =
        // 8, equal to the fixed speed of a move, and 7 nodes give 14.
        ball.m_TargetSpeed = 2.0f * float(route.m_ShootLast - route.m_ShootFirst);
        ball.m_Action = RBALL_ACTION_SHOOT;
        ball.m_RouteIndex = route.m_ShootFirst;
        ball.m_RouteEnd = route.m_ShootLast;
        route.UnlinkSecondRange();
        route.UnlinkNode(route.m_ShootFirst);
        level.m_Attempt.PushMove(selected->m_X, selected->m_Y, hovered->m_X, hovered->m_Y, 1,
                                 route.m_ShootLast - route.m_ShootFirst);
        PlaySound(RPLAY_SFX_SHOOT);
    }
    // The starting speed is derived from the target speed, so both branches must have set that
    // before this line.
    ball.m_Speed = ball.m_TargetSpeed * RBALL_SPEED_PER_STRENGTH;
    m_UndoRing.MarkFirstAction();
}

// Works in two phases on different conditions: an idle tip can be started by a button or by the
// playback, and once the tip raises its midpoint flag the Glimmets are released in its direction.
void cRPlayScreen::HandleTips()
{
    cRLevel& level = *m_Level;
    cRBoardTip& tip = m_BoardTip;
    if (tip.m_State == RBOARDTIP_IDLE)
    {
        if (m_Playback.m_On)
        {
            if (m_Playback.m_StepNow)
                tip.StartTip((int)((PlaybackWord() >> RSOLUTION_TIP_SHIFT) & RSOLUTION_TIP_MASK));
        }
        else
        {
            // The buttons are left, right, up and down; their directions 1, 2, 0 and 3.
            static const int kDirections[4] = {1, 2, 0, 3};
            // The loop stops at the first click it takes, so two buttons flagged in one tick still
            // start a single tip, the earlier in the array winning.
            for (int b = 0; b < 4; b++)
                if (TakeClick(tip.m_Buttons[b], RBORDER_CLICKED))
                {
                    tip.StartTip(kDirections[b]);
                    break;
                }
        }
    }
    if (!tip.m_Midpoint)
        return;
    // Cleared at once, so the Glimmets are released only once each time the tip raises the flag.
    tip.m_Midpoint = 0;
    const int d = tip.m_Direction;
    for (int x = 0; x < level.m_Width; x++)
        for (int y = 0; y < level.m_Depth; y++)
        {
            cRSquare& square = *level.Square(x, y);
            if (square.m_Glimmet == RGLIMMET_NONE)
                continue;
            cRSquare* next = level.Neighbour(square, d);
            // These are the rules of IsSideFree plus the ball state, which turns away a second
            // Glimmet heading for a square reserved earlier in this loop. Starting does not change
            // m_Glimmet here, so of two Glimmets in line the rear one finds the square ahead
            // occupied and does not start.
            if (square.m_PathSegments[d] && next && !square.m_Fences[d] && next->m_Glimmet == RGLIMMET_NONE &&
                next->m_Ball.m_State == RBALL_NONE)
            {
                cRBall& ball = square.m_Ball;
                ball.m_State = RBALL_LEAVING;
                next->m_Ball.m_State = RBALL_RESERVED;
                ball.m_Side = d;
                ball.m_TargetSpeed = RPLAY_TIP_SPEED;
                ball.m_Distance = 0.0f;
                ball.m_Node = 0;
                ball.m_Template = square.m_PathSegments[d];
                m_PlayState = RPLAY_ACTION;
                m_UndoRing.MarkFirstAction();
                continue;
            }
            // A Glimmet resting in a curved corner leaves by the corner's other side.
            static const int kCorner[4][2][3] = {
                {{1, 7, 11}, {2, 6, 10}}, {{3, 6, 10}, {0, 5, 9}}, {{3, 7, 11}, {0, 4, 8}}, {{1, 4, 8}, {2, 5, 9}}};
            // Reached only when the straight way out is closed, since a started Glimmet has
            // continued above. Both entries of the direction are tried; for direction 0 these are
            // {1, 7, 11} and {2, 6, 10}.
            for (const int* c : kCorner[d])
                tip.DeflectAtCorner(x, y, c[0], c[1], c[2]);
        }
    // One marker stands for the whole tip, however many Glimmets it set moving. A tip that leaves
    // the play state unchanged is not recorded and so does not count as an action.
    if (m_PlayState == RPLAY_ACTION)
        level.m_Attempt.PushMarker(d);
}

bool cRPlayScreen::HandleExitAndOptions()
{
    if (!m_Game)
        return false;
    cRPlayWorld& game = *m_Game;
    cRScreen& screen = *m_Screen;
    if (TakeClick(m_Hud.m_Exit, RBORDER_CLICKED))
    {
        game.m_AutoPlay = 0;
        // The current state must be read before SetState replaces it, or the dialog would have
        // itself as the state to return to.
        game.m_ExitDialog.m_ReturnState = screen.GetState();
        game.m_ExitDialog.m_Mode =
            (m_Level->m_Flags2 & RLEVEL_FLAG2_CUT_SCENE) ? RPLAY_EXIT_SKIP_CUTSCENE : RPLAY_EXIT_LEAVE_LEVEL;
        screen.SetState(SCREEN_EXIT_DIALOG);
        game.m_WorldPaused = 1;
        return true;
    }
    // During a playback or a script a right-click restarts (the undo and restart step).
    if (!m_Playback.m_On && !ScriptRunning() && TakeClick(m_Hud.m_Undo, RBORDER_RIGHT_CLICKED))
    {
        StopHint();
        // The click has been consumed by now, so one made during the completion fade is dropped
        // and does not open the restart screen later.
        if (m_PlayState != RPLAY_COMPLETE_FADE)
            OpenRestartScreen();
    }
    // The flag is cleared only when the effect is idle, so a click made while an effect runs is
    // not consumed here.
    if (m_Hud.m_Options && (m_Hud.m_Options->m_BorderFlags & RBORDER_CLICKED) && game.m_Effect.m_State == REFFECT_IDLE)
    {
        m_Hud.m_Options->m_BorderFlags &= ~RBORDER_CLICKED;
        game.m_OptionsReturnState = screen.GetState();
        screen.SetState(SCREEN_OPTIONS);
        return true;
    }
    return false;
}

// The undo ring puts the grid back before ResetGlimmets runs, so that the restored Glimmets are
// the ones brought to rest. Clearing the playback fields makes a restart end a playback as well,
// and the wait state lets the board settle before input is taken again.
void cRPlayScreen::RestartAttempt()
{
    cRLevel& level = *m_Level;
    level.m_Route.HideFrom(0);
    PlaySound(RPLAY_SFX_UNDO);
    m_UndoRing.RestartLevel();
    level.m_Attempt.Clear();
    ResetGlimmets();
    m_PlayState = RPLAY_WAIT;
    m_Playback.m_On = 0;
    m_Playback.m_WatchRequest = 0;
    m_Playback.m_StepNow = 0;
    if (m_Screen && !m_Screen->m_Demo)
        m_Screen->m_Picking = true;
}

void cRPlayScreen::HandleUndoAndRestart()
{
    cRLevel& level = *m_Level;
    // A playback that is requested but not yet running counts too, so Undo can already cancel it.
    const bool playback = m_Playback.m_On || m_Playback.m_WatchRequest;
    const bool script = ScriptRunning();

    if (playback || script)
    {
        // Any of these takes the board back to its start; once the level is done they are
        // only cleared.
        bool restart = m_RestartRequest != 0;
        // Using |= runs every TakeClick even when restart is already set. A short-circuiting ||
        // would leave a flag behind, and the next tick could take it for an ordinary undo.
        restart |= TakeClick(m_Hud.m_Undo, RBORDER_CLICKED);
        restart |= TakeClick(m_Hud.m_Undo, RBORDER_RIGHT_CLICKED);
        restart |= TakeClick(m_Hud.m_Solution, RBORDER_CLICKED);
        m_RestartRequest = 0;
        if (restart && !m_LevelDone && m_PlayState != RPLAY_COMPLETE_FADE)
        {
            RestartAttempt();
            RestoreSolutionPicture();
        }
        return;
    }

    if (TakeClick(m_Hud.m_Undo, RBORDER_CLICKED))
    {
        // The hint stops flashing; the pointer may still hover the solution button.
        m_Playback.m_HintFlashes = 1;
        m_Playback.m_HintValue = 1.0f;
        // The click is already consumed, so one made in another state, such as while an action
        // runs, undoes nothing and is not kept for later. The tip below can still appear.
        if (!m_LevelDone && (m_PlayState == RPLAY_INPUT || m_PlayState == RPLAY_WAIT))
        {
            // In play state 2 the settled action has a snapshot of its own to drop first.
            if (m_PlayState == RPLAY_INPUT)
                m_UndoRing.Undo();
            m_UndoRing.Undo();
            // One entry leaves the move list even when two snapshots were dropped, because one
            // click takes back one action.
            level.m_Attempt.PopMove();
            ResetGlimmets();
            m_PlayState = RPLAY_WAIT;
            PlaySound(RPLAY_SFX_UNDO);
        }
        ShowUndoTip();
    }

    // Unlike a click, a request made in another state stays set until the board is in one of these
    // two. Once the level is done it is cleared without a restart.
    if (m_RestartRequest && (m_PlayState == RPLAY_INPUT || m_PlayState == RPLAY_WAIT))
    {
        m_RestartRequest = 0;
        if (!m_LevelDone)
            RestartAttempt();
    }
}

void cRPlayScreen::ShowUndoTip()
{
    cRPlayer* player = m_Game ? m_Game->m_PlayerManager.GetCurrentPlayer() : nullptr;
    // The mark is kept with the player, so the tip does not come back on another level. Without a
    // game or a current player nothing is shown.
    if (!player || player->m_TipsShown[RPLAYER_TIP_UNDO])
        return;
    player->m_TipsShown[RPLAYER_TIP_UNDO] = 1;
    OpenTipPanel("Undo Tip", "If you want to restart>the level. Right click the>Undo button.");
}
