// A level-set file "Levels/Fuzz.qzt" as a download or an import brings it, in a folder
// holding the built-in sets, "User.qzt" and a downloaded set, taken by the whole game as a
// player takes it: listed, loaded by its header and whole, and every level loaded into the
// game's grid as play loads it. The levels the input's last two bytes name are entered on
// the play screen, which starts them whole (scenery, terrain and scripts); the first of them,
// or the next with a stored solution, is played to its end: the solution played as after a
// purchase in the star shop and the finish graded as the player's first solution, which
// stores the level and saves the set. Then a level is stored back and the set saved as the
// editor's store does. No other file of the folder may change, a saved set must load back
// as it was saved, and the play gives back every block it took. A level start costs a
// tenth of a second here, so two of them and one play keep an input short.
#include "tests/fuzz/FuzzGame.h"

#include "gdx/RObject.h"
#include "level/RLevelSet.h"
#include "level/level.h"

#include <cstring>
#include <map>
#include <memory>

// Levels entered on the play screen; ticks a level entered is given past its start; ticks
// the played level is given to come to the player's turn (its appearing takes three
// seconds), then to play and be graded.
#define FUZZ_LEVELSET_ENTERED 2
#define FUZZ_LEVELSET_ENTER_TICKS 4
#define FUZZ_LEVELSET_INPUT_TICKS 240
#define FUZZ_LEVELSET_PLAY_TICKS 480

namespace
{
    std::unique_ptr<cRLevelFile> gRecord;
    std::map<std::string, std::string> gOthers;   // every other file of "Levels" and its bytes

    // Every file under "Levels" but the fuzzed set and its backup.
    std::map<std::string, std::string> OtherFiles()
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator("Levels"))
        {
            std::string path = entry.path().string();
            if (entry.is_regular_file() && path != "Levels/Fuzz.qzt" && path != "Levels/Backup/Fuzz.qzt")
                files[path] = fuzz::ReadAll(path);
        }
        return files;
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
        FUZZ_CHECK(fuzz::ReadAll("Levels/Fuzz.qzt") == saved);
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

    // What the game makes of the set in "Levels/Fuzz.qzt"; choices name the levels to enter.
    void TakeSet(const uint8_t (&choices)[FUZZ_LEVELSET_ENTERED])
    {
        cRGame& game = *gGame;
        cRLevelSet& set = game.m_LevelSet;
        // Listed with the others, as the game lists them.
        if (!set.FindSets())
            abort();
        int index = set.FindLevelSet("Fuzz");
        FUZZ_CHECK(index < 0 || index >= RLEVELSET_BUILTIN_SETS);
        if (index >= 0 && set.LoadSet(index, true))
            FUZZ_CHECK(set.LoadedLevelCount() >= 0 && set.LoadedLevelCount() <= RLEVELSET_LEVELS_MAX);
        if (index < 0 || !set.LoadSet(index, false))
            return;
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
            const std::string before = fuzz::ReadAll("Levels/Fuzz.qzt");
            if (level == played)
                PlayLevel(game, level);
            else
                EnterLevel(game, level);
            game.m_PlayScreen.LeaveLevel();
            CheckLoaded(set);
            // Grading saved the set.
            if (fuzz::ReadAll("Levels/Fuzz.qzt") != before)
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
    gRecord = std::make_unique<cRLevelFile>();
    // What the game allocates once, the first time it plays a level, is taken before the
    // first input.
    if (!WriteFixtureSet("Levels/Fuzz.qzt"))
        abort();
    TakeSet({0, 1});
    std::filesystem::remove("Levels/Fuzz.qzt");
    std::error_code error;
    std::filesystem::remove_all("Levels/Backup", error);
    gOthers = OtherFiles();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::error_code error;
    std::filesystem::remove_all("Levels/Backup", error);
    fuzz::WriteFile("Levels/Fuzz.qzt", data, size);
    // Every block the play took is given back, but the normals of pooled meshes shaped
    // for the first time.
    const int blocks = gMemoryStack.m_Count, kept = KeptNormals(gGame->m_Scenery);
    uint8_t choices[FUZZ_LEVELSET_ENTERED] = {};
    for (size_t n = 0; n < FUZZ_LEVELSET_ENTERED && n < size; n++)
        choices[n] = data[size - 1 - n];
    TakeSet(choices);
    FUZZ_CHECK(gMemoryStack.m_Count - blocks == KeptNormals(gGame->m_Scenery) - kept);
    // Whatever name the file stores, nothing else in the folder changed.
    FUZZ_CHECK(OtherFiles() == gOthers);
    return 0;
}
