/*
 * Lets border tests run a real border manager without a screen and then inspect what it tried to
 * draw. The manager reaches the fake by two routes: virtual host calls for input, sound and game
 * state, and a table of plain function pointers for printing, which land on whichever fake
 * attached last. Tests set the fake's public fields, run ticks through the fixture, and read back
 * the recorded vectors. The fixture attaches the host before it initialises the manager, and its
 * ticks drive the manager through the host's own list. A separate helper checks a tooltip's whole
 * life through move and tick callbacks, so it doesn't depend on the fixture.
 */
#pragma once
// A border manager on a fake host: a font metric of 10 × size pixels a character and 25 ×
// size a line, print calls that record the quads and texts queued, and the game's speed
// divisor, tick counter and player character as plain values. Sprite slots are set up in
// the sprite pool's own reference table and put back after the test.

#include "core/RBorderManager.h"
#include "gdx/RSprite.h"
#include "gdx/font.h"
#include "shell/RInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Filled by QueueQuad alone, so a test can count plain quads without filtering sprites and
// gradients out of the full queue.
struct RecordedQuad
{
    int m_Slot;
    float m_X, m_Y, m_Width, m_Height;
    uint32_t m_Layer;
    cRColour m_Colour;
    int m_Blend;
};

// Any entry of the print queue, in the order queued.
struct RecordedEntry
{
    enum Kind
    {
        QUAD,
        SPRITE,
        GRADIENT,
        TURN,
        TURN_OFF,
        TEXT,
    } m_Kind;
    int m_Slot;                   // the font for a text
    float m_X, m_Y, m_Width, m_Height;   // the size in m_Width for a text
    uint32_t m_Layer;
    cRColour m_Colour;
    int m_Blend;
    // For a TURN entry this holds the third argument of QueueTurn; plain quads and texts leave it
    // at 0.
    float m_Angle;
    float m_U0, m_V0, m_U1, m_V1;
    std::string m_Text;
    // Set for GRADIENT entries only, whose m_Colour repeats the first corner; other kinds keep the
    // default.
    cRColour m_Corners[4] = {};
};

class FakeBorderHost : public cRBorderHost
{
public:
    static constexpr float kCharWidth = 10.0f;
    static constexpr float kLineHeight = 25.0f;

    // The global print switch is saved at construction, before Attach can turn it on, so the
    // destructor can put back the value from before the test.
    FakeBorderHost() : m_SavedPrintEnabled(gPrintEnabled) {}
    virtual ~FakeBorderHost()
    {
        gPrintEnabled = m_SavedPrintEnabled;
        // Cleared only while this fake is still the recorder, so destroying an older fake doesn't
        // disconnect one attached after it.
        if (s_Recording == this)
            s_Recording = nullptr;
    }

    // The manager's host, and its print calls recorded here; the ticks are drawn.
    void Attach(cRBorderManager& manager)
    {
        manager.SetHost(this);
        s_Recording = this;
        // The entries are matched to the printer's fields by position, so their order here must
        // follow the order of the declaration there.
        manager.m_Printer = {&Recorded<&FakeBorderHost::Print>::Call,
                             &Recorded<&FakeBorderHost::TextWidth>::Call,
                             &Recorded<&FakeBorderHost::QueueQuad>::Call,
                             &Recorded<&FakeBorderHost::QueueSprite>::Call,
                             &Recorded<&FakeBorderHost::QueueGradientQuad>::Call,
                             &Recorded<&FakeBorderHost::QueueTurn>::Call,
                             &Recorded<&FakeBorderHost::QueueTurnOff>::Call};
        gPrintEnabled = 1;
    }

    cRBodList* NodeList() override { return &m_List; }

    // Works out the text's box, hands it back through whichever out pointers are not null, and
    // records the text. For "AB>CDE" at size 2 the width is 3 * 10 * 2 = 60 and the height 2 * 25
    // * 2 = 100; centred with alignX 0, its left edge is 320 - 30 = 290.
    virtual void Print(const char* text, int font, float size, float x, float y, float* xOut, float* yOut,
                       float* widthOut, float* heightOut, bool, int alignment, float alignX, uint32_t layer,
                       const cRColour& colour, bool measureOnly, bool)
    {
        float width = TextWidth(text, font, size);
        float height = (float)(1 + std::count(text, text + strlen(text), '>')) * kLineHeight * size;
        // Any alignment not matched below keeps the caller's x as the left edge.
        float left = x;
        if (alignment == RBORDER_ALIGN_CENTRE)
            left = 320.0f + alignX - width / 2.0f;
        else if (alignment == RBORDER_ALIGN_LEFT)
            left = 320.0f + alignX;
        else if (alignment == RBORDER_ALIGN_RIGHT)
            left = 320.0f + alignX - width;
        if (xOut)
            *xOut = left;
        if (yOut)
            *yOut = y;
        if (widthOut)
            *widthOut = width;
        if (heightOut)
            *heightOut = height;
        if (!measureOnly)
        {
            m_Texts.push_back(text);
            // The queue keeps x as it was passed, not the aligned left edge, so a test on aligned
            // text must check the alignment through xOut or the width.
            m_Queue.push_back({RecordedEntry::TEXT, font, x, y, size, 0, layer, colour, 0, 0, 0, 0, 0, 0, text});
        }
        // Reached by drawn and measure-only calls alike, so m_Measured also holds every text in
        // m_Texts.
        m_Measured.push_back(text);
    }

    // The width of the longest line, where '>' ends a line and takes no width itself. "AB>CDE"
    // counts 2, starts again at 0 and reaches 3, giving 30 at size 1; an empty text gives 0.
    virtual float TextWidth(const char* text, int, float size)
    {
        size_t widest = 0, line = 0;
        for (const char* c = text; *c; c++)
        {
            if (*c == '>')
                line = 0;
            else
                widest = std::max(widest, ++line);
        }
        return (float)widest * kCharWidth * size;
    }

    virtual void QueueQuad(int slot, float x, float y, float width, float height, uint32_t layer,
                           const cRColour& colour, int blend, int)
    {
        m_Quads.push_back({slot, x, y, width, height, layer, colour, blend});
        // Texture coordinates 0 to 1 stand in the entry because a plain quad is passed none.
        m_Queue.push_back({RecordedEntry::QUAD, slot, x, y, width, height, layer, colour, blend, 0, 0, 0, 1, 1, ""});
    }

    // Goes to m_Queue only, with the slot's texture coordinates and angle as the manager gave
    // them.
    virtual void QueueSprite(int slot, float x, float y, float width, float height, uint32_t layer,
                             const cRColour& colour, float u0, float v0, float u1, float v1, int blend, float angle,
                             int)
    {
        m_Queue.push_back({RecordedEntry::SPRITE, slot, x, y, width, height, layer, colour, blend, angle, u0, v0, u1,
                           v1, ""});
    }

    virtual void QueueGradientQuad(int slot, float x, float y, float width, float height, uint32_t layer,
                                   const cRColour& colour1, const cRColour& colour2, const cRColour& colour3,
                                   const cRColour& colour4, float u0, float v0, float u1, float v1, int blend,
                                   float angle, int)
    {
        m_Queue.push_back({RecordedEntry::GRADIENT, slot, x, y, width, height, layer, colour1, blend, angle, u0, v0,
                           u1, v1, ""});
        m_Queue.back().m_Corners[0] = colour1;
        m_Queue.back().m_Corners[1] = colour2;
        m_Queue.back().m_Corners[2] = colour3;
        m_Queue.back().m_Corners[3] = colour4;
    }

    // The centre goes into m_X and m_Y. The fourth argument is dropped, so a test can't see it.
    virtual void QueueTurn(float cx, float cy, float ax, float, uint32_t layer)
    {
        m_Queue.push_back({RecordedEntry::TURN, 0, cx, cy, 0, 0, layer, {}, 0, ax, 0, 0, 0, 0, ""});
    }

    virtual void QueueTurnOff(uint32_t layer)
    {
        m_Queue.push_back({RecordedEntry::TURN_OFF, 0, 0, 0, 0, 0, layer, {}, 0, 0, 0, 0, 0, 0, ""});
    }

    void ReadInput(cRBorderInput* input) override
    {
        *input = m_Input;
        // A press is seen for one tick only.
        m_Input.m_Pressed = 0;
        // These are cleared after the copy, like the press, so a second read finds them empty.
        // Fields not reset here, such as the pointer position, last until the test changes them.
        m_Input.m_Released = 0;
        m_Input.m_Wheel = 0.0f;
        m_Input.m_Key = RKEY_NONE;
    }
    bool RippleRunning() override { return m_Ripple; }
    void PlaySound(int effect, int frequency) override { m_Sounds.push_back({effect, frequency}); }
    float BeatPulse(float) override { return m_Beat; }
    int32_t ScreenState() override { return m_ScreenState; }
    void CountToolTipShown() override { m_ToolTipsShown++; }

    int32_t LevelCount() override { return (int32_t)m_Progress.size(); }
    // The level is not range checked: it must be from 0 to LevelCount() - 1, so m_Progress has to
    // be filled before anything asks for a level.
    uint8_t LevelProgress(int level) override { return m_Progress[(size_t)level]; }
    int32_t CurrentLevel() override { return m_CurrentLevel; }

    float SpeedDivisor() override { return m_Divisor; }
    int32_t TickCounter() override { return m_Tick; }
    int32_t PlayerCharacter() override { return m_Character; }
    // Only counts the request. RippleRunning keeps answering from m_Ripple, which the test sets
    // itself.
    void StartRipple() override { m_Ripples++; }

    cRBodList m_List;
    std::vector<std::string> m_Texts;
    std::vector<std::string> m_Measured;
    std::vector<RecordedQuad> m_Quads;
    std::vector<RecordedEntry> m_Queue;
    std::vector<std::pair<int, int>> m_Sounds;   // effect, frequency
    cRBorderInput m_Input = {0, 0, 0, 0.0f, RKEY_NONE, 1, 320.0f, 240.0f};
    bool m_Ripple = false;
    float m_Beat = 1.0f;
    int32_t m_ScreenState = 0;
    int m_ToolTipsShown = 0;
    // One entry a level; its size is also the level count, so left empty the game has no levels.
    std::vector<uint8_t> m_Progress;
    int32_t m_CurrentLevel = 0;
    float m_Divisor = 1.0f;
    int32_t m_Tick = 0;
    int32_t m_Character = 0;
    int m_Ripples = 0;

private:
    // A print call of the manager's, made on the fake that attached last.
    template <auto Method> struct Recorded;
    // Takes the result and argument types from the member pointer, so each recording method gets a
    // static function of matching signature and a changed signature needs no second edit here.
    template <typename Result, typename... Arguments, Result (FakeBorderHost::*Method)(Arguments...)>
    struct Recorded<Method>
    {
        // A plain function pointer carries no object, hence the static s_Recording, which must be
        // set whenever the manager prints. The call through a member pointer is still virtual, so
        // a fake derived from this one can override a print call.
        static Result Call(Arguments... arguments) { return (s_Recording->*Method)(arguments...); }
    };

    static inline FakeBorderHost* s_Recording = nullptr;
    uint8_t m_SavedPrintEnabled;
};

// A player rests the pointer on a border for two seconds of ticks: its tooltip shows with
// the text, inside the 640 x 480 screen, and fades once the pointer moves away. Move puts
// the pointer at (x, y); Tick runs that many game ticks.
template <class Move, class Tick>
void ExpectToolTipOnRest(const cRBorder* owner, const char* text, Move move, Tick tick)
{
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_NE(owner, nullptr) << text;
    SCOPED_TRACE(text);
    // Aims at the middle of the border: one at x 50 and 100 wide gets the pointer at x 100.
    move(owner->m_ScreenX + owner->m_Width / 2.0f, owner->m_ScreenY + owner->m_Height / 2.0f);
    tick(130);
    const cRBorder* tip = owner->m_ToolTip.m_Border;
    ASSERT_NE(tip, nullptr) << "no tooltip after two seconds";
    EXPECT_STREQ(tip->m_Text, text);
    EXPECT_GT(tip->m_Width, 0.0f);
    EXPECT_GE(tip->m_ScreenX, 0.0f);
    EXPECT_LE(tip->m_ScreenX + tip->m_Width, 640.0f);
    EXPECT_GE(tip->m_ScreenY, 0.0f);
    EXPECT_LE(tip->m_ScreenY + tip->m_Height, 480.0f);
    // The point (2, 2) has to lie outside the owner, or the tooltip would have no reason to go.
    move(2.0f, 2.0f);
    tick(30);
    // Asks the owner again instead of using tip, which may no longer point at a live border by
    // now.
    EXPECT_EQ(owner->m_ToolTip.m_Border, nullptr) << "still shown after the pointer left";
}

class BorderFixture : public ::testing::Test
{
public:
    void SetUp() override
    {
        m_Manager = std::make_unique<cRBorderManager>();
        m_Host.Attach(*m_Manager);
        // The list gets a raw pointer while m_Manager keeps ownership. Without this, Tick would
        // never process the manager.
        m_Host.m_List.Add(m_Manager.get());
        m_Manager->Init();
        gInputSlots[0].m_PointerX = 320.0f;
        gInputSlots[0].m_PointerY = 240.0f;
    }

    void TearDown() override
    {
        for (auto& [slot, saved] : m_SavedSlots)
            gSpriteManager.m_References[slot] = saved;
    }

    // A sprite slot showing a quarter of a picture of twice the size given.
    void SetSlot(int slot, int width, int height)
    {
        m_SavedSlots.emplace_back(slot, gSpriteManager.m_References[slot]);
        // Each texture is allocated on its own, so the raw pointer put in the reference table
        // stays good when the vector grows.
        m_Textures.push_back(std::make_unique<cRTexture>());
        m_Textures.back()->m_Width = width * 2;
        m_Textures.back()->m_Height = height * 2;
        gSpriteManager.m_References[slot] = {m_Textures.back().get(), 0.5f, 0.5f, 0.5f, 0.5f};
    }

    // One game tick: the manager and every border, in list order.
    void Tick()
    {
        // The counter moves before the list runs, so the first tick is processed with a count of
        // 1.
        m_Host.m_Tick++;
        m_Host.m_List.ProcessAll();
    }

    // Runs the start-up fade to its end.
    void SettleFade()
    {
        // Capped at 100 ticks, so a fade that never ends fails the assertion below instead of
        // hanging the test.
        for (int i = 0; i < 100 && m_Manager->m_FadeState != RBORDER_FADE_IDLE; i++)
            Tick();
        ASSERT_EQ(m_Manager->m_FadeState, RBORDER_FADE_IDLE);
        ASSERT_EQ(m_Manager->m_FadeAlpha, 1.0f);
    }

    // Makes a text border and leaves it in *owner as well as returning it. The flags come last
    // here so that they can default, though InitText takes them first.
    cRBorder* Text(cRBorder** owner, const char* text, int style, float x, float y, uint32_t flags = 0,
                   uint32_t flags2 = 0, int alignment = RBORDER_ALIGN_NONE, float alignX = 0.0f)
    {
        *owner = m_Manager->NewBorder(owner);
        (*owner)->InitText(flags, flags2, text, style, x, y, alignment, alignX);
        return *owner;
    }

    // Compares addresses and reads nothing through border, so it can ask whether a border that may
    // be gone has left the list. Null gives false.
    bool Linked(const cRBod* border) const
    {
        for (cRBod* node = m_Host.m_List.m_Head; node; node = node->m_Next)
            if (node == border)
                return true;
        return false;
    }

    // Declared before the manager and so destroyed after it: the host and its list outlive the
    // manager that was given them.
    FakeBorderHost m_Host;
    std::unique_ptr<cRBorderManager> m_Manager;
    std::vector<std::pair<int, cRSpriteRef>> m_SavedSlots;
    std::vector<std::unique_ptr<cRTexture>> m_Textures;
};
