// The pictures the game writes into "Data/" and reads back (the moon's grabbed frame and
// picture, the rendered backdrop, the screen effect's last frame), replaced on the disk by
// anything: each is loaded into its texture on the recording device as the game loads it,
// and the backdrop is read again as the capture reads it. Whatever the file holds, the
// texture is one of a size a texture can be or none (the stand-in for a picture that does
// not read is missing here), and the loads give back every block they took.
#include "gdx/GTexture.h"
#include "play/RBackdropCapture.h"
#include "screen/RMoonscape.h"
#include "gdx/REffect.h"
#include "shell/RPictureReaders.h"
#include "tests/fuzz/FuzzGame.h"

namespace
{
    // Each file and the texture the game loads it into: the moon's picture goes into the
    // texture of its grabbed frame.
    const struct
    {
        const char* m_File;
        const char* m_Texture;
    } kFiles[] = {{RMOON_TEXTURE_FILE, RMOON_TEXTURE_FILE},
                  {RMOON_PICTURE_FILE, RMOON_TEXTURE_FILE},
                  {RBACKDROP_CAPTURE_FILE, RBACKDROP_CAPTURE_FILE},
                  {REFFECT_FILE, REFFECT_FILE}};
    int gIndex[4];
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::EnterWorkingFolder();
    if (!WriteBuiltinSets("Levels"))
        abort();
    fuzz::StartGame();
    // The entries the game registered for them at its start.
    for (int n = 0; n < 4; n++)
    {
        cRTexture* entry = TextureList.Add(kFiles[n].m_Texture, nullptr, 0);
        if (!entry || entry - TextureList.m_Entries >= GDX.m_TextureSlotCount)
            abort();
        gIndex[n] = int(entry - TextureList.m_Entries);
    }
    std::filesystem::create_directories("Data");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int n = data[0] % 4;
    fuzz::WriteFile(kFiles[n].m_File, data + 1, size - 1);
    fuzz::TrackedBlocks blocks;
    GDX.LoadTexture(gIndex[n], kFiles[n].m_File, true);
    // A picture that does not read leaves the stand-in picture, which this folder lacks.
    if (cD3DTexture* texture = GDX.m_TextureSlots[gIndex[n]])
    {
        cDXSurfaceDesc desc = {};
        FUZZ_CHECK(!DX_FAILED(texture->GetLevelDesc(0, &desc)));
        FUZZ_CHECK(desc.m_Width >= 1 && desc.m_Width <= 4096 && desc.m_Height >= 1 && desc.m_Height <= 4096);
    }
    if (n == 2)
        if (cRTga* picture = RShellLoadBmp(RBACKDROP_CAPTURE_FILE))
        {
            FUZZ_CHECK(RShellTgaFits(picture->Width(), picture->Height(), picture->Bits()));
            RShellFree(picture);
        }
    return 0;
}
