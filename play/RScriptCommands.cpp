// The script commands as the engine issues them, the squares their arguments name, the
// four actor slots that carry out the Glimmets' actions, and the play screen's scripted
// move and shot.

#include "play/RScriptEngine.h"

#include "core/RBorderManager.h"
#include "level/RLevelUndoRing.h"
#include "level/RPathSet.h"
#include "level/level.h"
#include "play/RPlayScreen.h"
#include "play/RSpeech.h"
#include "scenery/ROrbInfo.h"
#include "shell/RFile.h"
#include "shell/RPlayer.h"
#include "shell/RString.h"

#include <cstdio>
#include <cstring>

// Turns the script's current instruction into effects on the board, the screen and the script's
// own state. Issue resolves the instruction's codes to squares with FindSquare and, for what a
// Glimmet is to do, fills an actor slot through SetAction; the rest it handles itself.
// RunActorSlot later takes a slot, checks its squares and asks the host to act, keeping an
// ordinary move or shot in its slot until the play screen is idle again. ScriptMove and
// ScriptShoot set the ball going and put the play screen into its action state. Failures along the
// way go to ReportError.
#define RSCRIPT_MOVE_SPEED 8.0f
#define RSCRIPT_SFX_SHOOT 1
#define RSCRIPT_SFX_MOVE 2
#define RSCRIPT_SPEECH_RATE (1.0f / 600.0f)      // ten seconds
#define RSCRIPT_DEMO_SPEECH_RATE (1.0f / 120.0f) // two seconds behind the main menu
// Half a second, counted in sixtieths like the two rates above: 30 ticks.
#define RSCRIPT_SPEECH_MINIMUM_RATE (1.0f / 30.0f)
#define RSCRIPT_CUSTOM_FOLDER "Levels/Custom/"
#define RSCRIPT_PARTNER 22
#define RSCRIPT_OLDY 23
#define RSCRIPT_OLDETTE 24

namespace
{

// The Glimmet kind an object code stands for; -1 for a value that is no object code.
struct cRObjectCode
{
    int32_t m_Code;
    int32_t m_Kind;
};

// Searched from the top, so the first entry for a code wins. Two codes may share a kind: 234 and
// 247 both give 4.
const cRObjectCode gObjectCodes[] = {
    {225, 21}, {226, 20}, {227, 19}, {228, 5},  {229, 6},  {230, 13}, {231, 12}, {232, 9},  {233, 7},
    {234, 4},  {235, 10}, {236, 18}, {237, 25}, {238, 17}, {239, 14}, {240, 8},  {241, 24}, {247, 4},
    {248, 23}, {249, 22}, {RSCRIPT_PLAYER_GLIMMET, RGLIMMET_GOLD},
};

int KindOfCode(int code)
{
    for (const cRObjectCode& entry : gObjectCodes)
        if (entry.m_Code == code)
            return entry.m_Kind;
    return -1;
}

bool IsDirection(int code)
{
    // A range test, so the four neighbour codes must stay consecutive, with minus X the lowest and
    // plus Y the highest.
    return code >= RSCRIPT_NEIGHBOUR_MINUS_X && code <= RSCRIPT_NEIGHBOUR_PLUS_Y;
}

bool HasGlimmet(const cRSquare* square)
{
    return square && square->m_Glimmet != RGLIMMET_NONE;
}

}   // namespace

// The neighbour in the given direction, or the square itself at the board's edge: on a board 8
// wide, plus X from x 7 stays at x 7. A scripted move off the edge therefore aims at the mover's
// own square and is reported as blocked, and such a shot is not fired. Without a square to start
// from, the corner (0, 0) is the answer.
cRSquare* cRScriptEngine::Relative(int code, cRSquare* relative)
{
    cRLevel& level = *m_Host->Level();
    if (!relative)
        return level.Square(0, 0);
    int x = relative->m_X, y = relative->m_Y;
    switch (code)
    {
    case RSCRIPT_NEIGHBOUR_PLUS_Y:
        return y < level.m_Depth - 1 ? level.Square(x, y + 1) : relative;
    case RSCRIPT_NEIGHBOUR_MINUS_Y:
        return y > 0 ? level.Square(x, y - 1) : relative;
    case RSCRIPT_NEIGHBOUR_PLUS_X:
        return x < level.m_Width - 1 ? level.Square(x + 1, y) : relative;
    default:
        return x > 0 ? level.Square(x - 1, y) : relative;
    }
}

cRSquare* cRScriptEngine::FindSquare(int code, cRSquare* relative)
{
    cRLevel* level = m_Host->Level();
    if (!level)
        return nullptr;
    if (IsDirection(code))
        return Relative(code, relative);
    int kind = KindOfCode(code);
    // Columns are scanned from x 0, each from y 0, so of several Glimmets of one kind the one with
    // the lowest x, then the lowest y, is taken. If none is on the board, the code still gets its
    // chance as a marker below.
    if (kind >= 0)
        for (int x = 0; x < level->m_Width; x++)
            for (int y = 0; y < level->m_Depth; y++)
            {
                cRSquare* square = level->Square(x, y);
                int here = square->m_Glimmet;
                if (here == kind || (code == RSCRIPT_PLAYER_GLIMMET && here == RGLIMMET_LEADER))
                    return square;
            }
    // 246 is the grid's own mark of a square without a marker: it names none.
    cRSquare* marked = code == RMARKER_NONE ? nullptr : level->LookupMarkerCell(code);
    if (!marked)
        ReportError(RSCRIPT_ERROR_NO_REFERENCE, nullptr);
    return marked;
}

// Replaces whatever the slot held. The parameter is left alone, so a caller whose action needs one
// writes it afterwards.
void cRScriptEngine::SetAction(int slot, int action, cRSquare* object, cRSquare* target)
{
    cRScriptActorSlot& actor = m_Slots[slot];
    actor.m_Action = action;
    actor.m_Object = object;
    actor.m_Target = target;
    // Command, line and raw codes are copied because the slot runs later, when m_Current may be
    // another instruction; RunActorSlot reports its errors from these.
    actor.m_Command = m_Current->m_Id;
    actor.m_Line = m_Current->m_Line;
    actor.m_ObjectCode = m_Current->m_Int1;
    actor.m_TargetCode = m_Current->m_Int2;
}

bool cRScriptEngine::GlobalInRange(int index)
{
    if (index >= 0 && index < RSCRIPT_GLOBAL_MAX)
        return true;
    ReportError(RSCRIPT_ERROR_GLOBAL_RANGE, nullptr);
    return false;
}

// The script counts orbs from 0 and the game from 1, so 0 gives orb 1. Fractions are cut towards
// zero, which makes -0.5 orb 1 as well. The result 0 means out of range, and OrbInRange then
// reports it; a value that is not a number fails both comparisons and ends there too.
int cRScriptEngine::OrbOfArgument(float value)
{
    // Tested before the conversion: a huge number has no integer.
    return value > -1.0f && value < (float)RSCRIPT_ORBS ? (int)value + 1 : 0;
}

bool cRScriptEngine::OrbInRange(int orb)
{
    if (orb >= 1 && orb <= RSCRIPT_ORBS)
        return true;
    ReportError(RSCRIPT_ERROR_VALUE_RANGE, nullptr);
    return false;
}

void cRScriptEngine::Issue()
{
    cRScriptInstruction& instruction = *m_Current;
    m_Continue = instruction.m_NoWait ? 1 : 0;
    // Set before the command runs, so that an error from any lookup below names this instruction.
    m_ErrorId = instruction.m_Id;
    m_ErrorLine = instruction.m_Line;
    const int a = instruction.m_Int1, b = instruction.m_Int2;
    const bool board = m_Host->Level() != nullptr;
    cRPlayer* player = RScriptPlayer();

    switch (instruction.m_Id)
    {
    case RSCRIPT_WAIT:
        m_WaitTimer = 0.0f;
        // No time, or less, waits no time rather than for ever.
        m_WaitRate = instruction.m_Float > 0.0f ? 1.0f / (instruction.m_Float * 60.0f) : 2.0f;
        break;
    case RSCRIPT_MOVE:
    case RSCRIPT_MOVE1:
    case RSCRIPT_LOOK_AT:
    case RSCRIPT_SHOOT:
    case RSCRIPT_SHOOT1:
    {
        if (!board)
            break;
        // The object is looked up with no square to start from, so a direction code here means the
        // corner. The target is looked up from the object, so there a direction means its
        // neighbour.
        cRSquare* object = FindSquare(a, nullptr);
        if (m_StopAfter)
            break;
        cRSquare* target = FindSquare(b, object);
        int id = instruction.m_Id;
        // The second form of move and shot has slot 1 to itself, so it does not overwrite an
        // action in slot 0.
        int slot = id == RSCRIPT_MOVE1 || id == RSCRIPT_SHOOT1 ? 1 : 0;
        int action = id == RSCRIPT_MOVE     ? RSCRIPT_ACT_MOVE
                     : id == RSCRIPT_MOVE1  ? RSCRIPT_ACT_MOVE1
                     : id == RSCRIPT_SHOOT  ? RSCRIPT_ACT_SHOOT
                     : id == RSCRIPT_SHOOT1 ? RSCRIPT_ACT_SHOOT1
                                            : RSCRIPT_ACT_LOOK_AT;
        SetAction(slot, action, object, target);
        m_Slots[slot].m_Parameter.m_Float = instruction.m_Float;
        break;
    }
    case RSCRIPT_LOOK_OFF:
    case RSCRIPT_LOOK_CAMERA:
    case RSCRIPT_BULGE:
    case RSCRIPT_SPIN:
    case RSCRIPT_HOP:
    case RSCRIPT_KILL:
    case RSCRIPT_EEK:
    {
        if (!board)
            break;
        // The square may be null or without a Glimmet; the slot is filled all the same, and
        // RunActorSlot passes over it.
        cRSquare* object = FindSquare(a, nullptr);
        int id = instruction.m_Id;
        int action = id == RSCRIPT_LOOK_OFF      ? RSCRIPT_ACT_LOOK_OFF
                     : id == RSCRIPT_LOOK_CAMERA ? RSCRIPT_ACT_LOOK_CAMERA
                     : id == RSCRIPT_BULGE       ? RSCRIPT_ACT_BULGE
                     : id == RSCRIPT_SPIN        ? RSCRIPT_ACT_SPIN
                     : id == RSCRIPT_HOP         ? RSCRIPT_ACT_HOP
                     : id == RSCRIPT_KILL        ? RSCRIPT_ACT_KILL
                                                 : RSCRIPT_ACT_EEK;
        SetAction(0, action, object, nullptr);
        break;
    }
    case RSCRIPT_HAPPY:
    {
        if (!board)
            break;
        cRSquare* object = FindSquare(a, nullptr);
        SetAction(0, RSCRIPT_ACT_HAPPY, object, nullptr);
        m_Slots[0].m_Parameter.m_Float = instruction.m_Float;
        // Both ends, 0 and 1, are allowed. The slot is already filled when the error is raised.
        if (instruction.m_Float < 0.0f || instruction.m_Float > 1.0f)
            ReportError(RSCRIPT_ERROR_VALUE_RANGE, nullptr);
        break;
    }
    case RSCRIPT_SLEEP:
    {
        if (!board)
            break;
        cRSquare* object = FindSquare(a, nullptr);
        SetAction(0, RSCRIPT_ACT_SLEEP, object, nullptr);
        m_Slots[0].m_Parameter.m_Int = b;
        if (b != 0 && b != 1)
            ReportError(RSCRIPT_ERROR_VALUE_RANGE, nullptr);
        break;
    }
    case RSCRIPT_BIRTH:
    {
        if (!board)
            break;
        // The square goes in as target, not object, because a birth needs no Glimmet there
        // beforehand. The second argument stays an object code until RunActorSlot turns it into a
        // kind.
        cRSquare* target = FindSquare(a, nullptr);
        SetAction(0, RSCRIPT_ACT_BIRTH, nullptr, target);
        m_Slots[0].m_Parameter.m_Int = b;
        break;
    }
    case RSCRIPT_SAY:
        IssueSay(instruction);
        break;
    case RSCRIPT_MESSAGE:
        IssueMessage(instruction);
        break;
    case RSCRIPT_TO_LEVEL:
        // Scripts number levels from 1 and the host from 0: with 20 levels, 20 becomes 19 and 21
        // is an error. The jump is only noted here, with the stem of the current set.
        if (a - 1 < 0 || a - 1 >= m_Host->LevelCount())
        {
            ReportError(RSCRIPT_ERROR_NO_LEVEL, nullptr);
            break;
        }
        m_LevelJump = 1;
        Rstrlcpy(m_JumpStem, sizeof(m_JumpStem), m_Host->SetStem());
        m_JumpLevel = a - 1;
        break;
    case RSCRIPT_GLOBAL_INC:
        if (GlobalInRange(a))
            m_Globals[a]++;
        break;
    case RSCRIPT_GLOBAL_EQUAL:
        // The range test has to come first, since it keeps a bad index from reaching the array.
        if (GlobalInRange(a) && m_Globals[a] == b)
            Goto(instruction.m_Text);
        break;
    case RSCRIPT_STAR_POINT_EQUAL:
        if (player->m_StarPoints == a)
            Goto(instruction.m_Text);
        break;
    case RSCRIPT_STAR_POINT_GREATER:
        if (player->m_StarPoints > a)
            Goto(instruction.m_Text);
        break;
    case RSCRIPT_PLAY_VEREZU:
        if (player->m_Character == 1)
            Goto(instruction.m_Text);
        break;
    case RSCRIPT_GOTO:
        Goto(instruction.m_Text);
        break;
    case RSCRIPT_GOSUB:
        Gosub(instruction.m_Text);
        break;
    case RSCRIPT_RETURN:
        Return();
        break;
    case RSCRIPT_BACKGROUND:
        m_Background = 1;
        m_Host->StopLetterbox();
        break;
    case RSCRIPT_FOREGROUND:
        m_Background = 0;
        m_Host->StartLetterbox();
        break;
    case RSCRIPT_ORB:
        if (m_RunningSlot)
            GiveOrb(cOrbInfo::ConvertScriptRefToOrb(m_RunningSlot->m_Values[RSCRIPT_VALUE_ORB]));
        break;
    case RSCRIPT_POWER_SHOOT:
    {
        if (!board)
            break;
        cRSquare* from = FindSquare(a, nullptr);
        if (m_StopAfter)
            break;
        cRSquare* to = FindSquare(b, from);
        int orb = OrbOfArgument(instruction.m_Float);
        // The stop flag is tested first so that a command already stopped by its lookups does not
        // go on to raise a range error. A square without a Glimmet just means no shot, with no
        // error from here.
        if (!m_StopAfter && OrbInRange(orb) && HasGlimmet(from) && HasGlimmet(to))
            m_Host->PowerShoot(*from, *to, orb);
        break;
    }
    case RSCRIPT_ACTIVATE_ORB:
    {
        if (!board)
            break;
        cRSquare* from = FindSquare(a, nullptr);
        if (m_StopAfter)
            break;
        // Zero means there is no second watcher. It must not go to FindSquare, which would look
        // for a marker of that number and report an error when it found none.
        cRSquare* other = b == 0 ? nullptr : FindSquare(b, from);
        // The level's shop orb is 0 to 8; 0, the orb of no scenery, is the stars' to carry
        // as well.
        if (!m_StopAfter)
            m_Host->ActivateOrb(from, other, m_Host->Level()->ShopOrb());
        break;
    }
    case RSCRIPT_COLOUR_START:
        ColourStart();
        break;
    case RSCRIPT_SPLIT_FAMILY:
    {
        if (!board)
            break;
        cRSquare* square = FindSquare(a, nullptr);
        // The piece needs a square that is on the board's ground by IsEmpty's test and has no
        // Glimmet yet, because SplitFamilyInto overwrites the ball there.
        if (square && !square->IsEmpty() && square->m_Glimmet == RGLIMMET_NONE)
            SplitFamilyInto(*square);
        break;
    }
    case RSCRIPT_SMOKE:
    {
        if (!board)
            break;
        if (cRSquare* square = FindSquare(a, nullptr))
            square->BurstParticles();
        break;
    }
    case RSCRIPT_ORB_LOCK:
        // Only 1 locks; any other value unlocks.
        m_OrbLock = a == 1 ? 1 : 0;
        break;
    case RSCRIPT_CUSTOM_GROUND:
        IssueCustomGround(instruction);
        break;
    default:
        // Start, Stop, Run and Complete are the runner's; Label, CatchStar, Catch and
        // CutScene do nothing.
        break;
    }
}

void cRScriptEngine::IssueSay(const cRScriptInstruction& instruction)
{
    if (m_Skip || !m_Host->Level())
        return;
    cRSquare* object = FindSquare(instruction.m_Int1, nullptr);
    // The speaker hops through slot 0, so a line of speech replaces any action still waiting
    // there.
    SetAction(0, RSCRIPT_ACT_HOP, object, nullptr);
    m_SpeechTimer = 0.0f;
    m_SpeechRate = m_Host->AttractDemo() ? RSCRIPT_DEMO_SPEECH_RATE : RSCRIPT_SPEECH_RATE;
    m_SpeechMinimum = 0.0f;
    m_SpeechMinimumRate = RSCRIPT_SPEECH_MINIMUM_RATE;
    if (m_Bubble)
        Rstrlcpy(m_Bubble->m_Text, sizeof(m_Bubble->m_Text), instruction.m_Text);
    cRSpeech* speech = m_Host->Speech();
    // Cleared before the test for a speaker, so the previous line falls silent even when this one
    // has nobody to say it.
    if (speech)
        speech->Clear();
    if (!object)
        return;
    if (speech)
        speech->Say(instruction.m_Text, VoicePitch(object->m_Glimmet));
    if (m_Bubble)
    {
        float rgba[4];
        SpeechColour(object->m_Glimmet, rgba);
        m_Bubble->m_TextColour = cRColour(rgba[0], rgba[1], rgba[2], rgba[3]);
        m_Bubble->Show();
        m_Bubble->FadeIn();
        m_Bubble->Layout();
    }
}

void cRScriptEngine::IssueMessage(const cRScriptInstruction& instruction)
{
    if (!m_MessageText || !m_MessageOk)
        return;
    Rstrlcpy(m_MessageText->m_Text, sizeof(m_MessageText->m_Text), instruction.m_Text);
    m_MessageText->Show();
    m_MessageText->Layout();
    m_MessageOk->Show();
    // The button takes its place from the text, so the text has to be filled and laid out first.
    m_MessageOk->PlaceBelow(m_MessageText);
    m_MessageText->FadeIn();
    m_MessageOk->FadeIn();
}

void cRScriptEngine::IssueCustomGround(const cRScriptInstruction& instruction)
{
    // The name comes from the script: anything but a plain file name is an error, and
    // the disk is not asked about it.
    const char* name = instruction.m_Text;
    bool plain = !strchr(name, '/') && !strchr(name, '\\') && RShellCheckOutsideName(name);
    char path[RSHELL_PATH_MAX];
    // snprintf returns the length it wanted to write, so a result as large as the buffer means a
    // shortened path, which is not looked up. A file that is found needs nothing more here: this
    // command only checks.
    if (plain && snprintf(path, sizeof(path), "%s%s", RSCRIPT_CUSTOM_FOLDER, name) < (int)sizeof(path) &&
        m_Host->FileExists(path))
        return;
    ReportError(RSCRIPT_ERROR_GROUND, name);
}

void cRScriptEngine::SplitFamilyInto(cRSquare& square)
{
    // The first family beside the square that splits gives the piece that comes out there.
    cRBall& piece = square.m_Ball;
    cRBallRing& ring = piece.m_Ring;
    // Emptied first because the loop below reads it after each side to learn whether that split
    // gave a piece. The sides are tried in opposite pairs, 0 with 3 and 1 with 2.
    ring.m_Piece = 0;
    for (int side : {0, 3, 1, 2})
    {
        ring.SplitFamily(side, square);
        if (ring.m_Piece)
            break;
    }
    if (!ring.m_Piece)
        return;
    cRLevel& level = *m_Host->Level();
    // The piece enters by no side, on the still path and with no speed, so it settles where it is
    // instead of rolling on.
    piece.m_State = RBALL_ENTERING;
    piece.m_Side = RBALL_NO_SIDE;
    piece.m_Template = level.m_PathSet ? level.m_PathSet->Get(RPATH_STILL, 0) : nullptr;
    piece.m_Node = 1;
    piece.m_Distance = 0.0f;
    piece.m_Speed = 0.0f;
    piece.m_TargetSpeed = 0.0f;
    // The size is updated twice, first with the ring's piece on the square and then with the kind
    // that stays. A FAMILY_THREE piece ends as FAMILY_TWO, any other as FAMILY_ONE. The glow
    // starts after that, so it gets the final kind.
    square.m_Glimmet = ring.m_Piece;
    piece.UpdateSize(true);
    square.m_Glimmet = ring.m_Piece == RGLIMMET_FAMILY_THREE ? RGLIMMET_FAMILY_TWO : RGLIMMET_FAMILY_ONE;
    piece.UpdateSize(true);
    piece.m_Glow.Start(square.m_Glimmet);
    piece.m_Flags |= RBOD_ACTIVE;
    piece.PlaceOnPath();
}

void cRScriptEngine::RunActorSlot(int index)
{
    if (index < 0 || index >= RSCRIPT_ACTOR_SLOTS)
        return;
    cRScriptActorSlot& slot = m_Slots[index];
    cRSquare* object = slot.m_Object;
    const bool glimmet = HasGlimmet(object);
    m_ErrorId = slot.m_Command;
    m_ErrorLine = slot.m_Line;
    // Room for any 32-bit number: the longest, -2147483648, takes 11 characters and the closing
    // zero.
    char argument[16];
    switch (slot.m_Action)
    {
    case RSCRIPT_ACT_MOVE:
    case RSCRIPT_ACT_MOVE1:
    {
        // The waiting state is set before the move is tried; each failure below puts the slot back
        // to none before it reports, so a failed move does not hold the slot.
        slot.m_Action = slot.m_Action == RSCRIPT_ACT_MOVE ? RSCRIPT_ACT_MOVING : RSCRIPT_ACT_MOVING1;
        cRSquare* target = slot.m_Target;
        if (!glimmet || !target)
        {
            // Names the code at fault: the target's if the object does have its Glimmet, otherwise
            // the object's.
            snprintf(argument, sizeof(argument), "%i", glimmet ? slot.m_TargetCode : slot.m_ObjectCode);
            slot.m_Action = RSCRIPT_ACT_NONE;
            ReportError(RSCRIPT_ERROR_MISSING_GLIMMET, argument);
            break;
        }
        // Moving to the object's own square ends here too, since its Glimmet is standing on it.
        if (HasGlimmet(target))
        {
            slot.m_Action = RSCRIPT_ACT_NONE;
            ReportError(RSCRIPT_ERROR_BLOCKED, nullptr);
            break;
        }
        if (!m_Host->ScriptMove(object, target, index))
        {
            slot.m_Action = RSCRIPT_ACT_NONE;
            ReportError(RSCRIPT_ERROR_NO_ROUTE, nullptr);
        }
        break;
    }
    case RSCRIPT_ACT_MOVING:
    case RSCRIPT_ACT_SHOOTING:
    {
        int state = m_Host->PlayState();
        // The slot stays taken until the play screen is back at input or at a demo step, which is
        // how a script can wait for the ball to finish.
        if (state == RPLAY_INPUT || state == RPLAY_DEMO_STEP)
            slot.m_Action = RSCRIPT_ACT_NONE;
        break;
    }
    case RSCRIPT_ACT_MOVING1:
    case RSCRIPT_ACT_SHOOTING1:
        // The second forms do not wait for the play screen: the slot is free again on its next
        // run, even with the ball still moving.
        slot.m_Action = RSCRIPT_ACT_NONE;
        break;
    case RSCRIPT_ACT_SHOOT:
    case RSCRIPT_ACT_SHOOT1:
        slot.m_Action = slot.m_Action == RSCRIPT_ACT_SHOOT ? RSCRIPT_ACT_SHOOTING : RSCRIPT_ACT_SHOOTING1;
        if (!glimmet)
        {
            snprintf(argument, sizeof(argument), "%i", slot.m_ObjectCode);
            slot.m_Action = RSCRIPT_ACT_NONE;
            ReportError(RSCRIPT_ERROR_MISSING_GLIMMET, argument);
            break;
        }
        // A shot at its own square has no side to leave by.
        if (slot.m_Target && slot.m_Target != object)
            m_Host->ScriptShoot(object, slot.m_Target, slot.m_Parameter.m_Float, index);
        break;
    case RSCRIPT_ACT_BIRTH:
        slot.m_Action = RSCRIPT_ACT_NONE;
        if (slot.m_Target)
        {
            int kind = KindOfCode(slot.m_Parameter.m_Int);
            // Code 225 gives kind 21; a code outside the table gives the gold Glimmet rather than
            // an error.
            m_Host->Birth(*slot.m_Target, kind < 0 || slot.m_Parameter.m_Int == RSCRIPT_PLAYER_GLIMMET ? RGLIMMET_GOLD : kind);
        }
        break;
    case RSCRIPT_ACT_NONE:
        break;
    default:
    {
        int action = slot.m_Action;
        // These actions happen once, so the slot is emptied before the call, and the action is
        // kept in a local for the switch.
        slot.m_Action = RSCRIPT_ACT_NONE;
        // The looks need a Glimmet; a square without one is passed over.
        if (!glimmet)
            break;
        switch (action)
        {
        case RSCRIPT_ACT_LOOK_AT:
            // A target square with no Glimmet on it is passed on as null.
            m_Host->LookAt(*object, HasGlimmet(slot.m_Target) ? slot.m_Target : nullptr);
            break;
        case RSCRIPT_ACT_LOOK_OFF:
            m_Host->LookOff(*object);
            break;
        case RSCRIPT_ACT_HOP:
            object->m_Ball.Hop(RSCRIPT_HOP_TALK, 1);
            break;
        case RSCRIPT_ACT_LOOK_CAMERA:
            m_Host->LookCamera(*object);
            break;
        case RSCRIPT_ACT_BULGE:
            m_Host->Bulge(*object);
            break;
        case RSCRIPT_ACT_SPIN:
            m_Host->Spin(*object);
            break;
        case RSCRIPT_ACT_HAPPY:
            m_Host->Happy(*object, slot.m_Parameter.m_Float);
            break;
        case RSCRIPT_ACT_SLEEP:
            m_Host->Sleep(*object, slot.m_Parameter.m_Int == 1);
            break;
        case RSCRIPT_ACT_KILL:
            m_Host->Kill(*object);
            break;
        case RSCRIPT_ACT_EEK:
            m_Host->Eek(*object);
            break;
        default:
            break;
        }
        break;
    }
    }
}

// Writes four floats, red to alpha. The player's Glimmet and the partner depend on the character
// played: for character 1 they are red and yellow, otherwise gold and red. Other kinds come from
// the table, and one without an entry, such as 17, gets kOther.
void cRScriptEngine::SpeechColour(int kind, float rgba[4]) const
{
    struct cRKindColour
    {
        int32_t m_Kind;
        float m_Colour[4];
    };
    static const cRKindColour kColours[] = {
        {4, {0.0f, 1.0f, 0.0f, 1.0f}},   {5, {1.0f, 0.0f, 1.0f, 1.0f}},   {6, {0.9f, 0.1f, 0.1f, 1.0f}},
        {7, {0.5f, 0.9f, 0.7f, 1.0f}},   {8, {0.0f, 0.0f, 1.0f, 1.0f}},   {9, {0.8f, 0.4f, 0.2f, 1.0f}},
        {10, {0.2f, 0.4f, 0.6f, 1.0f}},  {12, {0.2f, 1.0f, 0.2f, 1.0f}},  {13, {1.0f, 0.2f, 0.4f, 1.0f}},
        {14, {1.0f, 0.2f, 0.5f, 1.0f}},  {18, {1.0f, 1.0f, 0.4f, 1.0f}},  {19, {0.8f, 0.8f, 0.8f, 0.5f}},
        {20, {0.7f, 0.7f, 1.0f, 1.0f}},  {21, {0.9f, 0.3f, 0.7f, 1.0f}},  {23, {0.7f, 0.7f, 0.7f, 1.0f}},
        {24, {0.7f, 0.7f, 0.7f, 1.0f}},  {25, {1.0f, 0.5f, 0.6f, 1.0f}},
    };
    static const float kDerazGold[4] = {0.9f, 0.8f, 0.0f, 1.0f};
    static const float kRed[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    static const float kYellow[4] = {1.0f, 1.0f, 0.0f, 1.0f};
    static const float kOther[4] = {0.6321568f, 0.907451f, 0.8717647f, 1.0f};
    const bool verezu = RScriptPlayer()->m_Character == 1;
    const float* colour = kOther;
    if (kind == RGLIMMET_GOLD || kind == RGLIMMET_LEADER)
        colour = verezu ? kRed : kDerazGold;
    else if (kind == RSCRIPT_PARTNER)
        colour = verezu ? kYellow : kRed;
    else
        for (const cRKindColour& entry : kColours)
            if (entry.m_Kind == kind)
                colour = entry.m_Colour;
    memcpy(rgba, colour, 4 * sizeof(float));
}

// The player's Glimmet and the partner swap pitches with the character, so the two always differ
// by 5000: one has 0, the other 5000.
int cRScriptEngine::VoicePitch(int kind) const
{
    const bool verezu = RScriptPlayer()->m_Character == 1;
    if (kind == RGLIMMET_GOLD || kind == RGLIMMET_LEADER)
        return verezu ? 5000 : 0;
    if (kind == RSCRIPT_PARTNER)
        return verezu ? 0 : 5000;
    // The gaps matter: kinds 11 and 15 to 17 fall through to 0, and 22 to 24 are dealt with on
    // their own.
    if ((kind >= 4 && kind <= 10) || (kind >= 12 && kind <= 14) || (kind >= 18 && kind <= 21) || kind == 25)
        return 5000;
    if (kind == RSCRIPT_OLDY || kind == RSCRIPT_OLDETTE)
        return -5000;
    return 0;
}

// --- the play screen's scripted actions ---

bool cRPlayScreen::ScriptMove(cRSquare* object, cRSquare* target)
{
    cRLevel& level = *m_Level;
    m_SelectedSquare = object;
    cRRoute& route = level.m_Route;
    // An empty route is the only case that returns false, and RunActorSlot reports a false result
    // as no route.
    route.Build(object, target);
    if (route.m_Length == 0)
        return false;
    int side = route.m_Nodes[route.m_MoveFirst].m_OutSide;
    m_Hud.m_PendingWork = 0;
    cRSquare* next = side >= 0 && side < RSQUARE_SIDES ? level.Neighbour(*object, side) : nullptr;
    // A neighbour still busy: the move does not start, and the slot clears on its next run.
    if (!next || next->m_Ball.m_State != RBALL_NONE)
        return true;

    // Taken before the ball sets off, so that another move finding this square sees it is no
    // longer free.
    next->m_Ball.m_State = RBALL_RESERVED;
    cRBall& ball = object->m_Ball;
    ball.m_State = RBALL_LEAVING;
    ball.m_Node = 0;
    ball.m_Distance = 0.0f;
    // The target speed is in units of strength and the current speed is scaled from it, so the
    // ball starts at full pace.
    ball.m_TargetSpeed = RSCRIPT_MOVE_SPEED;
    ball.m_Speed = RSCRIPT_MOVE_SPEED * RBALL_SPEED_PER_STRENGTH;
    ball.m_Side = side;
    ball.m_Template = object->m_PathSegments[side];
    ball.m_Action = RBALL_ACTION_MOVE;
    ball.m_RouteIndex = route.m_MoveFirst;
    ball.m_RouteEnd = route.m_MoveLast;
    // The ball keeps a pointer to the level's one route, not a copy, so building another before it
    // arrives would change the path under it.
    ball.m_Route = &route;
    ball.m_Glow.LookAt(nullptr);
    m_PlayState = RPLAY_ACTION;
    route.HideFrom(0);
    // The last argument is the distance between the route's end indices: a move from node 2 to
    // node 5 counts 3.
    level.m_Attempt.PushMove(object->m_X, object->m_Y, target->m_X, target->m_Y, 0, route.m_MoveLast - route.m_MoveFirst);
    level.m_Host->PlaySound(level.m_Host->PickSound(RSCRIPT_SFX_MOVE));
    if (cRLevelUndoRing* ring = level.m_Host->UndoRing())
        ring->m_Position.m_FirstAction = ring->m_Position.m_ActionStarted = 1;
    return true;
}

void cRPlayScreen::ScriptShoot(cRSquare* object, cRSquare* target, float strength)
{
    cRLevel& level = *m_Level;
    m_SelectedSquare = object;
    // The target has to be another square, or no side is chosen and the flips and lookups below
    // have nothing valid to work on; RunActorSlot sees to that.
    int side = RBALL_NO_SIDE;
    if (target->m_X < object->m_X)
        side = 2;
    else if (target->m_X > object->m_X)
        side = 1;
    // Tested after x and overwrites it, so a diagonal target is shot at along y: one to the right
    // and at a higher y gives side 0, not 1.
    if (target->m_Y < object->m_Y)
        side = 3;
    else if (target->m_Y > object->m_Y)
        side = 0;
    // It sets off towards the target as if it had come in by the far side; where the tile
    // gives no way on from there, it goes the other way.
    side ^= 3;
    // Flipping with 3 swaps 0 with 3 and 1 with 2. A target to the right gives 1, so the ball
    // starts as if it came in by 2; if the tile has no exit from there, the second flip makes it 1
    // again.
    if (object->ExitSide(side) == RBALL_NO_SIDE)
        side ^= 3;

    cRBall& ball = object->m_Ball;
    ball.m_State = RBALL_ENTERING;
    ball.m_Distance = 0.0f;
    ball.m_Node = 0;
    ball.m_Side = side;
    ball.m_Template = object->m_PathSegments[side];
    // A strength of 4 gives 8, the same target speed as a scripted move.
    ball.m_TargetSpeed = strength * 2.0f;
    ball.m_Speed = ball.m_TargetSpeed * RBALL_SPEED_PER_STRENGTH;
    // Leaving the input state is what keeps the slot's shooting action waiting until the play is
    // over.
    m_PlayState = RPLAY_ACTION;
    level.m_Host->PlaySound(level.m_Host->PickSound(RSCRIPT_SFX_SHOOT));
    if (cRLevelUndoRing* ring = level.m_Host->UndoRing())
        ring->m_Position.m_FirstAction = 1;
}
