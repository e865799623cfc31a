// A set file found in "Levels/" under any name a download, an unpacked archive or a player
// can leave there, holding any bytes (a damaged set among them), taken by the Level Set
// Manager: listed, loaded, its levels copied, swapped, deleted and inserted through the
// clipboard, sorted, saved by "Save" and published. With a first byte of FUZZ_FOLDER_CROWDED
// or more, the folder also holds more set files than the list can take and one of 3 GB
// (its space never taken on the disk); listing them costs more, so most inputs go without.
// Whatever the file is called and holds, the listing keeps the built-in sets in their
// places, names only sets of "Levels/" under plain names, leaves the fuzzed one out only
// when the list is full or its header does not read, reads no file whole to list it, a
// loaded set keeps its levels end to end, and nothing but that set's own file, its backup
// and its published text changes: no other set, and no file outside the folder.
#include "LevelSetTool.h"
#include "level/RLevelSet.h"
#include "shell/RString.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstring>
#include <map>
#include <memory>

// Set files beside the built-in ones and "User.qzt", more than the list can take; the
// large file's size.
#define FUZZ_FOLDER_EXTRA_SETS 1000
#define FUZZ_FOLDER_LARGE_BYTES (3ull << 30)
#define FUZZ_FOLDER_CROWDED 240

namespace
{
    // A working folder of its own, and what it holds before an input.
    struct cFolder
    {
        std::string m_Path;
        std::map<std::string, fuzz::cFileMark> m_Marks;   // every file and its mark
        std::map<std::string, std::string> m_Bytes;       // the bytes of those the game may read whole
    };

    std::unique_ptr<cRToolLevelSet> gSets;
    cFolder gPlain, gCrowded;
    const char kLarge[] = "Levels/Bulky.qzt";

    void Keep(cFolder& folder)
    {
        folder.m_Path = std::filesystem::current_path().string();
        folder.m_Marks = fuzz::FolderMarks();
        for (const auto& [file, mark] : folder.m_Marks)
            if (file != kLarge)
                folder.m_Bytes[file] = fuzz::ReadAll(file);
    }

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
    std::filesystem::create_directories("plain");
    std::filesystem::create_directories("crowded");
    if (chdir("plain") != 0 || !WriteBuiltinSets("Levels"))
        abort();
    Keep(gPlain);
    if (chdir("../crowded") != 0 || !WriteBuiltinSets("Levels"))
        abort();
    // Downloaded sets, named to sort after every other name but those of higher bytes.
    const std::string user = fuzz::ReadAll("Levels/User.qzt");
    for (int n = 0; n < FUZZ_FOLDER_EXTRA_SETS; n++)
    {
        const std::string path = "Levels/_W~" + std::to_string(10000 + n) + ".qzt";
        fuzz::WriteFile(path.c_str(), user.data(), user.size());
    }
    // A set's header followed by nothing but a hole of 3 GB.
    fuzz::WriteFile(kLarge, user.data(), user.size() < 64 ? user.size() : 64);
    std::filesystem::resize_file(kLarge, FUZZ_FOLDER_LARGE_BYTES);
    Keep(gCrowded);
    gSets = std::make_unique<cRToolLevelSet>();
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
    cFolder& folder = data[0] >= FUZZ_FOLDER_CROWDED ? gCrowded : gPlain;
    if (chdir(folder.m_Path.c_str()) != 0)
        abort();
    const uint8_t* commands = data + 1 + nameLength;
    const uint8_t* bytes = commands + 4;
    const size_t length = size - (size_t)(bytes - data);
    const std::string path = "Levels/" + name;
    if (std::filesystem::exists(path))
        return 0;
    fuzz::WriteFile(path.c_str(), bytes, length);

    cRLevelSet& set = **gSets;
    FUZZ_CHECK(set.FindSets());
    FUZZ_CHECK(set.m_MissingBuiltin < 0 && set.m_FileCount <= RLEVELSET_FILES_MAX);
    int found = -1;
    for (int index = 0; index < set.m_FileCount; index++)
    {
        const char* file = set.m_FileNames[index];
        FUZZ_CHECK(file[0] && !strchr(file, '/') && !strchr(file, '\\') && strcmp(file, "..") != 0);
        FUZZ_CHECK(set.GetFileStem(index) != nullptr && strlen(set.GetFileStem(index)) < RLEVELSET_NAME_MAX);
        if (index < RLEVELSET_BUILTIN_SETS)
            FUZZ_CHECK(Rstriequal(file, ("_" + std::to_string(index) + ".qzt").c_str()));
        if (index >= RLEVELSET_BUILTIN_SETS && name == file)
            found = index;
    }
    // Left out: the list was full before its place (every own set comes before the
    // downloaded ones), its header does not read, or it is named as a built-in set.
    if (found < 0 && name.size() > 4 && Rstriequal(name.c_str() + name.size() - 4, ".qzt"))
    {
        const bool full = set.m_FileCount >= RLEVELSET_FILES_MAX - 1;
        const bool builtin = name[0] == '_' && name[1] >= '0' && name[1] <= '9';
        FUZZ_CHECK((full && name[0] == '_') || length < RLEVELSET_HEADER_SIZE || builtin);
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

    // What may have changed: the set's own file, its backup and its published text. Any
    // other file written since holds what it held; the large one was not written at all.
    auto own = [&](const std::string& file) {
        return file == path || file == "Levels/Backup/" + name ||
               (file.find('/') == std::string::npos && file.size() > 4 &&
                file.compare(file.size() - 4, 4, ".txt") == 0 && !folder.m_Marks.count(file));
    };
    std::map<std::string, fuzz::cFileMark> now = fuzz::FolderMarks();
    std::erase_if(now, [&](const auto& file) { return own(file.first); });
    FUZZ_CHECK(now.size() == folder.m_Marks.size());
    for (const auto& [file, mark] : now)
    {
        auto before = folder.m_Marks.find(file);
        FUZZ_CHECK(before != folder.m_Marks.end());
        if (mark == before->second)
            continue;
        FUZZ_CHECK(file != kLarge && fuzz::ReadAll(file) == folder.m_Bytes.at(file));
        before->second = mark;
    }

    std::error_code error;
    std::filesystem::remove(path, error);
    std::filesystem::remove_all("Levels/Backup", error);
    for (const auto& entry : std::filesystem::directory_iterator("."))
        if (entry.is_regular_file() && entry.path().extension() == ".txt" &&
            !folder.m_Marks.count(entry.path().filename().string()))
            std::filesystem::remove(entry.path(), error);
    return 0;
}
