// The download's index: every entry it reads moves on through the text, and every name it
// lets through is a set text or picture that stays in Levels.
#include "level/RLevelDownload.h"
#include "shell/RFile.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstring>
#include <string>

namespace
{
    std::string gFolder;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::EnterWorkingFolder();
    std::filesystem::create_directories("Levels/Custom");
    gFolder = (std::filesystem::current_path() / "Levels").string();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > RDOWNLOAD_INDEX_MAX)
        return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    char name[RSHELL_FILE_NAME_MAX];
    int32_t version;
    uint32_t at = 0;
    for (;;)
    {
        uint32_t before = at;
        if (!ReadIndexEntry(text.c_str(), uint32_t(size), &at, name, sizeof(name), &version))
            break;
        FUZZ_CHECK(at > before && at <= size);
        FUZZ_CHECK(version >= 0);
        FUZZ_CHECK(strlen(name) < sizeof(name));
        bool picture = false;
        if (!name[0] || !DownloadNameIsPlain(name, &picture))
            continue;
        FUZZ_CHECK(!strchr(name, '/') && !strchr(name, '\\'));
        size_t length = strlen(name);
        FUZZ_CHECK(picture || length - 4 <= RDOWNLOAD_SET_STEM_MAX);
        std::string joined = (picture ? "Levels/Custom/" : "Levels/_W") + std::string(name);
        char resolved[RSHELL_PATH_MAX];
        FUZZ_CHECK(RShellResolveDiskPath(joined.c_str(), resolved, sizeof resolved));
        std::filesystem::path full = (std::filesystem::current_path() / resolved).lexically_normal();
        std::string place = full.string();
        FUZZ_CHECK(place.compare(0, gFolder.size() + 1, gFolder + "/") == 0);
        FUZZ_CHECK(place.find('/', gFolder.size() + 1) == std::string::npos ||
                   (picture && place.compare(gFolder.size() + 1, 7, "Custom/") == 0 &&
                    place.find('/', gFolder.size() + 8) == std::string::npos));
    }
    FUZZ_CHECK(at <= size);
    return 0;
}
