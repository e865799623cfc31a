/*
 * Holds one open data archive in gDat and gives out its entries by index. Opening unscrambles and
 * checks the header block in local buffers, fills gDat only once it has passed, and then loads the
 * entries marked for a memory copy. After that a caller turns a name into an index and hands the
 * index to the read, copy and write functions, which take gDatLock for the whole call because they
 * share one file position. An index has meaning only until the archive is closed.
 */
#include "shell/RArchive.h"

#include "shell/RFile.h"
#include "shell/RLog.h"
#include "shell/RMemory.h"
#include "shell/RScramble.h"

#include <cstring>
#include <mutex>
#include <sys/stat.h>

cRDatArchive gDat;

namespace
{
    // Guards the open file's position and the entries' usage and memory copies.
    std::mutex gDatLock;

    // Builds a little-endian word: 18 01 00 00 (hex) gives 0x118, or 280. The top byte is cast
    // first because a shift of an int by 24 could reach the sign bit.
    uint32_t Word(const uint8_t* bytes)
    {
        return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | ((uint32_t)bytes[3] << 24);
    }

    // Folds a character to the stored form, so 'a' (97) becomes 'A' (65) and '/' becomes '\'.
    // Bytes outside a to z, accented letters included, are compared as they are.
    char NameChar(char c)
    {
        if (c >= 'a' && c <= 'z')
            return (char)(c - 32);
        return c == '/' ? '\\' : c;
    }

    // The caller must already hold gDatLock. A null header stands for a closed archive, so each
    // index is refused then.
    bool ValidIndex(int index)
    {
        return gDat.m_Header && index >= 0 && index < gDat.m_Count;
    }

    // Reads the entries out of the unscrambled header block; the reason when one is damaged.
    const char* ReadIndex(const uint8_t* header, uint32_t headerLength, int count, uint32_t fileLength,
                          cRDatEntry* entries)
    {
        // With 2 entries the names begin at 24 + 64 = 88; a smaller name offset would point into
        // the index itself.
        uint32_t namesStart = DAT_HEADER_SIZE + DAT_INDEX_ENTRY_SIZE * uint32_t(count);
        for (int i = 0; i < count; i++)
        {
            const uint8_t* row = header + DAT_HEADER_SIZE + DAT_INDEX_ENTRY_SIZE * i;
            uint32_t nameOffset = Word(row);
            cRDatEntry& entry = entries[i];
            entry.m_DataOffset = Word(row + 4);
            entry.m_Size = Word(row + 12);
            entry.m_Usage = row[DAT_USAGE_OFFSET];
            entry.m_Alpha = row[21];
            entry.m_Copy = nullptr;
            entry.m_CopyLength = 0;
            // The terminator must lie inside the block too, since lookups and log lines later read
            // the name as a C string with no length to stop them.
            if (nameOffset < namesStart || nameOffset >= headerLength ||
                !memchr(header + nameOffset, 0, headerLength - nameOffset))
                return "a name lies outside the index";
            entry.m_Name = reinterpret_cast<const char*>(header + nameOffset);
            // The sum is made in 64 bits: offset 0xFFFFFFF0 with size 0x20 would wrap to 0x10 in
            // 32 bits and pass.
            if ((uint64_t)entry.m_DataOffset + entry.m_Size > fileLength)
                return "an entry reaches past the end of the file";
            // Entries are written in place, so one that began inside the header block could
            // overwrite the index. An empty entry has no bytes to write and is let through.
            if (entry.m_Size > 0 && entry.m_DataOffset < headerLength)
                return "an entry overlaps the index";
        }
        return nullptr;
    }

    // The entries' memory copies must be freed before this, as they can be reached only through
    // the table freed here. m_RecordOrder is left alone, so it still applies to the next open.
    void Forget()
    {
        if (gDat.m_File)
            fclose(gDat.m_File);
        RShellFree(gDat.m_BuildOrder);
        RShellFree(gDat.m_Entries);
        RShellFree(gDat.m_Header);
        gDat.m_File = nullptr;
        gDat.m_BuildOrder = nullptr;
        gDat.m_Entries = nullptr;
        gDat.m_Header = nullptr;
        gDat.m_Count = 0;
        gDat.m_HeaderLength = 0;
        gDat.m_FileLength = 0;
        gDat.m_NextUse = 0;
    }

    // A short read counts as failure. The bytes arrive still scrambled, and the caller unscrambles
    // them for the same position. The seek also serves as the step C requires between writing and
    // reading on one update stream.
    bool ReadAt(FILE* file, uint32_t position, void* buffer, uint32_t length)
    {
        return fseek(file, position, SEEK_SET) == 0 && fread(buffer, 1, length, file) == length;
    }

    // Scrambles the bytes for their place in the file through a scratch copy and writes them.
    bool WriteAt(FILE* file, uint32_t position, const void* data, uint32_t length)
    {
        if (fseek(file, position, SEEK_SET) != 0)
            return false;
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        uint8_t chunk[16384];
        // 40,000 bytes go out as 16,384, 16,384 and 7,232. The mask depends on the place in the
        // file, so each chunk is scrambled for position + done; the scratch copy keeps the
        // caller's data unchanged.
        for (uint32_t done = 0; done < length;)
        {
            uint32_t count = length - done < sizeof chunk ? length - done : (uint32_t)sizeof chunk;
            memcpy(chunk, bytes + done, count);
            RShellScrambleRange(chunk, count, position + done);
            if (fwrite(chunk, 1, count, file) != count)
                return false;
            done += count;
        }
        // Flushing here makes a write error held back by buffering show up in this result.
        return fflush(file) == 0;
    }
}

bool RShellOpenDat(const char* path)
{
    if (gDat.m_Header)
        RShellCloseDat();

    char diskPath[RSHELL_PATH_MAX];
    struct stat info;
    if (!RShellResolveDiskPath(path, diskPath, sizeof diskPath) || stat(diskPath, &info) != 0 || !S_ISREG(info.st_mode))
        return true;
    FILE* file = fopen(diskPath, "r+b");
    if (!file)
    {
        RShellError("Cannot open the data archive %s", path);
        return true;
    }

    const char* damage = nullptr;
    long fileLength = RShellOpenFileSize(file);
    // The header and the first index entry, 56 bytes together, are read ahead because the length
    // of the whole block is known only from entry 0's data offset.
    uint8_t start[DAT_HEADER_SIZE + DAT_INDEX_ENTRY_SIZE];
    uint32_t count = 0;
    uint32_t headerLength = 0;
    if (fileLength < (long)sizeof start || fileLength > 0xFFFFFFFFl || !ReadAt(file, 0, start, sizeof start))
        damage = "the file is too short or too long";
    else
    {
        RShellScrambleRange(start, sizeof start, 0);
        count = Word(start + 8);
        headerLength = Word(start + DAT_HEADER_SIZE + 4);   // entry 0's data follows the header block
        // For 3 entries the block must hold at least 24 + 96 = 120 bytes. The product is 64-bit so
        // that a huge count cannot wrap to a small one.
        if (count < 1 || (uint64_t)DAT_HEADER_SIZE + (uint64_t)DAT_INDEX_ENTRY_SIZE * count > headerLength ||
            headerLength > (uint64_t)fileLength)
            damage = "the index does not fit in the file";
        else if ((uint64_t)count * sizeof(cRDatEntry) > RSHELL_MEMORY_LENGTH_MAX)
            damage = "no memory for its index";
    }

    uint8_t* header = nullptr;
    cRDatEntry* entries = nullptr;
    if (!damage)
    {
        header = static_cast<uint8_t*>(RShellAlloc(headerLength, "Dat File Header"));
        entries = static_cast<cRDatEntry*>(RShellAlloc(count * sizeof(cRDatEntry), "Dat Entries"));
        if (!header || !entries)
            damage = "no memory for its index";
        else if (!ReadAt(file, 0, header, headerLength))
            damage = "its index cannot be read";
        else
        {
            RShellScrambleRange(header, headerLength, 0);
            damage = ReadIndex(header, headerLength, (int)count, (uint32_t)fileLength, entries);
        }
    }
    // gDat has not been touched yet, so dropping the local buffers and the file leaves the archive
    // closed.
    if (damage)
    {
        RShellError("Damaged data archive %s: %s; using the files on the disk", path, damage);
        RShellFree(entries);
        RShellFree(header);
        fclose(file);
        return true;
    }

    gDat.m_Header = header;
    gDat.m_HeaderLength = headerLength;
    gDat.m_Count = (int)count;
    gDat.m_Entries = entries;
    gDat.m_File = file;
    gDat.m_FileLength = (uint32_t)fileLength;
    gDat.m_NextUse = 0;
    if (gDat.m_RecordOrder)
    {
        gDat.m_BuildOrder = static_cast<cRDatBuildOrder*>(RShellAlloc(count * sizeof(cRDatBuildOrder), "Dat Build Order"));
        // Each row starts as never loaded. If the table could not be allocated the loop does not
        // run, and the archive works without recording.
        for (uint32_t i = 0; gDat.m_BuildOrder && i < count; i++)
            gDat.m_BuildOrder[i] = {-1, (int32_t)i};
    }

    // Copies are loaded last because the file layer looks in the archive first, which needs gDat
    // filled in. The lock is taken only after each load: it is not recursive, and the archive's
    // own functions take it.
    for (uint32_t i = 0; i < count; i++)
    {
        if (Word(header + DAT_HEADER_SIZE + DAT_INDEX_ENTRY_SIZE * i + 24) != 1)
            continue;
        uint32_t length = 0;
        void* copy = RShellLoadFileAlloc(entries[i].m_Name, &length);
        std::lock_guard<std::mutex> lock(gDatLock);
        entries[i].m_Copy = copy;
        // A failed load leaves a null copy of length 0, and the entry then counts as one without a
        // copy.
        entries[i].m_CopyLength = copy ? length : 0;
        RShellLog("Dat Cache Load %s\n", entries[i].m_Name);
    }
    return true;
}

void RShellCloseDat()
{
    std::lock_guard<std::mutex> lock(gDatLock);
    for (int i = 0; i < gDat.m_Count; i++)
        RShellFree(gDat.m_Entries[i].m_Copy);
    Forget();
}

bool RShellDatIsOpen()
{
    std::lock_guard<std::mutex> lock(gDatLock);
    return gDat.m_Header != nullptr;
}

int RShellFindDatEntry(const char* name)
{
    std::lock_guard<std::mutex> lock(gDatLock);
    if (!gDat.m_Header || !name)
        return -1;
    // The first match wins. Both strings must end together: "OBJ" against "OBJECTS" stops at the
    // end of the name while the stored one still has 'E', so it is no match.
    for (int i = 0; i < gDat.m_Count; i++)
    {
        const char* stored = gDat.m_Entries[i].m_Name;
        int k = 0;
        while (name[k] && NameChar(name[k]) == NameChar(stored[k]))
            k++;
        if (!name[k] && !stored[k])
            return i;
    }
    return -1;
}

// The struct is copied but its pointers are not followed: m_Name lasts until the archive closes,
// and m_Copy until then or until the memory copy is replaced.
bool RShellGetDatEntry(int index, cRDatEntry* entry)
{
    std::lock_guard<std::mutex> lock(gDatLock);
    if (!ValidIndex(index))
        return false;
    *entry = gDat.m_Entries[index];
    return true;
}

uint32_t RShellReadDatEntry(int index, uint32_t offset, void* buffer, uint32_t length)
{
    std::lock_guard<std::mutex> lock(gDatLock);
    if (!ValidIndex(index))
        return 0;
    const cRDatEntry& entry = gDat.m_Entries[index];
    // Refusing these offsets first keeps the subtraction below from wrapping. In a 100-byte entry,
    // offset 90 and length 50 give 10 bytes.
    if (offset >= entry.m_Size)
        return 0;
    if (length > entry.m_Size - offset)
        length = entry.m_Size - offset;
    uint32_t position = entry.m_DataOffset + offset;
    if (!ReadAt(gDat.m_File, position, buffer, length))
    {
        RShellError("Cannot read %s from the data archive", entry.m_Name);
        return 0;
    }
    // The mask goes by absolute file position, so a read from the middle of an entry unscrambles
    // correctly.
    RShellScrambleRange(buffer, length, position);
    return length;
}

void* RShellCopyDatMemory(int index, void* buffer, uint32_t capacity, uint32_t* lengthOut)
{
    std::lock_guard<std::mutex> lock(gDatLock);
    if (lengthOut)
        *lengthOut = 0;
    if (!ValidIndex(index) || !gDat.m_Entries[index].m_Copy)
        return nullptr;
    const cRDatEntry& entry = gDat.m_Entries[index];
    uint32_t length = entry.m_CopyLength;
    if (buffer && length > capacity)
    {
        RShellWarning("File %s is larger than its buffer: %u of %u bytes loaded", entry.m_Name, capacity, length);
        length = capacity;
    }
    // A new block belongs to the caller, and capacity is ignored for it.
    void* target = buffer ? buffer : RShellAlloc(length, "NOT GIVEN");
    if (!target)
        return nullptr;
    memcpy(target, entry.m_Copy, length);
    if (lengthOut)
        *lengthOut = length;
    return target;
}

// Shorter data leaves the old tail: 60 bytes written to a 100-byte entry keep bytes 60 to 99, and
// reads still offer all 100. The memory copy is not changed here; RShellUpdateDatMemory does that.
bool RShellWriteDatEntry(int index, const void* data, uint32_t length)
{
    std::lock_guard<std::mutex> lock(gDatLock);
    if (!ValidIndex(index))
        return false;
    cRDatEntry& entry = gDat.m_Entries[index];
    if (length > entry.m_Size)
    {
        RShellError("%s does not fit its place in the data archive", entry.m_Name);
        return false;
    }
    RShellLog("Write to Dat : %s\n", entry.m_Name);
    if (!WriteAt(gDat.m_File, entry.m_DataOffset, data, length))
    {
        RShellError("Cannot write %s into the data archive", entry.m_Name);
        return false;
    }
    if (entry.m_Usage != DAT_USAGE_FILL)
        return true;

    RShellLog("\tUpdate Dat Index for %s\n", entry.m_Name);
    // For index 2 the usage byte is at 24 + 64 + 20 = 108. It is written after the data, so a
    // failed data write leaves the entry a placeholder.
    uint32_t position = DAT_HEADER_SIZE + DAT_INDEX_ENTRY_SIZE * index + DAT_USAGE_OFFSET;
    uint8_t usage = DAT_USAGE_DATA;
    if (!WriteAt(gDat.m_File, position, &usage, 1))
    {
        RShellError("Cannot update the data archive's index for %s", entry.m_Name);
        return false;
    }
    // Memory follows only once the file has the new byte. The header block is held unscrambled, so
    // the plain value goes in.
    entry.m_Usage = usage;
    gDat.m_Header[position] = usage;
    return true;
}

void RShellUpdateDatMemory(int index, const void* data, uint32_t length)
{
    std::lock_guard<std::mutex> lock(gDatLock);
    if (!ValidIndex(index) || !gDat.m_Entries[index].m_Copy)
        return;
    cRDatEntry& entry = gDat.m_Entries[index];
    if (entry.m_CopyLength != length)
    {
        // The old copy is freed before the new bytes are read, so data must not point into it. If
        // the new block cannot be had, the entry goes on without a copy.
        RShellFree(entry.m_Copy);
        entry.m_Copy = RShellAlloc(length, entry.m_Name);
        entry.m_CopyLength = entry.m_Copy ? length : 0;
    }
    if (entry.m_Copy)
        memcpy(entry.m_Copy, data, length);
}

void RShellNoteDatUse(int index)
{
    std::lock_guard<std::mutex> lock(gDatLock);
    if (!ValidIndex(index) || !gDat.m_BuildOrder || gDat.m_BuildOrder[index].m_FirstUse != -1)
        return;
    // Only the first load takes a number. If the next is 10, the picture gets 10 and an alpha mask
    // directly after it in the index gets 11.
    gDat.m_BuildOrder[index].m_FirstUse = gDat.m_NextUse++;
    // An alpha companion is always loaded together with its picture.
    if (index + 1 < gDat.m_Count && gDat.m_Entries[index + 1].m_Usage == DAT_USAGE_ALPHA_MASK &&
        gDat.m_BuildOrder[index + 1].m_FirstUse == -1)
        gDat.m_BuildOrder[index + 1].m_FirstUse = gDat.m_NextUse++;
}
