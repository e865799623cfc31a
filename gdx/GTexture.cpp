#include "gdx/GTexture.h"

#include "gdx/G0.h"

#include "shell/RLog.h"
#include "shell/RString.h"

#include <cstring>

cRTextureList TextureList;

static int32_t NameSum(const char* name)
{
    int32_t sum = 0;
    for (const char* c = name; *c; c++)
        sum += static_cast<signed char>(*c);
    return sum;
}

void cRTextureList::Init(int limit)
{
    m_Count = 0;
    m_Limit = limit < 0 ? 0 : limit > GDX_TEXTURE_MAX ? GDX_TEXTURE_MAX : limit;
}

cRTexture* cRTextureList::Add(const char* fileName, cRTga* picture, uint32_t flags)
{
    int32_t sum = NameSum(fileName);
    if (!(flags & RTEXTURE_OWN))
    {
        for (int i = 0; i < m_Count; i++)
        {
            cRTexture& entry = m_Entries[i];
            if (entry.m_NameSum == sum && RShellStartsWithNoCase(entry.m_FileName, fileName))
            {
                entry.m_Flags |= flags;
                return &entry;
            }
        }
    }
    if (m_Count >= m_Limit)
    {
        RShellError("Too many Texture References - Increase TextureList.Init(MAX) in g0");
        return nullptr;
    }
    cRTexture& entry = m_Entries[m_Count];
    memset(&entry, 0, sizeof entry);
    Rstrlcpy(entry.m_FileName, sizeof entry.m_FileName, fileName);
    entry.m_NameSum = sum;
    entry.m_Index = m_Count;
    entry.m_Flags = flags | RTEXTURE_REGISTERED;
    entry.m_Image = picture;
    entry.m_MipLevels = 1;
    entry.m_LastAmount = -1.0f;
    for (double& hue : entry.m_LastHue)
        hue = -1.0;
    m_Count++;
    return &entry;
}

// --- binding ------------------------------------------------------------------------------

void cGDX::SetTexture(cRTexture* entry, bool force)
{
    if (entry == m_CurrentTexture && !force)
        return;
    m_CurrentTexture = entry;
    gFrameStats.m_TextureChanges++;
    if (!entry)
        return;
    uint32_t u = DXTADDRESS_CLAMP, v = DXTADDRESS_CLAMP;
    if (entry->m_Flags & RTEXTURE_WRAP_U)
        u = DXTADDRESS_WRAP;
    else if (entry->m_Flags & RTEXTURE_WRAP_V)
        v = DXTADDRESS_WRAP;
    else if (entry->m_Flags & RTEXTURE_WRAP)
        u = v = DXTADDRESS_WRAP;
    else if (entry->m_Flags & RTEXTURE_MIRROR)
        u = v = DXTADDRESS_MIRROR;
    SetTextureStageState(0, DXTSS_ADDRESSU, u);
    SetTextureStageState(0, DXTSS_ADDRESSV, v);
}

// Device textures are made when the table's entries are loaded; until an entry has one
// there is nothing to copy its picture into.
void cGDX::UploadTextureImage(int)
{
}
