#include "core/RBorderManager.h"

#include "core/RMousePoll.h"
#include "shell/RInput.h"
#include "shell/RPointer.h"
#include "shell/RLog.h"
#include "shell/RRandom.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#define RBORDER_STACK_MESSAGE "*** BorderManager Error Can't Kill Border on Stack!\n"

void cRBorderStack::Clear()
{
    // Only the counts are reset; entries at or past m_EntryCount are stale and must not be read.
    m_LevelCount = 0;
    m_EntryCount = 0;
}

bool cRBorderStack::Contains(const cRBorder* border) const
{
    for (int i = 0; i < m_EntryCount; i++)
        if (m_Entries[i].m_Border == border)
            return true;
    return false;
}

// Packs the surviving entries down in place; kept never runs ahead of i, so no unread entry is
// overwritten. The order must survive because PopModal takes entries off the end by level.
// m_LevelCount stays as it is: a level may end up with no entries and still needs its own pop.
void cRBorderStack::Forget(const cRBorder* border)
{
    int kept = 0;
    for (int i = 0; i < m_EntryCount; i++)
        if (m_Entries[i].m_Border != border)
            m_Entries[kept++] = m_Entries[i];
    m_EntryCount = kept;
}

static void ResetSlot(cRBorder* border, cRBorderManager* manager, float backgroundOffset)
{
    border->m_Manager = manager;
    border->m_Self = border;
    border->m_BorderFlags = 0;
    border->m_BorderFlags2 = 0;
    border->m_OwnerSlot = nullptr;
    border->m_ToolTip.m_State = RTOOLTIP_IDLE;
    border->m_ToolTip.m_Owner = border;
    border->m_ToolTip.m_Border = nullptr;
    border->m_Sparkle.m_State = 0;
    border->m_Edit.m_OkButton = nullptr;
    border->m_Edit.m_Note = nullptr;
    border->m_BackgroundOffset = backgroundOffset;
}

void cRBorderInput::Read(const cRMouseState& mouse, const cRPointer& pointer)
{
    m_Pressed = mouse.m_Pressed;
    m_Released = mouse.m_Released;
    m_Held = mouse.m_Held;
    m_Wheel = mouse.m_Wheel;
    m_Key = RShellGetKey(false);
    m_PointerVisible = pointer.IsVisible() ? 1 : 0;
    m_PointerX = pointer.m_X;
    m_PointerY = pointer.m_Y;
}

void cRBorderManager::Init()
{
    m_Stack.Clear();
    m_Stack.m_Manager = this;
    m_ClickPending = 0;
    m_ClickFlags = 0;
    m_ClickFlags2 = 0;
    m_ClickTimer = 0.0f;
    m_ClickStep = RBORDER_CLICK_STEP;
    m_ClickBorder = nullptr;
    m_ClickCooldown = 0;
    // The value starts at the top, so the first tick passes 1 and the fade goes idle at once. What
    // stays behind is the speed of 1/16.8, which DelayClick reuses for its click fades until
    // another fade sets its own.
    StartFade(RBORDER_FADE_IN, 1.0f, 1.0f / 16.8f, 1.0f, 0);
    // An offset is drawn for each of the 300 places, built or not, because NewBorder reads the
    // entry when it builds a slot later.
    for (float& offset : m_BackgroundOffsets)
        offset = (float)RShellRandomInt(17);
    // This walks built slots only; a slot built afterwards gets the same reset in NewBorder. The
    // pointer difference from begin() gives the slot's index into the offsets.
    for (cRBorder& border : m_Borders)
        ResetSlot(&border, this, m_BackgroundOffsets[&border - m_Borders.begin()]);
    ResetSlot(&m_None, this, (float)RShellRandomInt(17));
    m_NoneOwnerCount = 0;
    m_OrbitRing.m_Manager = this;
    m_OrbitRing.m_State = RORBIT_OFF;
    m_OrbitRing.m_ItemCount = 0;
    m_Drift = 0.0f;
    m_DriftStep = 1.0f / 4320.0f;
    m_Frozen = 0;
    m_Input = {};
    // Holds until the first Process asks the host for the real divisor.
    m_Divisor = 1.0f;
}

// Looks for a free slot among the built ones first and builds another only when there is none. The
// owner's address is kept and read again in Kill or at the next tick, so the variable has to
// outlive the border or be passed to KillBorder first.
cRBorder* cRBorderManager::NewBorder(cRBorder** owner)
{
    cRBorder* border = nullptr;
    for (cRBorder& built : m_Borders)
        if (built.IsFree())
        {
            border = &built;
            break;
        }
    if (!border)
    {
        border = m_Borders.BuildNext();
        // Only a freshly built slot is reset here; a reused one gets just the fields set below.
        if (border)
            ResetSlot(border, this, m_BackgroundOffsets[border - m_Borders.begin()]);
    }
    if (border)
    {
        border->m_BorderFlags = RBORDER_IN_USE;
        border->m_BorderFlags2 = 0;
        border->m_CreationTick = m_Host->TickCounter();
        border->m_OwnerSlot = owner;
        return border;
    }
    RShellError("Run out of Borders - Increase RGAME_BORDER_NUMBER");
    // Owners go on to fill in what they were given; the stand-in takes it and shows
    // nothing, and their pointer reads null from the next tick on.
    ResetSlot(&m_None, this, (float)RShellRandomInt(17));
    // The assignment to the owner's variable happens after this returns, so it cannot be nulled
    // here; the address is noted and Process does it.
    if (owner && m_NoneOwnerCount < RBORDER_NONE_OWNERS)
        m_NoneOwners[m_NoneOwnerCount++] = owner;
    return &m_None;
}

// Common end of KillBorder and KillAll, which both take the border off the modal stack first. A
// linked border is only marked as dying and keeps its slot until its own tick; the rest is undone
// here, so that no click, hover or owner pointer reaches it in between.
void cRBorderManager::Kill(cRBorder* border)
{
    // Its slot may be taken again before the click fires: the click must not land there.
    if (m_ClickPending && m_ClickBorder == border)
    {
        m_ClickPending = 0;
        border->m_BorderFlags2 &= ~RBORDER2_CLICK_PENDING;
        RShellLog("Dead Border Delay Click cancled!!!\n");
    }
    // There is a single ring, and its stars point at the border for colour and visibility. Stop
    // cuts those pointers before the slot can go to another border.
    if (border->m_BorderFlags2 & (RBORDER2_ORBIT_A | RBORDER2_ORBIT_B))
        m_OrbitRing.Stop();
    border->m_BorderFlags &= ~(RBORDER_LIT | RBORDER_HOVER | RBORDER_CLICKABLE | RBORDER_CLICKED |
                               RBORDER_RIGHT_CLICKABLE | RBORDER_RIGHT_CLICKED);
    // Only an owner still pointing at this border is told; one that has moved on to
    // another border keeps it.
    if (border->m_OwnerSlot && *border->m_OwnerSlot == border)
        *border->m_OwnerSlot = nullptr;
    border->m_OwnerSlot = nullptr;
    // A slot taken but never filled in has no tick to free it.
    if (!(border->m_Flags & RBOD_LINKED))
        border->Free();
    else
        border->m_BorderFlags |= RBORDER_DYING;
}

void cRBorderManager::KillBorder(cRBorder** owner)
{
    cRBorder* border = *owner;
    *owner = nullptr;
    if (border && m_Stack.Contains(border))
    {
        RShellLog(RBORDER_STACK_MESSAGE);
        // A later pop would otherwise show whatever takes the slot next.
        m_Stack.Forget(border);
    }
    if (!border || border->IsNone() || !border->IsLive())
        return;
    Kill(border);
}

void cRBorderManager::KillAll()
{
    for (cRBorder& border : m_Borders)
    {
        // Permanent borders are passed over before the stack is touched. The stack's level count
        // is left alone.
        if (!border.IsLive() || (border.m_BorderFlags & RBORDER_PERMANENT))
            continue;
        if (m_Stack.Contains(&border))
        {
            RShellLog(RBORDER_STACK_MESSAGE);
            m_Stack.Forget(&border);
        }
        Kill(&border);
    }
}

// The memory of an earlier inactive state is a single bit. Deactivating twice marks the borders of
// the first round as already inactive, so the first ReactivateAll leaves them inactive and only a
// second one wakes them; a third deactivation adds nothing. Null entries in kept match no border.
void cRBorderManager::DeactivateAllExcept(cRBorder* const* kept, int keptCount)
{
    for (cRBorder& border : m_Borders)
    {
        if (!border.IsLive())
            continue;
        bool keep = false;
        for (int i = 0; i < keptCount; i++)
            keep = keep || kept[i] == &border;
        if (keep)
            continue;
        if (border.m_BorderFlags & RBORDER_INACTIVE)
            border.m_BorderFlags |= RBORDER_WAS_INACTIVE;
        border.m_BorderFlags |= RBORDER_INACTIVE;
    }
}

void cRBorderManager::DeactivateAll()
{
    DeactivateAllExcept(nullptr, 0);
    if (m_ClickPending && m_ClickBorder->IsLive())
    {
        m_ClickPending = 0;
        m_ClickBorder->m_BorderFlags2 &= ~RBORDER2_CLICK_PENDING;
        RShellLog("Deactibvate Delay border click\n");
    }
}

void cRBorderManager::DeactivateAllBut1(cRBorder* a)
{
    cRBorder* kept[] = {a};
    DeactivateAllExcept(kept, 1);
}

void cRBorderManager::DeactivateAllBut3(cRBorder* a, cRBorder* b, cRBorder* c)
{
    cRBorder* kept[] = {a, b, c};
    DeactivateAllExcept(kept, 3);
}

void cRBorderManager::DeactivateAllBut4(cRBorder* a, cRBorder* b, cRBorder* c, cRBorder* d)
{
    cRBorder* kept[] = {a, b, c, d};
    DeactivateAllExcept(kept, 4);
}

// A remembered border loses only its memory bit and stays inactive; the others lose the inactive
// bit. Called without a deactivation before it, this wakes every inactive border.
void cRBorderManager::ReactivateAll()
{
    for (cRBorder& border : m_Borders)
    {
        if (!(border.m_BorderFlags & RBORDER_WAS_INACTIVE))
            border.m_BorderFlags &= ~RBORDER_INACTIVE;
        border.m_BorderFlags &= ~RBORDER_WAS_INACTIVE;
    }
}

bool cRBorderManager::IsMouseOverAny() const
{
    for (const cRBorder& border : m_Borders)
        if (border.IsLive() && (border.m_BorderFlags & RBORDER_POINTER_OVER))
            return true;
    return false;
}

bool cRBorderManager::IsDragging() const
{
    for (const cRBorder& border : m_Borders)
        if (border.IsLive() &&
            ((border.m_BorderFlags & RBORDER_DRAGGING) || (border.m_BorderFlags2 & RBORDER2_RIGHT_DRAGGING)))
            return true;
    return false;
}

// Sets the whole fade at once; Process then moves the value by the speed. The state picks the rule
// at the ends, not the direction: a fade in with a negative speed falls to 0, turns round and
// rises to 1, which is how click fades work.
void cRBorderManager::StartFade(int state, float value, float speed, float alpha, int withScreen)
{
    m_FadeState = state;
    m_FadeValue = value;
    m_FadeSpeed = speed;
    m_FadeAlpha = alpha;
    m_FadeWithScreen = withScreen;
}

void cRBorderManager::DelayClick(cRBorder* border, uint32_t flags, uint32_t flags2)
{
    // The first click wins: there is room for one, and overwriting it would leave the earlier
    // border with its pending bit set.
    if (m_ClickPending || border->IsNone())
        return;
    m_ClickBorder = border;
    m_ClickFlags = flags;
    m_ClickFlags2 = flags2;
    m_ClickTimer = 0.0f;
    m_ClickStep = RBORDER_CLICK_STEP;
    m_ClickPending = 1;
    border->m_BorderFlags2 |= RBORDER2_CLICK_PENDING;
    if (!(border->m_BorderFlags2 & RBORDER2_NO_FADE))
        border->m_PressValue = border->m_PressStep;
    if (border->m_BorderFlags2 & RBORDER2_RIPPLE)
        m_Host->StartRipple();
    // The click fades run at whatever speed the last fade had, out and back in.
    if (border->m_BorderFlags & RBORDER_CLICK_FADE)
        StartFade(RBORDER_FADE_IN, 1.0f, -std::fabs(m_FadeSpeed), 1.0f, 0);
    // When both fade flags are set, this call replaces the one above and the black screen comes
    // along. std::fabs makes the speed negative whatever sign the last fade left.
    if (border->m_BorderFlags2 & RBORDER2_CLICK_BLACK)
        StartFade(RBORDER_FADE_IN, 1.0f, -std::fabs(m_FadeSpeed), 1.0f, 1);
}

// The flags are added to those the border already has, and the border acts on them in its own
// tick. The pending state is cleared in the cancelled cases too, otherwise DelayClick would refuse
// every later click.
void cRBorderManager::ApplyDelayedClick(const char* deadMessage, const char* inactiveMessage)
{
    cRBorder* border = m_ClickBorder;
    if (border->IsFree())
        RShellLog("%s", deadMessage);
    else if (border->m_BorderFlags2 & RBORDER2_UNHOVERABLE)
        RShellLog("%s", inactiveMessage);
    else
    {
        border->m_BorderFlags |= m_ClickFlags;
        border->m_BorderFlags2 |= m_ClickFlags2;
    }
    border->m_BorderFlags2 &= ~RBORDER2_CLICK_PENDING;
    m_ClickPending = 0;
    m_ClickCooldown = RBORDER_CLICK_COOLDOWN;
}

// Takes about 26 ticks at divisor 1, from 1/27 up past 1. The alpha given here holds only until
// the next Process copies the value into it.
void cRBorderManager::FadeIn()
{
    StartFade(RBORDER_FADE_IN, 1.0f / 27.0f, 1.0f / 27.0f, 0.001f, 0);
}

void cRBorderManager::FadeInWithScreen()
{
    StartFade(RBORDER_FADE_IN, 1.0f / 27.0f, 1.0f / 27.0f, 0.001f, 1);
}

// Ends idle with alpha 0, so the borders stay unseen until another fade is started.
void cRBorderManager::FadeOut()
{
    StartFade(RBORDER_FADE_OUT, 26.0f / 27.0f, -1.0f / 27.0f, 1.0f, 0);
}

void cRBorderManager::FadeOutWithScreen()
{
    StartFade(RBORDER_FADE_OUT, 26.0f / 27.0f, -1.0f / 27.0f, 1.0f, 1);
}

// Black at value 0, clear at value 1.
void cRBorderManager::QueueBlackScreen()
{
    cRColour colour(1.0f, 1.0f, 1.0f, 1.0f - m_FadeValue);
    // The quad starts at -1 and is 642 by 482, so it reaches past the 640 × 480 screen on every
    // side.
    m_Printer.m_QueueQuad(1, -1.0f, -1.0f, 642.0f, 482.0f, RBORDER_LAYER, colour, 17, 0);
}

void cRBorderManager::Process()
{
    for (int i = 0; i < m_NoneOwnerCount; i++)
        if (*m_NoneOwners[i] == &m_None)
            *m_NoneOwners[i] = nullptr;
    m_NoneOwnerCount = 0;

    m_Host->ReadInput(&m_Input);
    float divisor = m_Divisor = m_Host->SpeedDivisor();
    if (m_ClickCooldown > 0)
        m_ClickCooldown--;
    // Wrapped by subtracting 8 rather than set to 0, so the overshoot is kept. At divisor 1 a
    // round takes about 34560 ticks.
    m_Drift += m_DriftStep / divisor;
    if (m_Drift > 8.0f)
        m_Drift -= 8.0f;

    if (m_ClickPending)
    {
        m_ClickTimer += m_ClickStep / divisor;
        if (m_ClickTimer > 1.0f)
        {
            // The click waits for every fade to end.
            if (m_FadeState != RBORDER_FADE_IDLE || m_FadeAlpha != 1.0f)
                m_ClickTimer = 1.0f;
            else
                ApplyDelayedClick("Dead Border Delay Click cancled!!!\n", "Inactive Border Delay Click cancled!!!\n");
        }
    }

    // The black screen is queued with the value from before this tick's step.
    if (m_FadeState == RBORDER_FADE_IN)
    {
        if (m_FadeWithScreen)
            QueueBlackScreen();
        m_FadeValue += m_FadeSpeed / divisor;
        // At the start-up speed of 1/16.8 and divisor 1, the value falls below 0 on the 17th tick,
        // while the timer is held at 1 from the 14th, so the click lands here. Had the timer not
        // got there yet, the click would wait for the fade to rise again and end.
        if (m_FadeValue < 0.0f)
        {
            // The bottom of a click fade: the click lands while nothing is seen, then the
            // borders come back at the same speed.
            if (m_ClickPending && m_ClickTimer == 1.0f)
                ApplyDelayedClick("Dead Border Delay Click canceled!!!\n",
                                  "Inactive Border Delay Click canceled!!!\n");
            m_FadeValue = 0.0f;
            m_FadeSpeed = std::fabs(m_FadeSpeed);
            m_FadeAlpha = 0.0f;
            // Leaves before the code below, keeping the state at fade in so that the next tick
            // starts the rise.
            return;
        }
        if (m_FadeValue > 1.0f)
        {
            m_FadeValue = 1.0f;
            m_FadeState = RBORDER_FADE_IDLE;
        }
        m_FadeAlpha = m_FadeValue;
    }
    else if (m_FadeState == RBORDER_FADE_OUT)
    {
        if (m_FadeWithScreen)
            QueueBlackScreen();
        m_FadeValue += m_FadeSpeed / divisor;
        if (m_FadeValue < 0.0f)
        {
            m_FadeValue = 0.0f;
            m_FadeState = RBORDER_FADE_IDLE;
        }
        m_FadeAlpha = m_FadeValue;
    }
}

// Takes the outer edges of all shown borders in the row and moves them by one common shift, so the
// gaps between them stay. The row is matched by exact float equality, so its borders must have
// been given the very same y.
void cRBorderManager::CentreRow(const cRBorder* border)
{
    if (border->IsNone())
        return;
    float rowY = border->m_RequestY;
    auto inRow = [rowY](const cRBorder& b) {
        return (b.m_BorderFlags & RBORDER_IN_USE) && !(b.m_BorderFlags & (RBORDER_DYING | RBORDER_FADING_OUT)) &&
               !(b.m_BorderFlags & RBORDER_HIDDEN) && b.m_RequestY == rowY;
    };
    float left = 10000.0f;
    float right = -10000.0f;
    bool any = false;
    for (const cRBorder& b : m_Borders)
    {
        if (!inRow(b))
            continue;
        any = true;
        left = std::fmin(left, b.LeftEdge());
        right = std::fmax(right, b.RightEdge());
    }
    if (!any)
        return;
    // With edges at 100 and 300 this is (100 + 640 - 300) / 2 - 100 = 120, which puts the row at
    // 220 to 420 with 220 free on both sides. Rounding down keeps the shift whole: a right edge of
    // 301 gives 119.5 and so 119.
    float shift = std::floor((left + 640.0f - right) / 2.0f - left);
    if (shift == 0.0f)
        return;
    for (cRBorder& b : m_Borders)
    {
        if (!inRow(b))
            continue;
        // The requested and aligned x move along with the current one, so the three keep their
        // distances.
        b.m_X += shift;
        b.m_RequestX += shift;
        b.m_AlignX += shift;
        b.Layout();
    }
}

void cRBorderManager::LinkGroup(std::initializer_list<cRBorder*> borders)
{
    int count = 0;
    for (cRBorder* border : borders)
        if (border && !border->IsNone())
            count++;
    // One border alone is a member without a head: it draws no frame.
    cRBorder* previous = nullptr;
    for (cRBorder* border : borders)
    {
        if (!border || border->IsNone())
            continue;
        if (previous)
            previous->m_GroupNext = border;
        border->m_GroupNext = nullptr;
        border->m_BorderFlags2 |= (!previous && count > 1) ? RBORDER2_GROUP_HEAD : RBORDER2_GROUP_MEMBER;
        previous = border;
    }
}

int cRBorderManager::SlotIndex(const cRBorder* border) const
{
    for (const cRBorder& built : m_Borders)
        if (&built == border)
            return int(&built - m_Borders.begin());
    return -1;
}

// Entries carry the level count from before the increase: the first push records level 0 and
// returns 1. Whatever is live and shown now gets hidden, so a dialog has to create its own borders
// after this call.
int cRBorderManager::PushModal()
{
    bool full = false;
    for (cRBorder& border : m_Borders)
    {
        if (!border.IsLive() || (border.m_BorderFlags & (RBORDER_PERMANENT | RBORDER_HIDDEN)))
            continue;
        // A border that cannot be recorded stays shown: hidden, no pop would bring it back.
        if (m_Stack.m_EntryCount >= RBORDER_STACK_MAX)
        {
            full = true;
            continue;
        }
        border.m_BorderFlags |= RBORDER_HIDDEN;
        m_Stack.m_Entries[m_Stack.m_EntryCount++] = {m_Stack.m_LevelCount, &border};
    }
    if (full)
        RShellError("Run out of Modal Stack entries - Increase RBORDER_STACK_MAX");
    return ++m_Stack.m_LevelCount;
}

void cRBorderManager::PopModal()
{
    if (m_Stack.m_LevelCount <= 0)
        return;
    m_Stack.m_LevelCount--;
    // Entries lie in rising order of level, so those of the level being closed are all at the end.
    // A border hidden by an outer level was not recorded again by the inner one and stays hidden
    // here.
    while (m_Stack.m_EntryCount > 0 && m_Stack.m_Entries[m_Stack.m_EntryCount - 1].m_Level == m_Stack.m_LevelCount)
        m_Stack.m_Entries[--m_Stack.m_EntryCount].m_Border->m_BorderFlags &= ~RBORDER_HIDDEN;
}

// Radians per tick: a full turn takes about 480 ticks.
#define RORBIT_SPIN 0.01309f
#define RORBIT_LEAVE_STEP (1.0f / 120.0f)
#define RORBIT_SLOT_SOLVED 77
#define RORBIT_SLOT_PLAYED 86
#define RORBIT_SLOT_DEAD 90          // "Sprites/StarDead.tga"
#define RORBIT_SLOT_SHINE 167        // "Sprites/StarShine.tga"

void cROrbitRing::Start(cRBorder* border)
{
    cRBorderHost* host = m_Manager->m_Host;
    // The clamp keeps the loop inside m_Items; with a count of 0 the loop does not run and the
    // division by count is never reached.
    int count = std::clamp(host->LevelCount(), 0, RBORDER_ORBIT_ITEMS);
    int current = host->CurrentLevel();
    constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
    m_State = RORBIT_RUNNING;
    m_ItemCount = count;
    for (int i = 0; i < count; i++)
    {
        cROrbitItem& item = m_Items[i];
        item.m_State = 1;
        // Spreads the stars evenly: of 8, star 2 starts at a quarter turn. Spin and orbit begin
        // equal and then run in opposite directions.
        item.m_SpinAngle = item.m_OrbitAngle = (float)i * kTwoPi / (float)count;
        item.m_SpinSpeed = -RORBIT_SPIN;
        item.m_OrbitSpeed = RORBIT_SPIN;
        item.m_RadiusX = item.m_RadiusY = 0.0f;
        item.m_TargetRadiusX = 300.8f;
        item.m_TargetRadiusY = 139.2f;
        item.m_X = 320.0f;
        item.m_Y = 240.0f;
        item.m_StarSize = 40.0f;
        item.m_Colour.SetWhite();
        item.m_Owner = border;
        uint8_t progress = host->LevelProgress(i);
        // The solved bit is tested first, so a progress of 3, played and solved, shows the solved
        // star.
        item.m_SpriteSlot = (progress & 0x02) ? RORBIT_SLOT_SOLVED : (progress & 0x01) ? RORBIT_SLOT_PLAYED
                                                                                        : RORBIT_SLOT_DEAD;
        item.m_PulseAmount = i == current ? 10.0f : 0.0f;
    }
    // A ring started again while its stars are still leaving is already in the node list and must
    // not be added twice.
    if (!(m_Flags & RBOD_LINKED))
        host->NodeList()->AddAfter(this, m_Manager);
}

void cROrbitRing::Stop()
{
    // Without this test a second Stop would start the leaving time over.
    if (m_State != RORBIT_RUNNING)
        return;
    m_State = RORBIT_LEAVING;
    m_LeaveValue = 0.0f;
    m_LeaveStep = RORBIT_LEAVE_STEP;
    for (int i = 0; i < m_ItemCount; i++)
    {
        // The border is on its way out and its slot may be reused, so the stars must not look at
        // it again.
        m_Items[i].m_Owner = nullptr;
        m_Items[i].m_TargetRadiusX = 516.48f;
        m_Items[i].m_TargetRadiusY = 403.36f;
    }
}

void cROrbitRing::Process()
{
    cRBorderHost* host = m_Manager->m_Host;
    const cRBorderPrint& print = m_Manager->m_Printer;
    constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
    // The leaving time runs out after about 121 ticks. The ring then unlinks itself in the same
    // tick, without drawing.
    if (m_State == RORBIT_LEAVING)
    {
        m_LeaveValue += m_LeaveStep;
        if (m_LeaveValue > 1.0f)
        {
            m_State = RORBIT_OFF;
            for (int i = 0; i < m_ItemCount; i++)
                m_Items[i].m_State = 0;
        }
    }
    if (m_State == RORBIT_OFF)
    {
        host->NodeList()->Remove(this);
        return;
    }
    int current = host->CurrentLevel();
    // With printing off the stars still move, only the queueing is skipped.
    bool draw = gPrintEnabled != 0;
    for (int i = 0; i < m_ItemCount; i++)
    {
        cROrbitItem& item = m_Items[i];
        // Stars of a hidden border stand still as well as vanish, and go on from the same place
        // when it is shown again.
        if (item.m_State != 1 || (item.m_Owner && (item.m_Owner->m_BorderFlags & RBORDER_HIDDEN)))
            continue;
        // std::fmod keeps the sign of its first argument, so a full turn is added first to keep
        // the backward spin from going negative.
        item.m_SpinAngle = std::fmod(item.m_SpinAngle + item.m_SpinSpeed + kTwoPi, kTwoPi);
        item.m_OrbitAngle = std::fmod(item.m_OrbitAngle + item.m_OrbitSpeed + kTwoPi, kTwoPi);
        // For the current level's star, with a pulse amount of 10, the size swings between 40 and
        // 60, eight times per turn of the spin. The others have an amount of 0 and stay at 40.
        item.m_StarSize = (std::sin(8.0f * item.m_SpinAngle) + 1.0f) * item.m_PulseAmount + 40.0f;
        // Each tick covers a twentieth of the remaining way: from 0 towards 300.8 the first step
        // is 15.04, the next 14.288. The same easing carries the stars out to the larger radii set
        // by Stop.
        item.m_RadiusX += (item.m_TargetRadiusX - item.m_RadiusX) * 0.05f;
        item.m_RadiusY += (item.m_TargetRadiusY - item.m_RadiusY) * 0.05f;
        item.m_X = 320.0f + std::sin(item.m_OrbitAngle) * item.m_RadiusX;
        item.m_Y = 240.0f + std::cos(item.m_OrbitAngle) * item.m_RadiusY;
        // Leaving stars have no owner and keep the colour they had.
        if (const cRBorder* owner = item.m_Owner)
        {
            float b = owner->m_Brightness;
            item.m_Colour.SetRGBA(b, b, b, 0.8f * owner->m_FrameColour.a * owner->m_Alpha * m_Manager->m_FadeAlpha);
        }
        if (!draw)
            continue;
        bool isCurrent = i == current && item.m_PulseAmount > 0.0f;
        float s = item.m_StarSize * (isCurrent ? 1.01f : 1.0f);
        print.m_QueueSprite(item.m_SpriteSlot, item.m_X - s / 2.0f, item.m_Y - s / 2.0f, s, s, RBORDER_LAYER,
                            item.m_Colour, 0.0f, 0.0f, 1.0f, 1.0f, 17, item.m_SpinAngle, 0);
        // For a star of 40 that is not current, the shine is 48 wide, or 16 if it is a dead one.
        // The current star keeps the full shine whichever sprite it has.
        float shine = s * (i == current ? 1.4f : 1.2f);
        if (i != current && item.m_SpriteSlot == RORBIT_SLOT_DEAD)
            shine /= 3.0f;
        print.m_QueueSprite(RORBIT_SLOT_SHINE, item.m_X - shine / 2.0f, item.m_Y - shine / 2.0f, shine, shine,
                            RBORDER_LAYER, item.m_Colour, 0.0f, 0.0f, 1.0f, 1.0f, 17, -2.0f * item.m_SpinAngle, 0);
    }
}
