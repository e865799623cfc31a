// The level clipboard and the set edits built on it: levels copied out of the set image,
// inserted before a level, appended and deleted, with the decoded slots moved alongside;
// and the sort by difficulty, which swaps levels through them.

#include "level/RLevelSet.h"

#include "shell/RLog.h"

#include <cstring>

namespace
{
    // The clipboard's content: the full flag, the level and its stream, not its command.
    void CopyContent(cRLevelClipboard& to, const cRLevelClipboard& from)
    {
        to.m_Full = from.m_Full;
        to.m_Level.CopyFrom(from.m_Level);
        to.m_EncodedLength = from.m_EncodedLength;
        memcpy(to.m_Encoded, from.m_Encoded, size_t(from.m_EncodedLength));
    }

    const int kSwapSound = 3;
    const int kSortedSound = 8;
    const int kRefusedSound = 9;
}

void cRLevelSet::MoveSlots(int from, int to, int count)
{
    if (count <= 0)
        return;
    memmove(static_cast<void*>(&m_Slots[to]), &m_Slots[from], size_t(count) * sizeof(cRLevelFile));
    for (int level = to; level < to + count; level++)
        m_Slots[level].m_LevelID = level;
}

bool cRLevelSet::CopyLevelToClipboard(int level)
{
    uint32_t length = 0;
    const uint8_t* stream = LevelStream(level, &length);
    if (!stream || length > sizeof(m_Clipboard.m_Encoded))
    {
        RShellError("Level %i cannot be copied to the clipboard", level);
        return false;
    }
    m_Clipboard.m_Level.CopyFrom(m_Slots[level]);
    memcpy(m_Clipboard.m_Encoded, stream, length);
    m_Clipboard.m_EncodedLength = int32_t(length);
    m_Clipboard.m_Full = 1;
    return true;
}

void cRLevelSet::InsertClipboardLevel(int level)
{
    int count = LoadedLevelCount();
    if (!m_Clipboard.m_Full || count >= RLEVELSET_LEVELS_MAX || level < 0 || level > count || !m_SetImage ||
        !LevelsChangeable())
        return;
    int32_t inserted = m_Clipboard.m_EncodedLength;
    uint32_t end = ImageLength();
    if (end + uint32_t(inserted) > RLEVELSET_SIZE_MAX)
    {
        RShellError("Levelset file size too big increase RLEVELSET_SIZE_MAX in level");
        return;
    }

    MoveSlots(level, level + 1, count - level);
    m_Slots[level].CopyFrom(m_Clipboard.m_Level);
    m_Slots[level].m_LevelID = level;

    int32_t offset = level < count ? LevelOffset(m_SetImage, level) : int32_t(end - RLEVELSET_HEADER_SIZE);
    uint8_t* start = m_SetImage + RLEVELSET_HEADER_SIZE + offset;
    memmove(start + inserted, start, size_t(m_SetImage + end - start));
    for (int k = count; k > level; k--)
    {
        SetLevelOffset(m_SetImage, k, LevelOffset(m_SetImage, k - 1) + inserted);
        SetLevelLength(m_SetImage, k, LevelLength(m_SetImage, k - 1));
    }
    memcpy(start, m_Clipboard.m_Encoded, size_t(inserted));
    SetLevelOffset(m_SetImage, level, offset);
    SetLevelLength(m_SetImage, level, inserted);
    Write16(m_SetImage + RLEVELSET_HEADER_LEVEL_COUNT, count + 1);
    m_SetSize = end + uint32_t(inserted);
    for (int k = level; k <= count; k++)
        NameSlotInStream(k);
    if (m_CurrentSet >= 0 && m_CurrentSet < RLEVELSET_BUILTIN_SETS)
        m_BuiltinLevelCounts[m_CurrentSet] = count + 1;
}

void cRLevelSet::AppendClipboardLevel()
{
    if (!m_Clipboard.m_Full || LoadedLevelCount() >= RLEVELSET_LEVELS_MAX)
        return;
    InsertClipboardLevel(LoadedLevelCount());
    m_Host->RebuildManager();
}

void cRLevelSet::DeleteLevel(int level)
{
    int count = LoadedLevelCount();
    if (level < 0 || level >= count || !m_SetImage || !LevelsChangeable())
        return;
    // A set keeps at least one level: its only one is replaced by a fresh one.
    if (count == 1)
    {
        StoreFreshLevel(0);
        LastPlayedAfterDelete();
        m_Host->RebuildManager();
        return;
    }
    int32_t removed = LevelLength(m_SetImage, level);
    uint32_t end = ImageLength();
    MoveSlots(level + 1, level, count - 1 - level);
    if (level + 1 < count)
    {
        uint8_t* next = m_SetImage + RLEVELSET_HEADER_SIZE + LevelOffset(m_SetImage, level + 1);
        memmove(next - removed, next, size_t(m_SetImage + end - next));
    }
    for (int k = level; k < count - 1; k++)
    {
        SetLevelOffset(m_SetImage, k, LevelOffset(m_SetImage, k + 1) - removed);
        SetLevelLength(m_SetImage, k, LevelLength(m_SetImage, k + 1));
    }
    SetLevelOffset(m_SetImage, count - 1, 0);
    SetLevelLength(m_SetImage, count - 1, 0);
    Write16(m_SetImage + RLEVELSET_HEADER_LEVEL_COUNT, count - 1);
    m_SetSize = end - uint32_t(removed);
    for (int k = level; k < count - 1; k++)
        NameSlotInStream(k);
    if (m_CurrentSet >= 0 && m_CurrentSet < RLEVELSET_BUILTIN_SETS)
        m_BuiltinLevelCounts[m_CurrentSet] = count - 1;
    LastPlayedAfterDelete();
}

// The level last played of this set stays inside it.
void cRLevelSet::LastPlayedAfterDelete()
{
    cRPlayer* player = gPlayerManager ? gPlayerManager->GetCurrentPlayer() : nullptr;
    const int count = LoadedLevelCount();
    if (!player || player->m_LastPlayedSet != m_CurrentSet || player->m_LastPlayedLevel < count)
        return;
    player->m_LastPlayedLevel = count - 1;
    player->m_LastPlayed = 0;
}

bool cRLevelSet::SwapClipboardLevel(int level)
{
    cRLevelClipboard& held = m_SpareClipboards[0];
    cRLevelClipboard& taken = m_SpareClipboards[1];
    // The clipboard keeps its level when the set's cannot move.
    if (!m_SetImage || !LevelsChangeable())
        return false;
    CopyContent(held, m_Clipboard);
    if (!CopyLevelToClipboard(level))
    {
        CopyContent(m_Clipboard, held);
        return false;
    }
    CopyContent(taken, m_Clipboard);
    CopyContent(m_Clipboard, held);
    // An only level makes way for a fresh one, which the insert puts after the clipboard's.
    DeleteLevel(level);
    InsertClipboardLevel(level);
    CopyContent(m_Clipboard, taken);
    return true;
}

void cRLevelSet::SortByDifficulty()
{
    if (!m_SetImage || !LevelsChangeable())
        return;
    // The sort ends by reading the set back from its file: the player's unsaved inserts and
    // deletes go there first, or they would vanish with levels the sort never moved.
    if (!SaveManagedSet())
    {
        m_Host->PlaySound(kRefusedSound, 0);
        return;
    }
    int count = LoadedLevelCount();
    // The player's clipboard comes back as it was.
    cRLevelClipboard& kept = m_SpareClipboards[0];
    cRLevelClipboard& first = m_SpareClipboards[1];
    CopyContent(kept, m_Clipboard);
    for (int i = 0; i < count; i++)
        for (int j = i + 1; j < count; j++)
        {
            int later = m_Slots[j].m_Difficulty;
            if (later == 0 || later >= m_Slots[i].m_Difficulty)
                continue;
            // A level that cannot be copied stays where it is, and so does its partner.
            if (!CopyLevelToClipboard(j))
                continue;
            CopyContent(first, m_Clipboard);
            if (!CopyLevelToClipboard(i))
                continue;
            DeleteLevel(j);
            InsertClipboardLevel(j);
            DeleteLevel(i);
            CopyContent(m_Clipboard, first);
            InsertClipboardLevel(i);
            SaveSet();
            m_Host->PlaySound(kSwapSound, 0);
        }
    CopyContent(m_Clipboard, kept);
    m_Host->PlaySound(kSortedSound, 0);
    LoadSet(m_CurrentSet, false);
    m_Host->RebuildManager();
}
