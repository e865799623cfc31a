// Around the scripts: the story words, the cut-scene skip, the orb awards, the colour
// start and the trigger marker.

#include "gdx/RSprite.h"
#include "scenery/ROrbInfo.h"
#include "tests/play/ScriptTestSupport.h"

#include <algorithm>
#include <cmath>

namespace
{

// Adds two helpers to the shared script fixture: one runs a text through the word swap, the other
// searches the calls recorded by the test's script host.
class ScriptSupportTest : public ScriptTest
{
public:
    // The swap works in place and is told only the given size. The vector is made large enough for
    // the whole text as well, so a long text can be tried against a smaller limit without the
    // memcpy overrunning.
    std::string Swapped(const std::string& text, size_t size = RLEVEL_MESSAGE_TEXT)
    {
        std::vector<char> buffer(std::max(size, text.size() + 1), 0);
        memcpy(buffer.data(), text.c_str(), text.size() + 1);
        SwapGenderedWords(buffer.data(), size);
        return buffer.data();
    }

    // The whole recorded string must match, arguments included.
    bool Has(const std::string& call) const
    {
        return std::find(m_Script.m_Calls.begin(), m_Script.m_Calls.end(), call) != m_Script.m_Calls.end();
    }
};

TEST_F(ScriptSupportTest, StoryWordsForVerezu)
{
    struct cCase
    {
        const char* m_Text;
        const char* m_Verezu;
    };
    // Only whole words are swapped: monkey, hehe and Golden stay. Digits and apostrophes end a
    // word, so gold42gold changes twice and he's becomes she's. Only the case of the first letter
    // is carried over, which turns HE into She.
    const cCase cases[] = {
        {"The abbot gave him gold.", "The mother superior gave her love."},
        {"He said", "She said"},
        {"HE said", "She said"},
        {"Abbot, priest and monks of his monastery", "Mother superior, priestess and nuns of her nunnery"},
        {"A monk; the monkey; hehe; he's", "A nun; the monkey; hehe; she's"},
        {"Golden gold42gold", "Golden love42love"},
        {"", ""},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.m_Text);
        Player().m_Character = 0;
        EXPECT_EQ(Swapped(c.m_Text), c.m_Text) << "playing Deraz the text stays";
        Player().m_Character = 1;
        EXPECT_EQ(Swapped(c.m_Text), c.m_Verezu);
    }
}

TEST_F(ScriptSupportTest, StoryWordsAreCutAtTheirBuffers)
{
    Player().m_Character = 1;
    std::string abbots;
    // The loop stops at 167 words, 1,002 characters. Swapped they need 2,672, which is more than
    // either limit tested here.
    while (abbots.size() < 1000)
        abbots += "abbot ";
    // Each word grows threefold: the result holds at most what the buffer does, and 2,047.
    std::string small = Swapped(abbots, 100);
    // One byte of the 100 is kept for the terminator.
    EXPECT_EQ(small.size(), 99u);
    EXPECT_EQ(small.compare(0, 16, "mother superior "), 0);
    std::string large = Swapped(abbots, 8192);
    // A buffer of 8,192 bytes does not raise the limit of 2,047 characters.
    EXPECT_EQ(large.size(), 2047u);

    std::string word(3000, 'x');
    EXPECT_EQ(Swapped(word, 4096).size(), 2047u) << "an overlong word is copied and cut";
}

// Skipping a cut scene has to apply what the scripts of the level would have left behind, without
// playing them. Several slots are filled with doubled commands to show that a repeated one changes
// nothing more.
TEST_F(ScriptSupportTest, SkipGivesTheLastingEffectsOnce)
{
    Floors(2, 1);
    Player().m_Progress[3] = 0;
    for (float& value : Player().m_UpgradeValues)
        value = 0.0f;
    // Slot 0 gives orb reference 4 twice and a power orb; slot 2 a colour start twice; slot 5
    // has its Orb after the Stop.
    Slot(0, "Orb();\r\nWait(3);\r\nOrb();\r\nPowerShoot(_G, 1, 1.9);\r\n", {4, 4, 0, 0, 1, 0});
    Slot(2, "ColourStart();\r\nColourStart();\r\nActivateOrb(_G, 0);\r\n", {0, 0, 0, 0, 0, 0});
    Slot(5, "Stop();\r\nOrb();\r\n", {6, 6, 0, 0, 0, 0});
    m_Level->m_ShopOrb = 7;
    // With -1 no mark is set yet, so the skipped ColourStart must store the 12 solved levels.
    Player().m_UpgradeBase = -1;
    Player().m_Solved = 12;
    m_Engine->Start(&Slot(9, "Wait(10);\r\n", {0, 0, 0, 0, 1, 0}), 4);
    // Start may record calls of its own. They are cleared so that the checks below see only those
    // made by the skip.
    m_Script.m_Calls.clear();
    // Set by hand, so that the 0 expected after the skip proves that it releases the lock.
    m_Engine->m_OrbLock = 1;

    m_Engine->SkipCutScene();
    EXPECT_EQ(m_Engine->m_Running, 0);
    EXPECT_EQ(m_Engine->m_OrbLock, 0);
    EXPECT_EQ(m_Engine->m_Skip, 1);
    const int orb = cOrbInfo::ConvertScriptRefToOrb(4);
    // Orbs count from 1 and the values from 0, hence the - 1. The second Orb with the same
    // reference leaves the value at 1.
    EXPECT_EQ(Player().m_UpgradeValues[orb - 1], 1.0f);
    EXPECT_EQ(Player().m_UpgradeValues[1], 0.5f) << "PowerShoot 1.9 gives orb 2";
    EXPECT_EQ(Player().m_UpgradeValues[cOrbInfo::ConvertScriptRefToOrb(6) - 1], 0.0f) << "nothing after a Stop";
    EXPECT_EQ(Player().m_UpgradeBase, 12);
    EXPECT_EQ(Player().m_Progress[3], 0x07);
    // The 7 is the shop orb set above, not a number written in any of the scripts.
    EXPECT_TRUE(Has("activate 7"));
    EXPECT_TRUE(Has("store progress"));
    // Two Orb commands and one PowerShoot. The sound plays for the repeated orb too, but not for
    // the one behind the Stop.
    EXPECT_EQ(std::count(m_Script.m_Sounds.begin(), m_Script.m_Sounds.end(), RSCRIPT_SFX_ORB), 3);
}

TEST_F(ScriptSupportTest, SkipOfASolvedLevelGivesNoPowerOrb)
{
    Floors(1, 1);
    // The progress slot is the one the power orb award looks at; once it is marked solved, the
    // PowerShoot below gives nothing.
    Player().m_Progress[3] = RPROGRESS_SOLVED;
    Player().m_UpgradeValues[4] = 0.0f;
    Slot(0, "PowerShoot(1, 1, 4);\r\n", {0, 0, 0, 0, 1, 0});
    m_Engine->SkipCutScene();
    EXPECT_EQ(Player().m_UpgradeValues[4], 0.0f);
}

TEST_F(ScriptSupportTest, OrbValuesOnlyGrow)
{
    struct cCase
    {
        float m_Before;
        bool m_Power;
        uint8_t m_Progress;
        float m_After;
    };
    // An orb raises a value of 0 to 1 and a power orb raises it to 0.5. Any value above 0 stays,
    // so a half is not made whole by a plain orb. A solved level blocks the power orb only.
    const cCase cases[] = {
        {0.0f, false, 0, 1.0f}, {0.5f, false, 0, 0.5f}, {1.0f, false, 0, 1.0f}, {0.0f, true, 0, 0.5f},
        {1.0f, true, 0, 1.0f},  {0.0f, true, RPROGRESS_SOLVED, 0.0f},          {0.5f, true, 0, 0.5f},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_Before) + (c.m_Power ? " power" : " orb"));
        Player().m_UpgradeValues[2] = c.m_Before;
        Player().m_Progress[3] = c.m_Progress;
        if (c.m_Power)
            m_Engine->GivePowerOrb(3);
        else
            m_Engine->GiveOrb(3);
        EXPECT_EQ(Player().m_UpgradeValues[2], c.m_After);
    }
    // Outside the eight orbs only the sound plays.
    m_Engine->GiveOrb(9);
    m_Engine->GivePowerOrb(0);
    // Each of the seven cases plays the sound, even where the value stays the same, and the two
    // calls outside the range add two more.
    EXPECT_EQ(m_Script.m_Sounds.size(), std::size(cases) + 2);
}

TEST_F(ScriptSupportTest, ColourStartKeepsTheFirstMark)
{
    Player().m_UpgradeBase = -1;
    Player().m_Solved = 7;
    Player().m_ProgressFactor = 0.4f;
    m_Engine->ColourStart();
    EXPECT_EQ(Player().m_UpgradeBase, 7);
    EXPECT_EQ(Player().m_ProgressFactor, 0.0f);
    // Both fields get values that differ from the first mark, so a second write would be noticed.
    Player().m_Solved = 9;
    Player().m_ProgressFactor = 0.1f;
    m_Engine->ColourStart();
    EXPECT_EQ(Player().m_UpgradeBase, 7);
    EXPECT_EQ(Player().m_ProgressFactor, 0.1f);
}

// Adds real sprites to the fixture, since the marker, its ring and its sparkles are checked by
// counting live entries in the global sprite pool.
class TriggerMarkerTest : public ScriptSupportTest
{
public:
    // This static method hides the one of the base class, so the base setup has to be called
    // explicitly.
    static void SetUpTestSuite()
    {
        ScriptSupportTest::SetUpTestSuite();
        gSpriteManager.Init();
    }

    int LiveSprites() const
    {
        int live = 0;
        for (const cRSprite& sprite : gSpriteManager.m_Sprites)
            live += (sprite.m_Flags & RSPRITE_IN_USE) ? 1 : 0;
        return live;
    }

    // Builds a square with a marker and its script. The type goes into the first two script values
    // and persist into the third, which decides whether the marker survives its firing.
    cRSquare& Marked(int type, int persist)
    {
        Floors(3, 1);
        cRSquare& square = *At(2, 0);
        square.m_Glimmet = RGLIMMET_GOLD;
        square.m_Marker = 1;
        *square.m_Script = Slot(1, "GlobalInc(0);\r\n", {type, type, persist, 0, 1, 0});
        // The manager also gets the address of the square's own pointer, and the firing test
        // expects that pointer to be null once the marker is taken.
        square.m_Sprite = gSpriteManager.NewSprite(1, 248, &square.m_Sprite);
        square.m_Sprite->m_Position = {1.0f, 0.9f, 0.0f};
        square.m_MarkerNode.m_AngleStep = 0.02618f;
        return square;
    }
};

TEST_F(TriggerMarkerTest, FiringThrowsTheRingAndTakesAMarkerThatDoesNotPersist)
{
    cRSquare& square = Marked(1, 0);
    const int before = LiveSprites();
    m_Engine->FireSquareTrigger(square, RSCRIPT_EVENT_REST);
    EXPECT_EQ(square.m_Sprite, nullptr);
    // The marker is gone and the ring brings 48 sprites.
    EXPECT_EQ(LiveSprites(), before - 1 + 48);
    EXPECT_EQ(std::count(m_Host.m_Sounds.begin(), m_Host.m_Sounds.end(), RSCRIPT_SFX_TRIGGER), 1);
    // Emptying the pool removes the first ring, so the second half can expect exactly the kept
    // marker and 48 new sprites.
    gSpriteManager.Init();

    cRSquare& kept = Marked(1, 1);
    kept.m_Ball.m_Arriving = 1;
    // The second firing has to meet an engine that is not running a script.
    m_Engine->m_Running = 0;
    m_Engine->FireSquareTrigger(kept, RSCRIPT_EVENT_REST);
    EXPECT_NE(kept.m_Sprite, nullptr);
    EXPECT_EQ(kept.m_Script->m_Values[RSCRIPT_VALUE_TRIGGER], 1);
    EXPECT_EQ(LiveSprites(), 1 + 48);
    m_Engine->m_Running = 0;
    gSpriteManager.Init();
}

TEST_F(TriggerMarkerTest, MarkerRocksAndAnOrbMarkerSparkles)
{
    cRSquare& square = Marked(1, 1);
    cRCellActor& actor = square.m_MarkerNode;
    actor.m_Flags |= RBOD_ACTIVE;
    actor.Process();
    EXPECT_FALSE(actor.m_Flags & RBOD_ACTIVE);
    EXPECT_FLOAT_EQ(actor.m_Angle, 2 * 0.02618f);
    EXPECT_FLOAT_EQ(square.m_Sprite->m_Angle, std::sin(2 * 0.02618f) * 0.05f);
    // Just the marker itself: this type rocks but throws no sparkles.
    EXPECT_EQ(LiveSprites(), 1);

    // The build-up and the editor hold it.
    m_Level->m_AppearActive = 1;
    actor.Process();
    EXPECT_FLOAT_EQ(actor.m_Angle, 2 * 0.02618f);
    m_Level->m_AppearActive = 0;
    m_Host.m_Editor = true;
    actor.Process();
    EXPECT_FLOAT_EQ(actor.m_Angle, 2 * 0.02618f);
    m_Host.m_Editor = false;

    square.m_Script->m_Values[RSCRIPT_VALUE_TRIGGER] = 5;
    // Just below a whole turn of about 6.283, so a single step of 0.02618 already passes it and
    // the angle must come out near zero.
    actor.m_Angle = 6.27f;
    actor.Process();
    EXPECT_LT(actor.m_Angle, 0.1f) << "the angle wraps past a whole turn";
    EXPECT_FLOAT_EQ(square.m_Sprite->m_Size, 0.7f);
    EXPECT_EQ(LiveSprites(), 2) << "one sparkle a tick";
    gSpriteManager.Init();
    // The pool has just been emptied, so the square must not keep pointing at its old sprite.
    square.m_Sprite = nullptr;
}

}   // namespace
