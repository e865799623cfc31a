// The scenery's models: every mesh the item types draw, built once at start-up, and the
// texture entries of the item kinds.

#include "geometry/RScenery.h"

#include "gdx/GTexture.h"
#include "gdx/RObject.h"
#include "shell/RFile.h"
#include "shell/RLog.h"
#include "shell/RMemory.h"
#include "shell/RTga.h"

#include <cstdio>

namespace
{
    // The rows drive RegisterKindTextures: a further kind needs only a row here, as long as its
    // type is a valid index of m_KindTextures.
    struct cKindTexture
    {
        // Used as the index into m_KindTextures, so of two rows with the same type only the later
        // entry would be kept.
        int m_Type;
        const char* m_Name;   // variant 0
        uint32_t m_Flags;
    };

    // In the order the entries are registered.
    const cKindTexture KIND_TEXTURES[] = {
        {RITEM_SHRUB, "Objects/Item/Shrub0.tga", RSCENERY_TEXTURE_FLAGS},
        {RITEM_RIVER, "Objects/Item/River0.tga", RSCENERY_TEXTURE_WRAP_FLAGS},
        {RITEM_MOSS, "Objects/Item/Moss0.tga", RSCENERY_TEXTURE_FLAGS},
        {RITEM_BUSH, "Objects/Item/Bush0.tga", RSCENERY_TEXTURE_FLAGS},
        {RITEM_TREE, "Objects/Item/Tree0.tga", RSCENERY_TEXTURE_WRAP_FLAGS},
        {RITEM_TREE_TOP, "Objects/Item/TreeTop0.tga", RSCENERY_TEXTURE_WRAP_FLAGS},
        {RITEM_VEIN, "Objects/Item/Vein0.tga", RSCENERY_TEXTURE_FLAGS},
        {RITEM_SHOOT, "Objects/Item/Shoot0.tga", RSCENERY_TEXTURE_FLAGS},
        {RITEM_MUSHROOM, "Objects/Item/Mushroom0.tga", RSCENERY_TEXTURE_WRAP_FLAGS},
        {RITEM_ROCK, "Objects/Item/Rock0.tga", RSCENERY_TEXTURE_WRAP_FLAGS},
        {RITEM_WHEAT, "Objects/Item/Wheat0.tga", RSCENERY_TEXTURE_WRAP_FLAGS},
        {RITEM_REEDS, "Objects/Item/Reeds0.tga", RSCENERY_TEXTURE_WRAP_FLAGS},
        {RITEM_GROUND, "Objects/Item/Ground0.tga", RSCENERY_TEXTURE_FLAGS},
    };
}

void cRScenery::RegisterKindTextures()
{
    for (const cKindTexture& kind : KIND_TEXTURES)
    {
        // The result is stored before it is tested, so a slot can hold null.
        cRTexture* entry = TextureList.Add(kind.m_Name, nullptr, kind.m_Flags);
        m_KindTextures[kind.m_Type] = entry;
        // The colour row follows the orb that the item type converts to; ground alone takes row 0
        // without a conversion.
        if (entry)
            entry->m_ColourRow = kind.m_Type == RITEM_GROUND ? 0 : cOrbInfo::ConvertItemToOrb(kind.m_Type);
    }
    for (int k = 0; k < RSCENERY_FLOWERS; k++)
    {
        // k % 2 picks the picture and the 0 after it is fixed: k 0 gives Flower00, k 1 Flower10
        // and k 2 Flower00 again, so the slots share two pictures at most.
        char name[GDX_TEXTURE_NAME];
        snprintf(name, sizeof name, "Objects/Item/Flower%i0.tga", k % 2);
        cRTexture* entry = TextureList.Add(name, nullptr, RSCENERY_TEXTURE_FLAGS);
        m_FlowerTextures[k] = entry;
        if (entry)
            entry->m_ColourRow = cOrbInfo::ConvertItemToOrb(RITEM_FLOWER);
    }
}
