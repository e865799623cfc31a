// The rule book of a moving Glimmet at a square's centre: go on, stop, break a stone, push
// the Glimmet ahead, convert a fungate or merge with family; and the resting rules of the
// Magnate's pull and the Ghost's escape.

#include "level/RBall.h"
#include "level/RPathSet.h"
#include "level/level.h"
#include "play/REffectNodes.h"
#include "play/RPlayScreen.h"

namespace
{
    // Decides what a moving ball does once it reaches a square's centre. Arrive tests in turn for
    // a jump, no exit, a stone ahead, a conversion or merge, a free square and last a blocked way,
    // where Push hands speed and strength to the neighbour. RollOn then charges for the square
    // being used. The result tells the caller how to finish: after RARRIVE_END it leaves the
    // record alone, after RARRIVE_MERGED it empties the square. MagnetPull and GhostEscape set
    // resting balls moving instead. Sides run from 0 to 3, and side ^ 3 is the opposite one.
    bool IsStone(const cRSquare& square)
    {
        return square.m_Edge == RSQUARE_EDGE_STONE || square.m_Edge == RSQUARE_EDGE_BREAKING;
    }

    bool IsCovered(const cRSquare& square) { return square.m_Edge == RSQUARE_EDGE_COVER; }

    bool IsResting(const cRSquare& square) { return square.m_Ball.m_State == RBALL_RESTING; }

    void Sound(cRLevel& level, int effect) { level.m_Host->PlaySound(level.m_Host->PickSound(effect)); }

    // The zero-length template: set off from the centre as if just arrived there.
    void SetAtCentre(cRBall& ball, int side)
    {
        cRPathSet* paths = ball.Level().m_PathSet;
        ball.m_Side = side;
        // With this template, or with none, AdvanceBackward reports the centre on the ball's next
        // tick, so it goes straight into NextSide and Arrive with side as its entry side.
        ball.m_Template = paths ? paths->Get(RPATH_STILL, 0) : nullptr;
        ball.m_Node = 1;
        ball.m_Distance = 0.0f;
    }

    void Remove(cRSquare& square)
    {
        square.m_Ball.m_Glow.Stop();
        square.m_Ball.m_State = RBALL_NONE;
        square.m_Glimmet = RGLIMMET_NONE;
    }

    // The side a Blue Glimmet jumps by when the tile rule stops it.
    int BlueSide(int tile, int entry)
    {
        static const int kJoined[4][2] = {{0, 1}, {0, 2}, {3, 2}, {3, 1}};
        if (tile >= RTILE_FLOOR_CORNER_FIRST && tile <= RTILE_SLIDE_CORNER_LAST)
        {
            // Unlike ExitSide this asks for no link, so a missing link does not hold a Blue back.
            // In the first corner group entry 0 gives 1 and entry 1 gives 0, while entries 2 and 3
            // still give no side.
            const int* joined = kJoined[(tile - RTILE_FLOOR_CORNER_FIRST) % 4];
            if (entry == joined[0])
                return joined[1];
            if (entry == joined[1])
                return joined[0];
            return RBALL_NO_SIDE;
        }
        return entry ^ 3;
    }
}

// entry is the side the ball came in by. m_Side already holds the exit that NextSide chose, or
// RBALL_NO_SIDE. The order of the tests matters, since later ones rely on earlier ones having
// returned.
int cRBall::Arrive(int entry)
{
    cRSquare& square = *m_Square;
    cRLevel& level = Level();
    cRPlayScreen& play = Play();
    int kind = Kind();

    if (kind == 8 && !(square.IsRamp() && m_TargetSpeed > 1.0f))
    {
        if (m_Side == RBALL_NO_SIDE && entry >= 0 && entry < RSQUARE_SIDES)
            m_Side = BlueSide(square.m_Tile, entry);
        Jump();
        CarryChain();
        return RARRIVE_ON;
    }

    if (m_Side == RBALL_NO_SIDE && kind != 5)
    {
        // NextSide zeroes m_Speed when a planned move ends, so that stop makes no thud and no
        // bump.
        if (m_Speed != 0.0f)
        {
            Sound(level, RBALL_SFX_THUD);
            Hop(RHOP_BUMP);
            if (m_TargetSpeed > 10.0f)
                m_Glow.SetDizzy(1);
        }
        Settle(false);
        CarryChain();
        return RARRIVE_ON;
    }

    cRSquare* ahead = m_Side < RSQUARE_SIDES ? level.Neighbour(square, m_Side) : nullptr;
    if (ahead && IsStone(*ahead))
    {
        if (m_Speed != 0.0f)
        {
            Sound(level, RBALL_SFX_THUD);
            Hop(RHOP_BUMP);
            // Strength is read here before Settle clears it. At 3 a Purple starts every whole
            // stone around it breaking, another ball just the one ahead; a stone already breaking
            // is not started again.
            if (m_TargetSpeed > 2.0f)
            {
                m_Glow.SetDizzy(1);
                if (kind == 5)
                {
                    for (int side = 0; side < RSQUARE_SIDES; side++)
                        if (cRSquare* around = level.Neighbour(square, side); around && around->m_Edge == RSQUARE_EDGE_STONE)
                            cRCellEffectB::StartBreak(*around);
                }
                else if (kind != RGLIMMET_ENERGY && ahead->m_Edge == RSQUARE_EDGE_STONE)
                    cRCellEffectB::StartBreak(*ahead);
            }
        }
        // A Purple keeps its strength and turns back from the side it was heading for.
        if (kind != 5)
            Settle(false);
        // A Purple is still RBALL_ENTERING here, and NextSide will read the side it was heading
        // for as its entry: heading for 1 on a straight tile, it next goes out by 2.
        CarryChain();
        return RARRIVE_ON;
    }

    if (ahead)
    {
        // Fungates convert each other, unless a cover shields the one that would turn.
        int other = kind == 12 ? 13 : kind == 13 ? 12 : 0;
        if (other && ahead->m_Glimmet == other && IsResting(*ahead))
        {
            // With the neighbour open, a 12 turns a 13 into a 12. With the neighbour covered and
            // this square open, the 12 becomes a 13 instead. With both covered nothing changes.
            if (!IsCovered(*ahead))
            {
                m_State = RBALL_RESTING;
                if (!play.IsLevelComplete())
                {
                    ahead->m_Glimmet = kind;
                    SetAtCentre(ahead->m_Ball, m_Side ^ 3);
                    ahead->m_Dissolve = 0;
                    ahead->m_Ball.FungateBurst(kind == 12);
                }
            }
            else if (!IsCovered(square))
            {
                m_State = RBALL_RESTING;
                if (!play.IsLevelComplete())
                {
                    square.m_Glimmet = other;
                    FungateBurst(other == 12);
                }
            }
            // The kind may just have changed. The neighbour is still resting, not gone, so the
            // blocked part below goes on to push it.
            kind = Kind();
        }

        // Family members join up.
        if ((kind == 16 || kind == 15) && ahead->m_Glimmet == kind && IsResting(*ahead))
        {
            int made = kind == 16 ? 15 : 17;
            ahead->m_Ball.Sparkle();
            Sparkle();
            // Under a cover the neighbour is used up and the new one appears in this square. The
            // neighbour's state is then RBALL_NONE, so the free-square test below can roll the new
            // one into it.
            if (IsCovered(*ahead))
            {
                square.m_Glimmet = made;
                Remove(*ahead);
                kind = made;
            }
            else
            {
                cRBall& joined = ahead->m_Ball;
                ahead->m_Glimmet = made;
                // The new one starts at the outer end of the neighbour's entry template and runs
                // in to the centre. Its speed is set to suit its strength at once, without easing.
                joined.m_State = RBALL_ENTERING;
                joined.m_Side = m_Side ^ 3;
                joined.m_Template = ahead->m_PathSegments[m_Side ^ 3];
                joined.m_Node = joined.m_Template ? joined.m_Template->m_Count - 1 : 1;
                joined.m_Distance = 0.0f;
                joined.m_Charge = 0.0f;
                joined.m_TargetSpeed = m_TargetSpeed > 0.0f ? m_TargetSpeed : 0.0f;
                joined.m_Speed = joined.m_TargetSpeed * RBALL_SPEED_PER_STRENGTH;
                // Process empties this square when it sees RARRIVE_MERGED.
                return RARRIVE_MERGED;
            }
        }

        if (ahead->m_Ball.m_State == RBALL_NONE && kind != 5)
        {
            // A magnet pulls a Glimmet off a stone over a plain fence.
            bool pulled = square.m_Edge == RSQUARE_EDGE_STONE && m_MagnetPull;
            // Each square keeps its own fence for a shared edge, so leaving by side 1 also reads
            // side 2 of the neighbour. For a pulled ball a 1 on either is passed, while any other
            // non-zero value still stops it.
            int here = square.m_Fences[m_Side], there = ahead->m_Fences[m_Side ^ 3];
            bool fenced = (here && !(here == 1 && pulled)) || (there && !(there == 1 && pulled));
            if (fenced || !square.m_PathSegments[m_Side])
                Settle(false);
            else
            {
                // The reservation keeps other balls out until HandOver fills the square. Leave
                // gives it back when the ball does not cross.
                if (m_ExplodeMark != RBALL_MARK_POP)
                    ahead->m_Ball.m_State = RBALL_RESERVED;
                m_State = RBALL_LEAVING;
                if (kind == 7 || kind == 9)
                    MarkTrain();
                m_Node = 0;
                m_Template = square.m_PathSegments[m_Side];
                // m_Distance still holds the overshoot from the way in. Spending it on the way out
                // keeps the motion even through the centre.
                AdvanceForward();
                // HandOver sets m_Rolling, so the hit sounds when a ball sets off and not at each
                // square it rolls through.
                if (!m_Rolling)
                    Sound(level, RBALL_SFX_HIT);
            }
            return RollOn();
        }
    }

    // Blocked.
    if (m_Action != RBALL_ACTION_NONE)
    {
        m_Action = RBALL_ACTION_NONE;
        // Unless a mine goes off, Settle also zeroes m_TargetSpeed, so a ball stopped on its route
        // passes no strength to the one it pushes.
        Settle(false);
        if (m_Route)
        {
            m_Route->UnlinkRange();
            m_Route->UnlinkSecondRange();
        }
    }
    if (kind == RGLIMMET_MINE && m_TargetSpeed >= 3.0f && !IsCovered(square) && !IsStone(square) &&
        !(ahead && ahead->m_Glimmet == RGLIMMET_ENERGY))
    {
        m_Ring.Explode(*this, m_TargetSpeed);
        return RARRIVE_END;
    }
    int sides[RSQUARE_SIDES];
    int count = 0;
    if (kind == 5)
    {
        if (m_Side == RBALL_NO_SIDE && entry >= 0 && entry < RSQUARE_SIDES)
            m_Side = entry ^ 3;
        m_Glow.Blink();
        Hop(RHOP_PURPLE);
        for (int side = 0; side < RSQUARE_SIDES; side++)
            if (side != entry)
                sides[count++] = side;
    }
    else if (m_Side < RSQUARE_SIDES)
        sides[count++] = m_Side;
    bool wentOn = false;
    for (int i = 0; i < count; i++)
    {
        cRSquare* other = level.Neighbour(square, sides[i]);
        if (!other)
            continue;
        // The stone straight ahead was dealt with above, so this is for the other sides of a
        // Purple.
        if (other->m_Edge == RSQUARE_EDGE_STONE && m_TargetSpeed > 2.0f)
            cRCellEffectB::StartBreak(*other);
        if (IsResting(*other))
        {
            // Strength is not divided: a Purple pushes up to three neighbours with all it has.
            // False means a mine went off or this ball was used up, so the record must not be
            // touched again.
            if (!Push(*other, sides[i], wentOn))
                return RARRIVE_END;
        }
        else if (kind != 5)
            Sound(level, RBALL_SFX_CUTUP);
    }
    // wentOn says that Push has sent this ball out again, and settling now would wipe that new
    // motion.
    if (!wentOn)
        Settle(false);
    return RollOn();
}

int cRBall::RollOn()
{
    SpendSpeed(false);
    if (m_TargetSpeed < 0.0f)
        m_TargetSpeed = 0.0f;
    if (LeadsTrain())
        CarryChain();
    return RARRIVE_ON;
}

// Passes this ball's motion to the resting one in other and leaves this one at rest, unless Green
// or Energy sends it back. wentOn is set but not cleared here, so it gathers over a Purple's
// several pushes.
bool cRBall::Push(cRSquare& other, int side, bool& wentOn)
{
    cRSquare& square = *m_Square;
    cRLevel& level = Level();
    cRPlayScreen& play = Play();
    cRBall& pushed = other.m_Ball;
    int kind = Kind();
    float strength = m_TargetSpeed;

    PushBurst(pushed, strength);
    // The links made below are what keeps two joined Purples from pushing each other again.
    if (kind == 5 && other.m_Glimmet == 5 && other.HasLinkedCell(square.m_X, square.m_Y))
        return true;
    square.AddLinkedCell(other.m_X, other.m_Y);
    other.AddLinkedCell(square.m_X, square.m_Y);
    square.MergeLinkedCells(other, level);
    if (m_Rolling)
    {
        Sound(level, RBALL_SFX_SLIDE_PUSH);
        m_Rolling = 0;
    }
    m_State = RBALL_RESTING;
    float speed = m_Speed;
    // Kept aside because Settle, in the Green case below, zeroes m_TargetSpeed.
    float target = m_TargetSpeed;
    play.FindRedGroups();
    if (LeadsTrain())
        ReleaseTrain();

    if (other.m_Glimmet == RGLIMMET_MINE && strength >= 3.0f && !IsCovered(other) && !IsStone(other))
    {
        pushed.m_Ring.Explode(pushed, strength);
        return false;
    }
    bool complete = play.IsLevelComplete();
    if (!complete)
    {
        pushed.m_State = RBALL_ENTERING;
        // The pushed ball acts as if it had come from this square: pushed by side 1 it gets entry
        // 2, and its own tile decides where that leads.
        SetAtCentre(pushed, side ^ 3);
        pushed.m_Charge = 0.0f;
        pushed.m_ChargeSkip = 0;
        pushed.m_Speed = speed;
        pushed.m_TargetSpeed = target;
        if (other.m_Glimmet != 5)
        {
            other.m_Dissolve = square.m_Dissolve;
            square.m_Dissolve = 0;
        }
    }
    if (other.m_Glimmet == RGLIMMET_ENERGY && kind != RGLIMMET_ENERGY)
    {
        // The Energy Glimmet is used up and sends the pusher back the way it came, stronger.
        m_TargetSpeed += 2.0f;
        pushed.EnergyBurst();
        // This has to come after the block above, which has just set the pushed ball to
        // RBALL_ENTERING.
        Remove(other);
        if (!complete)
        {
            m_State = RBALL_ENTERING;
            SetAtCentre(*this, side);
            // Keeps RollOn from charging for this square, so a pusher of strength 3 turns back
            // with the full 5.
            m_SkipSpend = 1;
            m_Speed = speed;
            m_TargetSpeed = target + 2.0f;
            wentOn = true;
        }
    }
    else if (kind == RGLIMMET_ENERGY && other.m_Glimmet != RGLIMMET_ENERGY)
    {
        pushed.m_TargetSpeed += 2.0f;
        EnergyBurst();
        Remove(square);
        return false;
    }
    if (kind == 4 || other.m_Glimmet == 4)
    {
        // Green bounces the pusher back.
        Settle(false);
        if (!complete)
        {
            m_State = RBALL_ENTERING;
            // side is now the entry, so on a straight tile the ball leaves by the opposite side.
            // Nothing is skipped here: strength 3 comes out of RollOn as 2 on a floor.
            SetAtCentre(*this, side);
            m_Speed = speed;
            m_TargetSpeed = target;
            wentOn = true;
        }
    }
    Hop(RHOP_PUSHED);
    pushed.Hop(RHOP_PUSHED);
    return true;
}

void cRBall::MagnetPull()
{
    cRPlayScreen& play = Play();
    if (play.m_LevelDone || play.m_CaptureBusy || play.m_PlayState == RPLAY_INTRO ||
        play.m_PlayState == RPLAY_INTRO_MESSAGE)
        return;
    cRLevel& level = Level();
    cRSquare& magnet = *m_Square;
    for (int d = 1; d <= 2; d++)
    {
        const int offsets[4][2] = {{0, d}, {0, -d}, {-d, 0}, {d, 0}};
        for (const int* offset : offsets)
        {
            int x = magnet.m_X + offset[0], y = magnet.m_Y + offset[1];
            if (!level.IsInside(x, y))
                continue;
            cRSquare& from = *level.Square(x, y);
            if (from.m_Glimmet == RGLIMMET_NONE || !IsResting(from))
                continue;
            // a is the entry side from which a straight tile leads to the magnet. For a ball at
            // offset (0, 2) a is 0 and the exit is 3.
            int a = offset[0] > 0 ? 1 : offset[0] < 0 ? 2 : offset[1] > 0 ? 0 : 3;
            int entry = a;
            int exit = from.ExitSide(a);
            if (exit == RBALL_NO_SIDE)
            {
                int tile = from.m_Tile;
                int group = tile >= RTILE_FLOOR_CORNER_FIRST && tile <= RTILE_SLIDE_CORNER_LAST
                                ? (tile - RTILE_FLOOR_CORNER_FIRST) % 4
                                : -1;
                // A corner turned away from the magnet still lets it go by its joined sides.
                static const int kCorner[4][2][3] = {{{3, 0, 1}, {2, 1, 0}},
                                                     {{3, 0, 2}, {1, 2, 0}},
                                                     {{0, 3, 2}, {1, 2, 3}},
                                                     {{0, 3, 1}, {2, 1, 3}}};
                exit = RBALL_NO_SIDE;
                if (group >= 0)
                {
                    // A row holds a, the exit and the entry. The exit is a ^ 3 in every row, and
                    // the entry is the tile's other joined side, so NextSide, run on that entry,
                    // arrives at the same exit.
                    for (const int* row : kCorner[group])
                        if (row[0] == a)
                            exit = row[1], entry = row[2];
                }
                else
                {
                    entry = from.ExitSide(a ^ 3);
                    exit = from.ExitSide(entry);
                }
                if (exit == RBALL_NO_SIDE)
                    continue;
            }
            cRSquare* beyond = level.Neighbour(from, exit);
            if (!beyond || beyond->m_Glimmet != RGLIMMET_NONE || beyond->m_Ball.m_State != RBALL_NONE ||
                beyond->m_Edge == RSQUARE_EDGE_STONE)
                continue;
            int fence = from.m_Fences[exit];
            if ((fence != 0 && !(fence == 1 && from.m_Edge == RSQUARE_EDGE_STONE)) || from.m_Glimmet == 5)
                continue;
            cRBall& pulled = from.m_Ball;
            pulled.m_State = RBALL_ENTERING;
            pulled.m_Charge = 0.0f;
            pulled.m_ChargeSkip = 0;
            SetAtCentre(pulled, entry);
            // Strength 2 lasts for one floor square: RollOn takes 1 at the ball's own centre, the
            // crossing takes 1, and Enter rests it at the next centre. The speed suits it from the
            // start, as 0.032 * 62.499996 is 2.
            pulled.m_TargetSpeed = 2.0f;
            pulled.m_Speed = 0.032f;
            pulled.m_MagnetPull = 1;
            from.m_Dissolve = 0;
            MagnetLine(from, magnet);
            pulled.m_Glow.StartSparkle();
            m_Glow.StartSparkle();
            m_Glow.Blink();
        }
    }
}

void cRBall::GhostEscape()
{
    cRPlayScreen& play = Play();
    cRSquare& square = *m_Square;
    if (IsCovered(square) || IsStone(square) || play.m_PlayState == RPLAY_INTRO ||
        play.m_PlayState == RPLAY_INTRO_MESSAGE || play.m_LevelDone || play.m_CaptureBusy)
        return;
    cRLevel& level = Level();
    for (int side = 0; side < RSQUARE_SIDES; side++)
    {
        // Downhill is the side exactly one lower than its opposite: with height 0 at side 0 and 1
        // at side 3, side 0 is taken.
        if (square.m_SideHeights[side ^ 3] - square.m_SideHeights[side] != 1.0f || !square.m_PathSegments[side])
            continue;
        cRSquare* below = level.Neighbour(square, side);
        if (!below || square.m_Fences[side] || below->m_Fences[side ^ 3] || below->m_Ball.m_State != RBALL_NONE ||
            IsStone(*below))
            continue;
        // Going in by the low side leads out by the high one, so this finds the neighbour uphill.
        int exit = square.ExitSide(side);
        cRSquare* chaser = exit == RBALL_NO_SIDE ? nullptr : level.Neighbour(square, exit);
        if (chaser && chaser->m_Glimmet != RGLIMMET_NONE && chaser->m_Glimmet != 19 && IsResting(*chaser) &&
            !IsStone(*chaser))
        {
            // This also stops TrySlide, which Rest calls straight afterwards, from starting the
            // ball a second time.
            below->m_Ball.m_State = RBALL_RESERVED;
            StartFrom(square, side);
            m_TargetSpeed = 1.0f;
            if (!IsCovered(square))
                Hop(RHOP_GHOST);
            m_Glow.Blink();
            Sound(level, RBALL_SFX_GHOST);
        }
        return;
    }
}
