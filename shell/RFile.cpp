/*
 * Loads, saves, lists, renames and deletes files for the game, from the open archive or from disk.
 * Loading asks the archive index first and falls back to the disk; the disk-only and scrambled
 * calls go straight to the disk. Disk paths pass through Resolve, which accepts both kinds of
 * slash and matches names without regard to case, and only then reach the system calls. Replacing
 * saves go through a temporary file and a rename, so a failed save leaves the old file in place.
 * The state shared between calls is the load pump, the disk-change hook and the serial number for
 * temporary names.
 */
#include "shell/RFile.h"

#include "shell/RArchive.h"
#include "shell/RLog.h"
#include "shell/RMemory.h"
#include "shell/RScramble.h"
#include "shell/RString.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // Run at the start of StartLoad and RShellReadFile, before the path is even checked. Null
    // means no pump; the scrambled loads do not call it.
    void (*gLoadPump)() = nullptr;

    // What Resolve does about a path part that is not on disk in any spelling.
    enum class eFolders
    {
        Find,          // only look: nothing is created
        MakeParents,   // create every folder before the last part
        MakeAll,       // every part is a folder: create them all
    };

    bool IsSeparator(char c)
    {
        return c == '/' || c == '\\';
    }

    // Changes ASCII letters only and ignores the locale, so bytes above 127 must match exactly.
    char Lower(char c)
    {
        return (c >= 'A' && c <= 'Z') ? (char)(c + 32) : c;
    }

    bool SameNoCase(const char* a, const char* b)
    {
        for (; *a && *b; a++, b++)
            if (Lower(*a) != Lower(*b))
                return false;
        // The loop stops at the end of the shorter name, so this is true only when both ended
        // together: "ab" against "abc" compares 0 with 'c' and fails.
        return *a == *b;
    }

    // Text for log messages only, so a failure gives "?" and not an error.
    void CurrentFolder(char (&text)[RSHELL_FOLDER_TEXT_MAX])
    {
        if (!getcwd(text, sizeof text))
            Rstrlcpy(text, sizeof text, "?");
    }

    // Adds text only when it fits whole with its terminator, and otherwise leaves out unchanged.
    // With outSize 8 and 3 characters used, 4 more fit (3 + 4 + 1 = 8) and 5 do not.
    bool Append(char* out, uint32_t outSize, const char* text)
    {
        size_t used = strlen(out);
        size_t add = strlen(text);
        if (used + add + 1 > outSize)
            return false;
        memcpy(out + used, text, add + 1);
        return true;
    }

    // Finds the entry of folder (a disk path, "" for the working folder) named like part
    // without regard to case; of several, the first in byte order, so the choice is stable.
    bool FindNoCase(const char* folder, const char* part, char (&found)[RSHELL_NAME_PART_MAX + 1])
    {
        // opendir fails on an empty name, so the working folder has to be spelled ".".
        DIR* dir = opendir(*folder ? folder : ".");
        if (!dir)
            return false;
        bool any = false;
        while (dirent* entry = readdir(dir))
        {
            if (!SameNoCase(entry->d_name, part))
                continue;
            // readdir gives entries in no fixed order, so the smallest name is kept as the scan
            // goes. found holds nothing until any is set, hence the order of the test.
            if (!any || strcmp(entry->d_name, found) < 0)
                Rstrlcpy(found, sizeof found, entry->d_name);
            any = true;
        }
        closedir(dir);
        return any;
    }

    // Joins path onto out part by part as the disk has it (see RFile.h), creating folders
    // as asked. False when a part is too long, the result does not fit or a folder cannot be made.
    bool Resolve(const char* path, char* out, uint32_t outSize, eFolders folders)
    {
        if (outSize == 0)
            return false;
        out[0] = 0;
        // Only a leading separator makes the result absolute; without one it stays relative to the
        // working folder.
        if (IsSeparator(path[0]) && !Append(out, outSize, "/"))
            return false;

        const char* p = path;
        while (*p)
        {
            // Repeated separators collapse into one, as "a//b" becomes "a/b".
            while (IsSeparator(*p))
                p++;
            if (!*p)
                break;
            const char* end = p;
            while (*end && !IsSeparator(*end))
                end++;
            size_t length = end - p;
            if (length > RSHELL_NAME_PART_MAX)
                return false;
            char part[RSHELL_NAME_PART_MAX + 1];
            memcpy(part, p, length);
            part[length] = 0;
            // Looks past the separators that follow, so that in "a/b/" the part b still counts as
            // the last one and the result has no slash at its end.
            const char* rest = end;
            while (IsSeparator(*rest))
                rest++;
            bool last = *rest == 0;
            p = end;
            // A "." part adds nothing. The path "." therefore resolves to an empty string, which
            // callers that open or enter a folder turn back into ".".
            if (strcmp(part, ".") == 0)
                continue;

            // Remembered so that the part can be cut off again when the exact spelling is not on
            // disk.
            size_t folderLength = strlen(out);
            char found[RSHELL_NAME_PART_MAX + 1];
            struct stat info;
            if (!Append(out, outSize, part))
                return false;
            // The exact spelling wins, and the folder is searched only when it is absent. lstat
            // does not follow links, so a link whose target is gone still counts as present. ".."
            // is never searched for or created.
            if (strcmp(part, "..") != 0 && lstat(out, &info) != 0)
            {
                out[folderLength] = 0;
                bool match = FindNoCase(out, part, found);
                // With no match the caller's spelling is kept, which is how a new file gets its
                // name.
                if (!Append(out, outSize, match ? found : part))
                    return false;
                // For "a/b/c.dat" with none of it on disk, MakeParents creates a and b but not
                // c.dat; MakeAll would make c.dat a folder too.
                bool makeFolder = !match && (folders == eFolders::MakeAll || (folders == eFolders::MakeParents && !last));
                // EEXIST is accepted because another process may create the folder between the
                // search and this call.
                if (makeFolder && mkdir(out, 0777) != 0 && errno != EEXIST)
                    return false;
            }
            if (!last && !Append(out, outSize, "/"))
                return false;
        }
        return true;
    }

    // stat follows links, so a link to a regular file passes. Folders and devices do not.
    bool IsRegularFile(const char* diskPath)
    {
        struct stat info;
        return stat(diskPath, &info) == 0 && S_ISREG(info.st_mode);
    }

    // Opens an existing regular file for reading; null when there is none.
    FILE* OpenForReading(const char* path)
    {
        char diskPath[RSHELL_PATH_MAX];
        // An empty path is refused here because Resolve accepts it and gives an empty result.
        if (!*path || !Resolve(path, diskPath, sizeof diskPath, eFolders::Find) || !IsRegularFile(diskPath))
            return nullptr;
        FILE* file = fopen(diskPath, "rb");
        // Every reader takes what it wants in one read, straight into its own buffer: no
        // stream buffer to allocate and copy through (a listing opens every set file).
        if (file)
            setvbuf(file, nullptr, _IONBF, 0);
        return file;
    }

    // Adds the working folder, since a relative path means little without it. Standard output is
    // flushed so the line shows at once.
    void LogMissing(const char* path, bool toStandardOutput)
    {
        char cwd[RSHELL_FOLDER_TEXT_MAX];
        CurrentFolder(cwd);
        if (toStandardOutput)
        {
            printf("WARNING:Cannot find file : %s (from %s)\n", path, cwd);
            fflush(stdout);
        }
        else
            RShellPrint("WARNING:Cannot find file : %s (from %s)\n", path, cwd);
    }

    // How much of a file of size bytes goes into a caller's buffer of capacity bytes.
    uint32_t FitToBuffer(const char* path, uint32_t size, uint32_t capacity)
    {
        // A file that is too large is cut to the buffer with a warning and is not refused: 5000
        // bytes into a 4096-byte buffer loads the first 4096.
        if (size <= capacity)
            return size;
        RShellWarning("File %s is larger than its buffer: %u of %u bytes loaded", path, capacity, size);
        return capacity;
    }

    // Reads up to want bytes of an open file into buffer or, when null, a new tracked block
    // of want bytes. Gives the buffer and the count read.
    void* ReadOpenFile(FILE* file, void* buffer, uint32_t want, uint32_t* got)
    {
        // The new block has exactly want bytes, with no terminator added after the data.
        void* target = buffer ? buffer : RShellAlloc(want, "NOT GIVEN");
        *got = target ? (uint32_t)fread(target, 1, want, file) : 0;
        return target;
    }

    // The size of an open file; false after a warning when it cannot be sized or is
    // longer than any block the tracked allocator hands out.
    bool SizeOfOpenFile(const char* path, FILE* file, uint32_t* sizeOut)
    {
        *sizeOut = 0;
        long size = RShellOpenFileSize(file);
        // The negative case is tested first, because the cast would turn -1 into a huge number.
        if (size < 0 || (unsigned long)size > RSHELL_MEMORY_LENGTH_MAX)
        {
            RShellWarning("File %s cannot be sized or is too large", path);
            return false;
        }
        *sizeOut = (uint32_t)size;
        return true;
    }

    // The file opened to read, and its size; null after a warning when it is missing or
    // cannot be sized.
    FILE* OpenSized(const char* path, bool missingToStandardOutput, uint32_t* sizeOut)
    {
        // On success the caller owns the open file and must close it.
        FILE* file = OpenForReading(path);
        if (!file)
        {
            LogMissing(path, missingToStandardOutput);
            return nullptr;
        }
        if (!SizeOfOpenFile(path, file, sizeOut))
        {
            fclose(file);
            return nullptr;
        }
        return file;
    }

    // Gives the caller's buffer or a new tracked block, and null when the file is missing, cannot
    // be sized or gets no memory. A short read only warns: the result is still returned, with the
    // count really read in lengthOut.
    void* LoadFromDisk(const char* path, void* buffer, uint32_t capacity, uint32_t* lengthOut)
    {
        uint32_t size;
        FILE* file = OpenSized(path, false, &size);
        if (!file)
            return nullptr;
        // The capacity matters only with a caller's buffer; a new block is made to the size of the
        // file.
        uint32_t want = buffer ? FitToBuffer(path, size, capacity) : size;
        uint32_t got = 0;
        void* result = ReadOpenFile(file, buffer, want, &got);
        fclose(file);
        if (!result)
            RShellWarning("File %s is too large to load: %u bytes", path, want);
        if (result && got < want)
            RShellWarning("File %s could not be read whole: %u of %u bytes", path, got, want);
        // Written only on success, so after a failure the caller's value stays as it was.
        if (lengthOut && result)
            *lengthOut = got;
        return result;
    }

    // Stricter than the disk load: anything short of the wanted bytes fails and gives null.
    void* LoadFromArchive(const char* path, int index, uint32_t size, void* buffer, uint32_t capacity,
                          uint32_t* lengthOut)
    {
        uint32_t want = buffer ? FitToBuffer(path, size, capacity) : size;
        void* target = buffer ? buffer : RShellAlloc(want, "NOT GIVEN");
        if (!target)
            return nullptr;
        // An empty entry skips the read and succeeds with length 0.
        if (want > 0 && RShellReadDatEntry(index, 0, target, want) != want)
        {
            // Only a block allocated here is released; the caller's buffer stays with the caller.
            if (!buffer)
                RShellFree(target);
            return nullptr;
        }
        if (lengthOut)
            *lengthOut = want;
        return target;
    }

    // Sets apart the temporary names of saves within this process, while the process id sets apart
    // those of other processes. Atomic, so two threads saving at once still get different numbers.
    std::atomic<unsigned> gTempSerial{0};

    // Told the resolved path just before a file is replaced, appended to, deleted or renamed into
    // place. The change itself may still fail after the call.
    tRShellDiskChange gDiskChange = nullptr;

    void DiskChange(const char* diskPath)
    {
        if (gDiskChange)
            gDiskChange(diskPath);
    }

    // write may take only part of the bytes, so the loop goes on from where it stopped. A call
    // interrupted by a signal is repeated; a result of 0 counts as failure, since it would
    // otherwise loop for ever.
    bool WriteAll(int fd, const uint8_t* bytes, uint32_t length)
    {
        while (length > 0)
        {
            ssize_t written = write(fd, bytes, length);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            bytes += written;
            length -= (uint32_t)written;
        }
        return true;
    }

    // Writes the bytes (scrambled from position 0 when asked, through a scratch copy so the
    // caller's data stays as it is) to a fresh file beside diskPath, makes it durable and
    // then puts it in place of the old file in one step.
    bool WriteReplacing(const char* diskPath, const void* data, uint32_t length, bool scramble)
    {
        char temp[RSHELL_PATH_MAX];
        int fd = -1;
        // A name can already be taken, for instance by a leftover of an earlier process with the
        // same id. Each attempt takes the next serial number, and after eight the save fails.
        for (int attempt = 0; attempt < 8 && fd < 0; attempt++)
        {
            // For "save.dat" in process 1234 the first name is "save.dat.1234-0.tmp".
            // TemporaryFileOwner reads this form back, so the two must change together.
            int used = snprintf(temp, sizeof temp, "%s.%d-%u.tmp", diskPath, (int)getpid(), gTempSerial++);
            if (used < 0 || used >= (int)sizeof temp)
                return false;
            // O_EXCL makes the open fail when the name exists, so no existing file is overwritten.
            // Any error other than EEXIST would come again, so it ends the save at once.
            fd = open(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 && errno != EEXIST)
                return false;
        }
        if (fd < 0)
            return false;

        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        bool ok = true;
        if (scramble)
        {
            uint8_t chunk[16384];
            for (uint32_t done = 0; ok && done < length;)
            {
                uint32_t count = length - done < sizeof chunk ? length - done : (uint32_t)sizeof chunk;
                memcpy(chunk, bytes + done, count);
                // The position in the whole file is passed along, so the pieces come out as one
                // continuous run. 40000 bytes go as pieces at 0, 16384 and 32768, the last of 7232
                // bytes.
                RShellScrambleRange(chunk, count, done);
                ok = WriteAll(fd, chunk, count);
                done += count;
            }
        }
        else
            ok = WriteAll(fd, bytes, length);

        // The contents must reach the disk before the rename, or a power cut could leave the final
        // name on an incomplete file.
        ok = ok && fsync(fd) == 0;
        // close stands first so that the descriptor is released even when an earlier step failed.
        ok = close(fd) == 0 && ok;
        // Called while the old file is still in place, and not at all when writing the new one
        // failed.
        if (ok)
            DiskChange(diskPath);
        ok = ok && rename(temp, diskPath) == 0;
        if (!ok)
        {
            // The target has not been touched at this point; only the temporary file has to go.
            unlink(temp);
            return false;
        }
        // The rename itself lasts only once the folder is written out.
        char folder[RSHELL_PATH_MAX];
        Rstrlcpy(folder, sizeof folder, diskPath);
        char* slash = strrchr(folder, '/');
        // Cuts the path down to its folder: "data/save.dat" gives "data", while "/save.dat" keeps
        // its slash and gives "/". With no slash the working folder is used.
        if (slash)
            slash[slash == folder ? 1 : 0] = 0;
        int dir = open(slash ? folder : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0)
        {
            // The result is ignored, because the new file is already in place and the save counts
            // as done.
            fsync(dir);
            close(dir);
        }
        return true;
    }

    // The process id of a name WriteReplacing gave its temporary file ("<name>.<pid>-<n>.tmp"),
    // or 0 when the name is none of those.
    long TemporaryFileOwner(const char* name)
    {
        size_t length = strlen(name);
        // The shortest name of this form, "a.1-2.tmp", has 9 characters.
        if (length < 9 || strcmp(name + length - 4, ".tmp") != 0)
            return 0;
        const char* end = name + length - 4;
        const char* p = end;
        // Reads backwards from the ending, as the name in front may itself hold dots, dashes and
        // digits. In "save.dat.1234-7.tmp" this loop passes 7 and the next one passes 1234.
        while (p > name && p[-1] >= '0' && p[-1] <= '9')
            p--;
        if (p == end || p == name || p[-1] != '-')
            return 0;
        const char* dash = --p;
        while (p > name && p[-1] >= '0' && p[-1] <= '9')
            p--;
        // Refuses a missing process id, one without a dot before it, an empty name before that dot
        // and an id of more than 9 digits, which keeps the number within range.
        if (p == dash || p == name || p[-1] != '.' || p - 1 == name || dash - p > 9)
            return 0;
        return strtol(p, nullptr, 10);
    }

    // Writes straight onto the end of the file, with no temporary copy, so a failure part way can
    // leave some of the new bytes behind.
    bool AppendToFile(const char* diskPath, const void* data, uint32_t length)
    {
        int fd = open(diskPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
        if (fd < 0)
            return false;
        DiskChange(diskPath);
        bool ok = WriteAll(fd, static_cast<const uint8_t*>(data), length);
        // close is called first, so a failed write does not leave the descriptor open.
        return close(fd) == 0 && ok;
    }

    // Writes a disk file, creating its folders; false when any step fails.
    bool SaveToDisk(const char* path, const void* data, uint32_t length, bool append, bool scramble)
    {
        char diskPath[RSHELL_PATH_MAX];
        if (!*path || !Resolve(path, diskPath, sizeof diskPath, eFolders::MakeParents))
            return false;
        // Scrambling applies to replacing saves only; appended bytes are written as they are.
        return append ? AppendToFile(diskPath, data, length) : WriteReplacing(diskPath, data, length, scramble);
    }

    // The rows a listing fills, and the order that decides which names stay when there
    // are more than the rows can hold.
    struct cRListRows
    {
        // Used only in warnings.
        const char* m_Folder;
        char (*m_Rows)[RSHELL_FILE_NAME_MAX];
        int m_Capacity;
        // Compares two rows as qsort would; a negative result means the first one is kept in
        // preference to the second.
        int (*m_Keep)(const void*, const void*);
        int m_Count;
        // Set once a name arrives with the rows already full, whichever name then loses its place.
        bool m_Dropped;
    };

    // A name past the capacity takes the place of the row that comes last in the keeping
    // order, when it comes before that row.
    void AddRow(cRListRows& list, const char* name)
    {
        // The limit includes the terminator, so a name of exactly RSHELL_FILE_NAME_MAX characters
        // is already too long.
        if (strlen(name) >= RSHELL_FILE_NAME_MAX)
        {
            RShellWarning("File name too long to list in %s : %s", list.m_Folder, name);
            return;
        }
        if (list.m_Capacity <= 0)
            return;
        int at = list.m_Count;
        if (at >= list.m_Capacity)
        {
            list.m_Dropped = true;
            // Finds the row that comes last in the keeping order. With room for two and rows "b"
            // and "d" in name order, "a" replaces "d", while "e" is left out.
            at = 0;
            for (int i = 1; i < list.m_Count; i++)
                if (list.m_Keep(list.m_Rows[i], list.m_Rows[at]) > 0)
                    at = i;
            // The comparison expects full rows, so the name is first copied into one.
            char candidate[RSHELL_FILE_NAME_MAX] = {};
            Rstrcpy(candidate, name);
            // On a tie the row already listed stays.
            if (list.m_Keep(candidate, list.m_Rows[at]) >= 0)
                return;
        }
        else
            list.m_Count++;
        Rstrcpy(list.m_Rows[at], name);
    }

    // The archive's names in folder matching pattern, in index order. Names are stored
    // upper-case with '\' between folders (RArchive.h), so the folder is compared in that
    // form. False when the caller's rows ran out.
    void ListArchive(const char* folder, const char* pattern, cRListRows& list)
    {
        if (!RShellDatIsOpen())
            return;
        char stored[RSHELL_PATH_MAX];
        size_t length = 0;
        for (const char* p = folder; *p && length + 1 < sizeof stored; p++)
            stored[length++] = IsSeparator(*p) ? '\\' : Rtoupper(*p);
        // Trailing separators go, so "data/sets/" and "data/sets" list the same. A length of 0
        // stands for the top level.
        while (length > 0 && stored[length - 1] == '\\')
            length--;
        stored[length] = 0;

        cRDatEntry entry;
        // The index has no count here; the loop ends at the first number that gives no entry.
        for (int i = 0; RShellGetDatEntry(i, &entry); i++)
        {
            const char* rest = entry.m_Name;
            if (entry.m_Usage == DAT_USAGE_FILL || !*rest)
                continue;
            if (length > 0)
            {
                // The separator after the folder is checked as well, or "DATA\SET" would also
                // match "DATA\SETS\A.SET".
                if (strncmp(rest, stored, length) != 0 || rest[length] != '\\')
                    continue;
                // Steps over the folder and its separator: for the folder "data/sets",
                // "DATA\SETS\A.SET" leaves "A.SET".
                rest += length + 1;
            }
            // Only the folder's own files, as the disk lists them.
            if (strchr(rest, '\\') || strchr(rest, '/') || !RShellMatchName(pattern, rest))
                continue;
            AddRow(list, rest);
        }
    }

    // What every load does first: the pump, no length yet and the log line; false for no path.
    bool StartLoad(const char* path, uint32_t* lengthOut)
    {
        if (gLoadPump)
            gLoadPump();
        // Cleared before any check, so the caller finds 0 after every kind of failure.
        if (lengthOut)
            *lengthOut = 0;
        if (!path || !*path)
            return false;
        RShellLog("RShellLoadFile:%s\n", path);
        return true;
    }
}

void RShellSetLoadPump(void (*pump)())
{
    gLoadPump = pump;
}

// The archive index decides where the bytes come from: the archive itself, a kept memory copy or
// the disk. Names not in the index are looked for on disk. A null buffer asks for a new block,
// which then belongs to the caller.
void* RShellLoadFile(const char* path, void* buffer, uint32_t capacity, uint32_t* lengthOut)
{
    if (!StartLoad(path, lengthOut))
        return nullptr;

    cRDatEntry entry;
    int index = RShellFindDatEntry(path);
    if (index >= 0 && RShellGetDatEntry(index, &entry))
    {
        // Such an entry ends the load at once, without trying the disk.
        if (entry.m_Usage == DAT_USAGE_FILL)
            return nullptr;
        RShellNoteDatUse(index);
        // A DAT_USAGE_DISK_FILE entry is only listed in the index. Its bytes come from the memory
        // copy when there is one, and otherwise from the disk below.
        if (entry.m_Usage != DAT_USAGE_DISK_FILE)
            return LoadFromArchive(path, index, entry.m_Size, buffer, capacity, lengthOut);
        if (entry.m_Copy)
        {
            RShellLog("*Cache Load %s\n", path);
            return RShellCopyDatMemory(index, buffer, capacity, lengthOut);
        }
    }
    return LoadFromDisk(path, buffer, capacity, lengthOut);
}

void* RShellLoadFileAlloc(const char* path, uint32_t* lengthOut)
{
    return RShellLoadFile(path, nullptr, 0, lengthOut);
}

// Passes over the archive even when it holds the same name.
void* RShellLoadDiskFileAlloc(const char* path, uint32_t* lengthOut)
{
    if (!StartLoad(path, lengthOut))
        return nullptr;
    return LoadFromDisk(path, nullptr, 0, lengthOut);
}

// Reads the first length bytes of a file, for callers that need only its start. The count read is
// not reported: a shorter file still gives a non-null result with just its own bytes filled in.
void* RShellReadFile(const char* path, void* buffer, uint32_t length)
{
    if (gLoadPump)
        gLoadPump();
    if (!path || !*path)
        return nullptr;
    cRDatEntry entry;
    int index = RShellFindDatEntry(path);
    if (index >= 0 && RShellGetDatEntry(index, &entry))
    {
        if (entry.m_Usage == DAT_USAGE_FILL)
            return nullptr;
        void* target = buffer ? buffer : RShellAlloc(length, "NOT GIVEN");
        // Only a read of nothing at all is a failure here, and only when bytes were wanted and the
        // entry has some.
        if (target && length > 0 && entry.m_Size > 0 && RShellReadDatEntry(index, 0, target, length) == 0)
        {
            if (!buffer)
                RShellFree(target);
            return nullptr;
        }
        return target;
    }
    // A plain descriptor: no stream to allocate for a part read in one go (a listing reads
    // every set file's header).
    char diskPath[RSHELL_PATH_MAX];
    int descriptor = -1;
    // The regular-file test comes before the open, because a folder can be opened for reading too.
    if (Resolve(path, diskPath, sizeof diskPath, eFolders::Find) && IsRegularFile(diskPath))
        descriptor = open(diskPath, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
    {
        LogMissing(path, false);
        return nullptr;
    }
    void* target = buffer ? buffer : RShellAlloc(length, "NOT GIVEN");
    // Without memory the loop is skipped, the descriptor is still closed and null is returned.
    for (uint32_t got = 0; target && got < length;)
    {
        const ssize_t part = read(descriptor, static_cast<char*>(target) + got, length - got);
        if (part < 0 && errno == EINTR)
            continue;
        // Ends on the end of the file as well as on an error.
        if (part <= 0)
            break;
        got += uint32_t(part);
    }
    close(descriptor);
    return target;
}

// With an archive open its index alone answers, so a file that is only on disk is reported as
// absent unless diskOnly is set.
bool RShellFileExists(const char* path, bool diskOnly)
{
    if (diskOnly || !RShellDatIsOpen())
        return RShellDiskFileExists(path);
    cRDatEntry entry;
    int index = RShellFindDatEntry(path);
    if (index < 0 || !RShellGetDatEntry(index, &entry))
        return false;
    if (entry.m_Usage == DAT_USAGE_FILL)
    {
        RShellLog("%s Usage==DAT_USAGE_FILL    Find FAIL\n", path);
        return false;
    }
    return true;
}

// Gives 0 for a missing file as well as an empty one, so it cannot serve as a test for existence.
uint32_t RShellFileSize(const char* path)
{
    cRDatEntry entry;
    int index = RShellFindDatEntry(path);
    if (index >= 0 && RShellGetDatEntry(index, &entry) && entry.m_Usage != DAT_USAGE_FILL)
        return entry.m_Size;
    char diskPath[RSHELL_PATH_MAX];
    struct stat info;
    if (!path || !*path || !Resolve(path, diskPath, sizeof diskPath, eFolders::Find) || stat(diskPath, &info) != 0 ||
        !S_ISREG(info.st_mode))
        return 0;
    return (uint32_t)info.st_size;
}

bool RShellSaveFile(const char* path, const void* data, uint32_t length, bool toArchive, bool append)
{
    cRDatEntry entry;
    int index = RShellFindDatEntry(path);
    // entry is filled in only when this is true, so later uses of it must check inArchive first.
    bool inArchive = index >= 0 && RShellGetDatEntry(index, &entry);
    // The entry keeps its place in the archive, so the data must fit: an entry of 100 bytes takes
    // 80, while 120 go to a disk file. The append flag plays no part in an archive write.
    if (toArchive && inArchive && entry.m_Size >= length)
        return RShellWriteDatEntry(index, data, length);
    if (SaveToDisk(path, data, length, append, false))
    {
        // A kept memory copy would otherwise serve the old bytes. An appended file is
        // copied whole again.
        if (inArchive && entry.m_Copy)
        {
            // When replacing, data is already the whole file. When appending it is only the tail,
            // so the file is read back, and length is reused for its full size.
            if (!append)
                RShellUpdateDatMemory(index, data, length);
            else if (void* whole = LoadFromDisk(path, nullptr, 0, &length))
            {
                RShellUpdateDatMemory(index, whole, length);
                RShellFree(whole);
            }
        }
        return true;
    }
    char cwd[RSHELL_FOLDER_TEXT_MAX];
    CurrentFolder(cwd);
    RShellPrint("ERROR:Cannot save file : %s (from %s)\n", path, cwd);
    return false;
}

// There is one hook; setting another replaces it, and null turns it off.
void RShellSetDiskChangeHook(tRShellDiskChange hook)
{
    gDiskChange = hook;
}

// Deletes what interrupted replacing saves left in one folder, without entering its subfolders,
// and returns how many files went.
int RShellRemoveStaleTemporaryFiles(const char* folder)
{
    // The working folder itself is no name to resolve.
    char diskPath[RSHELL_PATH_MAX] = ".";
    if (strcmp(folder, ".") != 0 && !Resolve(folder, diskPath, sizeof diskPath, eFolders::Find))
        return 0;
    DIR* dir = opendir(diskPath);
    if (!dir)
        return 0;
    int removed = 0;
    while (dirent* entry = readdir(dir))
    {
        // kill with signal 0 sends nothing and only asks whether the process exists. Only ESRCH
        // proves that it is gone; a refusal for lack of rights means that it is still running.
        // Files of this very process are kept too.
        long owner = TemporaryFileOwner(entry->d_name);
        // A save still running in another process (the level tool) keeps its file.
        if (owner <= 0 || (kill((pid_t)owner, 0) == 0 || errno != ESRCH))
            continue;
        char path[RSHELL_PATH_MAX];
        int used = snprintf(path, sizeof path, "%s/%s", diskPath, entry->d_name);
        if (used > 0 && used < (int)sizeof path && unlink(path) == 0)
            removed++;
    }
    closedir(dir);
    if (removed)
        RShellLog("Removed %d temporary files of unfinished saves in %s\n", removed, folder);
    return removed;
}

// Keeps a name from outside beneath the folder it will be joined to: null, empty, starting with a
// separator, holding a colon or having ".." as a whole part are all refused. "a/../b" fails, while
// "a..b" passes.
bool RShellCheckOutsideName(const char* name)
{
    // The null test comes first and stops the rest; the loop below also runs only while safe
    // holds.
    bool safe = name && *name && !IsSeparator(name[0]) && !strchr(name, ':');
    for (const char* p = name; safe && *p;)
    {
        const char* end = p;
        while (*end && !IsSeparator(*end))
            end++;
        if (end - p == 2 && p[0] == '.' && p[1] == '.')
            safe = false;
        p = *end ? end + 1 : end;
    }
    if (!safe)
        RShellWarning("Refused file name : %s", name ? name : "");
    return safe;
}

bool RShellSaveOutsideFile(const char* folder, const char* name, const void* data, uint32_t length)
{
    if (!RShellCheckOutsideName(name))
        return false;
    char path[RSHELL_PATH_MAX];
    int used = snprintf(path, sizeof path, "%s/%s", folder, name);
    // A path that was cut short would name a different file, so it is refused.
    if (used < 0 || used >= (int)sizeof path)
    {
        RShellWarning("Refused file name : %s", name);
        return false;
    }
    return RShellSaveFile(path, data, length, false, false);
}

// Works on the disk only; archive entries stay as they are.
bool RShellDeleteFile(const char* path)
{
    RShellPrint("*Deleting file* :%s\n", path);
    char diskPath[RSHELL_PATH_MAX];
    bool ok = *path && Resolve(path, diskPath, sizeof diskPath, eFolders::Find);
    if (ok)
        DiskChange(diskPath);
    // A file that is already gone counts as deleted. ENOTDIR is the same case: something in the
    // middle of the path is not a folder.
    ok = ok && (unlink(diskPath) == 0 || errno == ENOENT || errno == ENOTDIR);
    if (!ok)
    {
        char cwd[RSHELL_FOLDER_TEXT_MAX];
        CurrentFolder(cwd);
        RShellPrint("ERROR:Cannot delete file : %s (from %s)\n", path, cwd);
    }
    return ok;
}

// Both paths are on disk, and the target's folder must already exist, as nothing is created. An
// existing file of the new name is replaced.
bool RShellRenameFile(const char* from, const char* to)
{
    char fromDisk[RSHELL_PATH_MAX];
    char toDisk[RSHELL_PATH_MAX];
    // The last part is kept out of Resolve so that the new name is used exactly as written.
    // Otherwise renaming "save.dat" to "SAVE.DAT" would find the old spelling and change nothing.
    const char* last = to;
    for (const char* p = to; *p; p++)
        if (IsSeparator(*p))
            last = p + 1;
    char folder[RSHELL_PATH_MAX];
    snprintf(folder, sizeof folder, "%.*s", int(last - to), to);
    toDisk[0] = 0;
    // An empty last part, from a target ending in a separator, is refused.
    bool ok = *from && *last && Resolve(from, fromDisk, sizeof fromDisk, eFolders::Find) && IsRegularFile(fromDisk);
    // For "data/new.dat" the folder is "data/", which Resolve returns without its slash, so the
    // slash is added again.
    if (ok && folder[0])
        ok = Resolve(folder, toDisk, sizeof toDisk, eFolders::Find) && Append(toDisk, sizeof toDisk, "/");
    ok = ok && Append(toDisk, sizeof toDisk, last);
    if (ok)
        DiskChange(toDisk);
    ok = ok && rename(fromDisk, toDisk) == 0;
    if (!ok)
        RShellPrint("ERROR:Cannot rename file : %s to %s\n", from, to);
    return ok;
}

// Returns 0 on success and 1 on failure, the reverse of the bool functions here. Missing folders
// are created on the way, and an empty name stays where it is.
int RShellEnterDirectory(const char* folder)
{
    if (!*folder)
        return 0;
    if (((folder[0] >= 'a' && folder[0] <= 'z') || (folder[0] >= 'A' && folder[0] <= 'Z')) && folder[1] == ':')
    {
        // A drive's root is the file system's root here.
        if (chdir("/") != 0 || !folder[2])
            return 0;
        // Skips the drive and one separator, as the working folder is now the root: "C:\game\data"
        // goes on as "game\data".
        folder += IsSeparator(folder[2]) ? 3 : 2;
        if (!*folder)
            return 0;
    }
    char diskPath[RSHELL_PATH_MAX];
    if (Resolve(folder, diskPath, sizeof diskPath, eFolders::MakeAll) && chdir(*diskPath ? diskPath : ".") == 0)
        return 0;
    char cwd[RSHELL_FOLDER_TEXT_MAX];
    CurrentFolder(cwd);
    RShellPrint("ERROR: cannot find directory %s (from %s)\n", folder, cwd);
    return 1;
}

// Collects matching names from the archive and then from the disk into the caller's rows. keep
// decides which names stay when there are too many; without it the first in name order do. A
// folder missing on disk is created.
void RShellListFiles(const char* folder, const char* pattern, int* countOut, char (*rows)[RSHELL_FILE_NAME_MAX],
                     int capacity, int (*keep)(const void*, const void*))
{
    cRListRows list = {folder, rows, capacity, keep ? keep : RShellCompareNames, 0, false};
    *countOut = 0;
    ListArchive(folder, pattern, list);

    char diskPath[RSHELL_PATH_MAX];
    DIR* dir = nullptr;
    if (Resolve(folder, diskPath, sizeof diskPath, eFolders::MakeAll))
        dir = opendir(*diskPath ? diskPath : ".");
    if (!dir)
    {
        char cwd[RSHELL_FOLDER_TEXT_MAX];
        CurrentFolder(cwd);
        RShellPrint("ERROR: cannot find directory %s (from %s)\n", folder, cwd);
        *countOut = list.m_Count;
        return;
    }
    while (dirent* entry = readdir(dir))
    {
        struct stat info;
        // Looks the entry up relative to the open folder, so no path has to be built. Links are
        // followed, and whatever is not a regular file is left out.
        if (!RShellMatchName(pattern, entry->d_name) || fstatat(dirfd(dir), entry->d_name, &info, 0) != 0 ||
            !S_ISREG(info.st_mode))
            continue;
        AddRow(list, entry->d_name);
    }
    closedir(dir);
    if (list.m_Dropped)
        RShellWarning("Too many files in %s : only %d listed", folder, capacity);
    *countOut = list.m_Count;
    // The final order is by name, even when keep chose the rows by another rule.
    qsort(rows, list.m_Count, RSHELL_FILE_NAME_MAX, RShellCompareNames);
}

// Compares bytes as unsigned, so those above 127 sort after ASCII. It stops at the terminator, so
// leftover bytes behind a shorter name do not count.
int RShellCompareNames(const void* a, const void* b)
{
    const unsigned char* x = static_cast<const unsigned char*>(a);
    const unsigned char* y = static_cast<const unsigned char*>(b);
    for (int i = 0; i < RSHELL_FILE_NAME_MAX; i++)
    {
        if (x[i] != y[i])
            return x[i] - y[i];
        if (!x[i])
            return 0;
    }
    return 0;
}

// Measures by seeking to the end and puts the position back, so a read can follow directly. Gives
// -1 when a step fails.
long RShellOpenFileSize(FILE* file)
{
    long here = ftell(file);
    if (here < 0 || fseek(file, 0, SEEK_END) != 0)
        return -1;
    long size = ftell(file);
    if (fseek(file, here, SEEK_SET) != 0)
        return -1;
    return size;
}

// Creates nothing. Parts that are not on disk keep the caller's spelling, so success does not mean
// that the file exists.
bool RShellResolveDiskPath(const char* path, char* out, uint32_t outSize)
{
    return Resolve(path, out, outSize, eFolders::Find);
}

// Reads from disk only, without the pump. With a null buffer the block comes from malloc, not from
// the tracked allocator, so it must be released with free.
void* RShellLoadScrambledFile(const char* path, void* buffer, uint32_t capacity, uint32_t* lengthOut, uint32_t length)
{
    if (lengthOut)
        *lengthOut = 0;
    uint32_t size;
    FILE* file = OpenSized(path, true, &size);
    if (!file)
        return nullptr;
    // A length other than 0 takes the place of the file's size, and a shorter file then gives a
    // warning and the smaller count.
    uint32_t want = length ? length : size;
    if (buffer)
        want = FitToBuffer(path, want, capacity);
    // malloc(0) may return null, which would look like a lack of memory for an empty file.
    void* target = buffer ? buffer : malloc(want ? want : 1);
    uint32_t got = target ? (uint32_t)fread(target, 1, want, file) : 0;
    fclose(file);
    if (!target)
    {
        RShellError("Not enough memory\n\n");
        return nullptr;
    }
    if (got < want)
        RShellWarning("File %s is shorter than expected: %u of %u bytes", path, got, want);
    // Covers just the bytes that were read, not the whole buffer.
    RShellScrambleBuffer(target, got);
    if (lengthOut)
        *lengthOut = got;
    return target;
}

void* RShellLoadScrambledFileInto(const char* path, void* buffer, uint32_t capacity)
{
    return RShellLoadScrambledFile(path, buffer, capacity, nullptr, 0);
}

bool RShellSaveScrambledFile(const char* path, const void* data, uint32_t length)
{
    if (SaveToDisk(path, data, length, false, true))
        return true;
    char cwd[RSHELL_FOLDER_TEXT_MAX];
    CurrentFolder(cwd);
    RShellWarning("Cannot save file : %s (from %s)", path, cwd);
    return false;
}

// Asks the disk only, and prints a warning to standard output when the file is missing.
uint32_t RShellDiskFileSize(const char* path)
{
    uint32_t size;
    FILE* file = OpenSized(path, true, &size);
    if (!file)
        return 0;
    fclose(file);
    return size;
}

// Tests by opening, so a file that exists but may not be read counts as absent. Logs nothing.
bool RShellDiskFileExists(const char* path)
{
    FILE* file = OpenForReading(path);
    if (!file)
        return false;
    fclose(file);
    return true;
}

// Matches the whole name without regard to ASCII case: '*' stands for any run of characters, even
// none, and '?' for exactly one. "*.*" needs a dot in the name.
bool RShellMatchName(const char* pattern, const char* name)
{
    const char* starPattern = nullptr;
    const char* starName = nullptr;
    while (*name)
    {
        if (*pattern == '*')
        {
            // The star first takes nothing; both places are noted for a later retry.
            starPattern = ++pattern;
            starName = name;
        }
        else if (*pattern && (*pattern == '?' || Lower(*pattern) == Lower(*name)))
        {
            pattern++;
            name++;
        }
        else if (starPattern)
        {
            // On a mismatch the latest star takes one character more and matching starts again
            // behind it. For "*.set" and "a.b.set" the first dot fails at 'b', and the retries go
            // on until the second dot fits.
            pattern = starPattern;
            name = ++starName;
        }
        else
            return false;
    }
    // Stars left over match nothing, so "a*" accepts "a".
    while (*pattern == '*')
        pattern++;
    return *pattern == 0;
}
