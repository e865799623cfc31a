// The editor's palette picture from outside, read for the current player's palette (the
// input's first byte picks it, 0 to 4 and numbers past them): whatever picture the check
// passes, the five button colours are read inside it, from the palette's row, or left white.
#include "editor/REditor.h"
#include "shell/RTga.h"
#include "tests/fuzz/FuzzGame.h"

#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::EnterWorkingFolder();
    if (!WriteBuiltinSets("Levels"))
        abort();
    // The player the editor asks for its palette is the game's.
    fuzz::StartGame();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    cRPlayer* player = gPlayWorld->m_PlayerManager.GetCurrentPlayer();
    const int number = (int)(int8_t)data[0] % 7;
    player->m_EditorOption16976 = number;
    // A copy of exactly the picture's length, so a read past it is caught.
    std::vector<uint8_t> bytes(data + 1, data + size);
    if (!RShellCheckTga(bytes.empty() ? nullptr : bytes.data(), uint32_t(bytes.size()), "EditorPalette.tga"))
        return 0;
    static cREditor editor;
    const cRTga* picture = reinterpret_cast<const cRTga*>(bytes.data());
    editor.LoadGuiPalette(picture);
    const int row = REDITOR_PALETTE_ROW_STEP * (number >= 0 && number < REDITOR_PALETTES ? number : 0);
    for (int slot = 0; slot < REDITOR_BUTTON_COLOURS; slot++)
    {
        const cRColour& colour = editor.m_ButtonColours[slot];
        FUZZ_CHECK(colour.r >= 0.0f && colour.r <= 1.0f && colour.a >= 0.0f && colour.a <= 1.0f);
        const int column = REDITOR_PALETTE_COLUMN_STEP * slot;
        if (column < picture->Width() && row < picture->Height())
        {
            const uint32_t argb = picture->GetPixel(column, row);
            cRColour expected;
            expected.SetFromARGB(&argb);
            FUZZ_CHECK(colour.r == expected.r && colour.g == expected.g && colour.b == expected.b &&
                       colour.a == expected.a);
        }
        else
            FUZZ_CHECK(colour.r == 1.0f && colour.g == 1.0f && colour.b == 1.0f && colour.a == 1.0f);
    }
    editor.LoadGuiPalette(nullptr);
    player->m_EditorOption16976 = 0;
    return 0;
}
