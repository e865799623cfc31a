// The download's index: every entry it reads moves on through the text, and every name it
// lets through is a set text or picture that stays in Levels. Then the index is served by
// a loopback server (every file it lists served as a small set text) and fetched, saved
// and imported as the tool's fetch does, into a "Levels" holding the built-in sets,
// "User.qzt", a downloaded set and a ground picture that listed names may clash with:
// nothing already there changes, and nothing is written outside "Levels".
#include "LevelSetBuild.h"
#include "LevelSetTool.h"
#include "level/RLevelDownload.h"
#include "level/RLevelSet.h"
#include "level/RLevelText.h"
#include "platform/net/Net.h"
#include "shell/RFile.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/support/LoopbackHttp.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

namespace
{
    const char kWeb[] = "/Quandrelix2/LevelsWeb/";
    std::string gFolder;
    LoopbackHttp* gServer;
    std::map<std::string, fuzz::cFileMark> gMarks;   // the working folder's files and their marks
    std::map<std::string, std::string> gBefore;      // ... and their bytes

    // A set text of one empty level, as the game publishes one.
    std::string SmallSetText()
    {
        cRToolLevelSet set;
        BeginSetImage(*set, "Small", RLEVELSET_KIND_OWN);
        auto level = std::make_unique<cRLevelFile>();
        level->Reset();
        level->m_LevelID = 0;
        if (!level->Encode())
            abort();
        std::string text(RLEVELTEXT_SIZE_MAX, '\0');
        text.resize(set->WriteSetText(text.data(), uint32_t(text.size())));
        return text;
    }

    void CheckEntries(const std::string& text)
    {
        char name[RSHELL_FILE_NAME_MAX];
        int32_t version;
        uint32_t at = 0;
        uint32_t size = uint32_t(text.size());
        for (;;)
        {
            uint32_t before = at;
            if (!ReadIndexEntry(text.c_str(), size, &at, name, sizeof(name), &version))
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
    }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::EnterWorkingFolder();
    std::filesystem::create_directories("Levels/Custom");
    gFolder = (std::filesystem::current_path() / "Levels").string();
    if (!WriteBuiltinSets("Levels"))
        abort();
    std::string user = fuzz::ReadAll("Levels/User.qzt");
    user.replace(0, 6, std::string("Castle", 6));
    user[RLEVELSET_HEADER_KIND] = RLEVELSET_KIND_DOWNLOADED;
    fuzz::WriteFile("Levels/_WCastle.qzt", user.data(), user.size());
    fuzz::WriteFile("Levels/Custom/Moon.jpg", "JPEG", 4);
    gServer = new LoopbackHttp;
    gServer->PutOthers(SmallSetText());
    setenv("QUANDRELIX_DOWNLOAD_URL", gServer->Url(kWeb).c_str(), 1);
    SetDownloadWait(1);
    // Hundreds of loopback connections a minute now and then meet a connection the system
    // is slow to make: that fetch gives up (and must write nothing) well inside a unit's time.
    NetSetTransferLimit(2);
    gMarks = fuzz::FolderMarks();
    gBefore = fuzz::FolderFiles();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > RDOWNLOAD_INDEX_MAX)
        return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    CheckEntries(text);
    // A long index is a slow fetch, not a new one: its entries are checked above.
    if (std::count(text.begin(), text.end(), '"') > 40)
        return 0;

    gServer->Put(std::string(kWeb) + "Index.txt", text);
    RunFetchCommand({});

    // What the download made is new and inside "Levels"; nothing that was there changed.
    std::map<std::string, fuzz::cFileMark> after = fuzz::FolderMarks();
    for (const auto& [path, mark] : after)
    {
        auto before = gMarks.find(path);
        if (before != gMarks.end())
        {
            if (!(before->second == mark))
                FUZZ_CHECK(fuzz::ReadAll(path) == gBefore.at(path));
            before->second = mark;
            continue;
        }
        const bool set = path.rfind("Levels/_W", 0) == 0 && path.find('/', 7) == std::string::npos;
        const bool picture = path.rfind("Levels/Custom/", 0) == 0 && path.find('/', 14) == std::string::npos;
        FUZZ_CHECK(set || picture);
        std::filesystem::remove(path);
    }
    for (const auto& [path, mark] : gMarks)
        FUZZ_CHECK(after.count(path));
    return 0;
}
