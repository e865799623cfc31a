// A level-set file found in "Levels/" under any name a download, an import, an unpacked
// archive or a player can leave there, holding any bytes (a damaged set among them), taken
// by the whole game as a player takes it: listed, loaded by its header and whole, and every
// level loaded into the game's grid as play loads it. The levels the input's last two bytes
// name are entered on the play screen, which starts them whole (scenery, terrain and
// scripts); the first of them, or the next with a stored solution, is played to its end:
// the solution played as after a purchase in the star shop and the finish graded as the
// player's first solution, which stores the level and saves the set. Then a level is stored
// back and the set saved as the editor's store does. Last, a set the manager can show is
// opened in the Level Set Manager, whose buttons the input presses as a player's clicks
// and keys do: the clipboard's commands on its levels (copy, delete, insert, insert last,
// swap), sort, the header's buttons, "Load", "Save" and "Publish". No other file of the
// working folder may change (only the set's own file, its backup and a new published text),
// a saved set must load back as it was saved, a published mail attaches only files of the
// working folder, and the play and the manager give back every block they took. A level
// start costs a tenth of a second here, so two of them and one play keep an input short.
#include "tests/fuzz/FuzzGame.h"

#include "gdx/RObject.h"
#include "level/RLevelMail.h"
#include "level/RLevelSet.h"
#include "level/level.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>

// Levels entered on the play screen; ticks a level entered is given past its start; ticks
// the played level is given to come to the player's turn (its appearing takes three
// seconds), then to play and be graded.
#define FUZZ_LEVELSET_ENTERED 2
#define FUZZ_LEVELSET_ENTER_TICKS 4
#define FUZZ_LEVELSET_INPUT_TICKS 240
#define FUZZ_LEVELSET_PLAY_TICKS 480
// The input's first byte: the name's length (1 to 40), and the flag that takes the name as
// it stands instead of adding ".qzt". The manager's commands follow the name.
#define FUZZ_LEVELSET_NAME_MAX 40
#define FUZZ_LEVELSET_AS_IS 0x80
#define FUZZ_LEVELSET_COMMANDS 6

namespace
{
    std::unique_ptr<cRLevelFile> gRecord;
    std::map<std::string, std::string> gOthers;   // every file of the working folder and its bytes
    std::string gPath = "Levels/Fuzz.qzt";          // the fuzzed set's file

    // The game's own level-set host, but the mail: a published set is never sent from here.
    // What a mail would attach must lie in the working folder.
    class cFuzzLevelSetHost : public cRGameLevelSetHost
    {
    public:
        bool StartMail(const cRMailJob& job) override
        {
            FUZZ_CHECK(job.m_AttachmentCount >= 0 && job.m_AttachmentCount <= RMAILJOB_ATTACHMENTS);
            const std::string folder = std::filesystem::current_path().string() + "/";
            for (int n = 0; n < job.m_AttachmentCount; n++)
            {
                const std::string attached = job.m_Attachments[n];
                FUZZ_CHECK(attached.compare(0, folder.size(), folder) == 0 &&
                           attached.find("/..", folder.size() - 1) == std::string::npos &&
                           std::filesystem::is_regular_file(attached));
            }
            return false;
        }
    };
    cFuzzLevelSetHost gSetHost;

    // What the fuzzed set may change: its own file, its backup and a published text that was
    // not there before.
    bool OwnFile(const std::string& file)
    {
        const std::string backup = "Levels/Backup/" + gPath.substr(strlen("Levels/"));
        const bool published = file.find('/') == std::string::npos && file.size() > 4 &&
                               file.compare(file.size() - 4, 4, ".txt") == 0 && !gOthers.count(file);
        return file == gPath || file == backup || published;
    }

    void RemoveOwnFiles()
    {
        std::error_code error;
        for (const auto& [file, bytes] : fuzz::FolderFiles())
            if (OwnFile(file))
                std::filesystem::remove(file, error);
        std::filesystem::remove_all("Levels/Backup", error);
    }

    void CheckLoaded(cRLevelSet& set)
    {
        int count = set.LoadedLevelCount();
        FUZZ_CHECK(count >= 0 && count <= RLEVELSET_LEVELS_MAX);
        FUZZ_CHECK(set.m_SetSize <= RLEVELSET_SIZE_MAX);
        for (int level = 0; level < count; level++)
        {
            uint32_t length = 0;
            const uint8_t* stream = set.LevelStream(level, &length);
            if (!stream)
                continue;
            FUZZ_CHECK(stream >= set.m_SetImage && stream + length <= set.m_SetImage + RLEVELSET_SIZE_MAX);
            const cRLevelFile& slot = set.m_Slots[level];
            FUZZ_CHECK(slot.m_SizeX >= 1 && slot.m_SizeX <= RLEVELFILE_SIZE_MAX);
            FUZZ_CHECK(slot.m_SizeY >= 1 && slot.m_SizeY <= RLEVELFILE_SIZE_MAX);
        }
        uint32_t length = 0;
        FUZZ_CHECK(set.LevelStream(count, &length) == nullptr && length == 0);
    }

    // What is saved is on the disk byte for byte, and loads back as it was.
    void CheckSaved(cRLevelSet& set, int index)
    {
        std::string saved(reinterpret_cast<const char*>(set.m_SetImage), set.ImageLength());
        FUZZ_CHECK(fuzz::ReadAll(gPath) == saved);
        FUZZ_CHECK(set.LoadSet(index, false));
        FUZZ_CHECK(std::string(reinterpret_cast<const char*>(set.m_SetImage), set.ImageLength()) == saved);
    }

    // The level as the play screen built it, and a route across it.
    void CheckBoard(cRLevel& grid)
    {
        FUZZ_CHECK(grid.m_Width >= 1 && grid.m_Width <= RLEVEL_SIZE_MAX);
        FUZZ_CHECK(grid.m_Depth >= 1 && grid.m_Depth <= RLEVEL_SIZE_MAX);
        FUZZ_CHECK(!grid.m_CustomGround ||
                   (!strchr(grid.m_CustomGroundPath + strlen(RLEVEL_CUSTOM_FOLDER), '/') &&
                    !strstr(grid.m_CustomGroundPath, "..")));
        grid.m_Route.Build(grid.Square(0, 0), grid.Square(grid.m_Width - 1, grid.m_Depth - 1));
        FUZZ_CHECK(grid.m_Route.m_Length >= 0 && grid.m_Route.m_Length <= RROUTE_LENGTH_MAX);
    }

    // The scenery's pooled meshes that have their normals: each keeps the block from its
    // first shaping on, for good.
    int KeptNormals(const cRScenery& scenery)
    {
        int kept = 0;
        const auto count = [&kept](const cRBod* holders, int holderCount) {
            for (int n = 0; n < holderCount; n++)
                if (holders[n].m_Object && holders[n].m_Object->m_Normals)
                    kept++;
        };
        count(scenery.m_TypeHolders, RITEM_TYPES);
        count(scenery.m_VeinHolders, RSCENERY_VEINS);
        count(scenery.m_ShootHolders, RSCENERY_SHOOTS);
        count(scenery.m_MossHolders, RSCENERY_MOSS);
        count(scenery.m_BushHolders, RSCENERY_BUSHES);
        count(scenery.m_TreeHolders, RSCENERY_TREES);
        count(scenery.m_TreeTopHolders, RSCENERY_TREE_TOPS);
        return kept;
    }

    // The level entered on the play screen and left once the screen has built it.
    void EnterLevel(cRGame& game, int level)
    {
        EnterToolLevel(level);
        for (int tick = 0; tick < FUZZ_LEVELSET_ENTER_TICKS || game.m_PlayScreen.m_PlayState == RPLAY_START; tick++)
        {
            FUZZ_CHECK(tick < FUZZ_LEVELSET_INPUT_TICKS);
            fuzz::RunTick();
        }
        CheckBoard(game.m_Level);
    }

    // The level entered on the play screen; when the player's turn comes, its stored
    // solution is played as after a purchase in the star shop, and a finish is taken as the
    // player's own first solution, so the game grades it and saves the set.
    void PlayLevel(cRGame& game, int level)
    {
        cRPlayScreen& play = game.m_PlayScreen;
        EnterToolLevel(level);
        if (fuzz::RunToInput(FUZZ_LEVELSET_INPUT_TICKS) > FUZZ_LEVELSET_INPUT_TICKS)
            return;
        CheckBoard(game.m_Level);
        play.m_Playback.m_StartRequest = 1;
        for (int tick = 0; tick < FUZZ_LEVELSET_PLAY_TICKS; tick++)
        {
            if (play.m_LevelDone && play.m_Playback.m_On)
            {
                play.m_Playback.m_On = 0;
                game.m_Level.m_Solution.m_HasSolution = 0;
            }
            fuzz::RunTick();
            const int state = play.m_PlayState;
            // Graded, or the playback over (ended, or refused as invalid) and no script left
            // to complete the level.
            if (play.m_LevelDone ? state != RPLAY_COMPLETE_FADE && state != RPLAY_SOLVED
                                 : !play.m_Playback.m_On && !game.m_ScriptEngine.m_Running && state == RPLAY_INPUT)
                break;
        }
    }

    // The level to play: the one the choice names, or the next after it with a stored
    // solution; -1 when none has one.
    int LevelToPlay(const cRLevelSet& set, uint8_t choice)
    {
        const int levels = set.LoadedLevelCount();
        for (int n = 0; n < levels; n++)
        {
            const int level = (choice + n) % levels;
            if (set.m_Slots[level].m_SolutionFlag && !(set.m_BlankLevels & (1u << level)))
                return level;
        }
        return -1;
    }

    // The fuzzed file's index in the listing; -1 when the listing leaves it out.
    int ListedIndex(const cRLevelSet& set)
    {
        const std::string name = gPath.substr(strlen("Levels/"));
        for (int index = 0; index < set.m_FileCount; index++)
            if (name == set.m_FileNames[index])
                return index;
        return -1;
    }

    // What the game makes of the fuzzed set; choices name the levels to enter. The set's
    // index in the listing, -1 when it is not listed or does not load.
    int TakeSet(const uint8_t (&choices)[FUZZ_LEVELSET_ENTERED])
    {
        cRGame& game = *gGame;
        cRLevelSet& set = game.m_LevelSet;
        // Listed with the others, as the game lists them.
        if (!set.FindSets())
            abort();
        const int index = ListedIndex(set);
        FUZZ_CHECK(index < 0 || index >= RLEVELSET_BUILTIN_SETS);
        if (index >= 0 && set.LoadSet(index, true))
            FUZZ_CHECK(set.LoadedLevelCount() >= 0 && set.LoadedLevelCount() <= RLEVELSET_LEVELS_MAX);
        if (index < 0 || !set.LoadSet(index, false))
            return -1;
        CheckLoaded(set);

        const int levels = set.LoadedLevelCount();
        for (int level = 0; level < levels; level++)
            if (FillToolLevel(game.m_Level, level))
                CheckBoard(game.m_Level);

        const int played = LevelToPlay(set, choices[0]);
        uint32_t entered = 0;
        for (int n = 1; n < FUZZ_LEVELSET_ENTERED && levels > 0; n++)
            entered |= 1u << (choices[n] % levels);
        for (int level = 0; level < levels; level++)
        {
            if (level != played && !(entered & (1u << level)))
                continue;
            const std::string before = fuzz::ReadAll(gPath);
            if (level == played)
                PlayLevel(game, level);
            else
                EnterLevel(game, level);
            game.m_PlayScreen.LeaveLevel();
            CheckLoaded(set);
            // Grading saved the set.
            if (fuzz::ReadAll(gPath) != before)
                CheckSaved(set, index);
        }

        // The first level stored again, as the editor stores it, or one appended; then
        // the set saved.
        int count = set.LoadedLevelCount();
        int level = count > 0 ? 0 : count;
        if (count > 0)
            gRecord->CopyFrom(set.m_Slots[0]);
        else
            gRecord->Reset();
        gRecord->m_LevelID = level;
        if (gRecord->Encode())
            FUZZ_CHECK(set.ImageLength() <= set.m_SetSize && set.m_SetSize <= RLEVELSET_SIZE_MAX);
        CheckLoaded(set);
        if (set.SaveSet())
            CheckSaved(set, index);
        return index;
    }

    void FreeDyingBorders()
    {
        for (cRBorder& border : gGame->m_BorderManager.m_Borders)
            if (border.m_BorderFlags & RBORDER_DYING)
                border.Free();
    }

    // One pass of the manager's screen.
    void ManagerTick()
    {
        gGame->m_LevelSet.ProcessManager();
        FreeDyingBorders();
    }

    // A click a player can make: on a shown button that takes clicks.
    void Press(cRBorder* border, bool right = false)
    {
        if (!border || (border->m_BorderFlags & (RBORDER_HIDDEN | RBORDER_INACTIVE)))
            return;
        border->m_BorderFlags |= right ? RBORDER_RIGHT_CLICKED : RBORDER_CLICKED;
        ManagerTick();
    }

    // One of the manager's commands, from its byte: the kind in the top three bits, what it
    // is given in the others. A panel it opens is answered, as the player answers it.
    void RunCommand(uint8_t command)
    {
        cRLevelSet& set = gGame->m_LevelSet;
        const int given = command & 31;
        const int levels = set.LoadedLevelCount();
        switch (command >> 5)
        {
        case 0:
            // The clipboard's command on a level: a right click on its picture.
            if (levels > 0)
                Press(set.m_SlotWidgets[given % levels].m_Button, true);
            break;
        case 1: Press(set.m_ClipboardButton, given & 1); break;
        case 2:
        {
            // The command's keys: copy, delete, insert, insert last and swap.
            const char keys[] = "CDILS";
            gGame->m_BorderManager.m_Input.m_Key = keys[given % 5];
            ManagerTick();
            gGame->m_BorderManager.m_Input.m_Key = 0;
            break;
        }
        case 3: Press(set.m_Sort); break;
        case 4: Press(set.m_Save); break;
        case 5:
            Press(set.m_Publish);
            Press(set.m_PublishYes);
            break;
        case 6:
            if (given < 8)
                Press(set.m_Unlock, given & 1);
            else if (given < 16)
                Press(set.m_BackdropButton, given & 1);
            else
                Press(set.m_Grounds[(given - 16) % RLEVELSET_GROUNDS]);
            break;
        default: Press(set.m_Load); break;
        }
        Press(set.m_MailOk);
        Press(set.m_ErrorOk);
    }

    // The set opened in the Level Set Manager, when it is one the manager shows (an own set,
    // not downloaded), and the commands run on it. Whatever is written is the set as it
    // stands in memory, and loads back as it was written.
    void ManageSet(int index, const uint8_t* commands)
    {
        cRGame& game = *gGame;
        cRLevelSet& set = game.m_LevelSet;
        if (index < RLEVELSET_BUILTIN_SETS || set.m_FileNames[index][0] == '_' || !set.LoadSet(index, false))
            return;
        const int state = game.m_Screen.GetState();
        set.m_Clipboard.m_Full = 0;
        set.m_Clipboard.m_Command = RCLIPBOARD_COPY;
        set.KillAllBorders();
        FreeDyingBorders();
        game.m_Screen.SetState(SCREEN_LEVELSET_MANAGER_RUN);
        set.StartManager(RLEVELCHOICE_MANAGER);
        ManagerTick();
        for (int n = 0; n < FUZZ_LEVELSET_COMMANDS; n++)
        {
            const std::string before = fuzz::ReadAll(gPath);
            RunCommand(commands[n]);
            FUZZ_CHECK(set.m_CurrentSet == index);
            CheckLoaded(set);
            if (fuzz::ReadAll(gPath) != before)
                CheckSaved(set, index);
        }
        set.KillAllBorders();
        FreeDyingBorders();
        game.m_Screen.SetState(state);
    }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::EnterWorkingFolder();
    if (!WriteBuiltinSets("Levels"))
        abort();
    // A downloaded set beside them, which a stored name "Other" must never reach.
    std::string user = fuzz::ReadAll("Levels/User.qzt");
    user.replace(0, 5, std::string("Other", 5));
    user[RLEVELSET_HEADER_KIND] = RLEVELSET_KIND_DOWNLOADED;
    fuzz::WriteFile("Levels/_WOther.qzt", user.data(), user.size());
    fuzz::StartGame();
    gGame->m_LevelSet.m_Host = &gSetHost;
    gSetHost.m_Game = gGame;
    gRecord = std::make_unique<cRLevelFile>();
    // What the game allocates once, the first time it plays a level and opens the manager
    // (a copy, a swap, a sort and a publish), is taken before the first input.
    gOthers = fuzz::FolderFiles();
    if (!WriteFixtureSet(gPath))
        abort();
    const uint8_t commands[FUZZ_LEVELSET_COMMANDS] = {0x00, 0x21, 0x44, 0x01, 0x60, 0xa0};
    ManageSet(TakeSet({0, 1}), commands);
    RemoveOwnFiles();
    gOthers = fuzz::FolderFiles();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The name's byte, the name, the manager's commands, then the file's bytes.
    if (size < 1)
        return 0;
    const size_t nameLength = 1 + (data[0] & ~FUZZ_LEVELSET_AS_IS) % FUZZ_LEVELSET_NAME_MAX;
    if (size < 1 + nameLength + FUZZ_LEVELSET_COMMANDS)
        return 0;
    std::string name(reinterpret_cast<const char*>(data) + 1, nameLength);
    if (!(data[0] & FUZZ_LEVELSET_AS_IS))
        name += ".qzt";
    // Only what a file name can be on the disk, and no file already there.
    if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos || name == "." || name == "..")
        return 0;
    gPath = "Levels/" + name;
    std::error_code error;
    if (std::filesystem::exists(gPath, error) || error)
        return 0;
    const uint8_t* commands = data + 1 + nameLength;
    const uint8_t* bytes = commands + FUZZ_LEVELSET_COMMANDS;
    const size_t length = size - size_t(bytes - data);
    fuzz::WriteFile(gPath.c_str(), bytes, length);
    // Every block the play and the manager took is given back, but the normals of pooled
    // meshes shaped for the first time.
    const int blocks = gMemoryStack.m_Count, kept = KeptNormals(gGame->m_Scenery);
    uint8_t choices[FUZZ_LEVELSET_ENTERED] = {};
    for (size_t n = 0; n < FUZZ_LEVELSET_ENTERED && n < length; n++)
        choices[n] = bytes[length - 1 - n];
    ManageSet(TakeSet(choices), commands);
    FUZZ_CHECK(gMemoryStack.m_Count - blocks == KeptNormals(gGame->m_Scenery) - kept);
    // Whatever the file is called and stores, nothing else in the folder changed.
    std::map<std::string, std::string> now = fuzz::FolderFiles();
    std::erase_if(now, [](const auto& file) { return OwnFile(file.first); });
    FUZZ_CHECK(now == gOthers);
    RemoveOwnFiles();
    return 0;
}
