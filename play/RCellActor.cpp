// Around the level scripts: the trigger markers and the ring a trigger throws, the story
// words for the second character, the orb awards and the cut-scene skip.

#include "level/RCellActor.h"

#include "gdx/RSprite.h"
#include "level/level.h"
#include "play/RPlayScreen.h"
#include "play/RScriptEngine.h"
#include "scenery/ROrbInfo.h"
#include "shell/RPlayer.h"
#include "shell/RRandom.h"

#include <cmath>
#include <cstring>

// Rocks the sprite of a trigger square and throws sparks for triggers, then serves the level
// scripts: it rewords story text, awards orbs and applies a skipped cut scene's lasting results.
// The marker code works from its square and hands its sprites to gSpriteManager. The script code
// writes straight into the player from RScriptPlayer, then has the host refresh what depends on
// it. SkipCutScene parses each script into the engine's own instruction buffer, so the running
// script must be stopped first.
#define RCELLACTOR_TWO_PI 6.2831855f
#define RCELLACTOR_PI 3.1415927f
#define RCELLACTOR_SPRITE_LAYER 1
#define RCELLACTOR_SPARKLE_FLAGS (RSPRITE_NO_DEPTH_WRITE | RSPRITE_FADE | RSPRITE_LEVEL | RSPRITE_ORBIT)
#define RCELLACTOR_SPARKLE_TURN 0.01745f
#define RCELLACTOR_RING_SPARKS 48
#define RCELLACTOR_RING_STEP 0.3926991f   // π/8: the ring is laid three times round
#define RCELLACTOR_RING_SLOT 250          // the star of trigger types 1 and 2
#define RCELLACTOR_RING_FLAGS (RSPRITE_LEVEL | RSPRITE_FADE)
#define RCELLACTOR_RING_BLEND 10
#define RCELLACTOR_WORD_SIZE 1024
#define RCELLACTOR_SWAP_SIZE 2048

// Advances the marker by one tick. The active flag is cleared before the sprite is tested, so it
// goes off even on a square that has no sprite.
void cRCellActor::Process()
{
    cRSquare* square = m_Square;
    if (!square)
        return;
    cRLevel& level = *square->m_Node.m_Level;
    if (gSpriteManager.WorldPaused() || level.m_Host->EditorActive())
        return;
    m_Flags &= ~RBOD_ACTIVE;
    cRSprite* sprite = square->m_Sprite;
    if (!sprite || !level.m_PlayScreen || !level.m_PlayScreen->IsBoardBuilt() || m_AngleStep == 0.0f)
        return;

    m_Angle += m_AngleStep / level.m_Host->SpeedDivisor();
    m_Angle += m_AngleStep;
    // One subtraction is enough while a tick adds less than a full turn. Without the wrap the
    // float would keep growing and the sine would lose precision.
    if (m_Angle > RCELLACTOR_TWO_PI)
        m_Angle -= RCELLACTOR_TWO_PI;
    sprite->m_Angle = std::sin(m_Angle) * RCELLACTOR_ROCK;

    const int type = square->m_Script->m_Values[RSCRIPT_VALUE_TRIGGER];
    if (type < RCELLACTOR_ORB_FIRST || type > RCELLACTOR_ORB_LAST)
        return;
    sprite->m_Size = sprite->m_StartSize = sprite->m_EndSize = RCELLACTOR_ORB_SCALE;

    // r can be negative, so the sparkle starts on either side of the sprite, on a horizontal line
    // that turns with m_Angle. At m_Angle 0 the sine is 0 and the cosine 1, which puts it up to
    // 0.5 away along z.
    const float r = RShellRandomSigned(0.5f);
    const cRVector at = {sprite->m_Position.x + std::sin(m_Angle) * r, sprite->m_Position.y,
                         sprite->m_Position.z + std::cos(m_Angle) * r};
    cRSprite* sparkle = gSpriteManager.NewSprite(RCELLACTOR_SPRITE_LAYER, cOrbInfo::ConvertScriptRefToSprite(type), nullptr);
    sparkle->m_Flags |= RCELLACTOR_SPARKLE_FLAGS;
    sparkle->m_Position = sparkle->m_PreviousPosition = at;
    sparkle->m_Velocity = {0.0f, 0.02f, 0.0f};
    sparkle->m_LifeStep = 1.0f / 120.0f;
    sparkle->m_Colour.SetWhite();
    sparkle->m_Colour.a = 0.5f;
    sparkle->m_StartSize = sparkle->m_EndSize = sparkle->m_Size = 0.3f;
    sparkle->m_BlendMode = RSPRITE_DEFAULT_BLEND;
    sparkle->m_Angle = RShellRandomSigned(RCELLACTOR_PI);
    // A draw of 0 gives 8 * 60 = 480 ticks for a full turn; higher draws turn more slowly.
    sparkle->m_Spin = RCELLACTOR_TWO_PI / ((float)(RShellRandomInt(5) + 8) * 60.0f);
    sparkle->m_Floor = sprite->m_Position.y - 0.5f;
    const float* m = m_Matrix.m;
    sparkle->SetRotation(m[12], m[13], m[14], RCELLACTOR_SPARKLE_TURN,
                         RCELLACTOR_SPARKLE_TURN + RShellRandomSigned(RCELLACTOR_PI));
}

// Plays the trigger sound and throws the sparks outwards and up. Steps of π/8 make 16 directions,
// so the 48 sparks share each direction in threes; the random start offset keeps those three from
// lying on top of each other.
void ThrowTriggerRing(cRSquare& square, int triggerType)
{
    cRLevelHost& host = *square.m_Node.m_Level->m_Host;
    host.PlaySound(host.PickSound(RSCRIPT_SFX_TRIGGER));
    const int slot = triggerType == 1 || triggerType == 2 ? RCELLACTOR_RING_SLOT
                                                          : cOrbInfo::ConvertScriptRefToSprite(triggerType);
    const cRVector centre = square.Position();
    for (int i = 0; i < RCELLACTOR_RING_SPARKS; i++)
    {
        const float a = (float)i * RCELLACTOR_RING_STEP;
        cRSprite* spark = gSpriteManager.NewSprite(RCELLACTOR_SPRITE_LAYER, slot, nullptr);
        spark->m_Flags |= RCELLACTOR_RING_FLAGS;
        spark->m_Velocity = {std::sin(a) * 0.03f, 0.04f, std::cos(a) * 0.03f};
        const float x = RShellRandomSigned(0.3f);
        const float y = RShellRandomSigned(0.3f);
        const float z = RShellRandomSigned(0.3f);
        spark->m_Position = spark->m_PreviousPosition = {centre.x + x, centre.y + y + 0.4f, centre.z + z};
        spark->m_LifeStep = 1.0f / 60.0f;
        spark->m_StartSize = spark->m_EndSize = spark->m_Size = 0.3f;
        spark->m_Colour.SetWhite();
        spark->m_Colour.a = 0.8f;
        spark->m_BlendMode = RCELLACTOR_RING_BLEND;
    }
}

// --- story words ---

namespace
{

// Both words are lower case: EqualWord lowers only the letters of the text, and the capital is put
// back after the swap.
struct cRWordPair
{
    const char* m_Deraz;
    const char* m_Verezu;
};

// Whole words are compared, so a plural needs its own entry: "monks" is not found through "monk".
const cRWordPair gWordPairs[] = {
    {"he", "she"},     {"abbot", "mother superior"}, {"him", "her"},         {"his", "her"}, {"priest", "priestess"},
    {"monk", "nun"},   {"monks", "nuns"},            {"monastery", "nunnery"}, {"gold", "love"},
};

// ASCII letters only, so an apostrophe ends a word: "he's" is read as "he" and "s" and becomes
// "she's".
bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool EqualWord(const char* word, size_t length, const char* other)
{
    size_t i = 0;
    for (; i < length && other[i]; i++)
    {
        char a = word[i], b = other[i];
        if (a >= 'A' && a <= 'Z')
            a = char(a - 'A' + 'a');
        if (a != b)
            return false;
    }
    // Both words must end together. "monk" against "monks" stops at length 4 with an s still to
    // come, so it is no match.
    return i == length && !other[i];
}

}   // namespace

// Rewrites the text in place for character 1 and leaves it alone for others. The size is that of
// the whole buffer, terminator included, since a swap can lengthen the text: "monk" shrinks to
// "nun", but "abbot" grows to "mother superior". The static buffer is shared between calls, so
// they must not overlap.
void SwapGenderedWords(char* text, size_t size)
{
    if (!text || size == 0 || RScriptPlayer()->m_Character != 1)
        return;
    // The result is made apart and then replaces the text, cut where either runs out.
    static char result[RCELLACTOR_SWAP_SIZE];
    // One byte is kept for the terminator, which keeps the final write at text[length] inside the
    // buffer. A size of 1 leaves no room and empties the text.
    const size_t room = (size < sizeof(result) ? size : sizeof(result)) - 1;
    size_t length = 0;
    auto put = [&](char c) {
        if (length < room)
            result[length++] = c;
    };
    const char* at = text;
    while (*at && length < room)
    {
        if (!IsLetter(*at))
        {
            put(*at++);
            continue;
        }
        const char* word = at;
        while (IsLetter(*at))
            at++;
        size_t wordLength = (size_t)(at - word);
        const char* swapped = nullptr;
        if (wordLength < RCELLACTOR_WORD_SIZE)
            for (const cRWordPair& pair : gWordPairs)
                if (EqualWord(word, wordLength, pair.m_Deraz))
                    swapped = pair.m_Verezu;
        if (!swapped)
        {
            for (size_t i = 0; i < wordLength; i++)
                put(word[i]);
            continue;
        }
        const bool capital = word[0] >= 'A' && word[0] <= 'Z';
        // Only the first letter gets its capital back: "Abbot" and "ABBOT" both become "Mother
        // superior".
        for (size_t i = 0; swapped[i]; i++)
            put(i == 0 && capital ? char(swapped[i] - 'a' + 'A') : swapped[i]);
    }
    memcpy(text, result, length);
    text[length] = 0;
}

// --- orbs ---

void cRScriptEngine::GiveOrb(int orb)
{
    m_Host->PlaySound(RSCRIPT_SFX_ORB);
    cRPlayer* player = RScriptPlayer();
    // Orbs count from 1 and the array from 0. Only a value of exactly 0 is raised, so an upgrade
    // that already has a value keeps it.
    if (orb >= 1 && orb <= RSCRIPT_ORBS && player->m_UpgradeValues[orb - 1] == 0.0f)
        player->m_UpgradeValues[orb - 1] = 1.0f;
    player->UpdateUpgradeLevel();
    m_Host->ReloadBrightness();
}

void cRScriptEngine::GivePowerOrb(int orb)
{
    m_Host->PlaySound(RSCRIPT_SFX_ORB);
    cRPlayer* player = RScriptPlayer();
    const int level = m_Host->CurrentLevel();
    // The range tests must stand before the lookup, as they stop a level number outside the table
    // from indexing m_Progress. Such a level counts as unsolved.
    const bool solved = level >= 0 && level < RPLAYER_LEVELS && (player->m_Progress[level] & RPROGRESS_SOLVED);
    // Half owned until the level is solved; an orb owned for good stays so.
    if (!solved && orb >= 1 && orb <= RSCRIPT_ORBS && player->m_UpgradeValues[orb - 1] < 0.5f)
        player->m_UpgradeValues[orb - 1] = 0.5f;
    player->UpdateUpgradeLevel();
    m_Host->ReloadBrightness();
}

void cRScriptEngine::ColourStart()
{
    cRPlayer* player = RScriptPlayer();
    // -1 means the colouring has not started. A repeated call keeps the first base instead of
    // moving it to the present m_Solved.
    if (player->m_UpgradeBase != -1)
        return;
    player->m_UpgradeBase = player->m_Solved;
    player->m_ProgressFactor = 0.0f;
}

// Replays only the instructions that leave something behind, in every script slot and up to the
// slot's first RSCRIPT_STOP. Each Parse overwrites m_Instructions and m_Count.
void cRScriptEngine::SkipCutScene()
{
    Stop();
    m_OrbLock = 0;
    cRLevel* level = m_Host->Level();
    if (level)
        for (int n = 0; n < RSCRIPT_SLOTS; n++)
        {
            const cRScript& slot = level->m_File.m_Scripts[n];
            Parse(slot.m_Text);
            for (int i = 1; i < m_Count && m_Instructions[i].m_Id != RSCRIPT_STOP; i++)
            {
                const cRScriptInstruction& instruction = m_Instructions[i];
                switch (instruction.m_Id)
                {
                case RSCRIPT_ORB:
                    GiveOrb(cOrbInfo::ConvertScriptRefToOrb(slot.m_Values[RSCRIPT_VALUE_ORB]));
                    break;
                case RSCRIPT_POWER_SHOOT:
                {
                    int orb = OrbOfArgument(instruction.m_Float);
                    if (orb >= 1 && orb <= RSCRIPT_ORBS)
                        GivePowerOrb(orb);
                    break;
                }
                case RSCRIPT_ACTIVATE_ORB:
                    if (level->ShopOrb() != 0)
                        m_Host->ActivateOrb(nullptr, nullptr, level->ShopOrb());
                    break;
                case RSCRIPT_COLOUR_START:
                    ColourStart();
                    break;
                default:
                    break;
                }
            }
        }
    m_Skip = 1;
    cRPlayer* player = RScriptPlayer();
    const int current = m_Host->CurrentLevel();
    // The level may be marked solved only after the loop: GivePowerOrb gives nothing on a solved
    // level, so marking it earlier would lose the power orbs. The bits are added to those already
    // there, and StoreProgress comes last to include them.
    if (current >= 0 && current < RPLAYER_LEVELS)
        player->m_Progress[current] |= RPROGRESS_SOLVED | RPROGRESS_PERFECT | RPROGRESS_MARKED;
    m_Host->StoreProgress();
}
