// The road from the menu to a level, on a border manager of the fake host and set files
// in a folder of their own: the Level Sets chooser (its tabs and pages, its captions, the
// set it leaves current, its Update panel against a loopback server) and the level choice
// (locks, badges and purchases on the buttons, the marker, the start after the
// transition's capture, the automatic play's passing over, the way back).

#include "LevelSetTool.h"
#include "frontend/RLevelSetsScreen.h"
#include "gdx/GTexture.h"
#include "gdx/RSprite.h"
#include "level/RLevelDownload.h"
#include "level/RLevelSet.h"
#include "play/RScriptEngine.h"
#include "screen/RScreen.h"
#include "shell/RString.h"
#include "tests/game/BorderTestSupport.h"
#include "tests/game/PlayerTestSupport.h"
#include "tests/level/LevelTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackHttp.h"
#include "tests/support/NullHosts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
    // Used both for the address given to the downloader and for the files put on the server, so
    // the two agree.
    const char kWeb[] = "/Quandrelix2/LevelsWeb/";

    // The game's side of the level choice: the screen's state and level, the transition
    // and the chooser's captions.
    class RoadHost : public cRNullLevelSetHost
    {
    public:
        cRBorderManager* Borders() override { return m_Borders; }
        void KillAllBorders() override { m_Borders->KillAll(); }
        int32_t ScreenState() override { return m_Screen->GetState(); }
        // Writes the state straight into the screen, so a test can read through GetState what the
        // level choice asked for.
        void SetScreenState(int state) override { m_Screen->m_State = state; }
        // Handed out by reference: the level choice writes its chosen level into the screen
        // itself.
        int32_t& CurrentLevel() override { return m_Screen->m_CurrentLevel; }
        int32_t& AutoStart() override { return m_AutoStart; }
        bool AutoPlay() override { return m_AutoPlay; }
        // Leaves the transition at 2, begun but with its capture not yet up; a test moves it to 4
        // by hand. The count shows whether a start was asked for more than once.
        void StartTransition() override
        {
            m_Transition = 2;
            m_TransitionStarts++;
        }
        int TransitionState() override { return m_Transition; }
        // Passed on to the real chooser, so the set caption in the level choice is built by the
        // same code as the chooser's buttons.
        void SetButtonCaption(int mode, int variant, cRBorder* button, int set) override
        {
            m_Chooser->SetButtonCaption(mode, variant, button, set);
        }
        // The leading :: is needed: without it the call would find this method again instead of
        // the free function.
        void SwapGenderedWords(char* text, size_t size) override { ::SwapGenderedWords(text, size); }
        void SetChooserNextState(int state) override { m_Chooser->m_NextState = state; }
        void SetLevelName(const char* name) override { m_LevelName = name; }
        uint32_t OptionCopy() override { return m_Options; }

        // These three are borrowed from the fixture, which fills them in SetUp before the level
        // set gets this host.
        cRBorderManager* m_Borders = nullptr;
        cRScreen* m_Screen = nullptr;
        cRLevelSetsScreen* m_Chooser = nullptr;
        // The chooser's links point at this same variable, so the chooser and the level choice see
        // one flag and either can use it up.
        int32_t m_AutoStart = 0;
        bool m_AutoPlay = false;
        int m_Transition = 0;
        int m_TransitionStarts = 0;
        std::string m_LevelName;
        uint32_t m_Options = 0;
    };

    // Notes the set numbers instead of making thumbnails, so a test can tell which sets were
    // captured and how often.
    class ChooserHost : public cRNullLevelSetsHost
    {
    public:
        void CaptureThumbnails(int set) override { m_Captured.push_back(set); }
        std::vector<int> m_Captured;
    };

    // Levels named "<name> <i>" written as a set file with its unlock count.
    void WriteSet(const std::string& file, const char* name, int kind, int levels, int unlock = 24,
                  const std::vector<int>& secondFlags = {})
    {
        cRToolLevelSet builder;
        BeginSetImage(*builder, name, kind);
        // The unlock count is a single byte of the header, hence the cast.
        builder->m_SetImage[RLEVELSET_HEADER_UNLOCKED] = uint8_t(unlock);
        for (int level = 0; level < levels; level++)
        {
            auto record = NamedLevel("one-by-one");
            record->m_LevelID = level;
            // The list may be shorter than the set; levels beyond it keep the flags they came
            // with.
            if (level < (int)secondFlags.size())
                record->m_Flags2 = secondFlags[level];
            // The name goes in before Encode, which is what turns the record into its stored form.
            // Set "_0" thus gets "_0 0", "_0 1" and so on, which tests look for in tooltips.
            snprintf(record->m_Name, sizeof(record->m_Name), "%s %d", name, level);
            // A failure here leaves this helper alone and no file is written; the calling test
            // carries on unless it checks for fatal failures itself.
            ASSERT_TRUE(record->Encode());
        }
        std::ofstream out("Levels/" + file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(builder->m_SetImage), builder->ImageLength());
    }

    class RoadTest : public PlayerFixture
    {
    protected:
        void SetUp() override
        {
            // The base goes first, since the player and manager used below are set up by it.
            PlayerFixture::SetUp();
            m_Borders = std::make_unique<cRBorderManager>();
            m_BorderHost.Attach(*m_Borders);
            m_BorderHost.m_List.Add(m_Borders.get());
            m_Borders->Init();
            // The full built-in sets come first, then four of them are overwritten with small ones
            // whose level counts and names the tests know. Apple, of kind 1, is the player's own
            // set with three levels.
            ASSERT_TRUE(WriteBuiltinSets("Levels"));
            WriteSet("_0.qzt", "_0", 0, 10, 2);
            WriteSet("_5.qzt", "_5", 0, 2);
            WriteSet("_7.qzt", "_7", 0, 2);
            WriteSet("_11.qzt", "_11", 0, 2);
            WriteSet("Apple.qzt", "Apple", 1, 3, 0);
            m_Screen = std::make_unique<cRScreen>();
            m_Chooser = std::make_unique<cRLevelSetsScreen>();
            m_Host.m_Borders = m_Borders.get();
            m_Host.m_Screen = m_Screen.get();
            m_Host.m_Chooser = m_Chooser.get();
            // Filled by position, so the order has to follow the struct's. The tick is the border
            // host's own counter, which keeps the chooser and the borders on one clock.
            m_Chooser->m_Links = {m_Screen.get(), m_Borders.get(), &*m_Sets,      nullptr, nullptr,
                                  &m_Host.m_AutoStart, &m_OptionsReturn, &m_BorderHost.m_Tick, &m_ChooserHost};
            // The manager is turned from the base fixture's level set to this one, so that both
            // work on the same sets; TearDown turns it back.
            m_Manager->m_Links.m_LevelSet = &*m_Sets;
            m_Sets->m_Host = &m_Host;
            NamePlayer(0, "Ann");
            // Comes last because listing and loading need the files, the host and the named player
            // in place.
            Relist();
        }

        void TearDown() override
        {
            // m_Sets is destroyed with this fixture, before the base's members, so the manager
            // must not be left pointing at it.
            m_Manager->m_Links.m_LevelSet = m_LevelSet.get();
            PlayerFixture::TearDown();
        }

        // Called again after files are added or removed. Numbers after the built-in sets can shift
        // with the listing, which is why tests look up their own sets by name.
        void Relist()
        {
            ASSERT_TRUE(m_Sets->FindSets());
            ASSERT_TRUE(m_Sets->LoadSet(0, false));
        }

        void Tick()
        {
            // The counter moves before the borders are processed, so they run with the new tick.
            m_BorderHost.m_Tick++;
            m_BorderHost.m_List.ProcessAll();
        }

        // My Levels holds only the sets S00 to S29.
        void ThirtyShortNamedSets()
        {
            std::filesystem::remove("Levels/Apple.qzt");
            std::filesystem::remove("Levels/User.qzt");
            for (int i = 0; i < 30; i++)
            {
                char name[16];
                // The zero padding makes the order by name the order by number. The buttons show
                // the file's stem, "S00", and not the "S" stored inside.
                snprintf(name, sizeof(name), "S%02d.qzt", i);
                WriteSet(name, "S", 1, 1);
            }
            Relist();
        }

        // Borders run before the screen, as one frame of the level choice. A click is imitated by
        // setting RBORDER_CLICKED on a button just before this call.
        void ChoiceTick()
        {
            Tick();
            m_Sets->ProcessLevelChoice();
        }

        // The same order for the chooser: borders first, then the screen that reads their flags.
        void ChooserTick()
        {
            Tick();
            m_Chooser->Process();
        }

        // The names of the set buttons shown, in order.
        std::vector<std::string> ShownSets()
        {
            std::vector<std::string> names;
            // The array has fixed room and may hold null entries, and buttons can be present but
            // hidden; both are passed over.
            for (cRBorder* button : m_Chooser->m_Buttons)
                if (button && !(button->m_BorderFlags & RBORDER_HIDDEN))
                    names.push_back(button->m_Text);
            return names;
        }

        // A null border counts as not shown, so EXPECT_FALSE(Shown(x)) also passes for one that
        // was never made. Tests that need the widget to exist check the pointer as well.
        static bool Shown(const cRBorder* border) { return border && !(border->m_BorderFlags & RBORDER_HIDDEN); }

        // Members are destroyed in reverse order, so the chooser, the screen and the level set go
        // while the border manager and its host are still there. Keep the host and the manager
        // declared first.
        FakeBorderHost m_BorderHost;
        std::unique_ptr<cRBorderManager> m_Borders;
        cRToolLevelSet m_Sets;
        RoadHost m_Host;
        ChooserHost m_ChooserHost;
        std::unique_ptr<cRScreen> m_Screen;
        std::unique_ptr<cRLevelSetsScreen> m_Chooser;
        int32_t m_OptionsReturn = 0;
    };
}

// --- the level choice ------------------------------------------------------------------

TEST_F(RoadTest, TheButtonsShowLocksBadgesAndPurchases)
{
    // One byte of progress for each of the first six levels; the other four have none. Level 3's
    // 0x30 counts as solved, but 0x40 and 0x10 do not, so levels 4 and 5 use up the unlock count
    // of 2.
    PutRow(Current().m_Key, "Ann", "_0", {0x03, 0x01, 0x02, 0x30, 0x40, 0x10});
    // Loaded again because the row was written after the set was first loaded.
    ASSERT_TRUE(m_Sets->LoadSet(0, false));
    m_Sets->StartManager(RLEVELCHOICE_LEVELS);
    struct
    {
        int level;
        bool open;
        int badge;     // 0 for none
        int purchase;  // the purchase icon's slot when shown, else 0
        bool hint;
    } cases[] = {
        {0, true, 77, 0, false},  {1, true, 86, 0, false}, {2, true, 0, 0, false}, {3, true, 0, 172, false},
        {4, true, 0, 0, true},    {5, true, 0, 171, false},
        // Unlock count 2: levels 4 and 5 are the two unsolved ones open; 6 would be a third.
        {6, false, 0, 0, false}, {9, false, 0, 0, false},
    };
    for (const auto& c : cases)
    {
        const cRLevelSlotWidgets& widgets = m_Sets->m_SlotWidgets[c.level];
        ASSERT_NE(widgets.m_Button, nullptr) << c.level;
        EXPECT_EQ(!(widgets.m_Button->m_BorderFlags & RBORDER_INACTIVE), c.open) << c.level;
        // A level without a badge may have no badge border at all, so null is read as 0.
        EXPECT_EQ(widgets.m_Badge ? widgets.m_Badge->m_SpriteSlot : 0, c.badge) << c.level;
        EXPECT_EQ(Shown(widgets.m_Purchase) ? widgets.m_Purchase->m_SpriteSlot : 0, c.purchase) << c.level;
        EXPECT_EQ(Shown(widgets.m_Hint), c.hint) << c.level;
    }
    // Ten levels fill slots 0 to 9.
    EXPECT_EQ(m_Sets->m_SlotWidgets[10].m_Button, nullptr) << "no button past the set's levels";
    EXPECT_NE(std::string(m_Sets->m_SlotWidgets[0].m_Button->m_ToolTip.m_Text).find("_0 0"), std::string::npos);
}

// A Scenery level's opened and random bytes are those of the orb row after it, and the
// player keeps nine rows: in a longer Scenery set the levels past the rows get no toggle and
// stay shut, and the toggles flip only the rows there are.
TEST_F(RoadTest, ALongScenerySetTogglesOnlyTheRowsThePlayerHas)
{
    WriteSet("_35.qzt", "_35", 0, 10);
    Relist();
    cRPlayer& player = Current();
    // Everything is owned, so a level that stays shut does so for want of a row and not of a
    // purchase.
    memset(player.m_Owned, 1, sizeof(player.m_Owned));
    memset(player.m_RandomFlags, 0, sizeof(player.m_RandomFlags));
    // Kept to show a write past the end of the rows, which would change this neighbour first.
    const uint8_t after = player.m_SolutionsButton;   // the field after the rows
    ASSERT_TRUE(m_Sets->LoadSet(35, false));
    ASSERT_EQ(m_Sets->LoadedLevelCount(), 10);
    m_Sets->StartManager(RLEVELCHOICE_LEVELS);
    m_Screen->m_State = SCREEN_LEVEL_CHOICE_RUN;
    for (int level = 0; level < 10; level++)
    {
        // Level n uses row n + 1. With nine rows, numbered 0 to 8, levels 0 to 7 have one and
        // levels 8 and 9 do not.
        const bool row = level + 1 < RPLAYER_ORB_ROWS;
        SCOPED_TRACE(level);
        ASSERT_NE(m_Sets->m_SlotWidgets[level].m_Button, nullptr);
        EXPECT_EQ(!(m_Sets->m_SlotWidgets[level].m_Button->m_BorderFlags & RBORDER_INACTIVE), row);
        EXPECT_EQ(Shown(m_Sets->m_SceneryToggles[level]), row);
        // All the toggles are clicked before the single tick below, which has to flip each of the
        // eight rows from 0 to 1.
        if (row)
            m_Sets->m_SceneryToggles[level]->m_BorderFlags |= RBORDER_CLICKED;
    }
    ChoiceTick();
    for (int j = 1; j < RPLAYER_ORB_ROWS; j++)
        EXPECT_EQ(player.m_RandomFlags[j], 1) << j;
    EXPECT_EQ(player.m_RandomFlags[0], 0) << "row 0 belongs to no Scenery level";
    EXPECT_EQ(player.m_SolutionsButton, after);
    // Level 7 is the last one with a row, so its caption shows that the final toggle was renewed
    // too.
    EXPECT_STREQ(m_Sets->m_SceneryToggles[7]->m_Text, "Random");
}

TEST_F(RoadTest, ALevelStartsTwoTicksAfterTheTransitionsCapture)
{
    m_Sets->StartManager(RLEVELCHOICE_LEVELS);
    m_Screen->m_State = SCREEN_LEVEL_CHOICE_RUN;
    // Stands in for a mouse click on the second level's button.
    m_Sets->m_SlotWidgets[1].m_Button->m_BorderFlags |= RBORDER_CLICKED;
    ChoiceTick();
    EXPECT_EQ(m_Host.m_TransitionStarts, 1);
    EXPECT_EQ(m_Sets->m_StartCountdown, 2);
    // The transition is still at 2 during these two ticks. A countdown that ran regardless would
    // reach its end here and start the level too early.
    ChoiceTick();
    ChoiceTick();
    EXPECT_EQ(m_Screen->GetState(), SCREEN_LEVEL_CHOICE_RUN) << "the capture is not up yet";
    // From now on the countdown runs: the next tick takes it from 2 to 1 and the one after starts
    // the level.
    m_Host.m_Transition = 4;
    ChoiceTick();
    EXPECT_EQ(m_Screen->GetState(), SCREEN_LEVEL_CHOICE_RUN) << "one tick in state 4";
    ChoiceTick();
    EXPECT_EQ(m_Screen->GetState(), SCREEN_PLAY);
    EXPECT_EQ(m_Screen->m_CurrentLevel, 1);
    EXPECT_EQ(m_Host.m_LevelName, "_0 1");
    // Still one: the ticks spent waiting must not begin the transition again.
    EXPECT_EQ(m_Host.m_TransitionStarts, 1);
    EXPECT_EQ(Current().m_EditorPosition, 1);
    EXPECT_EQ(Current().m_EditorLevel, 1);
    // The player keeps the set's display name, "Tutorial", and not the file's stem "_0".
    EXPECT_STREQ(Current().m_CurrentSet, "Tutorial");
    EXPECT_EQ(m_Sets->m_SlotWidgets[1].m_Button, nullptr) << "the widgets are gone";
}

TEST_F(RoadTest, TheAutoStartPlaysTheFirstLevelOnce)
{
    m_Host.m_AutoStart = 1;
    m_Sets->StartManager(RLEVELCHOICE_LEVELS);
    // With the automatic start pending, no border may be put on the stack, or the level choice
    // would flash up before the level.
    EXPECT_EQ(m_Borders->m_Stack.m_EntryCount, 0) << "the screen stays hidden";
    ChoiceTick();
    // Used up by the first tick, so coming back from the level does not start it again. The start
    // then follows the same countdown as a click.
    EXPECT_EQ(m_Host.m_AutoStart, 0);
    EXPECT_EQ(m_Sets->m_StartCountdown, 2);
    EXPECT_EQ(Current().m_LastPlayedLevel, 0);
    m_Host.m_Transition = 4;
    ChoiceTick();
    ChoiceTick();
    EXPECT_EQ(m_Screen->GetState(), SCREEN_PLAY);
    EXPECT_EQ(m_Screen->m_CurrentLevel, 0);
}

TEST_F(RoadTest, TheLastPlayedMarkerStoresTheLevelGiven)
{
    // A longer set was played last under the same name and index.
    cRPlayer& player = Current();
    // The set here has ten levels, so a stored level of 20 has no button to stand beside, although
    // name and index both match.
    player.m_LastPlayed = 1;
    player.m_LastPlayedSet = 0;
    player.m_LastPlayedLevel = 20;
    strcpy(player.m_LastPlayedName, "Tutorial");
    m_Sets->StartManager(RLEVELCHOICE_LEVELS);
    EXPECT_EQ(player.m_LastPlayed, 0) << "an index past the set clears the mark";
    EXPECT_FALSE(Shown(m_Sets->m_LastPlayedMarker));

    // One call stores the set, the level and the mark together and shows the marker.
    m_Sets->ShowLastPlayedMarker(3);
    EXPECT_EQ(player.m_LastPlayed, 1);
    EXPECT_EQ(player.m_LastPlayedLevel, 3);
    EXPECT_EQ(player.m_LastPlayedSet, 0);
    EXPECT_TRUE(Shown(m_Sets->m_LastPlayedMarker));
    // The marker's place follows from the level's button, 3 pixels to the left of its m_X.
    EXPECT_EQ(m_Sets->m_LastPlayedMarker->m_X, m_Sets->m_SlotWidgets[3].m_Button->m_X - 3.0f);

    // 10 is the first index past the set. The mark is cleared, but the level stored before, 3, is
    // left as it was.
    m_Sets->ShowLastPlayedMarker(10);
    EXPECT_EQ(player.m_LastPlayed, 0);
    EXPECT_EQ(player.m_LastPlayedLevel, 3);
}

TEST_F(RoadTest, TheMarkersFaceIsTheCharactersOwnWithEyesOnOrOff)
{
    struct Case
    {
        int character;
        bool eyes;
        float blink;   // below 0 the eyes are shut
        int slot;
    };
    // The blink value decides between open and shut just while the eyes option is on; with it off
    // a third sprite is used. The two characters' slots do not run in the same order, so they
    // cannot be derived from one another by an offset.
    const Case cases[] = {
        {0, true, 0.5f, 290}, {0, true, -0.02f, 291}, {0, false, 0.5f, 292},
        {1, true, 0.5f, 288}, {1, true, -0.02f, 287}, {1, false, 0.5f, 289},
    };
    m_Sets->StartManager(RLEVELCHOICE_LEVELS);
    ASSERT_NE(m_Sets->m_LastPlayedMarker, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "character " << c.character << (c.eyes ? " eyes " : " no eyes ") << c.blink);
        Current().m_Character = c.character;
        m_Host.m_Options = c.eyes ? ROPTION_EYES : 0;
        m_Sets->m_BlinkValue = c.blink;
        // A step of zero holds the blink value still, so the tick cannot carry it across 0 before
        // the sprite is chosen.
        m_Sets->m_BlinkStep = 0.0f;
        ChoiceTick();
        EXPECT_EQ(m_Sets->m_LastPlayedMarker->m_SpriteSlot, c.slot);
    }
}

TEST_F(RoadTest, AutomaticPlayPassesOverTheBonusStoryAndScenerySets)
{
    m_Host.m_AutoPlay = true;
    struct
    {
        // Both ends of each skipped range are tried: Bonus is 11 to 15, and Story with Scenery is
        // 32 to 35. Set 7 is a Classic set and has to stay current.
        int from, to;
    } cases[] = {{11, 16}, {15, 16}, {32, 36}, {35, 36}, {7, 7}};
    for (const auto& c : cases)
    {
        ASSERT_TRUE(m_Sets->LoadSet(c.from, false));
        m_Sets->StartManager(RLEVELCHOICE_LEVELS);
        // From 11 to 16 is five sets; eight calls leave room for passing over them one at a time,
        // and also show that the set stays put after it arrives.
        for (int i = 0; i < 8; i++)
            m_Sets->ProcessLevelChoice();
        EXPECT_EQ(m_Sets->m_CurrentSet, c.to) << c.from;
        // The tick after KillAll lets the border list deal with the killed borders before the next
        // round builds its own.
        m_Borders->KillAll();
        Tick();
    }
}

TEST_F(RoadTest, QuestNamesAreInTheWordsOfTheCharacter)
{
    // Both sets carry the same words, so the difference in the result comes from the set's number
    // alone.
    WriteSet("_5.qzt", "The monk", 0, 1);
    WriteSet("_7.qzt", "The monk", 0, 1);
    Relist();
    Current().m_Character = 1;
    for (int set : {5, 7})
    {
        ASSERT_TRUE(m_Sets->LoadSet(set, false));
        m_Sets->StartManager(RLEVELCHOICE_LEVELS);
        // For character 1 the quest set 5 has its words swapped, while set 7 shows the name as
        // stored.
        EXPECT_STREQ(m_Sets->m_SlotWidgets[0].m_Button->m_ToolTip.m_Text, set == 5 ? "The nun 0" : "The monk 0");
        m_Borders->KillAll();
        Tick();
    }
}

TEST_F(RoadTest, EditLevelsShowsOnMyLevelsAndOpensOnceUnlocked)
{
    struct
    {
        // -1 stands for Apple, whose number is known only once the sets have been listed.
        int set;
        uint8_t unlocked;
        bool shown, active;
    } cases[] = {{0, 1, false, false}, {-1, 0, true, false}, {-1, 1, true, true}};
    for (const auto& c : cases)
    {
        Current().m_EditorUnlocked = c.unlocked;
        ASSERT_TRUE(m_Sets->LoadSet(c.set < 0 ? m_Sets->FindLevelSet("Apple") : c.set, false));
        m_Sets->StartManager(RLEVELCHOICE_LEVELS);
        m_Sets->ProcessLevelChoice();
        // Hidden and inactive are separate flags: on My Levels the button is seen even while
        // locked, and the editor's unlocking just makes it active.
        EXPECT_EQ(Shown(m_Sets->m_EditLevels), c.shown) << c.set;
        EXPECT_EQ(!(m_Sets->m_EditLevels->m_BorderFlags & RBORDER_INACTIVE), c.active) << c.set;
        m_Borders->KillAll();
        Tick();
    }
}

TEST_F(RoadTest, TheSetCaptionLeadsToTheChooserOnceTheTutorialWasPlayed)
{
    for (int solved : {0, 1})
    {
        // Removed first, so the second round starts from a fresh row and not from the first
        // round's progress.
        Table().DeleteRows(Current().m_Key, "Ann");
        PutRow(Current().m_Key, "Ann", "_0", {solved});
        ASSERT_TRUE(m_Sets->LoadSet(7, false));
        m_Screen->m_State = SCREEN_LEVEL_CHOICE_RUN;
        m_Sets->StartManager(RLEVELCHOICE_LEVELS);
        EXPECT_STREQ(m_Sets->m_Back->m_ToolTip.m_Text, "Back to>Main Menu");
        m_Sets->ProcessLevelChoice();
        // A single solved level of the Tutorial is enough to bring out the arrow. The previous
        // arrow does not depend on it.
        EXPECT_EQ(Shown(m_Sets->m_NextArrow), solved == 1) << "no other set before the Tutorial was played";
        EXPECT_TRUE(Shown(m_Sets->m_PreviousArrow));
        m_Sets->m_Caption->m_BorderFlags |= RBORDER_CLICKED;
        m_Sets->ProcessLevelChoice();
        // The same click is made in both rounds; before the Tutorial was played it must leave the
        // screen's state alone.
        EXPECT_EQ(m_Screen->GetState(), solved ? SCREEN_LEVEL_SETS : SCREEN_LEVEL_CHOICE_RUN) << solved;
        m_Borders->KillAll();
        Tick();
    }
    // Going to the chooser also picks its tab from the current set and tells it where to return
    // to.
    EXPECT_EQ(Current().m_ChooserTab, 0) << "set 7 is a Classic set";
    EXPECT_EQ(m_Chooser->m_NextState, SCREEN_LEVEL_CHOICE);
}

// The set arrows stay where the pointer left them while the caption's width changes from
// set to set, and stand clear of the caption; the Scenery set leads on to the sets after it.
TEST_F(RoadTest, TheSetArrowsStayPutWhateverTheSetsName)
{
    // The long name tests the arrows' distance from the caption. Zed sorts after it, so that a
    // next arrow is due there as well.
    WriteSet("Averyveryverylongnamedset.qzt", "Averyveryverylongnamedset", 1, 2);
    WriteSet("Zed.qzt", "Zed", 1, 2);
    Relist();
    // Without a solved Tutorial level the next arrow would stay hidden and there would be nothing
    // to measure.
    PutRow(Current().m_Key, "Ann", "_0", {1});
    // Negative means no set was measured yet; the first round just records, and later ones compare
    // with the round before.
    float previousX = -1.0f, nextX = -1.0f;
    for (const char* stem : {"_7", "_35", "Apple", "Averyveryverylongnamedset"})
    {
        SCOPED_TRACE(stem);
        const int set = m_Sets->FindLevelSet(stem);
        ASSERT_GE(set, 0);
        ASSERT_TRUE(m_Sets->LoadSet(set, false));
        m_Sets->StartManager(RLEVELCHOICE_LEVELS);
        m_Sets->ProcessLevelChoice();
        const cRBorder* previous = m_Sets->m_PreviousArrow;
        const cRBorder* next = m_Sets->m_NextArrow;
        const cRBorder* caption = m_Sets->m_Caption;
        ASSERT_TRUE(Shown(previous));
        ASSERT_TRUE(Shown(next)) << "a set follows";
        if (previousX >= 0.0f)
        {
            // Compared exactly: a shift of less than a pixel already means that the place depends
            // on the caption.
            EXPECT_EQ(previous->m_ScreenX, previousX);
            EXPECT_EQ(next->m_ScreenX, nextX);
        }
        previousX = previous->m_ScreenX;
        nextX = next->m_ScreenX;
        // The arrows' own edges are held against the caption's outer edges, and the next arrow
        // must also end within the 640 pixel screen.
        EXPECT_LE(previous->m_ScreenX + previous->m_Width, caption->LeftEdge());
        EXPECT_GE(next->m_ScreenX, caption->RightEdge());
        EXPECT_LE(next->m_ScreenX + next->m_Width, 640.0f);
        m_Borders->KillAll();
        Tick();
    }

    // From Scenery the next arrow leads on to the first set after the built-in ones.
    ASSERT_TRUE(m_Sets->LoadSet(35, false));
    m_Sets->StartManager(RLEVELCHOICE_LEVELS);
    m_Sets->ProcessLevelChoice();
    m_Sets->m_NextArrow->m_BorderFlags |= RBORDER_CLICKED;
    m_Sets->ProcessLevelChoice();
    // The built-in sets are numbered 0 to 35, so 36 is the first of the player's own.
    EXPECT_EQ(m_Sets->m_CurrentSet, 36);
    // The click changes the set and builds its screen again in the same call, so a caption has to
    // be there already.
    EXPECT_NE(m_Sets->m_Caption, nullptr);
    m_Borders->KillAll();
    Tick();
}

// --- the chooser -----------------------------------------------------------------------

TEST_F(RoadTest, ThirtyShortNamesMakePagesOf16And14)
{
    // The helper's own assertions merely leave the helper; this wrapper ends the test as well when
    // one of them fails.
    ASSERT_NO_FATAL_FAILURE(ThirtyShortNamedSets());
    // Chosen before Start, which builds the buttons for the tab the player has stored.
    Current().m_ChooserTab = RLEVELSETS_MY_LEVELS;
    m_Chooser->Start(0);
    std::vector<std::string> page = ShownSets();
    // Short names go four to a row, and a page holds four rows; of 30 sets the second page thus
    // gets 14.
    ASSERT_EQ(page.size(), 16u);
    EXPECT_EQ(page[0], "S00");
    EXPECT_TRUE(Shown(m_Chooser->m_Next));
    EXPECT_FALSE(Shown(m_Chooser->m_Previous));
    EXPECT_TRUE(Shown(m_Chooser->m_EditLevels));
    EXPECT_FALSE(Shown(m_Chooser->m_Update));

    // Paging takes place within one tick and refills the buttons, so they can be read right after
    // it.
    m_Chooser->m_Next->m_BorderFlags |= RBORDER_CLICKED;
    ChooserTick();
    EXPECT_EQ(ShownSets().size(), 14u);
    EXPECT_EQ(ShownSets().front(), "S16");
    EXPECT_EQ(ShownSets().back(), "S29");
    EXPECT_FALSE(Shown(m_Chooser->m_Next));
    EXPECT_TRUE(Shown(m_Chooser->m_Previous));
    EXPECT_EQ(Current().m_ChooserPages[0], 1) << "the page is kept for the tab";
}

// A row is laid out from the left and then centred: four long names that fit a row stand
// side by side, none pushed back over its neighbour by the screen's edge.
TEST_F(RoadTest, ARowOfLongNamesStandsSideBySideAndCentred)
{
    std::filesystem::remove("Levels/Apple.qzt");
    std::filesystem::remove("Levels/User.qzt");
    // At 4 pixels a character, 25 letters take 100, so four names take 400 of the 640 pixels and
    // belong in one row.
    for (char c : {'A', 'B', 'C', 'D'})
        WriteSet(std::string(25, c) + ".qzt", "S", 1, 1);
    Relist();
    Current().m_ChooserTab = RLEVELSETS_MY_LEVELS;
    m_Chooser->Start(0);
    ASSERT_EQ(ShownSets().size(), 4u);
    const cRBorder* const* row = m_Chooser->m_Buttons;
    for (int i = 1; i < 4; i++)
    {
        EXPECT_EQ(row[i]->m_ScreenY, row[0]->m_ScreenY) << i;
        // Each button has to begin at or after the end of the one on its left; a button moved back
        // by the screen's edge would break this.
        EXPECT_GE(row[i]->m_ScreenX, row[i - 1]->m_ScreenX + row[i - 1]->m_Width) << i;
    }
    // The free space on both sides should match. One pixel of difference is allowed for rounding.
    const float left = row[0]->m_ScreenX;
    const float right = 640.0f - (row[3]->m_ScreenX + row[3]->m_Width);
    EXPECT_NEAR(left, right, 1.0f);
}

TEST_F(RoadTest, NextReachesEveryPackedPage)
{
    // 4 pixels a character: 40 letters make 160, three to a row and twelve to a page.
    std::filesystem::remove("Levels/Apple.qzt");
    std::filesystem::remove("Levels/User.qzt");
    for (int i = 0; i < 30; i++)
    {
        char name[64];
        snprintf(name, sizeof(name), "%039d.qzt", i);
        WriteSet(name, "L", 1, 1);
    }
    Relist();
    cRLevelSetsEntry entries[64];
    // Packs the tab's sets into rows and pages without building any borders, so the layout can be
    // checked on its own.
    const int count = m_Chooser->ListTab(RLEVELSETS_MY_LEVELS, entries, 64);
    ASSERT_EQ(count, 30);
    EXPECT_EQ(entries[2].m_Row, 0);
    EXPECT_EQ(entries[3].m_Row, 1);
    EXPECT_EQ(entries[11].m_Page, 0);
    EXPECT_EQ(entries[12].m_Page, 1);
    // Twelve on each of the first two pages leave six for page 2, the last.
    EXPECT_EQ(entries[29].m_Page, 2);

    Current().m_ChooserTab = RLEVELSETS_MY_LEVELS;
    // Starting on the middle page is what matters here: a page count worked out from 16 sets a
    // page would find no page after it.
    Current().m_ChooserPages[0] = 1;
    m_Chooser->Start(0);
    EXPECT_EQ(ShownSets().size(), 12u);
    EXPECT_TRUE(Shown(m_Chooser->m_Next)) << "page 2 follows though 30 entries are not more than 32";
}

TEST_F(RoadTest, ADamagedTabOrPageStartsAtTheFirst)
{
    // A value below the range, the first one above it, as the tabs are 0 to 6, and one far above.
    for (int tab : {-3, 7, 1000})
    {
        Current().m_ChooserTab = tab;
        Current().m_ChooserPages[0] = -5;
        Current().BringIntoRange();
        EXPECT_EQ(Current().m_ChooserTab, 0) << tab;
        EXPECT_EQ(Current().m_ChooserPages[0], 0) << tab;
    }
    Current().m_ChooserTab = RLEVELSETS_MY_LEVELS;
    // BringIntoRange is not called this time, so Start has to cope with a negative page by itself.
    Current().m_ChooserPages[0] = -2;
    m_Chooser->Start(0);
    EXPECT_EQ(m_Chooser->m_Page, 0);
    EXPECT_EQ(ShownSets(), (std::vector<std::string>{"User", "Apple"}));
}

TEST_F(RoadTest, CountingTheOwnSetsLeavesTheSetThatWasCurrent)
{
    WriteSet("Berry.qzt", "Berry", 1, 2);
    Relist();
    ASSERT_TRUE(m_Sets->LoadSet(7, false));
    Current().m_ChooserTab = RLEVELSETS_MY_LEVELS;
    m_Chooser->Start(0);
    EXPECT_EQ(ShownSets(), (std::vector<std::string>{"User", "Apple", "Berry"}));
    EXPECT_EQ(m_Sets->m_CurrentSet, 7);
    // The number alone would not show it: the loaded levels must also be those of set 7 again,
    // after the own sets were gone through for their counts.
    EXPECT_STREQ(m_Sets->m_Slots[0].m_Name, "_7 0");
}

TEST_F(RoadTest, TheTabsListTheirSets)
{
    struct
    {
        int tab;
        // Rows hold at most four sets, but a tab can break them earlier: Tutorial has the first
        // Classic row to itself, and Bonus is split three and two.
        std::vector<int> sets, rows;
    } cases[] = {
        {RLEVELSETS_CLASSIC, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3}},
        {RLEVELSETS_BONUS, {11, 12, 13, 14, 15}, {0, 0, 0, 1, 1}},
        {RLEVELSETS_STORY, {32, 33, 34}, {0, 0, 0}},
        {RLEVELSETS_SCENERY, {35}, {0}},
    };
    for (const auto& c : cases)
    {
        cRLevelSetsEntry entries[64];
        const int count = m_Chooser->ListTab(c.tab, entries, 64);
        // Gathered into vectors so that a mismatch prints both lists whole.
        std::vector<int> sets, rows;
        for (int i = 0; i < count; i++)
        {
            sets.push_back(entries[i].m_Set);
            rows.push_back(entries[i].m_Row);
        }
        EXPECT_EQ(sets, c.sets) << c.tab;
        EXPECT_EQ(rows, c.rows) << c.tab;
    }
}

// The chooser's marker of the last set played, on every tab in turn and back: beside its
// set's button clear of every name shown (Tutorial alone in its row, Novice first in its
// row, Apple of My Levels), and hidden on the tabs without that set.
TEST_F(RoadTest, OnEveryTabTheMarkerStandsClearOfEverySetsNameOrIsHidden)
{
    // Slot 290 is the marker's face for character 0 with its eyes open. A texture of known size
    // gives the marker a width and height to measure.
    cRTexture face;
    face.m_Width = face.m_Height = 128;
    // The sprite table is global, so the slot's own entry is kept and put back at the end.
    const cRSpriteRef saved = gSpriteManager.m_References[290];
    gSpriteManager.m_References[290] = {&face, 0.5f, 0.5f, 0.5f, 0.5f};
    const int apple = m_Sets->FindLevelSet("Apple");
    ASSERT_GE(apple, RLEVELSET_BUILTIN_SETS);
    struct
    {
        int set, tab;
    } cases[] = {{0, RLEVELSETS_CLASSIC}, {1, RLEVELSETS_CLASSIC}, {apple, RLEVELSETS_MY_LEVELS}};
    // Strict comparisons: borders that merely touch do not count as overlapping.
    const auto overlap = [](const cRBorder* a, const cRBorder* b) {
        return a->m_ScreenX < b->m_ScreenX + b->m_Width && b->m_ScreenX < a->m_ScreenX + a->m_Width &&
               a->m_ScreenY < b->m_ScreenY + b->m_Height && b->m_ScreenY < a->m_ScreenY + a->m_Height;
    };
    for (const auto& c : cases)
    {
        cRPlayer& player = Current();
        player.m_LastPlayed = 1;
        player.m_LastPlayedSet = c.set;
        // The name is stored along with the number, because the mark belongs to a set by both; a
        // number alone could mean another set after a new listing.
        Rstrlcpy(player.m_LastPlayedName, sizeof(player.m_LastPlayedName), m_Sets->GetDisplayName(c.set));
        player.m_ChooserTab = c.tab;
        m_Chooser->Start(0);
        // Begins on the set's own tab, goes through all seven and comes back, so the marker has to
        // be hidden on leaving and shown again on returning.
        for (int tab : {c.tab, 0, 1, 2, 3, 4, 5, 6, c.tab})
        {
            SCOPED_TRACE(testing::Message() << m_Sets->GetDisplayName(c.set) << " on tab " << tab);
            m_Chooser->m_Tabs[tab]->m_BorderFlags |= RBORDER_CLICKED;
            ChooserTick();
            const cRBorder* marker = m_Chooser->m_Marker;
            ASSERT_NE(marker, nullptr);
            if (tab != c.tab)
            {
                EXPECT_FALSE(Shown(marker));
                continue;
            }
            ASSERT_TRUE(Shown(marker));
            EXPECT_GT(marker->m_Width, 0.0f);
            EXPECT_GE(marker->m_ScreenX, 0.0f);
            EXPECT_LE(marker->m_ScreenX + marker->m_Width, 640.0f);
            bool beside = false;
            for (int i = 0; i < RLEVELSETS_BUTTONS; i++)
            {
                const cRBorder* button = m_Chooser->m_Buttons[i];
                if (!Shown(button))
                    continue;
                EXPECT_FALSE(overlap(marker, button)) << button->m_Text;
                // m_ButtonSets runs parallel to m_Buttons and tells which set a button stands for.
                // Beside means that the two share some height on the screen.
                if (m_Chooser->m_ButtonSets[i] == c.set)
                    beside = marker->m_ScreenY < button->m_ScreenY + button->m_Height &&
                             button->m_ScreenY < marker->m_ScreenY + marker->m_Height;
            }
            EXPECT_TRUE(beside) << "level with its set's name";
        }
        // Taken down here so that the next case's Start builds the chooser from nothing.
        m_Chooser->Release();
    }
    gSpriteManager.m_References[290] = saved;
}

// The chooser's own buttons: the page buttons with Edit Levels on both pages of My Levels,
// Update on Extra, all in the bottom row with Options and Menu, side by side and below the
// last row of sets; the Update panel's text below the tab rows' line and its button below
// the text, above the bottom row.
TEST_F(RoadTest, TheBottomRowAndTheUpdatePanelStandClearOfTheRest)
{
    // Thirty sets fill all four rows of the first page, which brings the lowest set buttons
    // closest to the bottom row.
    ASSERT_NO_FATAL_FAILURE(ThirtyShortNamedSets());
    const auto top = [](const cRBorder* b) { return b->m_ScreenY - b->m_Margin; };
    const auto bottom = [](const cRBorder* b) { return b->m_ScreenY + b->m_Height + b->m_Margin; };
    // Checks the bottom buttons now shown against each other, the set buttons and the screen's
    // lower edge. It returns how many there were, so that a button left out by mistake is noticed
    // too.
    const auto checkRow = [&](const char* what) {
        SCOPED_TRACE(what);
        std::vector<const cRBorder*> row;
        for (const cRBorder* b : {m_Chooser->m_Options, m_Chooser->m_Previous, m_Chooser->m_EditLevels,
                                  m_Chooser->m_Update, m_Chooser->m_Next, m_Chooser->m_Back})
            if (Shown(b))
                row.push_back(b);
        for (size_t i = 0; i < row.size(); i++)
        {
            // Each pair is looked at once, and either of the two may be the left one, so the order
            // of the list above need not be that on the screen.
            for (size_t j = i + 1; j < row.size(); j++)
                EXPECT_TRUE(row[i]->RightEdge() <= row[j]->LeftEdge() || row[j]->RightEdge() <= row[i]->LeftEdge())
                    << row[i]->m_Text << " and " << row[j]->m_Text;
            for (const cRBorder* button : m_Chooser->m_Buttons)
            {
                if (Shown(button))
                {
                    EXPECT_LE(bottom(button), top(row[i])) << button->m_Text << " over " << row[i]->m_Text;
                }
            }
            EXPECT_LE(bottom(row[i]), 480.0f) << row[i]->m_Text;
        }
        return row.size();
    };
    Current().m_ChooserTab = RLEVELSETS_MY_LEVELS;
    m_Chooser->Start(0);
    // Options, Edit Levels and Menu, with Next on this page and Previous on the other. Extra has
    // Options, Update and Menu.
    EXPECT_EQ(checkRow("My Levels, page 0"), 4u);
    m_Chooser->m_Next->m_BorderFlags |= RBORDER_CLICKED;
    ChooserTick();
    EXPECT_EQ(checkRow("My Levels, page 1"), 4u);
    m_Chooser->m_Tabs[RLEVELSETS_EXTRA]->m_BorderFlags |= RBORDER_CLICKED;
    ChooserTick();
    EXPECT_EQ(checkRow("Extra"), 3u);

    // The frames' outer edges.
    const auto frameTop = [](const cRBorder* b) { return b->m_ScreenY - b->m_FrameInset; };
    const auto frameBottom = [](const cRBorder* b) { return b->m_ScreenY + b->m_Height + b->m_FrameInset; };
    // No click on Update comes before this, so the panel's borders are measured where they were
    // placed, without a download.
    const cRBorder* text = m_Chooser->m_PanelText;
    const cRBorder* panelButton = m_Chooser->m_PanelButton;
    EXPECT_GE(frameTop(text), frameBottom(m_Chooser->m_Description));
    // Every tab is checked, because they stand in more than one row and the lowest one decides.
    for (const cRBorder* tab : m_Chooser->m_Tabs)
        EXPECT_GE(frameTop(text), frameBottom(tab)) << tab->m_Text;
    EXPECT_GE(frameTop(panelButton), frameBottom(text));
    EXPECT_LE(frameBottom(panelButton), frameTop(m_Chooser->m_Options));
    m_Chooser->Release();
}

TEST(LevelSetsCaption, CountsAndTexts)
{
    // Six levels: the 0x00 alone is unsolved, so 5 are solved. The flag 0x08 marks level 1 as a
    // cut-scene, which leaves 5 that can be perfect, and 2 of them are. Shares are whole percents
    // rounded down: 500 / 6 gives 83 and 200 / 5 gives 40.
    const uint8_t progress[] = {0x02, 0x02, 0x01, 0x20, 0x00, 0x03};
    const uint8_t flags[] = {0x00, 0x08, 0x00, 0x00, 0x00, 0x00};
    cRSetProgress own = cRLevelSetsScreen::CountOwnSet(progress, flags, 6);
    EXPECT_EQ(own.m_Solved, 5);
    EXPECT_EQ(own.m_Perfect, 2) << "a cut-scene level is never perfect";
    EXPECT_EQ(own.m_Perfectable, 5);
    EXPECT_EQ(own.m_StarPoints, 5);
    EXPECT_EQ(own.CompleteShare(), 83);
    EXPECT_EQ(own.PerfectShare(), 40);

    struct
    {
        int set, variant;
        // In order: levels, solved, perfect, those that can be perfect, star points. {3, 1, 2, 3,
        // 0} therefore gives 33% and 66%. The row of zeros must read 0% and not divide by zero,
        // and a single star point drops the plural.
        cRSetProgress progress;
        const char* text;
    } cases[] = {
        {3, 0, {3, 1, 2, 3, 0}, "Scholar levels>>33% Complete>66% Perfect"},
        {3, 1, {3, 1, 2, 3, 0}, "Scholar levels>>Hard>>33% Complete>66% Perfect"},
        {33, 0, {7, 7, 7, 7, 0}, "Scholar levels>Cut-Scene>>100% Complete"},
        {40, 0, {6, 5, 2, 5, 1}, "Scholar levels>Designed by Ann>>83% Complete>40% Perfect>>1 Star Point"},
        {40, 1, {6, 5, 2, 5, 5}, "Scholar levels>Designed by Ann>>Hard>>83% Complete>40% Perfect>>5 Star Points"},
        {40, 0, {0, 0, 0, 0, 0}, "Scholar levels>Designed by Ann>>0% Complete>0% Perfect>>0 Star Points"},
    };
    for (const auto& c : cases)
    {
        char text[256];
        cRLevelSetsScreen::FormatCaption(text, sizeof(text), c.set, c.variant, "Scholar", "Ann", "Hard", c.progress);
        EXPECT_STREQ(text, c.text);
    }
}

TEST_F(RoadTest, ACompleteSetIsYellowAndAPerfectOneGlowsGold)
{
    // All three levels of Apple perfect: 100% on both counts, and two star points for each level
    // make the 6 in the tooltip.
    PutRow(Current().m_Key, "Ann", "Apple", {0x03, 0x03, 0x03});
    Current().m_ChooserTab = RLEVELSETS_MY_LEVELS;
    m_Chooser->Start(0);
    // User is listed first, so Apple has the second button; the name is checked before the colours
    // for that reason.
    const cRBorder* apple = m_Chooser->m_Buttons[1];
    ASSERT_STREQ(apple->m_Text, "Apple");
    EXPECT_NEAR(apple->m_TextColour.b, 0.18f, 0.01f);
    EXPECT_NEAR(apple->m_FrameColour.r, 0.89f, 0.01f);
    EXPECT_NE(std::string(apple->m_ToolTip.m_Text).find("100% Perfect>>6 Star Points"), std::string::npos)
        << apple->m_ToolTip.m_Text;
    const cRBorder* user = m_Chooser->m_Buttons[0];
    // None of no levels is solved, which could pass for all of them. The frame has to keep its
    // plain colour.
    EXPECT_NEAR(user->m_FrameColour.r, 0.21f, 0.01f) << "an empty set is neither complete nor perfect";

    // From the manager no button shows progress.
    m_Chooser->Release();
    // Started with 1, for the manager, the chooser gives the bare name as tooltip and hides the
    // Classic tab, while My Levels stays.
    m_Chooser->Start(1);
    EXPECT_STREQ(m_Chooser->m_Buttons[1]->m_ToolTip.m_Text, "Apple");
    EXPECT_FALSE(Shown(m_Chooser->m_Tabs[RLEVELSETS_CLASSIC]));
    EXPECT_TRUE(Shown(m_Chooser->m_Tabs[RLEVELSETS_MY_LEVELS]));
}

// The bar of a set button: the complete share, and once every level is solved the perfect
// share; from the manager no button has one.
TEST_F(RoadTest, TheBarShowsTheCompleteShareThenThePerfectShare)
{
    struct Case
    {
        std::vector<uint8_t> m_Row;
        // The share in whole percents divided by 100, so one level of three is 0.33 and not a
        // third.
        float m_Bar;
    } cases[] = {
        {{}, 0.0f},
        {{0x01}, 0.33f},
        {{0x20, 0x01}, 0.66f},
        {{0x03, 0x01, 0x20}, 0.33f},   // complete: one of three perfect
        {{0x03, 0x03, 0x03}, 1.0f},
    };
    Current().m_ChooserTab = RLEVELSETS_MY_LEVELS;
    // Draws one fresh tick and counts the slider sprites in it. The queue is emptied first, or
    // entries of earlier ticks would be counted again.
    auto fills = [this] {
        m_BorderHost.m_Queue.clear();
        Tick();
        int count = 0;
        for (const RecordedEntry& e : m_BorderHost.m_Queue)
            count += e.m_Kind == RecordedEntry::SPRITE && e.m_Slot == RBORDER_SLOT_SLIDER;
        return count;
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_Bar);
        // The first case has no row yet, so one is put in and looked up again; later cases reuse
        // it.
        cRProgressRow* row = Table().FindRow(Current().m_Key, "Ann", "Apple");
        if (!row)
        {
            PutRow(Current().m_Key, "Ann", "Apple", {});
            row = Table().FindRow(Current().m_Key, "Ann", "Apple");
        }
        ASSERT_NE(row, nullptr);
        // Cleared because a case lists just its first levels; the rest would otherwise keep the
        // case before's progress.
        memset(row->m_Progress, 0, sizeof(row->m_Progress));
        std::copy(c.m_Row.begin(), c.m_Row.end(), row->m_Progress);
        m_Chooser->Start(0);
        const cRBorder* apple = m_Chooser->m_Buttons[1];
        ASSERT_STREQ(apple->m_Text, "Apple");
        EXPECT_FLOAT_EQ(apple->m_SliderValue, c.m_Bar);
        Tick();
        // One bar is drawn from nine sprites, so 9 means exactly one bar on the screen and 0 means
        // none.
        EXPECT_EQ(fills(), c.m_Bar > 0.0f ? 9 : 0) << "only Apple's bar, the empty User set has none";
        m_Chooser->Release();
        Tick();
    }
    m_Chooser->Start(1);
    Tick();
    // Apple's row still holds the last case's full progress, so a missing bar is due to the
    // manager's mode.
    EXPECT_EQ(fills(), 0);
}

TEST_F(RoadTest, TheAutoStartOpensTheFirstSet)
{
    m_Host.m_AutoStart = 1;
    m_Chooser->Start(0);
    // A single tick is enough to load set 0, change the screen's state and release the chooser's
    // borders.
    ChooserTick();
    EXPECT_EQ(m_Screen->GetState(), SCREEN_LEVEL_CHOICE);
    EXPECT_EQ(m_Sets->m_CurrentSet, 0);
    EXPECT_EQ(m_Chooser->m_Title, nullptr) << "released";
}

// --- the Update panel ------------------------------------------------------------------

namespace
{
    // A real set text from the source tree, read in binary so that the server sends its bytes
    // unchanged.
    std::string SetText()
    {
        std::ifstream in(std::string(QX_SOURCE_DIR) + "/tools/levels/_0.txt", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    class UpdateTest : public RoadTest
    {
    protected:
        void SetUp() override
        {
            RoadTest::SetUp();
            // Shortens the worker's waits so the tests run quickly; TearDown puts the usual value
            // back.
            SetDownloadWait(1);
            // Set before any test clicks Update, which is when the worker starts and needs the
            // address.
            setenv("QUANDRELIX_DOWNLOAD_URL", m_Server.Url(kWeb).c_str(), 1);
            Current().m_ChooserTab = RLEVELSETS_EXTRA;
            m_Chooser->Start(0);
            ASSERT_TRUE(Shown(m_Chooser->m_Update));
        }

        void TearDown() override
        {
            // The worker is stopped before its address and wait are changed back, and before
            // m_Server is destroyed with the fixture.
            StopDownload();
            unsetenv("QUANDRELIX_DOWNLOAD_URL");
            SetDownloadWait(RDOWNLOAD_WAIT_MS);
            RoadTest::TearDown();
        }

        void Serve(const std::string& name, const std::string& body) { m_Server.Put(kWeb + name, body, 200); }

        // Ticks until the worker's state is the one given, or the panel is done; false
        // when it never came.
        bool TickUntil(int state)
        {
            // The state is looked at before ticking, so one that is already there is not ticked
            // past. The worker runs in its own thread, hence the sleep; 20000 rounds of a
            // millisecond bound the wait at some 20 seconds or more.
            for (int i = 0; i < 20000; i++)
            {
                if (gDownload.m_State.load() == state || !m_Chooser->m_PanelActive)
                    return gDownload.m_State.load() == state;
                ChooserTick();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return false;
        }

        // Ticks until the panel shows its result and its OK button.
        void TickUntilResult()
        {
            for (int i = 0; i < 20000 && !m_Chooser->m_ResultShown && m_Chooser->m_PanelActive; i++)
            {
                ChooserTick();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // Catches both ways of leaving the loop without a result: the time running out and the
            // panel closing early.
            ASSERT_EQ(m_Chooser->m_ResultShown, 1);
        }

        void TickUntilRebuilt()
        {
            for (int i = 0; i < 20000 && m_Chooser->m_PanelActive; i++)
            {
                ChooserTick();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // The panel goes inactive once the chooser has been built again, so after this the new
            // buttons can be read.
            ASSERT_EQ(m_Chooser->m_PanelActive, 0);
        }

        // The panel's lines as logged, in order.
        static std::vector<std::string> Printed(const std::string& log)
        {
            std::vector<std::string> lines;
            std::istringstream in(log);
            std::string line;
            // Lines of other origin are dropped and the 8 characters of the prefix cut off. A
            // blank panel line stays in the list as an empty string.
            while (std::getline(in, line))
                if (line.rfind("DLPrint ", 0) == 0)
                    lines.push_back(line.substr(8));
            return lines;
        }

        static bool InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted)
        {
            // The wanted lines must appear in this order, but others may stand between them: {"a",
            // "c"} is found in a, b, c and not in c, a.
            size_t at = 0;
            for (const std::string& line : lines)
                if (at < wanted.size() && line == wanted[at])
                    at++;
            return at == wanted.size();
        }

        // Sets the worker going and leaves the panel open with Cancel on its button. Logging has
        // to be captured before this call for the first lines to be seen.
        void ClickUpdate()
        {
            m_Chooser->m_Update->m_BorderFlags |= RBORDER_CLICKED;
            ChooserTick();
            ASSERT_EQ(m_Chooser->m_PanelActive, 1);
            EXPECT_STREQ(m_Chooser->m_PanelButton->m_Text, "Cancel");
            EXPECT_TRUE(m_Chooser->m_Tabs[0]->m_BorderFlags & RBORDER_INACTIVE) << "the rest is inert";
        }

        // Constructed with the fixture, so its address is ready when SetUp asks for it.
        LoopbackHttp m_Server;
    };
}

TEST_F(UpdateTest, NewSetsAreImportedOneOnTheFifthCallAndListed)
{
    Serve("Index.txt", "\"Castle.txt\" 3\n");
    Serve("Castle.txt", SetText());
    LogCapture log;
    ClickUpdate();
    ASSERT_TRUE(TickUntil(RDOWNLOAD_NEW_SETS));
    // The tick that met the state may have made the first call already.
    for (int call = m_Chooser->m_ImportCount + 1; call < RLEVELSETS_IMPORT_CALL; call++)
    {
        ChooserTick();
        EXPECT_FALSE(std::filesystem::exists("Levels/_WCastle.qzt")) << call;
    }
    ChooserTick();
    // A downloaded set is stored under its name with "_W" in front, which keeps it apart from the
    // player's own files; its button shows plain "Castle".
    EXPECT_TRUE(std::filesystem::exists("Levels/_WCastle.qzt"));
    ASSERT_EQ(m_ChooserHost.m_Captured.size(), 1u);
    EXPECT_EQ(m_ChooserHost.m_Captured[0], m_Sets->FindLevelSet("_WCastle"));

    TickUntilResult();
    EXPECT_STREQ(m_Chooser->m_PanelButton->m_Text, "OK");
    EXPECT_TRUE(InOrder(Printed(log.Text()), {"Connection Established", "Generating 'Castle' Thumbnails", "",
                                              "Downloading Complete", "", "You have 1 new Level Set to Play",
                                              "Click'OK' to finish.", ""}));
    // The same button that said Cancel now confirms the result, and the chooser is then built
    // again with the new set listed.
    m_Chooser->m_PanelButton->m_BorderFlags |= RBORDER_CLICKED;
    TickUntilRebuilt();
    EXPECT_EQ(ShownSets(), std::vector<std::string>{"Castle"});
    EXPECT_EQ(m_Sets->m_CurrentSet, 0) << "the player's set is current again";
    EXPECT_FALSE(m_Chooser->m_Tabs[0]->m_BorderFlags & RBORDER_INACTIVE);
}

TEST_F(UpdateTest, TheCountIsOfSetsImportedAndATextThatDidNotImportIsNamed)
{
    // One set listed three times, and a set text cut after its first half.
    const std::string text = SetText();
    // The second entry differs in case and the third in its number; all three mean one set and
    // must lead to one fetch and one import.
    Serve("Index.txt", "\"Good.txt\" 1\n\"good.txt\" 1\n\"Good.txt\" 2\n\"Cut.txt\" 1\n");
    Serve("Good.txt", text);
    // Half a text arrives as a complete download, so it is the import that has to turn it down.
    Serve("Cut.txt", text.substr(0, text.size() / 2));
    LogCapture log;
    ClickUpdate();
    TickUntilResult();
    const std::vector<std::string> printed = Printed(log.Text());
    EXPECT_TRUE(InOrder(printed, {"'Cut' was not imported", "Downloading Complete", "",
                                  "You have 1 new Level Set to Play"}))
        << log.Text();
    int fetches = 0;
    // Searching for "ood.txt" finds requests for both spellings.
    for (const std::string& request : m_Server.Requests())
        fetches += request.find("ood.txt") != std::string::npos;
    EXPECT_EQ(fetches, 1);
    m_Chooser->m_PanelButton->m_BorderFlags |= RBORDER_CLICKED;
    TickUntilRebuilt();
    EXPECT_EQ(ShownSets(), std::vector<std::string>{"Good"});
}

TEST_F(UpdateTest, AServerThatIsNotThereIsAnError)
{
    // Replaces the address from SetUp with one where nothing listens; it must come before the
    // click that starts the worker.
    setenv("QUANDRELIX_DOWNLOAD_URL", LoopbackHttp::ClosedUrl(kWeb).c_str(), 1);
    LogCapture log;
    ClickUpdate();
    TickUntilResult();
    EXPECT_TRUE(InOrder(Printed(log.Text()), {"ERROR", "Could not reach server. Try again later",
                                              "Click'OK' to finish.", ""}));
    // The error ends like a success: OK closes the panel and the chooser is built again.
    m_Chooser->m_PanelButton->m_BorderFlags |= RBORDER_CLICKED;
    TickUntilRebuilt();
}

TEST_F(UpdateTest, CancelWhileConnectingClosesAndRebuilds)
{
    Serve("Index.txt", "\"Castle.txt\" 3\n");
    Serve("Castle.txt", SetText());
    LogCapture log;
    ClickUpdate();
    // No ChooserTick runs in this loop, so the panel has not taken the download any further when
    // the cancel arrives.
    for (int i = 0; i < 20000 && gDownload.m_State.load() != RDOWNLOAD_INDEX_OPEN; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(gDownload.m_State.load(), RDOWNLOAD_INDEX_OPEN);
    m_Chooser->m_PanelButton->m_BorderFlags |= RBORDER_CLICKED;
    ChooserTick();
    // The button is hidden at once, so it cannot be clicked again while the worker is still
    // closing its connection.
    EXPECT_TRUE(m_Chooser->m_PanelButton->m_BorderFlags & RBORDER_HIDDEN);
    TickUntilRebuilt();
    const std::vector<std::string> lines = Printed(log.Text());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Closing Connection Please Wait") << "nothing is printed after the cancel";
    EXPECT_FALSE(std::filesystem::exists("Levels/_WCastle.qzt"));
    EXPECT_NE(m_Chooser->m_Title, nullptr) << "built again";
}

TEST_F(UpdateTest, OnlyPlainNamesAreImported)
{
    // The download's results are written by hand and no worker runs, so the import step can be
    // given a name that leads out of the folder.
    gDownload.m_State = RDOWNLOAD_NEW_SETS;
    gDownload.m_FetchedCount = 1;
    strcpy(gDownload.m_Fetched[0], "../Escape");
    m_Chooser->m_PanelActive = 1;
    LogCapture log;
    // As many ticks as it takes to reach the call that imports.
    for (int call = 0; call < RLEVELSETS_IMPORT_CALL; call++)
        ChooserTick();
    // The refused name is taken off the list, so the import does not meet it again on later ticks.
    EXPECT_EQ(gDownload.m_FetchedCount.load(), 0);
    EXPECT_NE(log.Text().find("is not a plain name"), std::string::npos);
    EXPECT_TRUE(m_ChooserHost.m_Captured.empty());
    // gDownload is global, so its state is put back to idle before TearDown and the tests after
    // this one.
    gDownload.m_State = 0;
}
