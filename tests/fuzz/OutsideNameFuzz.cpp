// The check of names from outside: a name it accepts, joined to its folder, resolves to
// a place inside that folder.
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
    std::filesystem::create_directory("Levels");
    gFolder = (std::filesystem::current_path() / "Levels").string();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size >= RSHELL_FILE_NAME_MAX)
        return 0;
    std::string name(reinterpret_cast<const char*>(data), size);
    name = name.substr(0, name.find('\0'));
    if (!RShellCheckOutsideName(name.c_str()))
        return 0;
    std::string joined = "Levels/" + name;
    char resolved[RSHELL_PATH_MAX];
    if (!RShellResolveDiskPath(joined.c_str(), resolved, sizeof resolved))
        return 0;
    // Lexically, as the folder holds nothing a link could lead out of.
    std::filesystem::path full = (std::filesystem::current_path() / resolved).lexically_normal();
    std::string text = full.string();
    FUZZ_CHECK(text.compare(0, gFolder.size(), gFolder) == 0);
    FUZZ_CHECK(text.size() == gFolder.size() || text[gFolder.size()] == '/');
    return 0;
}
