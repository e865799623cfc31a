#pragma once
// File access: every file the game reads or writes goes through here. Loads ask the data
// archive first (when it is open) and the disk second; files the player or the game
// writes are looked up on the disk only.
//
// Names are relative to the working folder and take '/' or '\' alike. On the disk each
// part of a name is matched without regard to letter case ("objects\world00\FLOOR.TGA"
// finds "Objects/World00/Floor.tga"); a part that exists nowhere keeps the case it was
// given. The working folder is never changed to reach a file (only RShellEnterDirectory
// changes it), so the download worker may use this layer while the main thread does.
//
// Disk writes go to a temporary file beside the target which then replaces it (and the
// folder is written out after), so a crash or a full disk never leaves a half-written file
// in place of the old one.

#include <cstdint>
#include <cstdio>

#define RSHELL_FILE_NAME_MAX 128       // a file-list row or a caller's file name, terminator included
#define RSHELL_NAME_PART_MAX 255       // one folder or file name within a path
#define RSHELL_PATH_MAX 1024           // a name as joined for the disk, terminator included
#define RSHELL_FOLDER_TEXT_MAX 512     // the working folder as named in messages

// Called as every load and read starts: the loading screen counts and draws its progress
// there while it is shown. The program sets it; null (the start) calls nothing.
void RShellSetLoadPump(void (*pump)());

// Loads a whole file into buffer (capacity bytes; a larger file is cut to it with a
// warning) or, when buffer is null, into a new tracked block of the file's size that the
// caller frees with RShellFree. Logs "RShellLoadFile:<path>"; a missing file logs
// "WARNING:Cannot find file : ..." and gives null. lengthOut (may be null) receives the
// bytes loaded, 0 on failure. An empty path gives null without a word. Calls the load pump first.
void* RShellLoadFile(const char* path, void* buffer, uint32_t capacity, uint32_t* lengthOut);

// RShellLoadFile into a new tracked block.
void* RShellLoadFileAlloc(const char* path, uint32_t* lengthOut);

// The disk file of that name into a new tracked block, whatever the archive holds; as
// RShellLoadFile otherwise.
void* RShellLoadDiskFileAlloc(const char* path, uint32_t* lengthOut);

// The first length bytes of a file (an archive entry's stored bytes, whatever its usage)
// into buffer, or into a new tracked zero-filled block of length bytes when buffer is
// null; a shorter file fills what it has. Null when missing. Pumps the loading screen.
void* RShellReadFile(const char* path, void* buffer, uint32_t length);

// With the archive open and diskOnly false: true exactly when the archive holds the name
// (the disk is not asked). Otherwise true when the disk holds a readable file of that name.
bool RShellFileExists(const char* path, bool diskOnly);

// The archive entry's size when the archive holds the name, else the disk file's; 0 when
// missing, silently.
uint32_t RShellFileSize(const char* path);

// Writes length bytes. With toArchive, an archive entry of that name at least length bytes
// long is overwritten in place and nothing else happens. Otherwise the disk file is
// written (appended to with append), creating every missing folder on the way, and an
// archive entry's memory copy of the name is brought in step. A file that cannot be
// written logs "ERROR:Cannot save file : ..." and leaves any old file whole. True when written.
bool RShellSaveFile(const char* path, const void* data, uint32_t length, bool toArchive, bool append);

// Called with the disk name just before each change of what a file holds on the disk: a
// saved file put in place, an append, a delete, a rename. Tests end a process there to see
// what a kill at that moment leaves. Null (the default) for none.
typedef void (*tRShellDiskChange)(const char* diskPath);
void RShellSetDiskChangeHook(tRShellDiskChange hook);

// Removes the temporary files that saves killed before their rename left in folder (those
// of processes no longer running); the number removed. Called at start-up.
int RShellRemoveStaleTemporaryFiles(const char* folder);

// True when a name that came from outside the game (a download, an import, a level
// script) stays inside the folder it is joined to: not empty, not absolute, no drive
// letter and no ".." part. Otherwise warns "Refused file name : <name>" and gives false.
bool RShellCheckOutsideName(const char* name);

// RShellSaveFile of folder + "/" + name to the disk, for names from outside: refused with
// the warning of RShellCheckOutsideName when the name would leave the folder.
bool RShellSaveOutsideFile(const char* folder, const char* name, const void* data, uint32_t length);

// Removes a disk file, logging "*Deleting file* :<path>". A file that is not there counts
// as deleted; one that cannot be removed logs "ERROR:Cannot delete file : ..." and gives false.
bool RShellDeleteFile(const char* path);
// Gives a disk file a new name in its folder, the new name's last part taken as written
// (letter case included, so a name can change only its case). False, after an error line,
// when the file is missing or could not be renamed.
bool RShellRenameFile(const char* from, const char* to);

// Changes the working folder into folder, creating every missing part. "X:" first goes to
// the root. 0 on success; 1 after "ERROR: cannot find directory ..." on failure.
int RShellEnterDirectory(const char* folder);

// Names (without their folder) in folder matching pattern ('*' any run, '?' one
// character, letters without regard to case): the archive's in index order, then the
// disk's regular files, all sorted with RShellCompareNames. The folder is created on the
// disk when missing; when it cannot be, only the archive's names come back, unsorted.
// At most capacity rows are filled; with more names, those that come first in the keeping
// order (a qsort comparison of rows; RShellCompareNames when null) are kept and one warning
// tells of the rest. A name held in both places is listed twice.
void RShellListFiles(const char* folder, const char* pattern, int* countOut, char (*rows)[RSHELL_FILE_NAME_MAX],
                     int capacity, int (*keep)(const void*, const void*) = nullptr);

// True when the whole name matches the pattern: '*' any run, '?' one character, ASCII
// letters without regard to case.
bool RShellMatchName(const char* pattern, const char* name);

// Byte order of two name rows as unsigned characters (negative, 0, positive); fits qsort.
int RShellCompareNames(const void* a, const void* b);

// Size of an open file, found by seeking to its end and back; -1 when it cannot seek.
long RShellOpenFileSize(FILE* file);

// The name as it is on the disk (see the top of this header), for code that must open a
// file itself. False when the joined name does not fit in outSize.
bool RShellResolveDiskPath(const char* path, char* out, uint32_t outSize);

// The scrambled save files (settings and player files): disk only.

// Reads length bytes of the file (the whole file when 0) into buffer (capacity bytes; more
// is cut with a warning) or, when buffer is null, into a new untracked block the caller
// frees with free(); unscrambles them. A file shorter than length is read as far as it
// goes, with a warning. lengthOut (may be null) receives the bytes read. A missing file
// prints "WARNING:Cannot find file : ..." to standard output and gives null.
void* RShellLoadScrambledFile(const char* path, void* buffer, uint32_t capacity, uint32_t* lengthOut,
                              uint32_t length);

// The whole file into buffer (capacity bytes), unscrambled.
void* RShellLoadScrambledFileInto(const char* path, void* buffer, uint32_t capacity);

// Writes data scrambled as a new disk file; the caller's data is not touched. A file that
// cannot be written warns "Cannot save file : ..." and leaves any old file whole.
bool RShellSaveScrambledFile(const char* path, const void* data, uint32_t length);

// Disk file size; 0 when missing, after the "WARNING:Cannot find file" line on standard output.
uint32_t RShellDiskFileSize(const char* path);

// True when the disk holds a readable file of that name.
bool RShellDiskFileExists(const char* path);
