// What the Glimmets cost a tick: a full 26 x 26 board of valleys, each with a Glimmet that
// rocks between its two ramps for ever, walked as play state 6 walks it (the node walk, the
// Red-group rule and countdown, the settle test). No window, no sound, nothing drawn.

#include "level/RBall.h"
#include "level/RPathSet.h"
#include "level/level.h"
#include "play/RPlayScreen.h"
#include "shell/RBod.h"
#include "shell/RMathsTables.h"
#include "tests/support/NullHosts.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <new>

namespace
{
    class cBenchLevelHost : public cRNullLevelHost
    {
    public:
        cRBodList* NodeList() override { return &m_List; }

        cRBodList m_List;
    };

    struct cBenchBoard
    {
        cBenchBoard()
        {
            RShellInitMaths();
            m_Paths.Build();
            m_Level->m_Host = &m_Host;
            m_Level->m_PathSet = &m_Paths;
            m_Level->m_PlayScreen = &m_Play;
            m_Play.m_Level = m_Level.get();
            m_Play.m_PlayState = RPLAY_WAIT;
            m_Level->LinkAnchors();
            m_Level->Reset();
            m_Level->m_Width = RLEVEL_SIZE_MAX;
            m_Level->m_Depth = RLEVEL_SIZE_MAX;
            for (int x = 0; x < RLEVEL_SIZE_MAX; x++)
                for (int y = 0; y < RLEVEL_SIZE_MAX; y++)
                {
                    cRSquare& s = *m_Level->Square(x, y);
                    cRVector at = m_Level->GridToWorld(x, y);
                    s.m_Node.m_Matrix.SetIdentity();
                    s.m_Node.m_Matrix.m[12] = at.x;
                    s.m_Node.m_Matrix.m[14] = at.z;
                    // Ramps rising away from each other in pairs: a valley between x 2k and 2k + 1.
                    s.m_Tile = x % 2 ? RTILE_RAMP_FIRST + 1 : RTILE_RAMP_FIRST + 2;
                    s.m_Glimmet = x % 2 ? RGLIMMET_NONE : 1;
                }
            m_Level->BuildConnectivity();
            m_Level->LinkCellNodes();
            m_Play.ResetGlimmets();
        }

        void Tick()
        {
            m_Host.m_List.ProcessAll();
            m_Play.m_ProcessCounter++;
            m_Play.FindRedGroups();
            m_Play.PopMarkedGlimmets();
            m_Play.IsSettled();
        }

        cBenchLevelHost m_Host;
        cRPathSet m_Paths;
        cRPlayScreen m_Play;
        std::unique_ptr<cRLevel> m_Level = std::make_unique<cRLevel>();
    };
}

static void BM_BoardTick(benchmark::State& state)
{
    // The board's records are far larger than a thread's stack, and like the game's own
    // they start from cleared memory.
    void* block = calloc(1, sizeof(cBenchBoard));
    if (!block)
    {
        state.SkipWithError("not enough memory for the board");
        return;
    }
    cBenchBoard& board = *new (block) cBenchBoard();
    for (int i = 0; i < 60; i++)
        board.Tick();
    for (auto _ : state)
        board.Tick();
    board.~cBenchBoard();
    free(block);
    state.counters["ticks/s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BoardTick)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
