#pragma once
// A headless board: a fixture level with its connectivity, the squares' nodes linked into
// a real node list in the game's order, a play screen waiting in play state 6, and the
// recording host as the sound sink. A tick is the node walk followed by the Red-group rule
// and countdown, as play state 6 runs them.
//
// Rows are written one token a square, x from 0 up, row y = 0 first:
//   tile   F Floor, S Slide, W Wall, R0 to R3 the Ramps 12 to 15, C0 to C3 Floor Corners 4 to 7
//   then   optional Glimmet letter (table below), optional edge (x Cover, i Stone, ^ > < _ a
//          fence on side 0, 1, 2, 3), optional height digit.

#include "level/RBall.h"
#include "level/RPathSet.h"
#include "level/level.h"
#include "play/RPlayScreen.h"
#include "tests/level/GridTestSupport.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Glimmet kinds 0 to 21 by position: Silver v, Gold g, Leader G, Green e, Purple p, Red r,
// Cyan c, Blue b, Bronze z, Mine m, shard q, Green Fungate u, Red Fungate a, Magnate n,
// Family of two Y, of one y, of three w, Stary s, Ghost h, Energy j, Flob o.
inline const char kGlimmetLetters[] = ".vgGeprcbzmquanYywshjo";

inline int GlimmetFromLetter(char c)
{
    for (int kind = 0; kGlimmetLetters[kind]; kind++)
        if (kGlimmetLetters[kind] == c)
            return kind;
    return -1;
}

inline char LetterFromGlimmet(int kind)
{
    return kind >= 0 && kind < int(sizeof kGlimmetLetters) - 1 ? kGlimmetLetters[kind] : '#';
}

// A hop of the kind was asked for this tick: still waiting, or just started with its upward
// speed and not yet risen.
inline ::testing::AssertionResult HopAsked(const cRBallHop& hop, int kind, float upward)
{
    if (hop.m_Kind == kind || (hop.m_Kind == RHOP_AIRBORNE && hop.m_Speed == upward && hop.m_Height == 0.0f))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "hop kind " << hop.m_Kind << " speed " << hop.m_Speed << " height "
                                         << hop.m_Height;
}

class BoardTest : public LevelTest
{
public:
    void SetUp() override
    {
        LevelTest::SetUp();
        m_Play = std::make_unique<cRPlayScreen>();
        m_Play->m_Level = m_Level.get();
        m_Play->m_PlayState = RPLAY_WAIT;
        m_Level->m_PlayScreen = m_Play.get();
    }

    // Paints the rows (row y = 0 first) as the loader would leave them; false when a token
    // does not read.
    bool Board(const std::vector<std::string>& rows)
    {
        std::vector<std::vector<std::string>> tokens;
        size_t width = 0;
        for (const std::string& row : rows)
        {
            std::istringstream in(row);
            tokens.emplace_back();
            for (std::string token; in >> token;)
                tokens.back().push_back(token);
            width = std::max(width, tokens.back().size());
        }
        Size(int(width), int(rows.size()));
        for (size_t y = 0; y < tokens.size(); y++)
            for (size_t x = 0; x < tokens[y].size(); x++)
                if (!PaintToken(int(x), int(y), tokens[y][x]))
                    return false;
        return true;
    }

    // Connectivity, the nodes in the list and every Glimmet at rest.
    void Build()
    {
        m_Level->BuildConnectivity();
        m_Level->LinkAnchors();
        m_Level->LinkCellNodes();
        m_Play->ResetGlimmets();
    }

    // The square's Glimmet leaves by side with that target speed, as a tip starts it.
    bool Start(int x, int y, int side, float target)
    {
        cRSquare* s = At(x, y);
        cRSquare* next = m_Level->Neighbour(*s, side);
        if (!s->m_Glimmet || !s->m_PathSegments[side] || !next || s->m_Fences[side] || next->m_Glimmet ||
            next->m_Ball.m_State)
            return false;
        next->m_Ball.m_State = RBALL_RESERVED;
        cRBall& ball = s->m_Ball;
        ball.m_State = RBALL_LEAVING;
        ball.m_Side = side;
        ball.m_TargetSpeed = target;
        ball.m_Distance = 0.0f;
        ball.m_Node = 0;
        ball.m_Template = s->m_PathSegments[side];
        return true;
    }

    void Tick()
    {
        m_Host.m_Tick++;
        m_Host.m_List.ProcessAll();
        m_Play->m_ProcessCounter++;
        m_Play->FindRedGroups();
        m_Play->PopMarkedGlimmets();
    }

    // Ticks until the board has settled; the ticks taken, or -1 after the limit.
    int Settle(int limit = 6000)
    {
        for (int tick = 1; tick <= limit; tick++)
        {
            Tick();
            if (m_Play->IsSettled())
                return tick;
        }
        return -1;
    }

    // The Glimmet kinds of row y as letters, one a square.
    std::string Row(int y = 0)
    {
        std::string row;
        for (int x = 0; x < m_Level->m_Width; x++)
            row += LetterFromGlimmet(At(x, y)->m_Glimmet);
        return row;
    }

    cRBall& Ball(int x, int y) { return At(x, y)->m_Ball; }
    int Count(int sound) const { return int(std::count(m_Host.m_Sounds.begin(), m_Host.m_Sounds.end(), sound)); }

    std::unique_ptr<cRPlayScreen> m_Play;

private:
    bool PaintToken(int x, int y, const std::string& token)
    {
        size_t at = 0;
        int tile;
        switch (token[at++])
        {
        case 'F': tile = RTILE_FLOOR; break;
        case 'S': tile = RTILE_SLIDE; break;
        case 'W': tile = RTILE_WALL; break;
        case 'R':
        case 'C':
            if (at >= token.size() || token[at] < '0' || token[at] > '3')
                return false;
            tile = (token[0] == 'R' ? RTILE_RAMP_FIRST : RTILE_FLOOR_CORNER_FIRST) + token[at++] - '0';
            break;
        default: return false;
        }
        int kind = 0, edge = 0;
        float height = 0.0f;
        if (at < token.size() && GlimmetFromLetter(token[at]) > 0)
            kind = GlimmetFromLetter(token[at++]);
        if (at < token.size())
        {
            static const char kEdges[] = "^><_";
            if (token[at] == 'x')
                edge = RSQUARE_EDGE_COVER, at++;
            else if (token[at] == 'i')
                edge = RSQUARE_EDGE_STONE, at++;
            else if (const char* fence = strchr(kEdges, token[at]); fence && *fence)
                edge = RSQUARE_EDGE_FENCE_FIRST + int(fence - kEdges), at++;
        }
        if (at < token.size() && token[at] >= '0' && token[at] <= '5')
            height = float(token[at++] - '0');
        if (at != token.size())
            return false;
        Paint(x, y, tile, height, kind, edge);
        return true;
    }
};
