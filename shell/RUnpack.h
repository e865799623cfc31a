#pragma once
// The shipped data archive "Quandrelix2.dam" and its unpacking into the working archive
// "Quandrelix2.dat" (RArchive.h), and the record of the order in which entries are first
// loaded, which the packer (tools/datpack) uses to lay entries out in that order.
//
// The shipped archive has the working archive's header, index and names (RArchive.h),
// entry data after them, and these differences:
//   - Every byte of the file is stored through a fixed byte substitution (EncodeDamBytes;
//     DecodeDamBytes undoes it), the same for every position, instead of the scramble.
//   - Data offsets and sizes are those of the stored bytes in this file. Entries may lie
//     in any order and need no alignment; the second offset and size are copied as they are.
//   - An entry is a picture when its extension begins with TGA (FileKind). Pictures are
//     stored compressed and unpack to a cRTga (RTga.h):
//       usage 3  a JPEG, unpacked at 24 bits;
//       usage 4  a JPEG, unpacked at 32 bits with the entry's alpha byte in every pixel,
//                unless the next entry has usage 6: a PNG of the same size with an alpha
//                channel, whose alpha the picture takes instead;
//       others   a PNG, unpacked at 24 or 32 bits as it has three or four channels.
//   - Folder entries (usage 2) are named; the unpacker creates the folder and empties the
//     name. Usage-1 entries are also written to the disk when no file of that name exists.
//   - The largest-entry word is at least the size of every entry after unpacking, and of
//     every entry that is not a picture as stored (alpha companions among them).
// The stamp names the build: the packer makes it from the content, so an unchanged
// archive keeps its stamp and is not unpacked again.

#include "shell/RArchive.h"

#include <cstdint>

#define RUNPACK_SHIPPED_NAME "Quandrelix2.dam"
#define RUNPACK_WORKING_NAME "Quandrelix2.dat"
#define RUNPACK_ORDER_NAME "DatOrder.bin"
#define RUNPACK_BACKUP_NAME "Quandrelix22.dam"
#define RUNPACK_SLACK 1024   // the unpacking buffer holds the largest entry and this much more

// The shipped archive's byte substitution, in place; Decode undoes Encode.
void EncodeDamBytes(void* data, uint32_t length);
void DecodeDamBytes(void* data, uint32_t length);

// True when the shipped archive can be opened and the working archive cannot, their
// stamps differ (a shipped archive too short to hold one counts as changed, so that the
// unpacker reports it), or the working archive is not whole: its header, index or names
// differ from what unpacking the shipped one makes, or its entries do not fill the file.
bool ArchiveNeedsUnpack(const char* shippedPath, const char* workingPath);

// Makes the working archive from the shipped one when ArchiveNeedsUnpack says so. The new
// archive is written under a temporary name and put in place only when whole: a damaged
// shipped archive is reported through RShellError and leaves any old working archive as
// it was. Runs before RShellInit and frees every block it takes. Null when the working
// archive is fit to use (or there is no shipped archive); otherwise the sentence naming
// the file and why it could not be unpacked, for the start-up failure box.
const char* UnpackArchive();

// UnpackArchive between the given files. True when a new working archive was put in place.
bool RShellUnpackArchive(const char* shippedPath, const char* workingPath);

// Writes a new disk file (creating missing folders), printing "Saving file :<path> <n>
// bytes" or "ERROR:Cannot save file : ..." to standard output. True when written.
bool SaveRawFile(const char* path, const void* data, uint32_t length);

// 1 when the text after the name's first '.' begins with TGA (any case) and the usage is
// neither 7 nor 8: the entries unpacked as pictures. Otherwise 0. When base is given it
// receives the name up to that '.' (cut to baseSize).
int FileKind(const char* name, char* base, uint32_t baseSize, int usage);

// qsort order of build-order rows: loaded entries by first use, then the never-loaded
// ones by index.
int CompareBuildOrder(const void* a, const void* b);

// Ends a build-order run: sorts the table the archive kept, writes it to "DatOrder.bin"
// (8 bytes a row, first use and index, little-endian) logging each entry's name in the
// new order, and copies the shipped archive to "Quandrelix22.dam". The shipped archive
// itself is left as it is: laying it out anew is the packer's work.
void ReorderArchive();
