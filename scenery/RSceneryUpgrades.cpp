// The scenery upgrades: choosing each orb's variant in the current player's record and
// showing a variant on an item kind, and the two colour effects of the scenery textures.

#include "scenery/RScenery.h"

#include "gdx/G0.h"
#include "gdx/RObject.h"
#include "level/RLevelSet.h"
#include "level/level.h"
#include "shell/Config.h"
#include "shell/RFile.h"
#include "shell/RLog.h"
#include "shell/RPlayer.h"
#include "shell/RRandom.h"
#include "shell/RString.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <strings.h>

// Puts scenery variants on show and keeps the player's choice of them. ApplyUpgrade is the centre:
// it records the variant, loads the matching picture over the kind's existing texture entry and,
// when asked to refresh, gives placed items another mesh, scatters sprites anew or marks items for
// rebuilding. ApplyUpgrades feeds it the ground and then the current player's rows, without a
// refresh. The methods that randomise, copy and reroll work on the player's record alone, so their
// result shows after a later apply. The two colour effects at the end stand apart from the
// variants.
#define RSCENERY_CUSTOM_GROUND_FOLDER "Levels/Custom/"
#define RSCENERY_HUE_STEP 10.0
#define RSCENERY_HUE_END 240.0

namespace
{
    // The stem of a kind's texture files ("Objects/Item/<stem><variant>.tga"), by item
    // type; null for types without one.
    const char* KindStem(int type)
    {
        // The stem goes into the file name as written, so its spelling has to match the texture
        // files. Flowers and the ground get null here because ApplyUpgrade builds their names
        // separately.
        switch (type)
        {
        case RITEM_ROCK: return "Rock";
        case RITEM_MUSHROOM: return "Mushroom";
        case RITEM_RIVER: return "River";
        case RITEM_TREE_TOP: return "TreeTop";
        case RITEM_TREE: return "Tree";
        case RITEM_BUSH: return "Bush";
        case RITEM_MOSS: return "Moss";
        case RITEM_SHOOT: return "Shoot";
        case RITEM_VEIN: return "Vein";
        case RITEM_REEDS: return "Reeds";
        case RITEM_WHEAT: return "Wheat";
        case RITEM_SHRUB: return "Shrub";
        default: return nullptr;
        }
    }

    // Null without a player manager; callers must test the result before they use the record.
    cRPlayer* CurrentPlayer()
    {
        return gPlayerManager ? gPlayerManager->GetCurrentPlayer() : nullptr;
    }

    // The variant set the player's upgrade type selects, writable; null for another type.
    int32_t* CurrentSet(cRPlayer* player)
    {
        if (player->m_UpgradeType == 0)
            return player->m_VariantSet0;
        if (player->m_UpgradeType == 1)
            return player->m_VariantSet1;
        return nullptr;
    }

    // A variant below 6 other than the row's previous one.
    int NewVariant(int previous)
    {
        // Draws again until the result differs from the previous variant. A previous value outside
        // the range lets the first draw through.
        int variant;
        do
            variant = RShellRandomInt(RORB_VARIANTS);
        while (variant == previous);
        return variant;
    }

    // Flowers are tested by name because KindStem gives null for them. After this test
    // ApplyUpgrade can count on a stem for a type that is not a flower.
    bool TypeIsKind(int type)
    {
        return type == RITEM_FLOWER || KindStem(type) != nullptr;
    }

    // A ground picture a level names must lie in the custom levels' folder: level files
    // come with downloads and imports.
    bool CustomGroundAllowed(const char* path)
    {
        const size_t prefix = sizeof(RSCENERY_CUSTOM_GROUND_FOLDER) - 1;
        char folder[sizeof(RSCENERY_CUSTOM_GROUND_FOLDER)];
        size_t i = 0;
        // Copies up to 14 leading characters with backslashes turned into slashes, so
        // "levels\custom\a.tga" compares equal to the folder in the caseless test below. The loop
        // stops at the end of a shorter path, which then fails on i < prefix.
        for (; i < prefix && path[i]; i++)
            folder[i] = path[i] == '\\' ? '/' : path[i];
        folder[i] = 0;
        // The last condition refuses the bare folder name with no file after it.
        if (i < prefix || strcasecmp(folder, RSCENERY_CUSTOM_GROUND_FOLDER) != 0 || !path[prefix])
            return false;
        // A name cut short to fit the texture entry would load another file.
        if (strnlen(path, GDX_TEXTURE_NAME) >= GDX_TEXTURE_NAME)
            return false;
        return RShellCheckOutsideName(path);
    }
}

// Row 0, or a negative row, gives the overall level. The values start at row 1, hence the index
// one lower: row 3 reads m_UpgradeValues[2]. Rows past the table give 0.
float RSceneryUpgradeValue(const cRPlayer* player, int row)
{
    if (row <= 0)
        return player->m_UpgradeLevel;
    return row < RORB_ROWS ? player->m_UpgradeValues[row - 1] : 0.0f;
}

void cRScenery::MarkRebuild(int type)
{
    for (cRSceneryItem& item : m_Items)
        if (item.m_Active && item.m_Type == type)
            item.m_Rebuild = 1;
}

void cRScenery::ApplyOrbItems(int orb, int variant)
{
    const cOrbInfo& row = cOrbInfo::Row(orb);
    for (int type : {row.m_Types[2], row.m_Types[1], row.m_Types[0]})
        if (type)
            ApplyUpgrade(type, variant, true, false, false);
}

// With noStore neither the player's record nor the row's model changes, but the texture is still
// loaded. With force an unchanged variant is loaded again. Without refresh the items already
// placed are left alone.
void cRScenery::ApplyUpgrade(int type, int variant, bool refresh, bool force, bool noStore)
{
    if (!noStore)
        StoreVariant(type, variant);
    cRLevel* level = m_Links.m_Level;
    if (level)
        level->RefreshShopHomes(variant);

    if (TypeIsKind(type))
    {
        int row = cOrbInfo::ConvertItemToOrb(type);
        cRUpgradeInfo& info = m_UpgradeInfo[row];
        // An unchanged variant skips both the load and the refresh. The row's model is the
        // measure, so a call that stores it affects later calls for types of the same row.
        if (info.m_Model != variant || force)
        {
            if (!noStore)
                info.m_Model = variant;
            char name[GDX_TEXTURE_NAME];
            if (type == RITEM_FLOWER)
                for (int k = 0; k < RSCENERY_FLOWERS; k++)
                {
                    if (!m_FlowerTextures[k])
                        continue;
                    // Flower textures alternate between two picture series by the parity of k:
                    // texture 3 with variant 4 loads "Flower14.tga".
                    snprintf(name, sizeof name, "Objects/Item/Flower%i%i.tga", k % 2, variant);
                    GDX.LoadTexture(m_FlowerTextures[k]->m_Index, name, false);
                }
            else if (m_KindTextures[type])
            {
                snprintf(name, sizeof name, "Objects/Item/%s%i.tga", KindStem(type), variant);
                GDX.LoadTexture(m_KindTextures[type]->m_Index, name, false);
            }

            if (refresh)
            {
                const int model = RSceneryVariant(info.m_Model);
                if (type == RITEM_ROCK || type == RITEM_MUSHROOM)
                {
                    cRBodMatrix* shapes = type == RITEM_ROCK ? m_RockHolders : m_MushroomHolders;
                    for (cRSceneryItem& item : m_Items)
                        if (item.m_Active && item.m_Type == type)
                        {
                            // The variant picks a mesh as well as a texture here. The remainder
                            // keeps the index within the RSCENERY_SHAPES holders.
                            item.SetObject(shapes[model % RSCENERY_SHAPES].m_Object);
                            item.m_Rebuild = 1;
                        }
                }
                else if (type == RITEM_TREE_TOP)
                {
                    // Counts the active tops in item order. The holders lie in runs of
                    // TREE_NUMBER, one run for each top, so the second top (k 1) picks from the
                    // second run and the variant's remainder picks within it.
                    int k = 0;
                    for (cRSceneryItem& item : m_Items)
                    {
                        if (!item.m_Active || item.m_Type != RITEM_TREE_TOP)
                            continue;
                        // Only four trees carry tops; a top past them keeps its mesh.
                        int holder = k * TREE_NUMBER + model % TREE_NUMBER;
                        if (holder < RSCENERY_TREE_TOPS)
                        {
                            item.SetObject(m_TreeTopHolders[holder].m_Object);
                            item.m_Rebuild = 1;
                            RShellLog("UpgradeInfo[cOrbInfo::ConvertItemToOrb(iType)].Model%%TREE_NUMBER %i\n",
                                      model % TREE_NUMBER);
                        }
                        k++;
                    }
                }
                else if (type == RITEM_RIVER)
                    ScatterRiverSprites();
                else
                    MarkRebuild(type);
            }
        }
    }
    else if (type == RITEM_GROUND)
    {
        // A custom ground is loaded even when the variant is unchanged, since its path can differ
        // while the number stays the same.
        bool custom = level && level->m_CustomGround;
        if (variant != gConfig.m_GroundVariant || force || custom)
        {
            if (!noStore)
                m_UpgradeInfo[0].m_Model = variant;
            cRTexture* ground = m_KindTextures[RITEM_GROUND];
            // A refused path is logged and the numbered ground picture is loaded in its place, so
            // the level still gets a ground.
            if (custom && !CustomGroundAllowed(level->m_CustomGroundPath))
            {
                RShellWarning("Custom ground not in %s : %s", RSCENERY_CUSTOM_GROUND_FOLDER,
                              level->m_CustomGroundPath);
                custom = false;
            }
            if (ground)
            {
                char name[GDX_TEXTURE_NAME];
                if (custom)
                {
                    ground->m_Flags |= RTEXTURE_DISK;
                    Rstrlcpy(name, sizeof name, level->m_CustomGroundPath);
                }
                else
                {
                    // Both sorts of picture share one texture entry, so the flag left by an
                    // earlier custom ground has to be cleared before a numbered one is loaded.
                    ground->m_Flags &= ~RTEXTURE_DISK;
                    snprintf(name, sizeof name, "Objects/Item/Ground%i.tga", variant);
                }
                GDX.LoadTexture(ground->m_Index, name, false);
            }
            if (refresh)
                ScatterGroundSprites();
        }
    }

    // The host is told on every call, also when the variant was unchanged and nothing was loaded.
    if (m_Links.m_Host)
        m_Links.m_Host->UpgradeApplied();
}

void cRScenery::ApplyUpgrades(bool noStore)
{
    // The ground comes from the level set, not from the player, so it is applied even when there
    // is no current player. Without a level set it is variant 0.
    ApplyUpgrade(RITEM_GROUND, m_Links.m_LevelSet ? m_Links.m_LevelSet->SceneryGround() : 0, false, false, false);
    cRPlayer* player = CurrentPlayer();
    const int32_t* variants = player ? player->GetUpgrades() : nullptr;
    if (!variants)
        return;
    for (int row = 0; row < RORB_ROWS; row++)
    {
        // Each call of a row compares with the row's model before it changes: the row is
        // applied whole or not at all.
        const int v = variants[row];
        const cOrbInfo& orb = gOrbInfo[row];
        if (orb.m_Types[2])
            ApplyUpgrade(orb.m_Types[2], v, false, false, true);
        if (orb.m_Types[1])
            ApplyUpgrade(orb.m_Types[1], v, false, false, true);
        // The first type goes last and is the one that may store. With a row's model at 2 and a
        // new variant 4, the two calls before it pass noStore and leave the 2 in place, so this
        // call still sees a difference.
        if (orb.m_Types[0])
            ApplyUpgrade(orb.m_Types[0], v, false, false, noStore);
    }
}

// Writes to set 1 whichever set is selected. A type without a row is logged as an error, except
// the ground, which has no place in the player's record.
void cRScenery::StoreVariant(int type, int variant)
{
    int row = cOrbInfo::FindItemOrb(type);
    if (row < 0)
    {
        if (type != RITEM_GROUND)
            RShellError("Unknown upgrade");
        return;
    }
    cRPlayer* player = CurrentPlayer();
    if (!player)
        return;
    // The selected type is put back after the write, so storing a variant does not switch the
    // player to another set.
    int saved = player->GetUpgradeType();
    player->SetUpgradeType(1);
    player->m_VariantSet1[row] = variant;
    player->SetUpgradeType(saved);
}

// Rerolls the rows that are not owned and the owned rows flagged as random. Owned rows without the
// flag keep their variant. The draw excludes the old variant, so each rerolled row really changes.
void cRScenery::RandomiseVariants()
{
    cRPlayer* player = CurrentPlayer();
    int32_t* set = player ? CurrentSet(player) : nullptr;
    if (!set)
        return;
    for (int row = 0; row < RORB_ROWS; row++)
        if (player->m_Owned[row] == 0 || (player->m_Owned[row] == 1 && player->m_RandomFlags[row] == 1))
            set[row] = NewVariant(set[row]);
}

void cRScenery::KeepFixedVariants()
{
    // The fixed rows (owned, not random) keep the variant they have in the current set,
    // and so does every other row.
}

// Carries the owned rows that are not random from set 1 to set 0. Unlike StoreVariant it does not
// restore the selected type.
void cRScenery::CopyFixedVariants()
{
    cRPlayer* player = CurrentPlayer();
    if (!player)
        return;
    for (int row = 0; row < RORB_ROWS; row++)
        if (player->m_Owned[row] == 1 && player->m_RandomFlags[row] == 0)
        {
            player->SetUpgradeType(1);
            int variant = player->m_VariantSet1[row];
            player->SetUpgradeType(0);
            player->m_VariantSet0[row] = variant;
        }
    // Leaves set 0 selected even when no row qualified for the copy.
    player->SetUpgradeType(0);
}

void cRScenery::RerollVariant(int row)
{
    cRPlayer* player = CurrentPlayer();
    int32_t* set = player ? CurrentSet(player) : nullptr;
    if (!set || row < 0 || row >= RORB_ROWS)
        return;
    // A row at variant 0 is left as it is; other values are replaced by a different one.
    if (set[row] != 0)
        set[row] = NewVariant(set[row]);
}

void cRScenery::TintFlowers()
{
    cRPlayer* player = CurrentPlayer();
    float u = player ? RSceneryUpgradeValue(player, cOrbInfo::ConvertItemToOrb(RITEM_FLOWER)) : 0.0f;
    // The player is read only when u is 0.5, which cannot happen without one because u is then 0.
    // A value of 1 gives the full mix, and values other than these two give none.
    float mix = u == 0.5f ? player->m_ProgressFactor : u == 1.0f ? 1.0f : 0.0f;
    for (cRBodMatrix& holder : m_FlowerHolders)
    {
        float g = 0.5f + RShellRandomFloat(0.5f);
        // Red and green share g, and blue lies between g and 1. With g 0.7 and a draw of 0.2, a
        // mix of 1 gives blue 0.9 and a mix of 0 leaves a plain grey of 0.7.
        float blue = g + RShellRandomFloat(1.0f - g) * mix;
        blue = blue < 0.0f ? 0.0f : blue > 1.0f ? 1.0f : blue;
        if (holder.m_Object)
            holder.m_Object->SetColour(cRColour(g, g, blue, 1.0f));
    }
}

void cRScenery::CycleGroundHue()
{
    cRPlayer* player = CurrentPlayer();
    if (!player)
        return;
    double t = player->m_GroundHue.m_Hue + RSCENERY_HUE_STEP;
    // 240 itself is still used; the step after it, 250, goes back to 0.
    if (t > RSCENERY_HUE_END)
        t = 0.0;
    player->m_GroundHue.m_Hue = t;
    if (m_HueGroundTexture)
    {
        // Folds the counter so that the hue runs down and back up: 0 gives 60, 120 gives -60,
        // which wraps to 300, and 240 gives 60 again. The restart from 240 to 0 therefore makes no
        // jump in colour.
        double hue = std::fabs(t - 120.0) - 60.0;
        // Brings the hue above 0 and up to 360, so a result of exactly 0 becomes 360.
        while (hue <= 0.0)
            hue += 360.0;
        while (hue > 360.0)
            hue -= 360.0;
        m_HueGroundTexture->m_Hue[0] = hue;
    }
    GDX.RequestTintReload();
}
