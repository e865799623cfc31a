// The orb ring: while a cut-scene's letterbox closes, the icons of the orbs the player
// owns slide in from the screen's sides and rock to and fro.

#include "play/RScriptEngine.h"

#include "core/RMainLoop.h"
#include "gdx/font.h"
#include "level/RLevelSet.h"
#include "play/RPlayWorld.h"
#include "scenery/ROrbInfo.h"
#include "scenery/RScenery.h"

#include <cmath>

#define RSCRIPT_TWO_PI 6.2831855f
#define RSCRIPT_PI 3.1415927f
#define RSCRIPT_RING_RADIUS 296.0f
#define RSCRIPT_RING_SLIDE 72.0f        // the icons slide this far inwards as the letterbox closes
#define RSCRIPT_RING_ICON 56.56f
#define RSCRIPT_RING_TILT 0.8376f       // the icons rock by this many radians either way
#define RSCRIPT_RING_LAYER 0x01000000u
#define RSCRIPT_RING_BLEND 17

void cRScriptEngine::DrawOrbRing()
{
    if (!gPlayWorld)
        return;
    const float letterbox = gPlayWorld->m_Overlay[0].m_Letterbox;
    if (letterbox == 0.0f && !m_OrbLock)
        return;
    // The icons appear in the second half of the letterbox's closing.
    float alpha = 2.0f * letterbox - 1.0f;
    if (alpha < 0.0f)
        alpha = 0.0f;
    if (m_OrbLock)
        alpha = 1.0f;
    m_OrbRingAngle += m_OrbRingStep / GameSpeedDivisor();
    if (m_OrbRingAngle > RSCRIPT_TWO_PI)
        m_OrbRingAngle -= RSCRIPT_TWO_PI;
    const float turn = std::sin(m_OrbRingAngle) * RSCRIPT_RING_TILT;

    const cRLevel& level = gPlayWorld->m_Level;
    const int set = gPlayWorld->m_LevelSet.m_CurrentSet;
    if (!(level.m_Flags2 & RLEVEL_FLAG2_ORB_RING) || set < 0 || set >= RLEVELSET_BUILTIN_SETS)
        return;
    const cRPlayer* player = gPlayerManager ? gPlayerManager->GetCurrentPlayer() : nullptr;
    if (!player)
        return;
    const cRColour colour(1.0f, 1.0f, 1.0f, alpha);
    const float radius = m_OrbLock ? RSCRIPT_RING_RADIUS : (1.0f - letterbox) * RSCRIPT_RING_SLIDE + RSCRIPT_RING_RADIUS;
    // Rows 1 to 4 down an arc left of the centre, rows 5 to 8 up one right of it.
    const int steps[RORB_ROWS] = {0, -3, -1, 1, 3, 17, 19, 21, 23};
    for (int row = 1; row < RORB_ROWS; row++)
    {
        const float value = RSceneryUpgradeValue(player, row);
        if (value != 1.0f && value != 0.5f)
            continue;
        const float angle = (float)steps[row] * RSCRIPT_PI / 20.0f;
        float size = RSCRIPT_RING_ICON;
        if (row == level.ShopOrb())
        {
            const float beat = gPlayWorld->m_MusicBeat.m_Pulse[0];
            size *= beat * beat;
        }
        cRFont::QueueSprite(gOrbInfo[row].m_InverseIcon, 320.0f - std::cos(angle) * radius - size * 0.5f,
                            240.0f + std::sin(angle) * radius - size * 0.5f, size, size, RSCRIPT_RING_LAYER, colour,
                            0.0f, 0.0f, 1.0f, 1.0f, RSCRIPT_RING_BLEND, turn + 0.0001f, 0);
    }
}
