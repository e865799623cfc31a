/*
 * Turns a command line into one of the tool's commands and supplies the set, grid, board and clock
 * they share. RunLevelSetTool looks the first word up in a table whose rows carry the function to
 * run and the arguments it takes. File commands make a tool set, which is the current set in
 * gLevelSets until it ends, fill its image and often lay a level out in a grid. A board joins that
 * grid to a play screen, so it can be ticked to rest without the whole game. Functions that use
 * gGame need the game started first.
 */
#include "LevelSetTool.h"

#include "LevelGameRun.h"
#include "LevelGenerate.h"
#include "LevelEdit.h"
#include "LevelPlay.h"
#include "LevelReplay.h"
#include "LevelSolve.h"
#include "LevelThumbnails.h"
#include "LevelView.h"

#include "LevelFixtures.h"
#include "LevelSetBuild.h"
#include "core/RMainLoop.h"
#include "game/RGame.h"
#include "level/RBall.h"
#include "level/RPathSet.h"
#include "level/level.h"
#include "play/REffectNodes.h"
#include "play/RPipeOverlay.h"
#include "play/RPlayScreen.h"
#include "play/RScriptEngine.h"
#include "shell/Config.h"
#include "shell/RFile.h"
#include "shell/RLog.h"
#include "shell/RMathsTables.h"
#include "shell/RMemory.h"
#include "shell/RPlayer.h"
#include "shell/RString.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <strings.h>
#include <vector>

namespace
{
    std::string BaseName(const std::string& path)
    {
        size_t slash = path.find_last_of('/');
        return slash == std::string::npos ? path : path.substr(slash + 1);
    }

    std::string Stem(const std::string& path)
    {
        // The folder goes first, so only a dot in the file's own name counts: "sets.old/_3" gives
        // "_3", and "sets/_3.qzt" gives "_3" too.
        std::string name = BaseName(path);
        size_t dot = name.rfind('.');
        return dot == std::string::npos ? name : name.substr(0, dot);
    }

    bool SaveImage(const cRLevelSet& set, const std::string& path)
    {
        return RShellSaveFile(path.c_str(), set.m_SetImage, set.ImageLength(), false, false);
    }

    int RunBuiltins(const std::vector<std::string>& arguments) { return WriteBuiltinSets(arguments[0]) ? 0 : 1; }

    int RunFixtures(const std::vector<std::string>& arguments)
    {
        return WriteFixtureSet(arguments[0], std::vector<std::string>(arguments.begin() + 1, arguments.end())) ? 0 : 1;
    }

    std::string HeaderText(const uint8_t* field, size_t size)
    {
        // A text that fills its whole field has no terminator, so the length is bounded by the
        // field's size instead of being left to the first zero byte.
        return std::string(reinterpret_cast<const char*>(field), strnlen(reinterpret_cast<const char*>(field), size));
    }

    // Header numbers are stored low byte first: the bytes 0x2C 0x01 give 44 + 256 = 300. Reading
    // single bytes also works at any alignment.
    int Read16(const uint8_t* p) { return p[0] | (p[1] << 8); }

    // The second byte of a TGA header is the colour map type, 0 for a picture without a palette.
    bool IsMappedPicture(const uint8_t* slot) { return slot[1] != 0; }

    // The colours a level picture shows: its shown pixels' distinct blue, green, red, read
    // through the palette of a colour-mapped one (its alpha bytes follow its pixels).
    int PictureColours(const uint8_t* slot)
    {
        const cRTga* picture = reinterpret_cast<const cRTga*>(slot);
        const int pixels = RLEVELFILE_PICTURE_SIDE * RLEVELFILE_PICTURE_SIDE;
        // One flag for each possible 24-bit colour, so a repeated colour is found by a single
        // look-up. A pixel of blue 1, green 2, red 0 has the index 1 + 2 * 256 = 513.
        std::vector<bool> seen(1 << 24);
        int count = 0;
        auto see = [&](const uint8_t* bgr) {
            const uint32_t colour = bgr[0] | (bgr[1] << 8) | (bgr[2] << 16);
            if (!seen[colour])
            {
                seen[colour] = true;
                count++;
            }
        };
        // Two layouts are counted: a mapped picture, and a 32-bit one of the full side length.
        // Anything else, such as a slot of zeros, falls through both branches and gives 0.
        if (IsMappedPicture(slot))
        {
            // The palette follows the header with 256 entries of 3 bytes, then come one index byte
            // and after those one alpha byte for each pixel. Pixels with alpha 0 are left out, so
            // their colours do not add to the count.
            const uint8_t* palette = slot + RTGA_HEADER_SIZE;
            const uint8_t* indices = palette + 256 * 3;
            const uint8_t* alphas = indices + pixels;
            for (int i = 0; i < pixels; i++)
                if (alphas[i])
                    see(palette + 3 * indices[i]);
        }
        else if (picture->Width() == RLEVELFILE_PICTURE_SIDE && picture->Height() == RLEVELFILE_PICTURE_SIDE &&
                 picture->Bits() == 32)
            for (int i = 0; i < pixels; i++)
                if (picture->Pixels()[i * 4 + 3])
                    see(picture->Pixels() + i * 4);
        return count;
    }

    int RunInfo(const std::vector<std::string>& arguments)
    {
        // As the batch reads them: colour-mapped pictures stay as the file holds them.
        gMainLoop.m_Batch = true;
        cRToolLevelSet set;
        const bool loaded = LoadSetFromPath(*set, arguments[0], false);
        // Put back before the result is looked at, so that a failed load does not leave the batch
        // setting on for whatever runs next in the process.
        gMainLoop.m_Batch = false;
        if (!loaded)
            return 1;
        const uint8_t* image = set->m_SetImage;
        printf("name %s\n", HeaderText(image + RLEVELSET_HEADER_NAME, RLEVELSET_HEADER_NAME_SIZE).c_str());
        printf("web version %d\n", Read16(image + RLEVELSET_HEADER_WEB_VERSION));
        printf("kind %d\n", Read16(image + RLEVELSET_HEADER_KIND));
        printf("levels %d\n", set->LoadedLevelCount());
        printf("unlocked %d\n", Read16(image + RLEVELSET_HEADER_UNLOCKED));
        printf("info %s\n", HeaderText(image + RLEVELSET_HEADER_INFO, RLEVELSET_HEADER_INFO_SIZE).c_str());
        printf("backdrop %d\n", Read16(image + RLEVELSET_HEADER_BACKDROP));
        printf("ground %d\n", Read16(image + RLEVELSET_HEADER_GROUND));
        printf("author %s\n", HeaderText(image + RLEVELSET_HEADER_AUTHOR, RLEVELSET_HEADER_AUTHOR_SIZE).c_str());
        for (int level = 0; level < set->LoadedLevelCount(); level++)
        {
            const cRLevelFile& record = set->m_Slots[level];
            printf("level %d %s %dx%d actions %d\n", level, record.m_Name, record.m_SizeX, record.m_SizeY,
                   record.m_SolutionFlag ? record.MoveCount() : 0);
            printf("pictures A %d B %d%s\n", PictureColours(record.m_PictureA), PictureColours(record.m_PictureB),
                   IsMappedPicture(record.m_PictureA) ? " mapped" : "");
        }
        // What the loading mended is damage in the file, never a set that reads well.
        bool damaged = false;
        // The header's claim is compared with what was really loaded: a file that claims 24 levels
        // but yields 20 is reported as damaged, though its 20 levels have been listed above.
        if (set->m_ClaimedCount != set->LoadedLevelCount())
        {
            printf("damaged: the file claims %d levels\n", set->m_ClaimedCount);
            damaged = true;
        }
        // Each level has one bit in the mask, so level 3 is tested with 1 << 3 = 8.
        for (int level = 0; level < set->LoadedLevelCount(); level++)
            if (set->m_BlankLevels & (1u << level))
            {
                printf("damaged: level %d cannot be read and stands empty\n", level);
                damaged = true;
            }
        // Damage is told by the exit code as well as the text, so a script that calls the command
        // need not read its output.
        return damaged ? 1 : 0;
    }

    // The commands that load levels into the grid log, as the game does, to "DebugLog.txt"
    // in the working folder as well as the console, while they run.
    class cRToolLog
    {
    public:
        // The constructor adds the log file and the destructor opens the log again without one,
        // which returns it to the console alone. Copying is ruled out because the end of a copy
        // would drop the file while the first object still needs it.
        cRToolLog() { RShellOpenDebugWindow(40, 40, 0, 0, "DebugLog.txt"); }
        ~cRToolLog() { RShellOpenDebugWindow(40, 40, 0, 0, nullptr); }
        cRToolLog(const cRToolLog&) = delete;
        cRToolLog& operator=(const cRToolLog&) = delete;
    };

    // A whole number from the command line; false when the text is not one.
    bool ReadNumber(const std::string& text, int& value)
    {
        // Nine digits at most keep the value within an int, as 999,999,999 is below 2,147,483,647.
        // Signs and spaces are refused, so a number that reads is never negative, and value is
        // left alone on false.
        if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
            return false;
        value = atoi(text.c_str());
        return true;
    }

    // The route's two ranges as the play screen would show them from one square to another.
    bool PrintRoute(cRLevel& grid, const std::vector<std::string>& corners)
    {
        int at[4];
        for (int i = 0; i < 4; i++)
            if (!ReadNumber(corners[i], at[i]))
            {
                RShellError("Not a square coordinate: %s", corners[i].c_str());
                return false;
            }
        // ReadNumber lets no negative through, but a coordinate may still lie past the level's
        // edge, and Square is asked for it only after this test.
        if (!grid.IsInside(at[0], at[1]) || !grid.IsInside(at[2], at[3]))
        {
            RShellError("Square outside the %i x %i level", grid.m_Width, grid.m_Depth);
            return false;
        }
        cRRoute& route = grid.m_Route;
        route.m_SuppressShot = 0;
        route.Build(grid.Square(at[0], at[1]), grid.Square(at[2], at[3]));
        bool shown = false;
        int shoot = 0;
        if (route.m_Length > 0)
        {
            // The move part counts as shown only when its first arrow is both linked and active.
            // It is read only for a route with a length, since an empty one has no first node to
            // look at.
            const cRBod& first = route.m_Nodes[route.m_MoveFirst].m_Arrow;
            shown = (first.m_Flags & RBOD_LINKED) && (first.m_Flags & RBOD_ACTIVE);
            // The range includes its last node, and the second bound keeps the loop inside the
            // node array whatever the last index is. Only linked arrows count, so the number
            // printed can be smaller than the range.
            for (int i = route.m_ShootFirst; i <= route.m_ShootLast && i < RROUTE_NODES; i++)
                shoot += (route.m_Nodes[i].m_Arrow.m_Flags & RBOD_LINKED) != 0;
        }
        printf("route %d move %s shoot %d\n", route.m_Length, shown ? "shown" : "hidden", shoot);
        return true;
    }

    // What inspect and roll work on, while they run: the log, the set file their first
    // argument names and, once the level their second names is found, that level in a grid.
    class cRToolSetLevel
    {
    public:
        // False after an error when the set, the level or its decoding fails.
        bool Load(const std::vector<std::string>& arguments)
        {
            if (!LoadSetFromPath(*m_Set, arguments[0], false))
                return false;
            int level = FindSetLevel(*m_Set, arguments[1]);
            if (level < 0)
                return false;
            // The grid is made only once the set and the level are found, so a wrong name fails
            // before the path set and script engine are built.
            m_Grid.emplace();
            return FillToolLevel(**m_Grid, level);
        }
        // Only valid after Load has got as far as making the grid: before that the optional is
        // empty and must not be dereferenced.
        cRToolLevel& Grid() { return *m_Grid; }

    private:
        // The order of these members matters: the log is opened first and closed last, and the
        // grid, which loads from the current set, ends before the set does.
        cRToolLog m_Log;
        cRToolLevelSet m_Set;
        std::optional<cRToolLevel> m_Grid;
    };

    int RunInspect(const std::vector<std::string>& arguments)
    {
        cRToolSetLevel loaded;
        if (!loaded.Load(arguments))
            return 1;
        cRToolLevel& grid = loaded.Grid();
        printf("networks %d\n", grid->m_NetworkCount);
        printf("errors %d\n", grid->m_ErrorCount);
        // The pipe overlay as the level start builds it.
        auto pipes = std::make_unique<cRPipeOverlay>();
        pipes->Build(*grid);
        printf("pipe points %d\n", pipes->m_Count);
        // The counts above are already printed when the route's squares turn out bad; the exit
        // code 1 then speaks of the route alone.
        if (arguments.size() > 2 && !PrintRoute(*grid, std::vector<std::string>(arguments.begin() + 2, arguments.end())))
            return 1;
        return 0;
    }

    int RunRoundtrip(const std::vector<std::string>& arguments)
    {
        cRToolLog log;
        cRToolLevelSet set;
        if (!LoadSetFromPath(*set, arguments[0], false))
            return 1;
        cRToolLevel grid;
        // As in the editor: the final level keeps all its Glimmets.
        grid.m_Host.m_Editor = true;
        int count = set->LoadedLevelCount();
        int same = 0;
        std::vector<uint8_t> before;
        for (int level = 0; level < count; level++)
        {
            uint32_t length = 0;
            const uint8_t* stream = set->LevelStream(level, &length);
            // A copy is needed because StoreLevel writes the level back into the same set image,
            // and comparing that image with itself would always report the same bytes.
            before.assign(stream, stream + length);
            grid->m_CurrentLevel = level;
            bool loaded = grid->LoadLevel();
            if (loaded)
                grid->StoreLevel();
            // Asked for again after the store, since both the place and the length of the stream
            // may have changed.
            stream = set->LevelStream(level, &length);
            // The lengths are compared before the bytes, so memcmp never reads past the shorter
            // stream. A level that did not load counts as differing.
            bool identical = loaded && stream && length == before.size() && memcmp(stream, before.data(), length) == 0;
            same += identical;
            printf("level %d %s\n", level, identical ? "same" : "differs");
        }
        printf("identical %d of %d\n", same, count);
        return same == count ? 0 : 1;
    }

    // The target speed of a roll: a number from 0 to 1,000.
    bool ReadStrength(const std::string& text, float& value)
    {
        char* end = nullptr;
        value = strtof(text.c_str(), &end);
        // The whole text must be used up, so "12x" is refused, and so is an empty text, for which
        // strtof would give 0. A NaN fails both comparisons and is refused too.
        return !text.empty() && end && *end == 0 && value >= 0.0f && value <= 1000.0f;
    }

    // Starts the Glimmet on (x, y) leaving by side with the target speed and no action, as
    // a board tip starts it; false when that side is not free.
    bool StartRoll(cRLevel& grid, int x, int y, int side, float target)
    {
        cRSquare& square = *grid.Square(x, y);
        cRSquare* next = grid.Neighbour(square, side);
        // The side is free only with a Glimmet here, a path segment leading out by that side, a
        // neighbour beyond it, no fence between, and neither a Glimmet nor a rolling ball on the
        // neighbour. Nothing has been changed yet when this returns false.
        if (!square.m_Glimmet || !square.m_PathSegments[side] || !next || square.m_Fences[side] || next->m_Glimmet ||
            next->m_Ball.m_State != RBALL_NONE)
            return false;
        // The neighbour is claimed before the Glimmet sets off, so the square counts as taken
        // while the ball is still on its way: the test above would refuse it to a second roll.
        next->m_Ball.m_State = RBALL_RESERVED;
        cRBall& ball = square.m_Ball;
        ball.m_State = RBALL_LEAVING;
        ball.m_Side = side;
        ball.m_TargetSpeed = target;
        // The ball starts at the very beginning of the segment that leads out by the chosen side.
        ball.m_Distance = 0.0f;
        ball.m_Node = 0;
        ball.m_Template = square.m_PathSegments[side];
        return true;
    }

    int RunRoll(const std::vector<std::string>& arguments)
    {
        // The numbers are read before the set is loaded, so a mistyped argument is reported
        // without the cost of a load. Whether they fit the level can only be tested afterwards.
        int at[3];
        float target = 0.0f;
        for (int i = 0; i < 3; i++)
            if (!ReadNumber(arguments[2 + i], at[i]))
            {
                RShellError("Not a square coordinate or side: %s", arguments[2 + i].c_str());
                return 1;
            }
        if (!ReadStrength(arguments[5], target))
        {
            RShellError("Not a target speed from 0 to 1000: %s", arguments[5].c_str());
            return 1;
        }
        cRToolSetLevel loaded;
        if (!loaded.Load(arguments))
            return 1;
        cRToolLevel& grid = loaded.Grid();
        // Only the upper end of the side needs a test, because ReadNumber has refused anything
        // with a sign.
        if (!grid->IsInside(at[0], at[1]) || at[2] >= RSQUARE_SIDES)
        {
            RShellError("Square or side outside the %i x %i level", grid->m_Width, grid->m_Depth);
            return 1;
        }
        // The board comes before the roll: its constructor links the cells to the play screen and
        // resets the Glimmets, and the roll has to start from that state.
        cRToolBoard board(grid);
        if (!StartRoll(*grid, at[0], at[1], at[2], target))
        {
            RShellError("No Glimmet on (%i, %i) can leave by side %i", at[0], at[1], at[2]);
            return 1;
        }
        // The counter is global and runs on through the process, so its value before the roll is
        // taken off at the end: 5 before and 17 after print as 12 shards.
        const int32_t debrisBefore = gPopDebrisSprites;
        // A result of 0 means the tick limit was reached. The board is still printed as it stands
        // then, and the command returns 0 either way.
        const int settled = board.Settle();
        if (settled)
            printf("settled after %d ticks\n", settled);
        else
            printf("not settled\n");
        for (int x = 0; x < grid->m_Width; x++)
            for (int y = 0; y < grid->m_Depth; y++)
                if (int kind = grid->Square(x, y)->m_Glimmet)
                    printf("glimmet %d %d %d\n", x, y, kind);
        for (int x = 0; x < grid->m_Width; x++)
            for (int y = 0; y < grid->m_Depth; y++)
                if (grid->Square(x, y)->m_Edge == RSQUARE_EDGE_STONE)
                    printf("stone %d %d\n", x, y);
        printf("shards %d\n", gPopDebrisSprites - debrisBefore);
        return 0;
    }

    // A player's progress row as the checks read it: the set's stem and its 24 bytes in hex.
    void PrintProgressRow(const cRProgressRow& row)
    {
        // Two digits a level and one terminator: 24 levels need 49 characters. Each snprintf
        // writes its own terminator, which the next level's digits overwrite.
        char digits[RPLAYER_LEVELS * 2 + 1];
        for (int level = 0; level < RPLAYER_LEVELS; level++)
            snprintf(digits + level * 2, 3, "%02X", row.m_Progress[level]);
        printf("progress %s %s\n", row.m_Stem, digits);
    }

    // What the game would start with in the working folder: the settings the options screen
    // changes, then every player in use with the progress rows that are that player's.
    int RunPlayers(const std::vector<std::string>&)
    {
        if (!RShellDiskFileExists(RCONFIG_FILE))
        {
            RShellError("No %s in the working folder", RCONFIG_FILE);
            return 1;
        }
        LoadConfig();
        // A file the game refuses leaves the defaults, whose checksum words stay 0.
        const bool damaged = gConfig.m_ChecksumLow == 0 && gConfig.m_ChecksumHigh == 0;
        if (damaged)
            RShellWarning("%s is damaged: the game starts with the default settings shown", RCONFIG_FILE);
        // Only read: a folder without progress shows none rather than getting an empty file.
        cRProgressTable table;
        if (RShellDiskFileExists(RPROGRESS_FILE))
            table.Init();
        printf("settings options 0x%X fullscreen %d window %d resolution %d sound %.2f music %.2f\n",
               gConfig.m_Options, gConfig.m_FullScreen, gConfig.m_WindowSize, gConfig.m_FullScreenChoice,
               gConfig.m_SoundVolume, gConfig.m_MusicVolume);
        for (int slot = 0; slot < RPLAYER_SLOTS; slot++)
        {
            const cRPlayer& player = gConfig.m_Players[slot];
            if (!player.m_InUse)
                continue;
            printf("player %d \"%s\" character %d stars %d gold %d silver %d points %d solved %d editor %d\n", slot,
                   player.m_Name, player.m_Character, player.m_Stars, player.m_Gold, player.m_Silver,
                   player.m_StarPoints, player.m_Solved, player.m_EditorUnlocked);
            // The table holds the rows of all players, so a row is printed only when both its key
            // and its name match; the name is compared without regard to case.
            for (int i = 0; i < table.m_Count; i++)
                if (table.m_Rows[i].m_Key == player.m_Key && Rstriequal(table.m_Rows[i].m_Name, player.m_Name))
                    PrintProgressRow(table.m_Rows[i]);
        }
        // The rows outlive the table's use here unless they are freed by hand; without a progress
        // file there is nothing to free.
        if (table.m_Rows)
            RShellFree(table.m_Rows);
        // Default settings shown in place of a damaged file are a failure for the caller, even
        // though the listing is complete.
        return damaged ? 1 : 0;
    }

    // What finishing the Tutorial gives a player, for a test that goes to the editor without
    // playing 24 levels first: the settings are read and written as the game does.
    int RunUnlockEditor(const std::vector<std::string>& args)
    {
        int slot = -1;
        if (!ReadNumber(args[0], slot) || slot < 0 || slot >= RPLAYER_SLOTS)
        {
            RShellError("No player slot %s: the slots are 0 to %d", args[0].c_str(), RPLAYER_SLOTS - 1);
            return 1;
        }
        if (!RShellDiskFileExists(RCONFIG_FILE))
        {
            RShellError("No %s in the working folder", RCONFIG_FILE);
            return 1;
        }
        LoadConfig();
        // Saving over a file the game refused would put the defaults in its place.
        if (gConfig.m_ChecksumLow == 0 && gConfig.m_ChecksumHigh == 0)
        {
            RShellError("%s is damaged: left as it is", RCONFIG_FILE);
            return 1;
        }
        cRPlayer& player = gConfig.m_Players[slot];
        // An empty slot is refused, since the unlocked mark would otherwise be saved with no
        // player to own it.
        if (!player.m_InUse)
        {
            RShellError("No player in slot %d", slot);
            return 1;
        }
        player.m_EditorUnlocked = 1;
        SaveConfig();
        printf("player %d \"%s\" editor 1\n", slot, player.m_Name);
        return 0;
    }

    void PrintUsage()
    {
        fprintf(stderr, "usage: levelset COMMAND ARGUMENTS\n");
        for (const cRLevelSetCommand& command : gLevelSetCommands)
            fprintf(stderr, "  levelset %s %s\n      %s\n", command.m_Name, command.m_Arguments, command.m_Summary);
    }
}

// The number in each row is the exact count of arguments when it is 0 or more, and the least count
// when it is negative: -2 for build means one text and the folder at least. A second number, after
// the function, is a group of optional arguments that is given whole or not at all. The usage text
// is printed from the same rows, so a new row is both run and listed.
const std::vector<cRLevelSetCommand> gLevelSetCommands = {
    {"builtins", "DIR", "writes the empty built-in sets _0.qzt to _35.qzt and User.qzt into DIR", 1, RunBuiltins},
    {"fixtures", "FILE [NAME...]", "writes the named fixture levels, or every fixture but the cut-scenes, into one set file",
     -1, RunFixtures},
    {"info", "FILE", "prints the set's header, then one line per level", 1, RunInfo},
    {"inspect", "FILE LEVEL [X1 Y1 X2 Y2]",
     "puts LEVEL (an index or a name) into the grid and prints its networks, link errors and pipe points, and the route from (X1, Y1) to (X2, Y2)",
     2, RunInspect, 4},
    {"roundtrip", "FILE",
     "loads every level into the grid and stores it back, as the editor does, and says which came back byte for byte",
     1, RunRoundtrip},
    {"build", "TEXT... DIR", "compiles published texts into the built-in sets DIR/<stem>.qzt", -2, RunBuildCommand},
    {"publish", "NAME", "publishes the set NAME of the working folder's Levels as NAME.txt and mails it", 1,
     RunPublishCommand},
    {"fetch", "", "downloads new sets and ground pictures into the working folder's Levels and imports the sets", 0,
     RunFetchCommand},
    {"roll", "FILE LEVEL X Y SIDE T",
     "puts LEVEL into the grid, rolls the Glimmet on (X, Y) off by SIDE with target speed T until the board settles, "
     "and prints where every Glimmet and stone ends up and the debris sprites the pops started",
     6, RunRoll},
    {"players", "",
     "prints the settings and the players the game would start with in the working folder, each player's progress "
     "rows with their 24 bytes in hex",
     0, RunPlayers},
    {"unlock-editor", "SLOT",
     "unlocks the editor for the player in SLOT of the working folder's settings, as finishing the Tutorial does; it "
     "solves no level, so a player with nothing solved is still led by Play straight into the current set's first "
     "level",
     1, RunUnlockEditor},
    {"play", "SET LEVEL [--input REC] [--record REC] [--after N] [--shot FILE]",
     "plays LEVEL of the set SET of the working folder's Levels in the game's window, from a recording or by hand",
     -2, RunPlay},
    {"edit", "SET [LEVEL] [--input REC] [--record REC] [--after N] [--shot FILE]",
     "edits LEVEL (0 when not given) of the set SET of the working folder's Levels in the game's editor, entered as "
     "from the main menu, from a recording or by hand",
     -1, RunEdit},
    {"run", "REC",
     "starts the game headless in the working folder as the program starts and plays the recording REC back as the "
     "game's own playback does, on a clock of one tick a pass that waits for nothing; it draws nothing, so a "
     "recording's shot saves a blank picture",
     1, RunGameHeadless},
    {"replay", "SET [LEVEL]",
     "starts the game headless in the working folder and plays back the stored solution of every level of the set SET "
     "of its Levels (or of LEVEL) through the play screen, checking the stored Actions and Work",
     1, RunReplay, 1},
    {"solve", "SET LEVEL [--max-actions N] [--max-boards N]",
     "starts the game headless in the working folder and searches LEVEL of the set SET of its Levels for its fewest "
     "Actions, then least Work, playing every move, shot or tip through the play screen; prints the solution found "
     "and whether the search was exhaustive",
     -2, RunSolve},
    {"view", "FILE LEVEL OUT.bmp",
     "starts the game in the working folder, builds LEVEL as play starts it, runs its Glimmets' looks for 30 ticks "
     "and saves one frame of the level alone as OUT.bmp, printing the world meshes' faces, the curbs and the sprites",
     3, RunView},
    {"thumbnails", "DIR [FIRST LAST]",
     "in a scratch folder with the data archive of the working folder and DIR's built-in sets, captures every level's "
     "two pictures (of sets FIRST to LAST only) on the game's renderer, reduces them to 256 colours and copies the "
     "sets back into DIR",
     1, RunThumbnails, 2},
    // The level generator.
    {"generate", "THEME SEED COUNT [--out PREFIX] [--max-boards N] [--keep]",
     "makes COUNT (1 to 24) candidate levels by the theme file THEME from SEED, solves them in the working folder "
     "and writes those whose optimum the solver proved within the theme's Actions as published text PREFIX.txt "
     "(THEME-SEED.txt when not given); --keep leaves the candidates in Levels/GenSEED.qzt",
     -3, RunGenerate},
    {"compose", "STEM INFO OUT TEXT...",
     "makes the set text OUT named STEM from the solved levels of the TEXTs: the 24 hardest by rising Actions, then "
     "Work, their Difficulty rising from 1 to 9",
     -4, RunCompose},
};

int RunLevelSetTool(int argc, char** argv)
{
    // The game's log printers write to the console.
    RShellOpenDebugWindow(40, 40, 0, 0, nullptr);
    if (argc >= 2)
        for (const cRLevelSetCommand& command : gLevelSetCommands)
            if (strcmp(argv[1], command.m_Name) == 0)
            {
                int given = argc - 2, wanted = command.m_ArgumentCount;
                // With 2 wanted and 4 optional, inspect accepts 2 or 6 arguments but not 4. A
                // negative count has no upper limit, and such a command has to judge the rest of
                // its arguments itself.
                bool fits = wanted >= 0 ? given == wanted ||
                                              (command.m_OptionalCount && given == wanted + command.m_OptionalCount)
                                        : given >= -wanted;
                if (!fits)
                    break;
                // The command's function sees only what follows its name, so its arguments[0] is
                // argv[2]. The count has been tested by now, which is why the functions index the
                // required ones without asking.
                return command.m_Run(std::vector<std::string>(argv + 2, argv + argc));
            }
    PrintUsage();
    // Exit code 2 marks a command line that was not understood, apart from the 1 that a command
    // returns when its work fails.
    return 2;
}

void LevelToolStores()
{
    // The two stores are made once and then shared by every tool set in the process. A store that
    // already exists is left as it is, so calling this again costs nothing and keeps its contents.
    if (!gLevelSet)
        gLevelSet = static_cast<uint8_t*>(RShellAlloc(RLEVELSET_SIZE_MAX, "gLevelSet"));
    if (!gLevelFileStore)
        gLevelFileStore = static_cast<uint8_t*>(RShellAlloc(RLEVELFILE_STORE_SIZE, "gLevelFileStore"));
}

namespace
{
    // Set objects of tool sets that ended, each made anew in place for the next: a process
    // that runs commands one after another (a fuzz target runs one per input) maps no object
    // of 8 MB afresh for each. Never destroyed, so a tool set that ends after the program's
    // other statics (one held by a static) still has it.
    std::vector<std::unique_ptr<cRLevelSet>>& SpareSets()
    {
        static auto* spare = new std::vector<std::unique_ptr<cRLevelSet>>;
        return *spare;
    }

    std::unique_ptr<cRLevelSet> TakeSet()
    {
        std::vector<std::unique_ptr<cRLevelSet>>& spare = SpareSets();
        if (spare.empty())
            return std::make_unique<cRLevelSet>();
        std::unique_ptr<cRLevelSet> set = std::move(spare.back());
        spare.pop_back();
        // The old object is ended and a new one built at the same address, so the set starts from
        // its initial state while the unique_ptr goes on owning the same memory. Nothing may use
        // the set between these two steps.
        std::destroy_at(set.get());
        std::construct_at(set.get());
        return set;
    }
}

// The previous current set is saved by the initialiser list, before the body puts the new one in
// gLevelSets; the other way round, the destructor would restore the wrong set.
cRToolLevelSet::cRToolLevelSet() : m_Set(TakeSet()), m_Previous(gLevelSets)
{
    LevelToolStores();
    m_Set->m_Host = &m_Host;
    gLevelSets = m_Set.get();
}

// Tool sets must end in the reverse order of their making, as locals do: with A made before B, the
// end of B makes A current again, and the end of A restores what stood before both. The object
// then goes to the spare list and is not freed.
cRToolLevelSet::~cRToolLevelSet()
{
    gLevelSets = m_Previous;
    SpareSets().push_back(std::move(m_Set));
}

// Starts an empty set in the shared store. Only the header is zeroed; the size set to the header's
// alone marks the rest as unused, whatever an earlier set left there. The store must exist, which
// any cRToolLevelSet sees to, and a set begun or loaded earlier in that store is lost.
void BeginSetImage(cRLevelSet& set, const char* name, int kind)
{
    set.m_SetImage = gLevelSet;
    set.m_CurrentSet = -1;
    set.m_ImageBroken = 0;
    set.m_SetPath[0] = 0;
    set.m_SetSize = RLEVELSET_HEADER_SIZE;
    memset(gLevelSet, 0, RLEVELSET_HEADER_SIZE);
    Rstrlcpy(reinterpret_cast<char*>(gLevelSet + RLEVELSET_HEADER_NAME), RLEVELSET_HEADER_NAME_SIZE, name);
    gLevelSet[RLEVELSET_HEADER_KIND] = uint8_t(kind);
}

bool LoadSetFromPath(cRLevelSet& set, const std::string& path, bool headerOnly)
{
    // The file stands as the first set after the built-in ones.
    std::string name = BaseName(path);
    // A name of exactly the maximum size is refused too, because the terminator needs the last
    // place. Without this the copy below would cut the name short.
    if (name.size() >= RLEVELSET_NAME_MAX)
    {
        RShellError("Level set name too long: %s", name.c_str());
        return false;
    }
    Rstrlcpy(set.m_FileNames[RLEVELSET_BUILTIN_SETS], RLEVELSET_NAME_MAX, name.c_str());
    // The count is set to take in the slot just filled, so the index handed to LoadSetFile lies
    // within the list.
    set.m_FileCount = RLEVELSET_BUILTIN_SETS + 1;
    return set.LoadSetFile(RLEVELSET_BUILTIN_SETS, path.c_str(), headerOnly);
}

bool WriteBuiltinSets(const std::string& folder)
{
    cRToolLevelSet set;
    bool written = true;
    for (int index = 0; index < RLEVELSET_BUILTIN_SETS; index++)
    {
        std::string stem = "_" + std::to_string(index);
        BeginSetImage(*set, stem.c_str(), RLEVELSET_KIND_BUILTIN);
        // The result is gathered with &=, so one file that cannot be written does not stop the
        // others from being tried, but the command still fails.
        written &= SaveImage(*set, folder + "/" + stem + ".qzt");
    }
    BeginSetImage(*set, "User", RLEVELSET_KIND_OWN);
    written &= SaveImage(*set, folder + "/User.qzt");
    return written;
}

bool WriteFixtureSet(const std::string& path, const std::vector<std::string>& names)
{
    // All names are looked up before the image is begun, so an unknown one fails with nothing
    // built or written.
    std::vector<const cRLevelFixture*> fixtures;
    if (names.empty())
        for (const cRLevelFixture& fixture : gLevelFixtures)
            fixtures.push_back(&fixture);
    for (const std::string& name : names)
    {
        const cRLevelFixture* fixture = FindFixture(name);
        if (!fixture)
        {
            RShellError("No fixture %s", name.c_str());
            return false;
        }
        fixtures.push_back(fixture);
    }
    cRToolLevelSet set;
    BeginSetImage(*set, Stem(path).c_str(), RLEVELSET_KIND_OWN);
    auto level = std::make_unique<cRLevelFile>();
    for (size_t index = 0; index < fixtures.size(); index++)
    {
        std::string error;
        if (!BuildFixtureLevel(fixtures[index]->m_Describe(), *level, error))
        {
            RShellError("Fixture %s: %s", fixtures[index]->m_Name, error.c_str());
            return false;
        }
        // The number is the place in the list, so the order of the names on the command line
        // becomes the order of the levels in the set.
        level->m_LevelID = int(index);
        if (!level->Encode())
            return false;
    }
    // The file is written only after every level has been built and encoded, so a failure on the
    // way leaves a file already at that path untouched.
    return SaveImage(*set, path);
}

// Builds a grid that can load levels without a game. The path set and the engine are owned here
// and lent to the level and its host as plain pointers, so they must live as long as the level
// does. All of them are connected before Reset runs.
cRToolLevel::cRToolLevel()
    : m_Paths(std::make_unique<cRPathSet>()), m_Engine(std::make_unique<cRScriptEngine>()),
      m_Level(std::make_unique<cRLevel>())
{
    RShellInitMaths();
    m_Paths->Build();
    m_Engine->Init();
    m_Engine->SetHost(&m_ScriptHost);
    m_Host.m_Engine = m_Engine.get();
    m_Level->m_Host = &m_Host;
    m_Level->m_PathSet = m_Paths.get();
    m_Level->LinkAnchors();
    m_Level->Reset();
}

cRToolLevel::~cRToolLevel() = default;

int FindSetLevel(cRLevelSet& set, const std::string& level)
{
    int count = set.LoadedLevelCount();
    int index = -1;
    // A number is tried first, so a level whose name consists of digits can be reached only by its
    // index. An index past the end is an error and is not looked for as a name.
    if (ReadNumber(level, index))
    {
        if (index < count)
            return index;
        RShellError("The set has %i levels, no level %s", count, level.c_str());
        return -1;
    }
    for (index = 0; index < count; index++)
        if (Rstriequal(set.m_Slots[index].m_Name, level.c_str()))
            return index;
    RShellError("The set has no level named %s", level.c_str());
    return -1;
}

int FindSetByStem(const cRLevelSet& sets, const std::string& stem)
{
    for (int i = 0; i < sets.m_FileCount; i++)
    {
        const char* name = sets.m_FileNames[i];
        const char* dot = strrchr(name, '.');
        const size_t length = dot ? size_t(dot - name) : strlen(name);
        // The lengths are compared before the letters, so "_1" does not find "_10.qzt". Case and
        // the extension are ignored: "user" finds "User.qzt".
        if (length == stem.size() && strncasecmp(name, stem.c_str(), length) == 0)
            return i;
    }
    return -1;
}

cRPlayer& ToolPlayer(const char* name)
{
    cRPlayer& player = gConfig.m_Players[0];
    // Slot 0 is filled only when it is free. A player already there keeps name, character and
    // progress, and the name passed in is then not used.
    if (!player.m_InUse)
    {
        player.Reset(0);
        player.m_InUse = 1;
        Rstrlcpy(player.m_Name, sizeof player.m_Name, name);
    }
    gConfig.m_CurrentPlayer = 0;
    gGame->m_PlayScreen.SetPlayerCharacter(player.m_Character);
    return player;
}

bool LoadToolSet(const char* playerName, const std::string& stem, const std::string& level, int& first, int& last)
{
    cRPlayer& player = ToolPlayer(playerName);
    // Both tips are marked as shown beforehand, so the game takes them as already given to this
    // player.
    player.m_TipsShown[RPLAYER_TIP_UNDO] = 1;
    player.m_TipsShown[RPLAYER_TIP_HINT] = 1;

    cRLevelSet& sets = gGame->m_LevelSet;
    const int set = FindSetByStem(sets, stem);
    if (set < 0 || !sets.LoadSet(set, false))
    {
        RShellError("No level set %s in Levels", stem.c_str());
        return false;
    }
    if (!level.empty())
    {
        // One named level makes a range of one. FindSetLevel has printed its own error when it
        // gives -1, so none is added here.
        first = last = FindSetLevel(sets, level);
        if (first < 0)
            return false;
    }
    // A last level of -1 means up to the end: with 24 levels it becomes 23, and so does a last of
    // 30. In an empty set it stays -1, and a first of 0 is then refused below.
    if (last < 0 || last >= sets.LoadedLevelCount())
        last = sets.LoadedLevelCount() - 1;
    if (first < 0 || first > last)
    {
        RShellError("The set %s has no level %d", stem.c_str(), first);
        return false;
    }
    return true;
}

void EnterToolLevel(int level)
{
    // The level is chosen before the state changes, so the play screen finds the right one when it
    // is entered.
    gGame->m_Screen.m_CurrentLevel = level;
    gGame->m_Screen.SetState(SCREEN_PLAY);
}

namespace
{
    int64_t gToolStepCounter;
}

// Time moves only when it is read: each reading adds one tick's microseconds, and the second
// function gives the rate of 1,000,000 counts a second. The main loop thus sees a tick gone by at
// every reading, however fast the machine is. The counter is not reset between runs.
const cRClockSource kToolStepClock = {[] { return gToolStepCounter += RLOOP_TICK_US; }, [] { return int64_t(1000000); }};

void SkipToolMoonscape()
{
    if (gGame->m_Moonscape.m_Active)
        gGame->m_Moonscape.Stop();
}

// An error is counted and written to the console, and no box waits for an answer, so a headless
// run goes on and its caller compares the count.
void cRToolScriptHost::ErrorBox(const char* caption, const char* text)
{
    m_Errors++;
    fprintf(stderr, "[%s] %s\n", caption, text);
}

// Joins a grid to a play screen of its own for as long as the board lives. The level and the stone
// breaks are put in place before ResetGlimmets, which works on them through the play screen.
cRToolBoard::cRToolBoard(cRToolLevel& grid)
    : m_Grid(grid), m_Play(std::make_unique<cRPlayScreen>()), m_Breaks(std::make_unique<cRStoneBreaks>())
{
    m_Play->m_StoneBreaks = m_Breaks.get();
    m_Play->m_Level = &*grid;
    m_Play->m_PlayState = RPLAY_WAIT;
    grid->m_PlayScreen = m_Play.get();
    grid->LinkCellNodes();
    m_Play->ResetGlimmets();
}

// The balls and breaks are released while the grid is still linked. The grid may outlive the
// board, so its pointer to the play screen is cleared before that screen is destroyed with the
// members.
cRToolBoard::~cRToolBoard()
{
    m_Play->ReleaseEffectBalls();
    m_Play->ReleaseFlyingBalls();
    m_Breaks->Reset();
    m_Grid->UnlinkCellNodes();
    m_Grid->m_PlayScreen = nullptr;
}

// Ticks the board until it rests and returns the number of ticks used, or 0 when the limit is
// reached first. The test comes after each tick's work, so a board already at rest returns 1, and
// 0 can only mean failure.
int cRToolBoard::Settle()
{
    // Play state 6: the node walk, then the Red groups and their countdown.
    for (int tick = 1; tick <= RLEVELSET_SETTLE_TICKS; tick++)
    {
        m_Grid.m_Host.m_List.ProcessAll();
        m_Play->m_ProcessCounter++;
        m_Play->FindRedGroups();
        m_Play->PopMarkedGlimmets();
        if (m_Play->IsSettled())
            return tick;
    }
    return 0;
}

// Asks whichever set is current at the time of the call, and gives 0 while there is none.
int cRToolLevelHost::LevelCount() { return gLevelSets ? gLevelSets->LoadedLevelCount() : 0; }

bool FillToolLevel(cRLevel& grid, int level)
{
    grid.m_CurrentLevel = level;
    if (!grid.LoadLevel())
        return false;
    // The networks and link errors are worked out from the squares just loaded, so this must
    // follow every load; after a failed one it is skipped and the counts in the grid say nothing
    // about the level asked for.
    grid.BuildConnectivity();
    return true;
}
