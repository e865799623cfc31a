// A set file found in "Levels/" under any name a download, an unpacked archive or a player
// can leave there, holding any bytes (a damaged set among them), taken by the Level Set
// Manager: listed, loaded, its levels copied, swapped, deleted and inserted through the
// clipboard, sorted, saved by "Save" and published. Whatever it is called and holds, every
// set the listing names lies in "Levels/" under a plain name, a loaded set keeps its levels
// end to end, and nothing but that set's own file, its backup and its published text
// changes: no other set, and no file outside the folder.
#include "LevelSetTool.h"
#include "level/RLevelSet.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstring>
#include <map>
#include <memory>

namespace
{
    std::unique_ptr<cRToolLevelSet> gSets;
    std::map<std::string, std::string> gOthers;   // every file of the working folder and its bytes

    void CheckLoaded(cRLevelSet& set)
    {
        const int count = set.LoadedLevelCount();
        FUZZ_CHECK(count >= 0 && count <= RLEVELSET_LEVELS_MAX);
        FUZZ_CHECK(set.ImageLength() <= RLEVELSET_SIZE_MAX);
        for (int level = 0; level < count; level++)
        {
            uint32_t length = 0;
            const uint8_t* stream = set.LevelStream(level, &length);
            FUZZ_CHECK(!stream || (stream >= set.m_SetImage && stream + length <= set.m_SetImage + set.ImageLength()));
        }
    }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::EnterWorkingFolder();
    if (!WriteBuiltinSets("Levels"))
        abort();
    gSets = std::make_unique<cRToolLevelSet>();
    gOthers = fuzz::FolderFiles();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The name's length, the name, four manager commands, then the file's bytes.
    if (size < 6)
        return 0;
    const size_t nameLength = 1 + data[0] % 40;
    if (size < 1 + nameLength + 4)
        return 0;
    std::string name(reinterpret_cast<const char*>(data) + 1, nameLength);
    // Only what a file name can hold on the disk.
    if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos || name == "." || name == "..")
        return 0;
    const uint8_t* commands = data + 1 + nameLength;
    const uint8_t* bytes = commands + 4;
    const size_t length = size - (size_t)(bytes - data);
    const std::string path = "Levels/" + name;
    if (std::filesystem::exists(path))
        return 0;
    fuzz::WriteFile(path.c_str(), bytes, length);

    cRLevelSet& set = **gSets;
    FUZZ_CHECK(set.FindSets());
    int found = -1;
    for (int index = 0; index < set.m_FileCount; index++)
    {
        const char* file = set.m_FileNames[index];
        FUZZ_CHECK(file[0] && !strchr(file, '/') && !strchr(file, '\\') && strcmp(file, "..") != 0);
        FUZZ_CHECK(set.GetFileStem(index) != nullptr && strlen(set.GetFileStem(index)) < RLEVELSET_NAME_MAX);
        if (index >= RLEVELSET_BUILTIN_SETS && name == file)
            found = index;
    }
    if (found >= 0 && set.LoadSet(found, false))
    {
        CheckLoaded(set);
        for (int n = 0; n < 4; n++)
        {
            const int count = set.LoadedLevelCount();
            const int level = count > 0 ? commands[n] % count : 0;
            switch (commands[n] >> 5)
            {
            case 0: set.CopyLevelToClipboard(level); break;
            case 1: set.SwapClipboardLevel(level); break;
            case 2: set.DeleteLevel(level); break;
            case 3: set.InsertClipboardLevel(level); break;
            case 4: set.AppendClipboardLevel(); break;
            case 5: set.SortByDifficulty(); break;
            case 6: set.SaveManagedSet(); break;
            default: set.PublishText(); break;
            }
            CheckLoaded(set);
        }
    }

    // What may have changed: the set's own file, its backup and its published text.
    std::map<std::string, std::string> now = fuzz::FolderFiles();
    for (auto at = now.begin(); at != now.end();)
    {
        const std::string& file = at->first;
        const bool own = file == path || file == "Levels/Backup/" + name ||
                         (file.find('/') == std::string::npos && file.size() > 4 &&
                          file.compare(file.size() - 4, 4, ".txt") == 0 && !gOthers.count(file));
        at = own ? now.erase(at) : std::next(at);
    }
    FUZZ_CHECK(now == gOthers);

    std::error_code error;
    std::filesystem::remove(path, error);
    std::filesystem::remove_all("Levels/Backup", error);
    for (const auto& entry : std::filesystem::directory_iterator("."))
        if (entry.is_regular_file() && entry.path().extension() == ".txt" && !gOthers.count(entry.path().filename().string()))
            std::filesystem::remove(entry.path(), error);
    return 0;
}
