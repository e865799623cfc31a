#pragma once
// A level grid with a recording host: a real node list, the calls the grid makes of the
// game, and the few flags it reads. Squares are painted directly, as the level loader
// would leave them.

#include "gdx/RObject.h"
#include "gdx/RSprite.h"
#include "level/RLevelSet.h"
#include "level/RPathSet.h"
#include "level/level.h"
#include "play/RScriptEngine.h"
#include "play/RUndoRing.h"
#include "shell/RBod.h"
#include "shell/RMaths.h"
#include "shell/RTga.h"
#include "tests/support/NullHosts.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class RecordingLevelHost : public cRNullLevelHost
{
public:
    cRBodList* NodeList() override { return &m_List; }
    void ReplaceTextureNames(const char* pattern, const char* replacement) override
    {
        m_Calls.push_back(std::string("rename ") + pattern + " " + replacement);
    }
    void SnapBackdrop(int picture) override { m_Calls.push_back("backdrop " + std::to_string(picture)); }
    void PlaySound(int effect) override { m_Sounds.push_back(effect); }
    cRTga* SpriteImage(int slot) override
    {
        auto found = m_Pictures.find(slot);
        return found == m_Pictures.end() ? nullptr : (cRTga*)found->second.data();
    }
    void UploadSpriteImage(int slot) override { m_Calls.push_back("upload " + std::to_string(slot)); }
    const char* PlayerName() override { return "Tamsin"; }
    void ClearBallPools() override { m_Calls.push_back("clear pools"); }
    bool Frozen() override { return m_Frozen; }
    int32_t ScreenState() override { return m_State; }
    bool TestPlay() override { return m_TestPlay; }
    bool CapturingThumbnail() override { return m_Capturing; }
    cRVector LightDirection() override { return {0.6f, -0.8f, 0.0f}; }
    float BaseHeading() override { return m_Heading; }
    float GlobalPhase() override { return m_Phase; }
    int OrbSparkleSlot(int orb) override { return 250 + orb; }
    bool EditorActive() override { return m_Editor; }
    bool TitleSceneRunning() override { return m_TitleScene; }
    bool EditorSkirting() override { return m_EditorSkirting; }
    float CameraHeight() override { return m_CameraHeight; }
    void ShowTitleOutline(float alpha) override { m_TitleAlpha = alpha; }
    void StartGroundCapture() override { m_Calls.push_back("ground capture"); }
    void UploadMesh(cRObject* /*mesh*/) override { m_Calls.push_back("upload mesh"); }
    float SpeedDivisor() override { return m_SpeedDivisor; }
    bool MarkedArea(int* x1, int* y1, int* x2, int* y2) override
    {
        *x1 = m_Area[0], *y1 = m_Area[1], *x2 = m_Area[2], *y2 = m_Area[3];
        return m_AreaMarked;
    }
    cRScriptEngine* ScriptEngine() override { return m_Engine; }
    cRUndoRing* UndoRing() override { return m_Ring; }
    void SetGameCameras(const cRMatrix& camera) override
    {
        m_GameCamera = camera;
        m_Calls.push_back("cameras");
    }
    int LevelCount() override { return m_LevelCount; }
    uint32_t OptionWord() override { return m_Options; }
    cRMatrix* GameCamera() override { return &m_GameCamera; }
    int32_t TickCounter() override { return m_Tick; }
    int PlayerCharacter() override { return m_Character; }
    void MarkOrbActivated(int orb) override { m_Calls.push_back("activate " + std::to_string(orb)); }
    void PowerOrbArrived(int orb) override { m_Calls.push_back("orb " + std::to_string(orb)); }
    int TransitionState() override { return m_Transition; }
    void StartTransition() override
    {
        m_Transitions++;
        m_Transition = 2;
    }
    uint8_t LevelProgress(int level) override { return level >= 0 && level < RLEVELSET_LEVELS_MAX ? m_Progress[level] : 0; }

    // A picture for a sprite slot, every pixel the same B, G, R, A.
    void SetPicture(int slot, int width, int height, int bits, uint32_t bgra)
    {
        std::vector<uint8_t>& block = m_Pictures[slot];
        block.assign(RTGA_HEADER_SIZE + size_t(width) * height * bits / 8, 0);
        cRTga* picture = (cRTga*)block.data();
        picture->InitHeader(width, height, bits);
        for (int i = 0; i < width * height; i++)
            for (int b = 0; b < bits / 8; b++)
                picture->Pixels()[i * (bits / 8) + b] = uint8_t(bgra >> (8 * b));
    }

    cRBodList m_List;
    std::vector<std::string> m_Calls;
    std::vector<int> m_Sounds;
    std::map<int, std::vector<uint8_t>> m_Pictures;
    bool m_Frozen = false;
    int32_t m_State = 0;
    bool m_TestPlay = false;
    bool m_Capturing = false;
    float m_Heading = 0.0f;
    float m_Phase = 0.0f;
    bool m_Editor = false;
    bool m_TitleScene = false;
    bool m_EditorSkirting = true;   // the player's editor Skirting setting
    float m_CameraHeight = 0.0f;
    float m_TitleAlpha = -1.0f;     // what the title scene's outline node was handed
    float m_SpeedDivisor = 1.0f;
    bool m_AreaMarked = false;
    int m_Area[4] = {};
    cRScriptEngine* m_Engine = nullptr;
    cRUndoRing* m_Ring = nullptr;
    cRMatrix m_GameCamera;
    int m_LevelCount = 0;
    uint32_t m_Options = 0;
    int m_Transition = 0;    // the screen transition's state
    int m_Transitions = 0;   // fades started
    int32_t m_Tick = 0;      // the game's ticks
    int m_Character = 0;     // the play screen's character
    uint8_t m_Progress[RLEVELSET_LEVELS_MAX] = {};
};

// Every square of the grid placed where the world construction puts it for the level's
// width and depth.
inline void PlaceSquares(cRLevel& level)
{
    for (int x = 0; x < RLEVEL_SIZE_MAX; x++)
        for (int y = 0; y < RLEVEL_SIZE_MAX; y++)
        {
            cRSquare* s = level.Square(x, y);
            cRVector at = level.GridToWorld(x, y);
            s->m_Node.m_Matrix.SetIdentity();
            s->m_Node.m_Matrix.m[12] = at.x;
            s->m_Node.m_Matrix.m[14] = at.z;
        }
}

class LevelTest : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        RShellInitMaths();
        s_Paths = new cRPathSet;
        s_Paths->Build();
    }

    void SetUp() override
    {
        // A case that starts again drops the old level and every node of it in the list.
        m_Host.m_List.m_Head = nullptr;
        // And every sprite its Glimmets held.
        gSpriteManager.Init();
        m_Host.m_Calls.clear();
        m_Host.m_Sounds.clear();
        m_Level = std::make_unique<cRLevel>();
        m_Level->m_Host = &m_Host;
        m_Level->m_PathSet = s_Paths;
        m_Level->Reset();
    }

    // An empty level of that size, every square placed where the world construction puts it.
    void Size(int width, int depth)
    {
        m_Level->m_Width = width;
        m_Level->m_Depth = depth;
        PlaceSquares(*m_Level);
        for (cRSquare& s : m_Level->m_Squares)
            s.m_Top.m_Matrix = s.m_Node.m_Matrix;
    }

    cRSquare* Paint(int x, int y, int tile, float height = 0.0f, int glimmet = 0, int edge = 0)
    {
        cRSquare* s = m_Level->Square(x, y);
        s->m_Tile = tile;
        s->m_Height = height;
        s->m_Glimmet = glimmet;
        s->m_Edge = edge;
        s->m_Top.m_Matrix.m[13] = height * 0.5f;
        return s;
    }

    // Every square of a width × depth level a Floor.
    void Floors(int width, int depth)
    {
        Size(width, depth);
        for (int x = 0; x < width; x++)
            for (int y = 0; y < depth; y++)
                Paint(x, y, RTILE_FLOOR);
    }

    cRSquare* At(int x, int y) { return m_Level->Square(x, y); }

    static cRPathSet* s_Paths;
    RecordingLevelHost m_Host;
    std::unique_ptr<cRLevel> m_Level;
};

inline cRPathSet* LevelTest::s_Paths = nullptr;
