// The sparks' picture map and the title logo's colour index on picture bytes from outside:
// a block either makes a map within the picture or none, and an index never runs past the
// width × height + 1 entries the loader gives it.
#include "frontend/RFrontEnd.h"
#include "frontend/RTitleLogo.h"
#include "shell/RTga.h"
#include "tests/fuzz/FuzzSupport.h"

#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::unique_ptr<cRCredits> screen = std::make_unique<cRCredits>();
    screen->m_Name = "Credits";
    std::vector<uint8_t> bytes(data, data + size);
    screen->BuildPictureMap(bytes.empty() ? nullptr : bytes.data(), uint32_t(size), "fuzz.tga");
    FUZZ_CHECK(screen->m_MapCount >= 0 && screen->m_MapCount <= RSTEP_MAP_MAX);
    if (screen->m_MapCount == 0 || !RShellCheckTga(bytes.data(), uint32_t(size), "fuzz.tga"))
        return 0;
    const cRTga* picture = reinterpret_cast<const cRTga*>(bytes.data());
    for (int n = 0; n < screen->m_MapCount; n++)
        FUZZ_CHECK(screen->m_Map[n].m_X < picture->Width() && screen->m_Map[n].m_Y < picture->Height());

    const size_t entries = size_t(picture->Width()) * picture->Height() + 1;
    std::vector<int16_t> index(entries);
    std::vector<cRTitleLogoColour> colours(RTITLE_LOGO_COLOURS);
    cRTitleLogo logo{};
    logo.m_Index = index.data();
    logo.m_Colours = colours.data();
    logo.BuildIndex(picture);
    FUZZ_CHECK(logo.m_ColourCount <= RTITLE_LOGO_COLOURS);
    return 0;
}
