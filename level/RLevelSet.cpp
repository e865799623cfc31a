/*
 * Keeps the list of level set files and one loaded set, held both as the raw bytes of its file and
 * as decoded level slots. FindSets builds the list with the built-in sets at their fixed indexes;
 * LoadSet then brings one file into the shared image, repairs its header and decodes its levels.
 * Edits go through StoreLevelImage, which moves records within the image and keeps the offset
 * table in step, and SaveSet writes the result back. Positions in the list change with each
 * FindSets, so a set is remembered across it by its file stem. The name and progress queries at
 * the end work from the list and the counts gathered on the way.
 */
#include "level/RLevelSet.h"

#include "shell/RFile.h"
#include "shell/RLog.h"
#include "shell/RMemory.h"
#include "shell/RPlayer.h"
#include "shell/RScramble.h"
#include "shell/RString.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// The store for the one loaded set. It must point to RLEVELSET_SIZE_MAX bytes before a set is
// loaded, because files are read and grown in place up to that size; while it is null, LoadSetFile
// fails.
uint8_t* gLevelSet = nullptr;
cRLevelSet* gLevelSets = nullptr;

// The position is the set's index and also the number in its file name: "Student" is set 2, file
// "_2.qzt". The index ranges in GetSetTab and the unlock table rely on this order.
const char* const gBuiltinSetNames[RLEVELSET_BUILTIN_SETS] = {
    "Tutorial", "Novice",   "Student", "Scholar",  "Master",  "Quest Part 1", "Quest Part 2", "Miniatures 1",
    "Miniatures 2", "Extras 1", "Extras 2", "Bonus 1", "Bonus 2", "Bonus 3", "Bonus 4", "Bonus 5",
    "Tipple", "Bouncy", "Match", "Purple", "Jumping", "Snakey", "Mine", "Fungus",
    "Magnate", "Family", "Starry", "Stone", "Ghost", "Energy", "Flobs", "Finale",
    "Story 1", "Story 2", "Story 3", "Scenery",
};

// Each row lists the sets that must be solved together, ended by -1 or by the row's full width.
// Row 4 asks for sets 5 and 6.
const int gUnlockTable[RLEVELSET_UNLOCK_ROWS][RLEVELSET_UNLOCK_ROW_SETS] = {
    {1, -1, -1, -1, -1},  {2, -1, -1, -1, -1},  {3, -1, -1, -1, -1},  {4, -1, -1, -1, -1},  {5, 6, -1, -1, -1},
    {7, 8, -1, -1, -1},   {9, 10, -1, -1, -1},  {11, 12, 13, 14, 15}, {16, -1, -1, -1, -1}, {17, -1, -1, -1, -1},
    {18, -1, -1, -1, -1}, {19, -1, -1, -1, -1}, {20, -1, -1, -1, -1}, {21, -1, -1, -1, -1}, {22, -1, -1, -1, -1},
    {23, -1, -1, -1, -1}, {24, -1, -1, -1, -1}, {25, -1, -1, -1, -1}, {26, -1, -1, -1, -1}, {27, -1, -1, -1, -1},
    {28, -1, -1, -1, -1}, {29, -1, -1, -1, -1}, {30, -1, -1, -1, -1}, {-1, -1, -1, -1, -1},
};

namespace
{
    const char kExtension[] = ".qzt";
    // Must stay the length of kExtension: GetDisplayName cuts this many characters off a file
    // name.
    const int kExtensionLength = 4;

    // "_7.qzt" or "_7.QZT" is built-in set 7; an extension of mixed case is not.
    // "_", the index in decimal and ".qzt" or ".QZT". A full listing asks this of every
    // name it compares, so it is read off the name without formatting one.
    bool IsBuiltinFile(const char* name, int set)
    {
        if (name[0] != '_' || set < 0 || set >= 100)
            return false;
        const char* rest = name + 1;
        // The tens digit is only expected from 10 on, so "_07.qzt" does not count as set 7.
        if (set >= 10 && *rest++ != char('0' + set / 10))
            return false;
        if (*rest++ != char('0' + set % 10))
            return false;
        return strcmp(rest, ".qzt") == 0 || strcmp(rest, ".QZT") == 0;
    }

    // The built-in set a file name names, its index read off the name; -1 for any other.
    int BuiltinSetOfFile(const char* name)
    {
        if (name[0] != '_' || name[1] < '0' || name[1] > '9')
            return -1;
        int set = name[1] - '0';
        if (name[2] >= '0' && name[2] <= '9')
            set = set * 10 + name[2] - '0';
        // The digits read are checked against the whole name again: "_123.qzt" reads as 12, but
        // the "3" left before the extension makes IsBuiltinFile refuse it.
        return set < RLEVELSET_BUILTIN_SETS && IsBuiltinFile(name, set) ? set : -1;
    }

    bool IsBuiltinFileOfAny(const char* name) { return BuiltinSetOfFile(name) >= 0; }

    // The stored set name must match the file name up to its '.', after a leading "_W".
    bool NameMatchesFile(const uint8_t* image, uint32_t size, const char* fileName)
    {
        const char* stem = RShellStartsWithNoCase(fileName, "_W") ? fileName + 2 : fileName;
        const char* dot = strrchr(stem, '.');
        size_t length = dot ? size_t(dot - stem) : strlen(stem);
        // A stem as long as the field would leave no room for the terminator that the last test
        // reads at image[length].
        if (size < RLEVELSET_HEADER_NAME_SIZE || length >= RLEVELSET_HEADER_NAME_SIZE)
            return false;
        return memcmp(image, stem, length) == 0 && image[length] == 0;
    }

    int KindOfFile(const char* fileName)
    {
        // Tested before the plain '_' below, which would otherwise class downloads as built-in.
        if (RShellStartsWithNoCase(fileName, "_W"))
            return RLEVELSET_KIND_DOWNLOADED;
        return fileName[0] == '_' ? RLEVELSET_KIND_BUILTIN : RLEVELSET_KIND_OWN;
    }

    // Own sets before the downloaded ones ("_W..."), each without regard to letter case as
    // the file names are matched, then by their bytes: the manager's arrows walk the own
    // sets up to the first download, so an own "apple" must not sort after "_WCastle".
    int CompareSetFiles(const void* a, const void* b)
    {
        const char* x = static_cast<const char*>(a);
        const char* y = static_cast<const char*>(b);
        const bool downloadX = x[0] == '_';
        const bool downloadY = y[0] == '_';
        if (downloadX != downloadY)
            return downloadX ? 1 : -1;
        for (int i = 0; i < RLEVELSET_NAME_MAX && (x[i] || y[i]); i++)
        {
            // The cast keeps letters above 127 positive, so they sort after the ASCII ones whether
            // or not char is signed.
            const int upperX = (unsigned char)Rtoupper(x[i]);
            const int upperY = (unsigned char)Rtoupper(y[i]);
            if (upperX != upperY)
                return upperX - upperY;
        }
        // Names that differ only in letter case get a fixed order here, so the sort's result does
        // not depend on the order in which the files were found.
        return RShellCompareNames(a, b);
    }

    // Which set files a full list keeps: the built-in sets by index, then "User.qzt", then
    // the rest in the order the list shows them.
    int KeepSetFiles(const void* a, const void* b)
    {
        // Ranks run from 0 to 35 for the built-in sets, 36 for "User.qzt" and 37 for the rest.
        // Equal ranks, such as two files of one index, fall through to CompareSetFiles.
        auto rank = [](const char* name) {
            const int set = BuiltinSetOfFile(name);
            if (set >= 0)
                return set;
            return Rstriequal(name, "User.qzt") ? RLEVELSET_BUILTIN_SETS : RLEVELSET_BUILTIN_SETS + 1;
        };
        const int x = rank(static_cast<const char*>(a));
        const int y = rank(static_cast<const char*>(b));
        return x != y ? x - y : CompareSetFiles(a, b);
    }

    // A text field of the header, which may lack its terminator in a damaged file.
    void CopyHeaderText(char* destination, size_t destinationSize, const uint8_t* field, size_t fieldSize)
    {
        // Sized for the info field, the longest this can take: fieldSize must not exceed
        // RLEVELSET_HEADER_INFO_SIZE.
        char text[RLEVELSET_HEADER_INFO_SIZE + 1];
        size_t length = strnlen(reinterpret_cast<const char*>(field), fieldSize);
        memcpy(text, field, length);
        text[length] = 0;
        Rstrlcpy(destination, destinationSize, text);
    }
}

cRLevelSet::cRLevelSet()
{
    // No set is current yet. With the null image LoadedLevelCount gives 0, and with the empty path
    // SaveSet refuses.
    m_CurrentSet = -1;
    m_SetImage = nullptr;
    m_SetSize = 0;
    m_SetChanged = 0;
    m_ImageBroken = 0;
    m_SetPath[0] = 0;
    m_MissingBuiltin = -1;
    m_ClaimedCount = 0;
    m_BlankLevels = 0;
    memset(m_BuiltinLevelCounts, 0, sizeof(m_BuiltinLevelCounts));
    m_FileCount = 0;
    // The lists and the slots take megabytes that the game's cleared block already holds
    // as zeros: cleared without writing the pages that are.
    RShellClearMemory(m_FileNames, sizeof(m_FileNames));
    RShellClearMemory(m_InfoTexts, sizeof(m_InfoTexts));
    RShellClearMemory(m_Authors, sizeof(m_Authors));
    RShellClearMemory(m_Slots, sizeof(m_Slots));
    memset(m_ScratchHeader, 0, sizeof(m_ScratchHeader));
    m_CatchCount = 0;
    RShellClearMemory(m_Catches, sizeof(m_Catches));
    m_StoryReturn = {};
    m_StarReturn = {};
    m_Remembered = {};
    RShellClearMemory(&m_Clipboard, sizeof(m_Clipboard));
    RShellClearMemory(m_SpareClipboards, sizeof(m_SpareClipboards));
    RShellClearMemory(&m_WorkLevel, sizeof(m_WorkLevel));
    // Must be set before PickNextLevel, which uses the host without a test.
    m_Host = nullptr;
    m_LevelChoiceMode = RLEVELCHOICE_LEVELS;
    m_StartCountdown = 0;
    m_BlinkValue = 0.0f;
    m_BlinkStep = 0.0f;
    memset(m_SlotWidgets, 0, sizeof(m_SlotWidgets));
    m_Caption = m_PreviousArrow = m_NextArrow = m_Back = m_Options = m_Info = m_EditLevels = nullptr;
    m_LastPlayedMarker = nullptr;
    memset(m_SceneryToggles, 0, sizeof(m_SceneryToggles));
    m_ClipboardPicture = m_ClipboardButton = m_BackdropButton = m_Rename = m_Create = m_Unlock = nullptr;
    m_Help = m_Load = m_Save = m_Delete = m_Publish = m_Sort = m_EditorOptions = m_GroundLabel = nullptr;
    memset(m_Grounds, 0, sizeof(m_Grounds));
    m_DeleteQuestion = m_DeleteYes = m_DeleteNo = nullptr;
    m_PublishQuestion = m_PublishYes = m_PublishNo = nullptr;
    m_MailThanks = m_MailFailed = m_MailOk = m_MailWaiting = nullptr;
    m_HelpPanel = m_HelpOk = m_ErrorPanel = m_ErrorOk = nullptr;
    m_CreatePending = 0;
    m_RenamePending = 0;
    m_MailPending = 0;
    m_DialogOpen = 0;
    m_SaveShown = 0;
    m_PublishedName[0] = 0;
    m_PublishedOnClipboard = 0;
    m_PublishFailure = nullptr;
    m_Stem[0] = 0;
}

// --- the image's fields ----------------------------------------------------------------

int cRLevelSet::Read16(const uint8_t* p) { return p[0] | (p[1] << 8); }

int32_t cRLevelSet::Read32(const uint8_t* p)
{
    // The top byte is widened to unsigned first, since shifting a value of 128 or more into the
    // sign bit of an int is not portable. Reading by bytes also spares the image any alignment.
    return int32_t(p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24));
}

void cRLevelSet::Write16(uint8_t* p, int value)
{
    p[0] = uint8_t(value);
    p[1] = uint8_t(value >> 8);
}

void cRLevelSet::Write32(uint8_t* p, int32_t value)
{
    // Low half first, as Read32 expects; Write16 drops the bits above 16, so negative values come
    // back unchanged.
    Write16(p, value);
    Write16(p + 2, value >> 16);
}

int32_t cRLevelSet::LevelOffset(const uint8_t* image, int level)
{
    // Offsets count from the end of the header, not from the start of the file. The level is not
    // checked here: callers keep it below RLEVELSET_LEVELS_MAX.
    return Read32(image + RLEVELSET_HEADER_OFFSETS + 4 * level);
}

int32_t cRLevelSet::LevelLength(const uint8_t* image, int level)
{
    return Read32(image + RLEVELSET_HEADER_LENGTHS + 4 * level);
}

void cRLevelSet::SetLevelOffset(uint8_t* image, int level, int32_t offset)
{
    Write32(image + RLEVELSET_HEADER_OFFSETS + 4 * level, offset);
}

void cRLevelSet::SetLevelLength(uint8_t* image, int level, int32_t length)
{
    Write32(image + RLEVELSET_HEADER_LENGTHS + 4 * level, length);
}

// --- listing ---------------------------------------------------------------------------

void cRLevelSet::DropName(int index)
{
    // Only the names move, not the info texts and authors, so names may be dropped only before
    // those are read for the final order.
    memmove(m_FileNames[index], m_FileNames[index + 1], size_t(m_FileCount - index - 1) * RLEVELSET_NAME_MAX);
    m_FileCount--;
    m_FileNames[m_FileCount][0] = 0;
}

// Lists the files, puts the built-in sets in place, orders the others and reads the texts. It
// loads each built-in set on the way, so the set that was current is no longer loaded afterwards
// and the caller has to load the one it wants. False means a built-in set is missing.
bool cRLevelSet::FindSets()
{
    char rememberedStem[RLEVELSET_NAME_MAX] = "";
    bool remembered = false;
    if (m_Remembered.m_Flag && *m_Remembered.m_Flag)
    {
        // The remembered index is trusted only while its display name still fits. Its file stem is
        // then copied out, because the listing below renumbers the files and the name buffer is
        // shared.
        remembered = m_Remembered.m_Name && Rstriequal(m_Remembered.m_Name, GetDisplayName(*m_Remembered.m_Index));
        if (remembered)
            Rstrlcpy(rememberedStem, sizeof(rememberedStem), GetFileStem(*m_Remembered.m_Index));
        else
            *m_Remembered.m_Flag = 0;
    }

    RShellListFiles("Levels", "*.qzt", &m_FileCount, m_FileNames, RLEVELSET_FILES_MAX, KeepSetFiles);

    // Every file's header is read once (the rest waits until the set is loaded). One that
    // cannot be read is left out of the list (listing again would meet it again).
    for (int i = 0; i < m_FileCount;)
    {
        char path[RSHELL_PATH_MAX];
        snprintf(path, sizeof(path), "Levels/%s", m_FileNames[i]);
        memset(m_ScratchHeader, 0, sizeof(m_ScratchHeader));
        if (!RShellReadFile(path, m_ScratchHeader, sizeof(m_ScratchHeader)))
        {
            RShellWarning("Level set %s cannot be read and is left out", m_FileNames[i]);
            DropName(i);
            // The next name has slid into position i, so i stays.
            continue;
        }
        if (!NameMatchesFile(m_ScratchHeader, sizeof(m_ScratchHeader), m_FileNames[i]))
        {
            RShellLog("Bad Level File %s\n", m_FileNames[i]);
            RShellLog("Debug Fixing File Name\n");
        }
        i++;
    }

    // The built-in sets take positions 0 to 35. A second file of one index (the same name
    // with the extension in capitals) is left out.
    int found = 0;
    m_MissingBuiltin = -1;
    for (int set = 0; set < RLEVELSET_BUILTIN_SETS; set++)
    {
        // Positions below set are already taken by lower indexes, so the search starts at set. A
        // match is swapped into place, and whatever stood there moves to where the match was.
        for (int i = set; i < m_FileCount; i++)
        {
            if (!IsBuiltinFile(m_FileNames[i], set))
                continue;
            if (i != set)
            {
                char swap[RLEVELSET_NAME_MAX];
                memcpy(swap, m_FileNames[set], RLEVELSET_NAME_MAX);
                memcpy(m_FileNames[set], m_FileNames[i], RLEVELSET_NAME_MAX);
                memcpy(m_FileNames[i], swap, RLEVELSET_NAME_MAX);
            }
            found++;
            // Needs the name in its final position, because LoadSet finds the file by index. Only
            // the header is interpreted; the level slots are left alone.
            LoadSet(set, true);
            m_BuiltinLevelCounts[set] = LoadedLevelCount();
            break;
        }
        // After set n, n + 1 sets should have been found; fewer means a gap. With set 5 absent,
        // found is still 5 at set 5, and only this first gap is kept for the message.
        if (found <= set && m_MissingBuiltin < 0)
            m_MissingBuiltin = set;
    }
    if (found < RLEVELSET_BUILTIN_SETS)
    {
        RShellError("Missing Level Sets: Levels/_%d.qzt (%s) is missing or cannot be read", m_MissingBuiltin,
                    gBuiltinSetNames[m_MissingBuiltin]);
        return false;
    }
    for (int i = RLEVELSET_BUILTIN_SETS; i < m_FileCount;)
    {
        // Each index already has its file in front, so a built-in name from here on can only be a
        // duplicate.
        if (IsBuiltinFileOfAny(m_FileNames[i]))
        {
            RShellWarning("Level set %s is a second copy of a built-in set and is left out", m_FileNames[i]);
            DropName(i);
        }
        else
            i++;
    }

    int others = m_FileCount - RLEVELSET_BUILTIN_SETS;
    // The swaps may have carried other names out of order, so the part behind the built-in sets is
    // sorted again.
    if (others >= 2)
        qsort(m_FileNames[RLEVELSET_BUILTIN_SETS], size_t(others), RLEVELSET_NAME_MAX, CompareSetFiles);
    int firstOwn = -1, user = -1;
    for (int i = RLEVELSET_BUILTIN_SETS; i < m_FileCount; i++)
    {
        if (m_FileNames[i][0] == '_')
            continue;
        if (firstOwn < 0)
            firstOwn = i;
        if (user < 0 && Rstriequal(m_FileNames[i], "User.qzt"))
            user = i;
    }
    // "User.qzt" leads the own sets: Apple, Beta, User becomes User, Apple, Beta, with the two
    // names in between moved up by one.
    if (firstOwn >= 0 && user > firstOwn)
    {
        char name[RLEVELSET_NAME_MAX];
        memcpy(name, m_FileNames[user], RLEVELSET_NAME_MAX);
        memmove(m_FileNames[firstOwn + 1], m_FileNames[firstOwn], size_t(user - firstOwn) * RLEVELSET_NAME_MAX);
        memcpy(m_FileNames[firstOwn], name, RLEVELSET_NAME_MAX);
    }

    for (int i = 0; i < m_FileCount; i++)
    {
        char path[RSHELL_PATH_MAX];
        snprintf(path, sizeof(path), "Levels/%s", m_FileNames[i]);
        // Read again because the order has only now settled. Clearing first means that whatever a
        // read leaves unfilled gives empty texts, not those of the previous file.
        memset(m_ScratchHeader, 0, sizeof(m_ScratchHeader));
        RShellReadFile(path, m_ScratchHeader, sizeof(m_ScratchHeader));
        // An older file has its offset table where the texts would be.
        bool old = Read32(m_ScratchHeader + RLEVELSET_HEADER_OFFSETS) != 0;
        m_InfoTexts[i][0] = 0;
        m_Authors[i][0] = 0;
        if (!old)
        {
            CopyHeaderText(m_InfoTexts[i], RLEVELSET_INFO_MAX, m_ScratchHeader + RLEVELSET_HEADER_INFO,
                           RLEVELSET_HEADER_INFO_SIZE);
            CopyHeaderText(m_Authors[i], RLEVELSET_AUTHOR_MAX, m_ScratchHeader + RLEVELSET_HEADER_AUTHOR,
                           RLEVELSET_HEADER_AUTHOR_SIZE);
        }
    }

    if (remembered && Rstriequal(m_Remembered.m_Name, GetDisplayName(FindLevelSet(rememberedStem))))
        *m_Remembered.m_Index = FindLevelSet(rememberedStem);
    else if (m_Remembered.m_Flag)
        *m_Remembered.m_Flag = 0;
    ClearCatches();
    return true;
}

// --- loading and saving ----------------------------------------------------------------

bool cRLevelSet::LoadSet(int setIndex, bool headerOnly)
{
    // An index outside the list leaves the path empty, and LoadSetFile then puts an empty set in
    // place.
    char path[RSHELL_PATH_MAX] = "";
    if (setIndex >= 0 && setIndex < m_FileCount)
        snprintf(path, sizeof(path), "Levels/%s", m_FileNames[setIndex]);
    return LoadSetFile(setIndex, path, headerOnly);
}

// Reads the file into the shared store, brings an older layout up to date, limits the level count
// and, unless headerOnly, decodes each level into its slot. The index becomes current even when
// the load fails; the image is then an empty set that SaveSet refuses to write.
bool cRLevelSet::LoadSetFile(int setIndex, const char* path, bool headerOnly)
{
    m_CurrentSet = setIndex;
    m_SetChanged = 0;
    m_SetImage = gLevelSet;
    if (!gLevelSet)
    {
        RShellError("Level set loaded without its store");
        return false;
    }
    m_SetSize = 0;
    // Broken until the file is in, so that the failure exits below need not each mark it.
    m_ImageBroken = 1;
    m_SetPath[0] = 0;
    m_ClaimedCount = 0;
    m_BlankLevels = 0;
    memset(gLevelSet, 0, RLEVELSET_HEADER_SIZE);

    const char* fileName = setIndex >= 0 && setIndex < m_FileCount ? m_FileNames[setIndex] : "";
    bool loaded = false;
    if (RShellFileSize(path) > RLEVELSET_SIZE_MAX)
        RShellError("Levelset file size too big increase RLEVELSET_SIZE_MAX in level");
    else
        loaded = path[0] && RShellLoadFile(path, gLevelSet, RLEVELSET_SIZE_MAX, &m_SetSize) != nullptr;
    RShellLog("-Current LevelSet %s\n", GetDisplayName(setIndex));
    if (loaded && m_SetSize < RLEVELSET_HEADER_SIZE)
    {
        RShellWarning("Level set %s is only %u bytes long", path, m_SetSize);
        // Without the fields before the offset table the file is useless. With them, the missing
        // rest of the header reads as zeros, while the true size is kept so that LevelStream still
        // refuses records the file does not hold.
        if (m_SetSize < RLEVELSET_HEADER_OFFSETS)
            loaded = false;
        else
            memset(gLevelSet + m_SetSize, 0, RLEVELSET_HEADER_SIZE - m_SetSize);
    }
    if (!loaded)
    {
        // An empty set stands in; it is never written over the file.
        memset(gLevelSet, 0, RLEVELSET_HEADER_SIZE);
        m_SetSize = RLEVELSET_HEADER_SIZE;
        RShellLog("Load LevelSet End\n");
        return false;
    }
    m_ImageBroken = 0;
    Rstrlcpy(m_SetPath, sizeof(m_SetPath), path);

    // Older files: the offset table moves up behind the new fields, which start empty.
    if (m_SetSize >= RLEVELSET_HEADER_OFFSETS + 4 && Read32(gLevelSet + RLEVELSET_HEADER_OFFSETS) != 0)
    {
        // In the present layout the first record starts at offset 0, so a first offset other than
        // 0 marks an older file. The change is made in memory; the file keeps its old layout until
        // the set is saved.
        RShellLog("*LEVELSET CONVERSION 2 %s *\n", path);
        if (m_SetSize + RLEVELSET_OLD_LAYOUT_GAP > RLEVELSET_SIZE_MAX)
        {
            RShellError("Levelset file size too big increase RLEVELSET_SIZE_MAX in level");
            memset(gLevelSet, 0, RLEVELSET_HEADER_SIZE);
            m_SetSize = RLEVELSET_HEADER_SIZE;
            m_ImageBroken = 1;
            RShellLog("Load LevelSet End\n");
            return false;
        }
        // Source and target overlap, hence memmove. The records behind the table move along with
        // it, and since offsets count from the header's end, their values need no change.
        memmove(gLevelSet + RLEVELSET_HEADER_OFFSETS, gLevelSet + RLEVELSET_HEADER_INFO,
                m_SetSize - RLEVELSET_HEADER_INFO);
        memset(gLevelSet + RLEVELSET_HEADER_INFO, 0, RLEVELSET_OLD_LAYOUT_GAP);
        m_SetSize += RLEVELSET_OLD_LAYOUT_GAP;
        if (m_SetSize < RLEVELSET_HEADER_SIZE)
        {
            memset(gLevelSet + m_SetSize, 0, RLEVELSET_HEADER_SIZE - m_SetSize);
            m_SetSize = RLEVELSET_HEADER_SIZE;
        }
    }
    // The kind follows from the file name at each load, whatever the file says; SaveSet reads it
    // to decide about the backup.
    Write16(gLevelSet + RLEVELSET_HEADER_KIND, KindOfFile(fileName));

    // Taken as signed 16 bits, so a stored FF FF is -1 and is cut to 0, not read as 65535 and cut
    // to the maximum.
    int count = int16_t(Read16(gLevelSet + RLEVELSET_HEADER_LEVEL_COUNT));
    m_ClaimedCount = count;
    if (count < 0 || count > RLEVELSET_LEVELS_MAX)
    {
        RShellWarning("Level set %s claims %i levels", path, count);
        count = count < 0 ? 0 : RLEVELSET_LEVELS_MAX;
        // Written back so that LoadedLevelCount and a later save agree with the limited count.
        Write16(gLevelSet + RLEVELSET_HEADER_LEVEL_COUNT, count);
    }

    if (!headerOnly)
        for (int level = 0; level < count; level++)
        {
            // A level that cannot be decoded does not fail the load: its slot is reset and its bit
            // set in m_BlankLevels, level 5 giving 0x20. One bit per level means level numbers
            // must stay below 32. Slots from count upward keep what an earlier load left.
            cRLevelFile& slot = m_Slots[level];
            uint32_t length = 0;
            const uint8_t* stream = LevelStream(level, &length);
            if (!stream)
                RShellError("Level %i of %s lies outside the file", level, path);
            if (!stream || !slot.DecodeBytes(stream, length, level))
            {
                slot.Reset();
                m_BlankLevels |= 1u << level;
            }
            RShellLog("  - %s\n", slot.m_Name);
            slot.m_LevelID = level;
        }

    if (gPlayerManager)
    {
        cRPlayer* player = gPlayerManager->GetCurrentPlayer();
        if (player && player->m_InUse)
            player->LoadSetProgress(GetFileStem(setIndex));
    }
    RShellLog("Load LevelSet End\n");
    if (m_SetChanged)
        SaveSet();
    return true;
}

uint32_t cRLevelSet::ImageLength() const
{
    int count = LoadedLevelCount();
    if (!m_SetImage || count == 0)
        return RLEVELSET_HEADER_SIZE;
    // A damaged table names bytes the file never had: the image is what was loaded.
    if (!LayoutHolds())
        return m_SetSize;
    // The end of the last record: a last offset of 900 and a length of 300 give the header plus
    // 1200 bytes. This holds only for records in order, which LayoutHolds has just confirmed.
    // Bytes behind the last record are not counted and so are not saved.
    return uint32_t(RLEVELSET_HEADER_SIZE + LevelOffset(m_SetImage, count - 1) + LevelLength(m_SetImage, count - 1));
}

bool cRLevelSet::SaveSet()
{
    if (!m_SetImage || m_ImageBroken || !m_SetPath[0] || !LayoutHolds())
    {
        RShellError("Level set %s was not loaded whole and is not saved", GetFileStem(m_CurrentSet));
        return false;
    }
    bool downloaded = Read16(m_SetImage + RLEVELSET_HEADER_KIND) == RLEVELSET_KIND_DOWNLOADED;
    // Only the player's own sets are backed up, and before the file is overwritten. A backup that
    // fails does not stop the save.
    if (m_CurrentSet >= RLEVELSET_BUILTIN_SETS && !downloaded && RShellDiskFileExists(m_SetPath))
    {
        uint32_t size = 0;
        void* old = RShellLoadFileAlloc(m_SetPath, &size);
        if (old)
        {
            // The backup sits in "Backup/" beside the file, under the file's own name.
            const char* base = m_SetPath;
            for (const char* p = m_SetPath; *p; p++)
                if (*p == '/' || *p == '\\')
                    base = p + 1;
            char backup[RSHELL_PATH_MAX];
            // The precision copies just the folder part: "Levels/User.qzt" becomes
            // "Levels/Backup/User.qzt". A path that does not fit is not used.
            int used = snprintf(backup, sizeof(backup), "%.*sBackup/%s", int(base - m_SetPath), m_SetPath, base);
            if (used > 0 && used < (int)sizeof(backup))
                RShellSaveFile(backup, old, size, false, false);
            RShellFree(old);
        }
    }
    return RShellSaveFile(m_SetPath, m_SetImage, ImageLength(), false, false);
}

bool cRLevelSet::DeleteSet(const char* stem)
{
    if (!RShellCheckOutsideName(stem))
        return false;
    char path[RSHELL_PATH_MAX];
    snprintf(path, sizeof(path), "Levels/%s%s", stem, kExtension);
    RShellLog("Delete Level Set %s\n", path);
    bool deleted = RShellDeleteFile(path);
    // The list is rebuilt whether or not the file went, and indexes held from before are no longer
    // valid. FindSets leaves another set current, so "User" is loaded, or set 0 if there is none.
    FindSets();
    int user = FindLevelSet("User");
    LoadSet(user < 0 ? 0 : user, false);
    return deleted;
}

// --- the levels of the loaded set ------------------------------------------------------

int cRLevelSet::LoadedLevelCount() const
{
    if (!m_SetImage)
        return 0;
    // The same limits as in LoadSetFile, so the result can bound a loop over the slots and the
    // offset table.
    int count = int16_t(Read16(m_SetImage + RLEVELSET_HEADER_LEVEL_COUNT));
    if (count < 0)
        return 0;
    return count > RLEVELSET_LEVELS_MAX ? RLEVELSET_LEVELS_MAX : count;
}

const uint8_t* cRLevelSet::LevelStream(int level, uint32_t* length) const
{
    *length = 0;
    if (level < 0 || level >= LoadedLevelCount())
        return nullptr;
    // Widened to 64 bits so that two large values from a damaged table cannot overflow in the sum
    // and slip past the size test. A record of length 0 is refused too.
    int64_t offset = LevelOffset(m_SetImage, level), size = LevelLength(m_SetImage, level);
    if (offset < 0 || size <= 0 || RLEVELSET_HEADER_SIZE + offset + size > int64_t(m_SetSize))
        return nullptr;
    *length = uint32_t(size);
    return m_SetImage + RLEVELSET_HEADER_SIZE + offset;
}

void cRLevelSet::NameSlotInStream(int level)
{
    uint32_t length = 0;
    const uint8_t* stored = LevelStream(level, &length);
    if (!stored)
        return;
    // The same address, reached through the writable image pointer because LevelStream returns a
    // const one.
    uint8_t* stream = m_SetImage + (stored - m_SetImage);
    // A record's first byte is its level number, so one copied from elsewhere has to take the
    // number of its new place.
    stream[0] = uint8_t(level);
    // A scrambled stream keeps its flag in the clear and its first byte masked.
    if (length > 1 && stream[1] == 1)
        RShellScrambleRecord(stream, 1);
}

uint8_t cRLevelSet::GetLevelSecondFlags(int level) const
{
    // The slots hold this set's levels only after a full load; after a header-only load they are
    // still those of an earlier set.
    if (level < 0 || level >= LoadedLevelCount())
        return 0;
    return uint8_t(m_Slots[level].m_Flags2);
}

// The records lie one after another from offset 0, inside the image: what a replace or an
// append relies on when it moves the later ones.
bool cRLevelSet::LayoutHolds() const
{
    // The offset the next record must have. Lengths of 100 and 50 require offsets 0 and 100, and
    // the file must reach 150 bytes past the header.
    int64_t next = 0;
    for (int level = 0; level < LoadedLevelCount(); level++)
    {
        if (LevelOffset(m_SetImage, level) != next || LevelLength(m_SetImage, level) < 0)
            return false;
        next += LevelLength(m_SetImage, level);
    }
    return RLEVELSET_HEADER_SIZE + next <= int64_t(m_SetSize);
}

bool cRLevelSet::LevelsChangeable()
{
    if (LayoutHolds())
        return true;
    RShellError("Level set %s is damaged: its levels cannot be changed", GetFileStem(m_CurrentSet));
    return false;
}

// Replaces a level, or appends one when level equals the count; a gap is not possible. The checks
// all come before the first change, so a refusal leaves the set as it was. Only memory changes:
// SaveSet has to follow to keep the result.
bool cRLevelSet::StoreLevelImage(int level, const uint8_t* stream, uint32_t length)
{
    int count = LoadedLevelCount();
    if (!m_SetImage || level < 0 || level > count || level >= RLEVELSET_LEVELS_MAX)
    {
        RShellError("Level %i cannot be stored in a set of %i levels", level, count);
        return false;
    }
    if (length > RLEVELFILE_STORE_SIZE)
    {
        RShellError("Level %i is %u bytes long, longer than any level can be: not stored", level, length);
        return false;
    }
    if (!LevelsChangeable())
        return false;
    uint32_t end = ImageLength();
    int64_t old = level < count ? LevelLength(m_SetImage, level) : 0;
    // Counted in 64 bits, with the old record taken off first, so a set near the limit can still
    // take a replacement of equal or smaller size.
    if (int64_t(end) - old + length > RLEVELSET_SIZE_MAX)
    {
        RShellError("Levelset file size too big increase RLEVELSET_SIZE_MAX in level");
        return false;
    }

    int32_t offset;
    if (level < count)
    {
        offset = LevelOffset(m_SetImage, level);
        int32_t difference = int32_t(length) - int32_t(old);
        uint8_t* tail = m_SetImage + RLEVELSET_HEADER_SIZE + offset + old;
        // The later records move before the new bytes go in, or a longer record would overwrite
        // the next one. Going from 100 to 120 bytes shifts the tail and each later offset by 20.
        memmove(tail + difference, tail, size_t(m_SetImage + end - tail));
        for (int later = level + 1; later < count; later++)
            SetLevelOffset(m_SetImage, later, LevelOffset(m_SetImage, later) + difference);
        end += difference;
    }
    else
    {
        // Right behind the last record, which keeps the records free of gaps as LayoutHolds
        // requires.
        offset = level == 0 ? 0 : LevelOffset(m_SetImage, level - 1) + LevelLength(m_SetImage, level - 1);
        Write16(m_SetImage + RLEVELSET_HEADER_LEVEL_COUNT, count + 1);
        // Kept in step because the unlock rows compare the player's solved levels with this count.
        if (m_CurrentSet >= 0 && m_CurrentSet < RLEVELSET_BUILTIN_SETS)
            m_BuiltinLevelCounts[m_CurrentSet] = count + 1;
        end += length;
    }
    SetLevelOffset(m_SetImage, level, offset);
    SetLevelLength(m_SetImage, level, int32_t(length));
    memmove(m_SetImage + RLEVELSET_HEADER_SIZE + offset, stream, length);
    // NameSlotInStream finds the record through LevelStream, which checks the count, the table and
    // this size, so all three must be up to date first.
    m_SetSize = end;
    NameSlotInStream(level);

    cRLevelFile& slot = m_Slots[level];
    // Decoded from the image, where the record already has its new number. A false result means
    // the bytes could not be decoded, but they stay stored.
    bool decoded = slot.DecodeBytes(m_SetImage + RLEVELSET_HEADER_SIZE + offset, length, level);
    slot.m_LevelID = level;
    return decoded;
}

// --- names -----------------------------------------------------------------------------

int cRLevelSet::FindLevelSet(const char* stem) const
{
    char name[RLEVELSET_NAME_MAX];
    // A stem too long for a file name cannot be in the list, and a shortened one might match the
    // wrong file.
    if (snprintf(name, sizeof(name), "%s%s", stem, kExtension) >= (int)sizeof(name))
        return -1;
    for (int i = 0; i < m_FileCount; i++)
        if (Rstriequal(m_FileNames[i], name))
            return i;
    return -1;
}

// The result is a fixed built-in name or the buffer shared with GetFileStem. Each call to either
// clears that buffer first, even for a built-in set, so a name needed longer must be copied.
const char* cRLevelSet::GetDisplayName(int setIndex)
{
    m_Stem[0] = 0;
    if (setIndex >= 0 && setIndex < RLEVELSET_BUILTIN_SETS)
        return gBuiltinSetNames[setIndex];
    if (setIndex < 0 || setIndex >= m_FileCount)
        return m_Stem;
    const char* name = m_FileNames[setIndex];
    size_t length = strlen(name);
    length = length > kExtensionLength ? length - kExtensionLength : 0;
    // Drops the "_W" of a download: "_WCastle.qzt" gives "Castle", and "User.qzt" gives "User".
    size_t skip = name[0] == '_' && length >= 2 ? 2 : 0;
    memcpy(m_Stem, name + skip, length - skip);
    m_Stem[length - skip] = 0;
    return m_Stem;
}

// Unlike the display name this keeps a leading "_W", so FindLevelSet can find the file again. A
// built-in stem is made from the index alone and needs no listed file. The shared buffer holds the
// result.
const char* cRLevelSet::GetFileStem(int setIndex)
{
    m_Stem[0] = 0;
    if (setIndex >= 0 && setIndex < RLEVELSET_BUILTIN_SETS)
    {
        snprintf(m_Stem, sizeof(m_Stem), "_%d", setIndex);
        return m_Stem;
    }
    if (setIndex < 0 || setIndex >= m_FileCount)
        return m_Stem;
    Rstrlcpy(m_Stem, sizeof(m_Stem), m_FileNames[setIndex]);
    char* dot = strrchr(m_Stem, '.');
    if (dot)
        *dot = 0;
    return m_Stem;
}

const char* cRLevelSet::GetInfoText(int setIndex) const
{
    return setIndex >= 0 && setIndex < m_FileCount ? m_InfoTexts[setIndex] : "";
}

const char* cRLevelSet::GetAuthor(int setIndex) const
{
    // Built-in sets report no author, even if their header has text in that field, while
    // GetInfoText does answer for them.
    if (setIndex < RLEVELSET_BUILTIN_SETS || setIndex >= m_FileCount)
        return "";
    return m_Authors[setIndex];
}

// --- progress --------------------------------------------------------------------------

bool cRLevelSet::IsUnlockRowComplete(int row) const
{
    if (row < 0 || row >= RLEVELSET_UNLOCK_ROWS || !gPlayerManager)
        return false;
    const cRPlayer* player = gPlayerManager->GetCurrentPlayer();
    for (int set : gUnlockTable[row])
    {
        // The last row starts with -1, asks for nothing and so counts as complete.
        if (set < 0)
            break;
        // Equal, not at least: a set's count has to match exactly, so levels added to a built-in
        // set reopen its row.
        if (player->m_SolvedPerSet[set] != m_BuiltinLevelCounts[set])
            return false;
    }
    return true;
}

int cRLevelSet::GetSetTab() const
{
    int set = m_CurrentSet;
    if (set == 35)
        return 6;
    if (set >= 32 && set <= 34)
        return 5;
    if (set >= 0 && set <= 10)
        return 0;
    if (set >= 11 && set <= 15)
        return 4;
    if (set >= 16 && set <= 31)
        return 1;
    // Downloads are told by their "_W" name. The player's own sets, and an index of -1, fall
    // through to tab 2.
    if (set >= 36 && set < m_FileCount && RShellStartsWithNoCase(m_FileNames[set], "_W"))
        return 3;
    return 2;
}

int cRLevelSet::CountBuiltinLevels() const
{
    int total = 0;
    // Stops before the story sets and the scenery, 32 to 35; the bonus sets are included. The
    // counts are 0 until FindSets has run.
    for (int set = 0; set < 32; set++)
        total += m_BuiltinLevelCounts[set];
    return total;
}
