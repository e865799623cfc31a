// The play screen's whole-grid work on the Glimmets: the settle test after every action,
// the Red-group rule, the celebration hop, the freeze at completion and the reset to rest.

#include "play/RPlayScreen.h"

#include "level/RBall.h"
#include "level/level.h"
#include "play/REffectNodes.h"

// Walks the level's grid square by square to judge or change all its Glimmets together. The
// constructor leaves m_Level null and the walks use it unchecked, so a level must be set before
// they run. Red groups take two stages: FindRedGroups leaves pop marks on the balls, and later
// calls of PopMarkedGlimmets count these down and empty the squares. FreezeGlimmets takes balls
// out of the resting state, which makes IsSettled fail until ResetGlimmets or other code rests
// them again.
cRPlayScreen::cRPlayScreen()
    : m_Spare(0), m_NextStep(0), m_LevelDone(0), m_Character(0), m_CaptureBusy(0), m_HudSuspended(0),
      m_SavedPlayState(0), m_BackdropRequests(0), m_UpgradeCounter(0), m_FadeValue(0.0f), m_FadeStep(0.0f),
      m_ProcessCounter(0), m_PlayState(0), m_UndoLock(0), m_TitleSpoken(0),
      m_CompletionFraction(0.0f), m_CompletionShown(0.0f), m_CompletionText{}, m_RestartRequest(0),
      m_TipPanelOpen(0), m_Level(nullptr),
      m_Screen(nullptr), m_SelectedSquare(nullptr), m_TickCounter(0), m_SettleCounter(0), m_GroupSize(0),
      m_LoopingSound(0), m_PatternMatched(0), m_BoardTip{}, m_StoneBreaks(nullptr), m_Game(nullptr), m_Hud{}, m_End{},
      m_Playback{}, m_Capture{}, m_FirstEntry(1), m_Thumbnail(0)
{
    // These members point back at this screen, so a plain copy of the object would still refer to
    // the original.
    m_FinalHome.m_Play = this;
    m_UndoRing.m_Play = this;
    m_BoardTip.m_Play = this;
}

// Counts consecutive quiet calls, not elapsed time: it turns true on call number
// RPLAY_SETTLE_TICKS in a row, and one unsettled call starts the count again. A second call in the
// same tick would count twice.
bool cRPlayScreen::IsSettled()
{
    bool still = FinalHomeT() <= 0.0f && !(m_StoneBreaks && m_StoneBreaks->AnyActive());
    for (int x = 0; x < m_Level->m_Width && still; x++)
        for (int y = 0; y < m_Level->m_Depth && still; y++)
        {
            const cRSquare& s = *m_Level->Square(x, y);
            if (s.m_Glimmet == RGLIMMET_NONE)
                continue;
            // Held and reserved balls count as unsettled too, not just moving ones.
            if (s.m_Ball.m_State != RBALL_RESTING)
                still = false;
            // An Energy Glimmet charging on a ramp is about to slide.
            if (s.m_Glimmet == RGLIMMET_ENERGY && s.IsRamp() && s.m_Ball.m_Charge > 0.0f && s.m_Ball.m_Charge < 1.0f)
                still = false;
        }
    if (!still)
    {
        m_SettleCounter = 0;
        return false;
    }
    return ++m_SettleCounter >= RPLAY_SETTLE_TICKS;
}

// A Glimmet marked to pop still counts until its countdown ends and its square is emptied.
bool cRPlayScreen::AnyGlimmetLeft()
{
    for (int x = 0; x < m_Level->m_Width; x++)
        for (int y = 0; y < m_Level->m_Depth; y++)
            if (m_Level->Square(x, y)->m_Glimmet != RGLIMMET_NONE)
                return true;
    return false;
}

bool cRPlayScreen::IsBoardBuilt() const { return m_Level->m_AppearActive == 0; }

// Balls already marked to pop keep both mark and countdown; otherwise searching for the next group
// would cancel or restart a pop under way.
void cRPlayScreen::ClearGroupMarks()
{
    for (int x = 0; x < m_Level->m_Width; x++)
        for (int y = 0; y < m_Level->m_Depth; y++)
        {
            cRBall& ball = m_Level->Square(x, y)->m_Ball;
            if (ball.m_ExplodeMark != RBALL_MARK_POP)
            {
                ball.m_ExplodeMark = RBALL_MARK_NONE;
                ball.m_ExplodeCountdown = RBALL_POP_TICKS;
            }
        }
    m_GroupSize = 0;
}

void cRPlayScreen::MarkGroupForPop()
{
    for (int x = 0; x < m_Level->m_Width; x++)
        for (int y = 0; y < m_Level->m_Depth; y++)
        {
            cRBall& ball = m_Level->Square(x, y)->m_Ball;
            if (ball.m_ExplodeMark == RBALL_MARK_COUNTED)
                ball.m_ExplodeMark = RBALL_MARK_POP;
        }
    m_GroupSize = 0;
}

// Recursive fill that adds to m_GroupSize, so ClearGroupMarks must run before each new group.
// Covered squares and balls not at rest neither count nor pass the fill on.
void cRPlayScreen::FloodGroup(cRSquare& square, int kind)
{
    cRBall& ball = square.m_Ball;
    if (square.m_Glimmet != kind || ball.m_ExplodeMark != RBALL_MARK_NONE || ball.m_State != RBALL_RESTING ||
        square.m_Edge == RSQUARE_EDGE_COVER)
        return;
    m_GroupSize++;
    // Marked before the recursion, since neighbours lead back here and would otherwise recurse
    // without end.
    ball.m_ExplodeMark = RBALL_MARK_COUNTED;
    bool stone = square.m_Edge == RSQUARE_EDGE_STONE;
    for (int side = 0; side < RSQUARE_SIDES; side++)
    {
        cRSquare* next = m_Level->Neighbour(square, side);
        // Reds on stones only join Reds on stones.
        if (next && (next->m_Edge == RSQUARE_EDGE_STONE) == stone)
            FloodGroup(*next, kind);
    }
}

// Floods afresh from each Red. A Red whose group was already marked to pop stops the fill at once
// with size 0, so that group is not marked twice.
void cRPlayScreen::FindRedGroups()
{
    for (int x = 0; x < m_Level->m_Width; x++)
        for (int y = 0; y < m_Level->m_Depth; y++)
        {
            cRSquare& square = *m_Level->Square(x, y);
            if (square.m_Glimmet != RGLIMMET_RED)
                continue;
            ClearGroupMarks();
            FloodGroup(square, RGLIMMET_RED);
            if (m_GroupSize >= RPLAY_RED_GROUP)
                MarkGroupForPop();
        }
    // Removes the counted marks left by a last group that was too small.
    ClearGroupMarks();
}

void cRPlayScreen::PopMarkedGlimmets()
{
    bool popped = false;
    for (int x = 0; x < m_Level->m_Width; x++)
        for (int y = 0; y < m_Level->m_Depth; y++)
        {
            cRSquare& square = *m_Level->Square(x, y);
            cRBall& ball = square.m_Ball;
            // The mark is tested first, so only marked balls count down, one step per call. From a
            // countdown of 3, the calls leave 2, 1 and 0, and the third one pops.
            if (ball.m_ExplodeMark != RBALL_MARK_POP || --ball.m_ExplodeCountdown > 0)
                continue;
            ball.m_ExplodeMark = RBALL_MARK_NONE;
            ball.m_ExplodeCountdown = RBALL_POP_TICKS;
            // Spawned while the square and ball still hold the Glimmet's data, which the next
            // lines clear.
            SpawnEffectBall(ball);
            square.m_Glimmet = RGLIMMET_NONE;
            ball.m_State = RBALL_NONE;
            ball.m_Flags &= ~RBOD_ACTIVE;
            ball.m_Glow.Stop();
            popped = true;
        }
    // One sound per call, however many Glimmets pop together.
    if (popped)
    {
        cRLevelHost* host = m_Level->m_Host;
        host->PlaySound(host->PickSound(RBALL_SFX_POP));
    }
}

void cRPlayScreen::CelebrateHop()
{
    for (int x = 0; x < m_Level->m_Width; x++)
        for (int y = 0; y < m_Level->m_Depth; y++)
        {
            cRSquare& square = *m_Level->Square(x, y);
            int kind = square.m_Glimmet;
            // Closed eyes, covers and stones keep a Glimmet from hopping, as does any kind outside
            // 1 to 25.
            if (kind < 1 || kind > 25 || kind == RGLIMMET_RED || kind == RGLIMMET_NAMELESS ||
                square.m_Edge == RSQUARE_EDGE_COVER || square.m_Edge == RSQUARE_EDGE_STONE || square.m_Ball.m_Glow.m_Eyes.m_Closed)
                continue;
            square.m_Ball.Hop(RHOP_CELEBRATE, 1);
        }
}

void cRPlayScreen::FreezeGlimmets()
{
    for (int x = 0; x < m_Level->m_Width; x++)
        for (int y = 0; y < m_Level->m_Depth; y++)
        {
            cRSquare& square = *m_Level->Square(x, y);
            if (square.m_Glimmet == RGLIMMET_NONE)
                continue;
            cRBall& ball = square.m_Ball;
            ball.Settle(false);
            // Reserved balls keep their state; the others become held, so FloodGroup passes them
            // over as well.
            if (ball.m_State != RBALL_RESERVED)
                ball.m_State = RBALL_HELD;
            ball.m_TargetSpeed = 0.0f;
        }
}

void cRPlayScreen::ClearRouteMarks()
{
    for (int x = 0; x < m_Level->m_Width; x++)
        for (int y = 0; y < m_Level->m_Depth; y++)
            m_Level->Square(x, y)->m_Ball.m_RouteFilled = 0;
}

void cRPlayScreen::ResetGlimmets()
{
    m_PatternMatched = 0;
    ReleaseEffectBalls();
    ReleaseFlyingBalls();
    m_Level->ClearAllLinkedCells();
    RBallEmptyTrain();
    for (int x = 0; x < m_Level->m_Width; x++)
        for (int y = 0; y < m_Level->m_Depth; y++)
        {
            cRSquare& square = *m_Level->Square(x, y);
            cRBall& ball = square.m_Ball;
            // Charge is cleared on empty squares too, so a Glimmet placed there later does not
            // inherit it.
            ball.m_Charge = 0.0f;
            ball.m_ChargeRate = RBALL_CHARGE_RATE;
            ball.m_ChargeSkip = 0;
            if (square.m_Glimmet == RGLIMMET_NONE)
            {
                ball.m_State = RBALL_NONE;
                ball.m_Lift = 0.0f;
                ball.m_LiftSpeed = 0.0f;
            }
            else
            {
                ball.m_State = RBALL_RESTING;
                ball.m_Speed = 0.0f;
                ball.m_TargetSpeed = 0.0f;
                ball.m_SkipSpend = 0;
                ball.m_Side = RBALL_NO_SIDE;
                ball.m_Template = nullptr;
                ball.m_Distance = 0.0f;
                ball.m_Node = 0;
                ball.m_Action = RBALL_ACTION_NONE;
                ball.m_TrainIndex = -1;
                // A breaking stone still lifts its Glimmet here, although FloodGroup groups only
                // by whole stones.
                bool stone = square.m_Edge == RSQUARE_EDGE_STONE || square.m_Edge == RSQUARE_EDGE_BREAKING;
                ball.m_Lift = stone ? RBALL_STONE_LIFT : 0.0f;
                ball.m_LiftSpeed = 0.0f;
                // Comes after side, distance, node and lift are reset, so the ball is placed from
                // its resting values.
                ball.PlaceOnPath();
                ball.m_Rolling = 0;
                ball.m_FlightT = -1.0f;
                ball.UpdateSize(true);
            }
            ball.m_TickStamp = m_ProcessCounter;
        }
    // The settle test must see a full run of quiet calls again after a reset.
    m_SettleCounter = 0;
    ClearRouteMarks();
}
