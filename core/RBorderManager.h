#pragma once
// The border manager: a member of the game object and a process node, owning the fixed
// pool of borders. It hands out slots, kills borders (their owner's pointer is nulled at
// once, the slot is freed by the border's next tick), switches whole screens of borders
// inactive and back, delays clicks so that the press is seen before the owner acts, fades
// every border in and out (optionally with a black screen) and freezes them. Main thread
// only; nothing is allocated after construction.

#include "core/RBorder.h"
#include "gdx/font.h"
#include "shell/RBod.h"
#include "shell/RMaths.h"
#include "shell/RNodePool.h"

#include <cstdint>
#include <initializer_list>

struct cRMouseState;
class cRPointer;

#define RGAME_BORDER_NUMBER 300
#define RBORDER_STACK_MAX 200
#define RBORDER_ORBIT_ITEMS 864
#define RBORDER_NONE_OWNERS 16    // owners handed the stand-in border in one tick that get nulled

// Fade states.
#define RBORDER_FADE_IDLE 0
#define RBORDER_FADE_IN 1
#define RBORDER_FADE_OUT 2

#define RBORDER_CLICK_STEP (1.0f / 13.2f)   // the delayed click fires on its 14th tick
#define RBORDER_CLICK_COOLDOWN 4

// What the borders read of the input each tick: the mouse state record of input slot 0
// (pad bits pressed, released and held this tick; Ctrl is the held bit RPAD_CTRL), the
// wheel (above 0 up), this tick's key code (RKEY_ or a printable character) and the game
// pointer on the 640 × 480 screen.
class cRBorderInput
{
public:
    void Read(const cRMouseState& mouse, const cRPointer& pointer);

    uint32_t m_Pressed, m_Released, m_Held;
    float m_Wheel;
    int32_t m_Key;
    uint8_t m_PointerVisible;
    float m_PointerX, m_PointerY;
};

// How the borders measure their texts and queue their quads: the font's own print queue,
// unless a test records them instead.
class cRBorderPrint
{
public:
    decltype(&cRFont::Print) m_Print = &cRFont::Print;
    decltype(&cRFont::TextWidth) m_TextWidth = &cRFont::TextWidth;
    decltype(&cRFont::QueueQuad) m_QueueQuad = &cRFont::QueueQuad;
    decltype(&cRFont::QueueSprite) m_QueueSprite = &cRFont::QueueSprite;
    decltype(&cRFont::QueueGradientQuad) m_QueueGradientQuad = &cRFont::QueueGradientQuad;
    decltype(&cRFont::QueueTurn) m_QueueTurn = &cRFont::QueueTurn;
    decltype(&cRFont::QueueTurnOff) m_QueueTurnOff = &cRFont::QueueTurnOff;
};

// What the borders use of the game; the game object implements it and hands it over
// before Init.
class cRBorderHost
{
public:
    // The game's node list, in which the manager node is linked.
    virtual cRBodList* NodeList() = 0;
    // The input of this tick (the game's mouse state record, RShellGetKey, cRPointer).
    virtual void ReadInput(cRBorderInput* input) = 0;
    // Whether the screen-ripple transition is running.
    virtual bool RippleRunning() = 0;
    // cRGame::PickSound, then cRSfx::Play for a frequency of 0, else cRSfx::PlayPitch.
    virtual void PlaySound(int effect, int frequency) = 0;
    // The music beat's pulse factor (1 and up) at the beat rate times the given factor.
    virtual float BeatPulse(float rateFactor) = 0;
    // The game's screen state.
    virtual int32_t ScreenState() = 0;
    // The current player's count of shown tooltips goes up by one.
    virtual void CountToolTipShown() = 0;
    // The loaded level set (for the orbit ring): its number of levels, the current
    // player's progress byte of a level (0x01 played, 0x02 solved) and the game's current
    // level of the set.
    virtual int32_t LevelCount() = 0;
    virtual uint8_t LevelProgress(int level) = 0;
    virtual int32_t CurrentLevel() = 0;
    // 1, or the current player's game speed × 2 + 1 while the main loop's game-speed flag
    // is set: every per-tick step of the borders is divided by it.
    virtual float SpeedDivisor() = 0;
    // The game's tick counter.
    virtual int32_t TickCounter() = 0;
    // The current player's chosen character, 0 or 1.
    virtual int32_t PlayerCharacter() = 0;
    // cREffect::StartRipple: the screen-ripple transition.
    virtual void StartRipple() = 0;

protected:
    ~cRBorderHost() = default;
};

class cRBorderStackEntry
{
public:
    int32_t m_Level;
    cRBorder* m_Border;
};

// The modal stack: the borders a dialog hid behind it, by level.
class cRBorderStack
{
public:
    void Clear();
    bool Contains(const cRBorder* border) const;
    // Drops every entry of the border, keeping the others in their order.
    void Forget(const cRBorder* border);

    int32_t m_LevelCount;
    int32_t m_EntryCount;
    cRBorderStackEntry m_Entries[RBORDER_STACK_MAX];
    cRBorderManager* m_Manager;
};

// One level star of the orbit ring.
class cROrbitItem
{
public:
    float m_StarSize;
    float m_PulseAmount;
    int32_t m_State;
    cRColour m_Colour;
    float m_SpinAngle, m_OrbitAngle;
    float m_SpinSpeed, m_OrbitSpeed;
    float m_X, m_Y;
    float m_RadiusX, m_RadiusY;
    float m_TargetRadiusX, m_TargetRadiusY;
    int32_t m_SpriteSlot;
    cRBorder* m_Owner;
};

#define RORBIT_OFF 0
#define RORBIT_RUNNING 1
#define RORBIT_LEAVING 2

// The ring of level stars round the screen centre that a border can carry; one per game.
// A node of its own while it runs, linked after the manager.
class cROrbitRing : public cRBod
{
public:
    // One star per level of the set, turning round the centre and flying out to their
    // ellipse; the current level's star pulses.
    void Start(cRBorder* border);
    // The stars leave the screen and the ring ends.
    void Stop();
    void Process() override;

    cRBorderManager* m_Manager;
    int32_t m_State;              // 0 off, 1 running, 2 leaving
    int32_t m_ItemCount;
    cROrbitItem m_Items[RBORDER_ORBIT_ITEMS];
    float m_LeaveValue, m_LeaveStep;
};

class cRBorderManager : public cRBod
{
public:
    void SetHost(cRBorderHost* host) { m_Host = host; }

    // Once at start-up: empty stack, no delayed click, a fade in from full, every slot free
    // with a random background offset, drift 0, unfrozen.
    void Init();
    // The manager tick, before the borders' own (they are linked after it).
    void Process() override;

    // The first free slot, taken (flags 1, not yet linked); the owner assigns the result to
    // the pointer whose address it passes. A full pool is reported and hands out the
    // stand-in border, on which init, place and text operations do nothing; the owner's
    // pointer is nulled at the next manager tick.
    cRBorder* NewBorder(cRBorder** owner);
    // Kills the border the variable points to and sets the variable to null at once.
    void KillBorder(cRBorder** owner);
    // Kills every live border but the permanent ones and nulls their owners' pointers.
    void KillAll();

    // Every live border becomes inactive, those that already were remembered; a delayed
    // click pending on one of them is cancelled.
    void DeactivateAll();
    // The same, the given borders keeping their state; a pending delayed click stays.
    void DeactivateAllBut1(cRBorder* a);
    void DeactivateAllBut3(cRBorder* a, cRBorder* b, cRBorder* c);
    void DeactivateAllBut4(cRBorder* a, cRBorder* b, cRBorder* c, cRBorder* d);
    // Every border active again but those that were inactive before the deactivation.
    void ReactivateAll();

    bool IsMouseOverAny() const;
    bool IsDragging() const;

    // Sets the flag words on the border a short moment from now; ignored while one waits.
    void DelayClick(cRBorder* border, uint32_t flags, uint32_t flags2);

    void FadeIn();
    void FadeInWithScreen();
    void FadeOut();
    void FadeOutWithScreen();
    void Freeze() { m_Frozen = 1; }
    void Unfreeze() { m_Frozen = 0; }

    // Centres horizontally the row of shown borders whose requested y is the border's.
    void CentreRow(const cRBorder* border);
    // Links the borders into a group drawn in one frame; the first is the head.
    void LinkGroup(std::initializer_list<cRBorder*> borders);

    int SlotIndex(const cRBorder* border) const;   // -1 for a border not of the pool

    // A dialog hides every live, shown, not permanent border behind it and records it at
    // the current level; returns the new level.
    int PushModal();
    // Back one level: the borders recorded at that level are shown again.
    void PopModal();

    // Whether a delayed click waits, on any border.
    bool ClickPending() const { return m_ClickPending != 0; }

    cRBorderStack m_Stack;
    // A slot is built when NewBorder first reaches it, so the slots no screen has needed take
    // no memory; walking the pool walks the built ones. Each takes the background offset
    // Init drew for it.
    cRNodePool<cRBorder, RGAME_BORDER_NUMBER> m_Borders;
    float m_BackgroundOffsets[RGAME_BORDER_NUMBER];
    cROrbitRing m_OrbitRing;
    uint8_t m_Frozen;             // every border's tick returns at once
    uint8_t m_ClickPending;
    uint32_t m_ClickFlags, m_ClickFlags2;
    float m_ClickTimer, m_ClickStep;
    cRBorder* m_ClickBorder;
    int32_t m_ClickCooldown;
    int32_t m_FadeState;          // RBORDER_FADE_...
    float m_FadeValue;            // 0 to 1
    float m_FadeSpeed;            // per tick
    float m_FadeAlpha;            // every border's alpha is multiplied by it
    int32_t m_FadeWithScreen;
    float m_Drift, m_DriftStep;   // the panels' pattern scrolls with it
    cRBorderHost* m_Host;
    cRBorderPrint m_Printer;
    cRBorderInput m_Input;        // read at the start of every manager tick
    float m_Divisor;              // this tick's game-speed divisor
    cRBorder m_None;              // handed out when the pool is full; never linked
    cRBorder** m_NoneOwners[RBORDER_NONE_OWNERS];
    int32_t m_NoneOwnerCount;

private:
    void Kill(cRBorder* border);
    void DeactivateAllExcept(cRBorder* const* kept, int keptCount);
    void ApplyDelayedClick(const char* deadMessage, const char* inactiveMessage);
    void StartFade(int state, float value, float speed, float alpha, int withScreen);
    void QueueBlackScreen();
};
