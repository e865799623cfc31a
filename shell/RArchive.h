#pragma once
// The working data archive "Quandrelix2.dat": the game's pictures, sounds and other data
// packed in one file, consulted by the file layer before the disk.
//
// File layout (integers little-endian, 32-bit unless stated):
//   0   stamp, two words naming the build of the shipped archive it came from
//   8   entry count n (at least 1)
//   12  spare
//   16  size of the largest entry
//   20  length of the header block (this header, the index and the names)
//   24  n index entries of 32 bytes:
//         0  name offset from the start of the file      4  data offset (absolute)
//         8  second data offset (unused)                 12 data size
//         16 second size (unused)                        20 usage (byte)
//         21 alpha (byte)                                22 spare (2 bytes)
//         24 memory-copy word: 1 keeps a copy in memory  28 memory-copy length
//   24 + 32n  the names, zero-terminated; then the entry data to the end of the file.
// Entry 0's data begins right after the header block, so the word at 28 is the block's
// length. Every byte of the file is stored XOR-ed with RShellScrambleMask(its position).
//
// Names are stored relative to the working folder with ASCII letters upper-cased and '\'
// between folders, no leading separator ("OBJECTS\WORLD00\FLOOR.TGA"); folder entries
// (usage 2) have empty names. A packer must store them so: lookups compare either form,
// but file listings match folders against the stored text and hand the rest of the stored
// name to the caller as the file's name.
//
// The index is read once at open and checked against the file's length; a damaged archive
// is reported and left closed, so every name comes from the disk. Reads and writes of the
// open archive are serialised, so the download worker may load while the main thread does.

#include <cstdint>
#include <cstdio>

#define DAT_HEADER_SIZE 24
#define DAT_INDEX_ENTRY_SIZE 32
#define DAT_USAGE_OFFSET 20   // of the usage byte within an index entry

#define DAT_USAGE_DATA 0
#define DAT_USAGE_DISK_FILE 1   // also kept on the disk; loads read the disk unless copied to memory
#define DAT_USAGE_FOLDER 2
#define DAT_USAGE_JPEG 3
#define DAT_USAGE_JPEG_ALPHA 4
#define DAT_USAGE_ALPHA_MASK 6
#define DAT_USAGE_FILL 7   // a placeholder: absent to every reader until written in place

// One index entry as the game holds it while the archive is open.
struct cRDatEntry
{
    const char* m_Name;     // inside the header block
    uint32_t m_DataOffset;  // absolute file position of the data
    uint32_t m_Size;
    uint8_t m_Usage;
    uint8_t m_Alpha;
    void* m_Copy;           // tracked memory copy, or null
    uint32_t m_CopyLength;
};

// One row of the first-use table kept while the build order is recorded.
struct cRDatBuildOrder
{
    int32_t m_FirstUse;   // -1 while never loaded
    int32_t m_Index;
};

class cRDatArchive
{
public:
    uint8_t* m_Header;            // the header block, unscrambled (tracked "Dat File Header"); null when closed
    uint32_t m_HeaderLength;
    int m_Count;
    cRDatEntry* m_Entries;        // tracked "Dat Entries"
    FILE* m_File;                 // open for reading and writing
    uint32_t m_FileLength;
    bool m_RecordOrder;           // set before RShellInit for a build-order run
    cRDatBuildOrder* m_BuildOrder;  // tracked "Dat Build Order" while recording, else null
    int32_t m_NextUse;
};

extern cRDatArchive gDat;

// Opens the archive, reads and checks its index, and loads the entries marked for a memory
// copy ("Dat Cache Load <name>"). A missing file leaves it closed without a word; a damaged
// one is reported through RShellError and left closed. Always true.
bool RShellOpenDat(const char* path);

// Closes the file and frees the header, the entry table, the memory copies and the order table.
void RShellCloseDat();

bool RShellDatIsOpen();

// Index of the entry named so (letters without regard to case, '/' and '\' alike), or -1
// when absent or closed. Entries of every usage are found; callers judge DAT_USAGE_FILL.
int RShellFindDatEntry(const char* name);

// A copy of the entry's index fields (name, offset, size, usage, copy); false for a bad index.
bool RShellGetDatEntry(int index, cRDatEntry* entry);

// Reads length stored bytes of the entry from offset within it, unscrambled. The range is
// cut to the entry's size; gives the count read (0 on a read error, reported).
uint32_t RShellReadDatEntry(int index, uint32_t offset, void* buffer, uint32_t length);

// Copies the entry's memory copy into buffer (capacity bytes, cut with a warning) or into a
// new tracked block when buffer is null; null when it has none. lengthOut gets the count.
void* RShellCopyDatMemory(int index, void* buffer, uint32_t capacity, uint32_t* lengthOut);

// Writes length bytes over the start of the entry's data in place ("Write to Dat : <name>");
// the entry keeps its size. A placeholder entry becomes plain data, in memory and in the
// file's index. False (reported) when length exceeds the entry or the write fails.
bool RShellWriteDatEntry(int index, const void* data, uint32_t length);

// Replaces the entry's memory copy, when it has one, by the given bytes; a copy of another
// length is reallocated. Nothing happens to an entry without a copy.
void RShellUpdateDatMemory(int index, const void* data, uint32_t length);

// Notes the entry's first load for the build order (and its alpha companion's after it).
void RShellNoteDatUse(int index);
