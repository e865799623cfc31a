// The pictures of a level made in the editor, on the real GL device after a full load on the
// shipped data, every tick drawn as the main loop draws it: a new level painted with a
// Floor, a Gold and its home and saved through the capture of its two pictures, whose
// picture the Level Set Manager then shows, read back from the frame.

#include "editor/REditor.h"

#include "game/RGame.h"
#include "level/RLevelSet.h"
#include "shell/Config.h"
#include "shell/RFile.h"
#include "shell/RString.h"
#include "shell/RTga.h"
#include "tests/game/ShippedGLFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
    class EditorPicturesGLTest : public ShippedGLFixture
    {
    protected:
        void SetUp() override
        {
            ShippedGLFixture::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            m_SavedConfig = gConfig;
            cRPlayer& player = gConfig.m_Players[0];
            player.Reset(0);
            player.m_InUse = 1;
            Rstrlcpy(player.m_Name, sizeof(player.m_Name), "Tamsin");
            // The welcome seen, the tips off.
            player.m_Editor16886 = 1;
            player.m_EditorOption16980 = 0;
            gConfig.m_CurrentPlayer = 0;
        }
        void TearDown() override
        {
            if (m_Game && m_Game->m_Editor.m_Active)
                m_Game->m_Editor.Stop();
            gConfig = m_SavedConfig;
            ShippedGLFixture::TearDown();
        }

        cREditor& Editor() { return m_Game->m_Editor; }
        cRLevel& Level() { return m_Game->m_Level; }
        cRLevelSet& Sets() { return m_Game->m_LevelSet; }

        // A tick, drawn as the main loop draws it.
        void RunDrawn()
        {
            Run(1);
            GDX.BeginScene();
            m_Game->m_RenderHoldOff = 0;
            m_Game->Render(gRenderPort);
            GDX.EndScene();
        }
        void RunDrawn(int ticks)
        {
            for (int i = 0; i < ticks; i++)
                RunDrawn();
        }
        // Drawn ticks until the screen state is reached, at most that many.
        bool RunDrawnUntil(int state, int ticks)
        {
            for (int i = 0; i < ticks && m_Game->m_Screen.GetState() != state; i++)
                RunDrawn();
            return m_Game->m_Screen.GetState() == state;
        }
        void Click(cRBorder* border)
        {
            ASSERT_NE(border, nullptr);
            border->m_BorderFlags |= RBORDER_CLICKED;
        }
        // The brush painted on the square, as a press on it paints.
        void Paint(int brush, int x, int y)
        {
            Editor().m_Brush = brush;
            Editor().PaintCell(*Level().Square(x, y));
        }

        // Distinct colours of a picture.
        static int Colours(const cRTga* picture)
        {
            std::set<uint32_t> seen;
            for (int y = 0; y < picture->Height(); y++)
                for (int x = 0; x < picture->Width(); x++)
                    seen.insert(picture->GetPixel(x, y) & 0xFFFFFFu);
            return int(seen.size());
        }

        cConfig m_SavedConfig;
    };
}

TEST_F(EditorPicturesGLTest, ASavedLevelsPictureShowsItsGoldInTheLevelSetManager)
{
    // An own set of one new level.
    uint8_t header[RLEVELSET_HEADER_SIZE] = {};
    Rstrlcpy(reinterpret_cast<char*>(header), RLEVELSET_HEADER_NAME_SIZE, "Mine");
    header[RLEVELSET_HEADER_KIND] = RLEVELSET_KIND_OWN;
    ASSERT_TRUE(RShellSaveFile("Levels/Mine.qzt", header, sizeof(header), false, false));
    ASSERT_TRUE(Sets().FindSets());
    cRPlayer& player = gConfig.m_Players[0];
    player.m_EditorPosition = 1;
    player.m_EditorSet = Sets().FindLevelSet("Mine");
    player.m_EditorLevel = 0;
    Rstrlcpy(player.m_CurrentSet, sizeof(player.m_CurrentSet), "Mine");

    // The editor from the main menu's button, as a player who has played the Tutorial
    // opens it: the title scene goes and the level is what the camera sees.
    player.m_EditorUnlocked = 1;
    m_Game->m_Screen.SetState(SCREEN_MAIN_MENU);
    RunDrawn();
    m_Game->m_TitleLogo.m_DropState = RTITLE_DROP_LANDED;
    ASSERT_TRUE(RunDrawnUntil(SCREEN_MAIN_MENU_RUN, 20));
    RunDrawn(60);
    Click(m_Game->m_MainMenu.m_Editor);
    ASSERT_TRUE(RunDrawnUntil(SCREEN_EDITOR_RUN, 240));
    RunDrawn(60);
    ASSERT_EQ(Editor().m_Active, 1);
    ASSERT_STREQ(Sets().GetFileStem(Sets().m_CurrentSet), "Mine");

    // Floors across the middle, the Gold on the first and its home on the last.
    for (int x = 2; x <= 5; x++)
        Paint(REDITOR_BRUSH_FLOOR, x, 3);
    Paint(REDITOR_BRUSH_GOLD, 2, 3);
    Paint(REDITOR_BRUSH_GOLD + 1, 5, 3);   // the Gold Home
    ASSERT_EQ(Level().Square(2, 3)->m_Glimmet, RGLIMMET_GOLD);
    ASSERT_NE(Level().Square(5, 3)->m_Home, 0);
    Editor().RefreshLabels(REDITOR_REFRESH_EDIT);
    RunDrawn(10);

    // Save: the capture's two pictures, then the editor again with the level written.
    const int saves = Editor().m_Saves;
    Click(Editor().m_Save);
    ASSERT_TRUE(RunDrawnUntil(SCREEN_GAME_THUMBNAIL_RUN, 30));
    ASSERT_TRUE(RunDrawnUntil(SCREEN_EDITOR_RUN, 60));
    RunDrawn(5);
    ASSERT_EQ(Editor().m_Saves, saves + 1);
    EXPECT_GT(Colours(Level().m_Pictures[0]), 8);
    EXPECT_GT(Colours(Level().m_Pictures[1]), 1);

    // The manager from the editor's thumbnail; its picture of level 0 shows the Gold.
    Click(Editor().m_Thumbnail);
    ASSERT_TRUE(RunDrawnUntil(SCREEN_LEVELSET_MANAGER_RUN, 120));
    RunDrawn(90);
    ASSERT_EQ(Sets().LoadedLevelCount(), 1);
    const cRBorder* picture = Sets().m_SlotWidgets[0].m_Button;
    ASSERT_NE(picture, nullptr);
    std::vector<uint8_t> frame;
    ReadFrame(frame);
    const float sx = m_Width / 640.0f, sy = m_Height / 480.0f;
    int gold = 0, lit = 0;
    for (int y = int(picture->m_ScreenY * sy); y < int((picture->m_ScreenY + picture->m_Height) * sy); y++)
        for (int x = int(picture->m_ScreenX * sx); x < int((picture->m_ScreenX + picture->m_Width) * sx); x++)
        {
            if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
                continue;
            const uint8_t* p = &frame[((size_t)y * m_Width + x) * 4];
            if (p[2] > 170 && p[1] > 150 && p[0] < 110)
                gold++;
            if (p[0] + p[1] + p[2] > 120)
                lit++;
        }
    EXPECT_GE(gold, 3) << "of " << lit << " lit pixels in the picture at " << picture->m_ScreenX << ", "
                       << picture->m_ScreenY;
}
