// The editor's palette picture from outside: whatever picture the check passes, the five
// button colours are read inside it, or left white.
#include "editor/REditor.h"
#include "shell/RTga.h"
#include "tests/fuzz/FuzzSupport.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the input's length, so a read past it is caught.
    std::vector<uint8_t> bytes(data, data + size);
    if (!RShellCheckTga(bytes.empty() ? nullptr : bytes.data(), uint32_t(size), "EditorPalette.tga"))
        return 0;
    static cREditor editor;
    editor.LoadGuiPalette(reinterpret_cast<const cRTga*>(bytes.data()));
    for (const cRColour& colour : editor.m_ButtonColours)
        FUZZ_CHECK(colour.r >= 0.0f && colour.r <= 1.0f && colour.a >= 0.0f && colour.a <= 1.0f);
    editor.LoadGuiPalette(nullptr);
    return 0;
}
