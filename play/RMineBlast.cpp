// A Mine stopped hard explodes: its ring swells over the square, neighbouring families
// split, Glimmets beside it are knocked away, stones break and shards fly into the empty
// squares round it.

#include "level/RBall.h"

#include "gdx/RSprite.h"
#include "level/RPathSet.h"
#include "level/level.h"
#include "play/REffectNodes.h"
#include "play/RPlayScreen.h"
#include "play/RSpriteBurst.h"
#include "shell/RRandom.h"

// About 48 ticks for the whole swell, as Process adds this to m_T each time. After 24 ticks m_T is
// 0.5, which gives a scale of 2 and an alpha of 0.5.
#define RRING_RATE (1.0f / 48.0f)
#define RRING_HEIGHT 0.1f
#define RBLAST_DEBRIS_SLOT 98
#define RBLAST_SMOKE_SLOT 91

namespace
{
    // Two pairs of opposite sides. The order matters when several neighbours split, because the
    // first one decides which family m_Piece holds.
    const int kBlastOrder[RSQUARE_SIDES] = {0, 3, 1, 2};

    bool IsStoneEdge(int edge) { return edge == RSQUARE_EDGE_STONE || edge == RSQUARE_EDGE_BREAKING; }

    // Enters its own square from nowhere: at the centre at once.
    void StartAtCentre(cRBall& ball, int side, float strength)
    {
        cRLevel& level = ball.Level();
        ball.m_State = RBALL_ENTERING;
        ball.m_Side = side;
        ball.m_Template = level.m_PathSet ? level.m_PathSet->Get(RPATH_STILL, 0) : nullptr;
        ball.m_Node = 1;
        ball.m_Distance = 0.0f;
        ball.m_TargetSpeed = strength;
        ball.m_Speed = strength * RBALL_SPEED_PER_STRENGTH;
    }
}

void cRBallRing::Explode(cRBall& mine, float strength)
{
    // This check ends a chain of Mines. A neighbouring Mine explodes from inside BlastNeighbour
    // and can reach back to this one, whose square still holds RGLIMMET_MINE; with m_State already
    // set the second call does nothing.
    if (m_State)
        return;
    cRSquare& square = *mine.m_Square;
    cRLevel& level = mine.Level();
    cRPlayScreen& play = mine.Play();
    m_State = 1;
    m_T = 0.0f;
    m_Rate = RRING_RATE;
    m_Strength = strength;
    m_Mine = &mine;
    m_Matrix = square.m_Node.m_Matrix;
    m_Matrix.m[13] += RRING_HEIGHT;
    m_Scale = 0.0f;
    if (cRObject* mesh = play.m_MineExplosion.m_Object)
    {
        SetObject(mesh);
        m_Flags |= RBOD_OWN_MATRIX;
    }
    // The ring has flags of its own, so it plays on after KillWithSound takes the ball's active
    // flag away.
    m_Flags |= RBOD_ACTIVE;
    // The ring normally rides with its square's nodes.
    if (cRBodList* list = level.m_Host->NodeList(); list && !(m_Flags & RBOD_LINKED))
        list->AddAfter(this, &level.m_Anchors[REFFECT_ANCHOR]);
    m_Piece = 0;
    // Every split comes before any blast: SplitFamily takes only resting balls, and a knocked one
    // is already entering. A neighbour split here is still resting, so the second loop knocks it
    // away as well.
    for (int side : kBlastOrder)
        SplitFamily(side, square);
    for (int side : kBlastOrder)
        BlastNeighbour(side);
    // Has to come before the piece is set up, since it empties the square and would wipe out the
    // family written below.
    mine.KillWithSound();

    if (!m_Piece)
        return;
    // The first family split off comes out where the Mine was.
    cRBall& piece = square.m_Ball;
    StartAtCentre(piece, RBALL_NO_SIDE, 0.0f);
    piece.m_Speed = 0.0f;
    square.m_Dissolve = 0;
    // UpdateSize runs while the square holds the family from before the split, and the lower one
    // goes in afterwards, as in SplitFamily. If the neighbour was RGLIMMET_FAMILY_THREE, both
    // squares end up with RGLIMMET_FAMILY_TWO.
    square.m_Glimmet = m_Piece;
    piece.UpdateSize(true);
    square.m_Glimmet = m_Piece == RGLIMMET_FAMILY_THREE ? RGLIMMET_FAMILY_TWO : RGLIMMET_FAMILY_ONE;
    for (int i = 0; i < 8; i++)
        piece.Sparkle();
    piece.m_Glow.Start(square.m_Glimmet);
    piece.m_Flags |= RBOD_ACTIVE;
    piece.PlaceOnPath();
}

void cRBallRing::SplitFamily(int side, cRSquare& centre)
{
    cRLevel& level = *centre.m_Node.m_Level;
    cRSquare* n = level.Neighbour(centre, side);
    if (!n || IsStoneEdge(n->m_Edge) || n->m_Ball.m_State != RBALL_RESTING)
        return;
    int from = n->m_Glimmet, to;
    if (from == RGLIMMET_FAMILY_THREE)
        to = RGLIMMET_FAMILY_TWO;
    else if (from == RGLIMMET_FAMILY_TWO)
        to = RGLIMMET_FAMILY_ONE;
    else
        return;
    cRBall& ball = n->m_Ball;
    ball.UpdateSize(true);
    n->m_Glimmet = to;
    ball.Sparkle();
    ball.Sparkle();
    n->m_Dissolve = 1;
    if (cRPlayScreen* play = level.m_PlayScreen)
        ball.m_TickStamp = play->m_ProcessCounter + 1;
    // Keeps the family as it was before the split, and only the first: the Mine's square gets one
    // piece however many neighbours split.
    if (!m_Piece)
        m_Piece = from;
}

void cRBallRing::BlastNeighbour(int side)
{
    cRBall& mine = *m_Mine;
    cRLevel& level = mine.Level();
    cRSquare* n = level.Neighbour(*mine.m_Square, side);
    if (!n)
        return;
    if (IsStoneEdge(n->m_Edge))
    {
        cRCellEffectB::StartBreak(*n);
        return;
    }
    cRBall& ball = n->m_Ball;
    // Seen from the neighbour, the Mine lies on the opposite side: 0 and 3 swap, 1 and 2 swap.
    int facing = side ^ 3;
    // A square is empty only with no Glimmet and no ball state. A ball that is not at rest is left
    // as it is.
    if (n->m_Glimmet != RGLIMMET_NONE || ball.m_State != RBALL_NONE)
    {
        if (ball.m_State != RBALL_RESTING)
            return;
        if (n->m_Glimmet == RGLIMMET_MINE)
            ball.m_Ring.Explode(ball, m_Strength);
        else
            StartAtCentre(ball, facing, m_Strength);
        return;
    }
    // Nowhere to fly into without a path.
    cRPathTemplate* path = n->m_PathSegments[facing];
    if (!path || path->m_Count < 2)
        return;
    ball.m_State = RBALL_ENTERING;
    ball.m_Side = facing;
    ball.m_Template = path;
    // Starts at the template's last node; the count check above keeps this index at 1 or more.
    ball.m_Node = path->m_Count - 1;
    ball.m_Distance = 0.0f;
    ball.m_Speed = m_Strength * RBALL_SPEED_PER_STRENGTH;
    ball.m_TargetSpeed = m_Strength;
    ball.m_Action = RBALL_ACTION_NONE;
    ball.m_Glow.Start(RGLIMMET_NAMELESS);
    for (int i = 0; i < 3; i++)
        ball.m_Looks[i] = mine.m_Looks[i];
    n->m_Glimmet = RGLIMMET_NAMELESS;
    ball.UpdateSize(true);
    ball.m_Ring.m_Mine = &ball;
    ball.m_Flags |= RBOD_ACTIVE;
    ball.PlaceOnPath();
    ball.m_Arriving = 1;
    ball.m_TriggerFired = 0;
    n->m_Dissolve = 1;
    if (cRPlayScreen* play = level.m_PlayScreen)
        ball.m_TickStamp = play->m_ProcessCounter + 1;
}

void cRBallRing::Process()
{
    if (!m_State)
        return;
    m_T += m_Rate;
    if (m_T <= 1.0f)
    {
        // Grows from just above 1 to about 3 while the alpha falls towards 0. The zero scale from
        // Explode lasts only until the first tick.
        m_Scale = 1.0f + 2.0f * m_T;
        m_Colour.a = 1.0f - m_T;
        return;
    }
    // Done: it idles with its square's nodes again.
    m_State = 0;
    m_Flags &= ~RBOD_ACTIVE;
}

void cRBall::KillWithSound()
{
    cRSquare& square = *m_Square;
    cRLevelHost* host = Level().m_Host;
    host->PlaySound(host->PickSound(RBALL_SFX_BLAST));
    m_Glow.Stop();
    m_State = RBALL_NONE;
    m_Flags &= ~RBOD_ACTIVE;
    square.m_Glimmet = RGLIMMET_NONE;
    square.m_Dissolve = 0;
    m_Rolling = 0;
    cRVector at = {m_Matrix.m[12], m_Matrix.m[13], m_Matrix.m[14]};
    RSpriteBurst(RBLAST_DEBRIS_SLOT, at, 10, 0.5f, 0.6f, 1.2f, 0.00731f);
    for (int i = 0; i < 10; i++)
    {
        cRVector v = {RShellRandomSigned(0.04f) * 1.2f, (0.01f + RShellRandomFloat(0.01f)) * 1.2f,
                      RShellRandomSigned(0.04f) * 1.2f};
        // Each smoke sprite starts up to eight steps along its own velocity, so the cloud is
        // already spread out when it appears.
        float away = RShellRandomFloat(8.0f);
        cRSprite* sprite = RLevelSprite(RBLAST_SMOKE_SLOT, {at.x + v.x * away, at.y + v.y * away, at.z + v.z * away});
        sprite->m_Velocity = v;
        sprite->m_StartSize = sprite->m_EndSize = sprite->m_Size = 0.5f + RShellRandomFloat(0.5f);
        sprite->m_LifeStep = 0.0185f;
    }
}
