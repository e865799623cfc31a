/*
 * Turns the shipped data archive into the working one, in which pictures are stored decoded and
 * the bytes are scrambled by position. A run checks the whole index first, then takes the entries
 * in order: read, decode, unpack if it is a picture, append. The index block is edited in memory
 * along the way and written last, over a placeholder. All output goes to a temporary file that is
 * renamed at the end, so a failed run leaves the old working archive alone. The start-up check
 * compares both indexes to decide whether a run is needed.
 */
#include "shell/RUnpack.h"

#include "shell/RFile.h"
#include "shell/RLog.h"
#include "shell/RMemory.h"
#include "shell/RPictureReaders.h"
#include "shell/RScramble.h"
#include "shell/RString.h"
#include "shell/RTga.h"

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    char gUnpackFailure[RSHELL_PATH_MAX + 128];   // why the last unpacking failed

    // The shipped archive's substitution: an xor and an odd multiplier, so every byte value
    // maps to another. Shipped archives depend on these constants: never change them.
    constexpr uint8_t EncodeByte(int b)
    {
        // Arithmetic is modulo 256: 0x5C becomes 0 × 109 + 167 = 167, and 0 becomes 92 × 109 + 167
        // = 10195, which is 211.
        return uint8_t(uint8_t(b ^ 0x5C) * 109u + 167u);
    }

    struct cDamTables
    {
        uint8_t m_Encode[256];
        uint8_t m_Decode[256];
        constexpr cDamTables() : m_Encode(), m_Decode()
        {
            for (int b = 0; b < 256; b++)
            {
                m_Encode[b] = EncodeByte(b);
                // The inverse is filled in the same pass; since no two bytes share a code, all 256
                // places get a value.
                m_Decode[m_Encode[b]] = uint8_t(b);
            }
        }
    };
    constexpr cDamTables kDam;

    uint32_t Word(const uint8_t* bytes)
    {
        // Low byte first, whatever the alignment of the address. The top byte is widened before
        // its shift, because 0x80 and above would not fit a signed int.
        return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | ((uint32_t)bytes[3] << 24);
    }

    void PutWord(uint8_t* bytes, uint32_t value)
    {
        for (int i = 0; i < 4; i++)
            bytes[i] = uint8_t(value >> (8 * i));
    }

    // Regular files only: a pipe or a device under an archive's name would hold the start.
    FILE* OpenDisk(const char* path, const char* mode)
    {
        char diskPath[RSHELL_PATH_MAX];
        struct stat info;
        // The name is resolved first and the type is tested on the resolved path, the same one
        // that is opened below.
        if (!RShellResolveDiskPath(path, diskPath, sizeof diskPath) || stat(diskPath, &info) != 0 ||
            !S_ISREG(info.st_mode))
            return nullptr;
        return fopen(diskPath, mode);
    }

    // Reads the first 8 bytes of an archive as stored; false when it cannot be opened or is
    // too short to hold a header.
    bool ReadStart(const char* path, uint8_t (&header)[DAT_HEADER_SIZE], bool* opened)
    {
        // The caller learns separately whether the file opened, since a missing archive and a
        // short one lead to different answers in ArchiveNeedsUnpack.
        FILE* file = OpenDisk(path, "rb");
        *opened = file != nullptr;
        if (!file)
            return false;
        bool whole = fread(header, 1, sizeof header, file) == sizeof header;
        fclose(file);
        return whole;
    }

    // One run of the unpacker; Run gives the reason it failed, or null.
    class cRUnpackJob
    {
    public:
        // Both paths are kept as pointers, so the caller's strings must outlive the job.
        cRUnpackJob(const char* shipped, const char* working) : m_Shipped(shipped), m_Working(working) {}
        ~cRUnpackJob();
        const char* Run();

    private:
        const char* ReadIndex();
        const char* ReadStored(uint32_t index);
        const char* UnpackPicture(uint32_t index, uint32_t* size, bool* tookCompanion);
        const char* StorePicture(const unsigned char* rows, int width, int height, int channels, int bits,
                                 uint8_t alpha);
        const char* TakeBuffer(uint64_t length);
        const char* Append(uint8_t* data, uint32_t size);
        void MakeFolder(const char* name);
        // Points into m_Header, so it holds only after ReadIndex has loaded and decoded the block,
        // and before Run scrambles it again for writing.
        uint8_t* Row(uint32_t index) { return m_Header + DAT_HEADER_SIZE + DAT_INDEX_ENTRY_SIZE * index; }
        // ReadIndex has made sure that the offset lies in the block and that a terminator follows
        // it.
        const char* Name(uint32_t index) { return reinterpret_cast<const char*>(m_Header + Word(Row(index))); }

        const char* m_Shipped;
        const char* m_Working;
        FILE* m_In = nullptr;
        FILE* m_Out = nullptr;
        // Not empty only while a temporary file of this run exists; the destructor deletes
        // whatever it names.
        char m_TempPath[RSHELL_PATH_MAX] = {};
        uint32_t m_InLength = 0;
        uint8_t* m_Header = nullptr;    // the shipped header block, decoded; becomes the new one
        uint32_t m_HeaderLength = 0;
        uint32_t m_Count = 0;
        // Allocated once by ReadIndex for the largest stored size in the index. Each ReadStored
        // overwrites it.
        uint8_t* m_Stored = nullptr;    // one entry's stored bytes, decoded
        uint32_t m_StoredLength = 0;
        uint8_t* m_Buffer = nullptr;    // one unpacked picture, grown as the pictures need
        // The bytes m_Buffer really has, as opposed to m_BufferLength, the limit on what it may
        // have.
        uint32_t m_BufferSize = 0;
        uint32_t m_BufferLength = 0;    // the most it may grow to: the largest entry and the slack
        // Padding is included and the header block is not, so the next entry starts at
        // m_HeaderLength + m_Written.
        uint32_t m_Written = 0;         // bytes of entry data in the new archive so far
    };

    // A run that failed leaves no half-made archive behind.
    cRUnpackJob::~cRUnpackJob()
    {
        // The file is closed before it is deleted. After a successful run m_Out and m_TempPath are
        // already cleared, and only the input and the buffers are left to release.
        if (m_Out)
            fclose(m_Out);
        if (m_TempPath[0])
            unlink(m_TempPath);
        if (m_In)
            fclose(m_In);
        RShellFree(m_Buffer);
        RShellFree(m_Stored);
        RShellFree(m_Header);
    }

    // Loads the index and checks every row before any output exists, so the later steps can use
    // offsets, sizes and names without testing them again. Returns null or the reason for refusal.
    const char* cRUnpackJob::ReadIndex()
    {
        long length = RShellOpenFileSize(m_In);
        uint8_t start[DAT_HEADER_SIZE];
        if (length < DAT_HEADER_SIZE || length > 0xFFFFFFFFl || fread(start, 1, sizeof start, m_In) != sizeof start)
            return "the file is too short or too long";
        m_InLength = uint32_t(length);
        DecodeDamBytes(start, sizeof start);
        m_Count = Word(start + 8);
        uint32_t largest = Word(start + 16);
        m_HeaderLength = Word(start + 20);
        // Computed in 64 bits, since a huge count times the row size could wrap in 32 bits and
        // seem to fit.
        if (m_Count < 1 || uint64_t(DAT_HEADER_SIZE) + uint64_t(DAT_INDEX_ENTRY_SIZE) * m_Count > m_HeaderLength ||
            m_HeaderLength > m_InLength)
            return "the index does not fit in the file";
        // Keeps the sum below from wrapping and leaves room for the allocator's two guards.
        if (largest > 0xFFFFFFFFu - RUNPACK_SLACK - 2 * RSHELL_MEMORY_GUARD)
            return "its largest-entry size is impossible";
        m_BufferLength = largest + RUNPACK_SLACK;

        m_Header = static_cast<uint8_t*>(RShellAlloc(m_HeaderLength, "Dam Header"));
        if (!m_Header)
            return "no memory for its index";
        // Read again from the very start of the file, so that an offset into the file is also an
        // offset into m_Header.
        if (fseek(m_In, 0, SEEK_SET) != 0 || fread(m_Header, 1, m_HeaderLength, m_In) != m_HeaderLength)
            return "its index cannot be read";
        DecodeDamBytes(m_Header, m_HeaderLength);

        uint32_t namesStart = DAT_HEADER_SIZE + DAT_INDEX_ENTRY_SIZE * m_Count;
        // Starts at 1 so that an archive of empty entries still asks for a block of some size.
        uint32_t storedMax = 1;
        for (uint32_t i = 0; i < m_Count; i++)
        {
            const uint8_t* row = Row(i);
            // A row holds the name's offset at 0, the data's offset at 4 and the stored size at
            // 12.
            uint32_t nameOffset = Word(row);
            uint32_t offset = Word(row + 4);
            uint32_t size = Word(row + 12);
            uint8_t usage = row[DAT_USAGE_OFFSET];
            // Names lie after the index: one inside it would be cleared or shown as a name.
            if (nameOffset < namesStart || nameOffset >= m_HeaderLength ||
                !memchr(m_Header + nameOffset, 0, m_HeaderLength - nameOffset))
                return "a name lies outside the index";
            // An empty entry may point into the header block because nothing is read from it; one
            // with data must start after the block.
            if (uint64_t(offset) + size > m_InLength || (size > 0 && offset < m_HeaderLength))
                return "an entry lies outside the file's data";
            // Pictures are left out here: their limit applies to the unpacked size, which
            // TakeBuffer checks once the dimensions are known.
            if (!FileKind(Name(i), nullptr, 0, usage) && size > m_BufferLength)
                return "an entry is larger than the archive's largest-entry size";
            // Entries that reach the disk keep inside the working folder.
            if ((usage == DAT_USAGE_DISK_FILE || usage == DAT_USAGE_FOLDER) && !RShellCheckOutsideName(Name(i)))
                return "a file or folder name leaves the working folder";
            if (size > storedMax)
                storedMax = size;
        }
        // The largest-entry word is only a promise; the picture buffer grows with what the
        // pictures need, so a lying word asks for nothing.
        m_Stored = static_cast<uint8_t*>(RShellAlloc(storedMax, "Dam Entry"));
        if (!m_Stored)
            return "no memory to unpack it";
        return nullptr;
    }

    // Makes m_Buffer at least this long. It only grows: after a 64 x 64 picture at 32 bits (16402
    // bytes), one at 24 bits (12306) uses the same block. Growing may move the block and drops its
    // contents, so pointers into it must be taken afterwards.
    const char* cRUnpackJob::TakeBuffer(uint64_t length)
    {
        if (length > m_BufferLength)
            return "a picture is larger than the archive's largest-entry size";
        if (length <= m_BufferSize)
            return nullptr;
        RShellFree(m_Buffer);
        // Cleared before the allocation, so a failure does not leave the old size beside a null
        // buffer.
        m_BufferSize = 0;
        m_Buffer = static_cast<uint8_t*>(RShellAlloc(uint32_t(length), "Dam Unpack Buffer"));
        if (!m_Buffer)
            return "no memory to unpack it";
        m_BufferSize = uint32_t(length);
        return nullptr;
    }

    // Brings one entry, decoded, into m_Stored and replaces the one before. It takes offset and
    // size from the row, so it must run before Run overwrites that row with the new place and
    // size.
    const char* cRUnpackJob::ReadStored(uint32_t index)
    {
        const uint8_t* row = Row(index);
        m_StoredLength = Word(row + 12);
        if (m_StoredLength > 0 &&
            (fseek(m_In, Word(row + 4), SEEK_SET) != 0 || fread(m_Stored, 1, m_StoredLength, m_In) != m_StoredLength))
            return "an entry cannot be read";
        DecodeDamBytes(m_Stored, m_StoredLength);
        return nullptr;
    }

    // Writes decoded rows (top row first, red, green, blue and maybe alpha) into the buffer
    // as a picture, bottom row first in blue, green, red and, at 32 bits, alpha: the rows'
    // own when they have four channels, else the constant.
    const char* cRUnpackJob::StorePicture(const unsigned char* rows, int width, int height, int channels, int bits,
                                          uint8_t alpha)
    {
        // The decoder has reported the dimensions anew since the buffer was taken from the size in
        // the file's header, so they are checked against the real buffer before anything is
        // written.
        if (RTGA_HEADER_SIZE + uint64_t(width) * uint64_t(height) * (bits / 8) > m_BufferSize)
            return "a picture is larger than the archive's largest-entry size";
        cRTga* picture = reinterpret_cast<cRTga*>(m_Buffer);
        picture->InitHeader(width, height, bits);
        uint8_t* out = picture->Pixels();
        int step = bits / 8;
        // One loop for each pair of layouts, so that none decides per pixel.
        for (int y = 0; y < height; y++, out += size_t(width) * step)
        {
            // Reads from the last row upward: with a height of 3, output row 0 comes from input
            // row 2.
            const unsigned char* in = rows + size_t(height - 1 - y) * width * channels;
            if (step == 3)
                for (int x = 0; x < width; x++)
                {
                    // Red and blue change places. Stepping by channels lets rows with a fourth
                    // byte work too; that byte is dropped.
                    out[3 * x] = in[channels * x + 2];
                    out[3 * x + 1] = in[channels * x + 1];
                    out[3 * x + 2] = in[channels * x];
                }
            else if (channels == 4)
                for (int x = 0; x < width; x++)
                {
                    out[4 * x] = in[4 * x + 2];
                    out[4 * x + 1] = in[4 * x + 1];
                    out[4 * x + 2] = in[4 * x];
                    out[4 * x + 3] = in[4 * x + 3];
                }
            else
                for (int x = 0; x < width; x++)
                {
                    out[4 * x] = in[3 * x + 2];
                    out[4 * x + 1] = in[3 * x + 1];
                    out[4 * x + 2] = in[3 * x];
                    // Three-channel rows carry no alpha, so each pixel gets the caller's constant.
                    out[4 * x + 3] = alpha;
                }
        }
        return nullptr;
    }

    // Decodes the entry in m_Stored into m_Buffer as a picture with header, and gives its full
    // size. When the next entry is an alpha mask for this one, it is merged in and tookCompanion
    // is set, which tells Run to step over it.
    const char* cRUnpackJob::UnpackPicture(uint32_t index, uint32_t* size, bool* tookCompanion)
    {
        const uint8_t* row = Row(index);
        uint8_t usage = row[DAT_USAGE_OFFSET];
        const char* name = Name(index);
        int width = 0;
        int height = 0;
        int channels = 0;
        if (usage == DAT_USAGE_JPEG || usage == DAT_USAGE_JPEG_ALPHA)
        {
            // The usage alone sets the depth: plain JPEG entries become 24 bits, those with alpha
            // 32.
            int bits = usage == DAT_USAGE_JPEG ? 24 : 32;
            // The size first, so a lying header is caught before anything is decoded.
            if (!RShellReadJpegSizeInMemory(m_Stored, m_StoredLength, name, &width, &height))
                return "a picture cannot be read";
            if (const char* damage = TakeBuffer(RTGA_HEADER_SIZE + uint64_t(width) * uint64_t(height) * (bits / 8)))
                return damage;
            unsigned char* rgb = RShellDecodeJpeg(m_Stored, m_StoredLength, name, &width, &height);
            if (!rgb)
                return "a picture cannot be read";
            // Byte 21 of the row is the constant alpha. It matters only at 32 bits, and a
            // companion mask replaces it below.
            const char* damage = StorePicture(rgb, width, height, 3, bits, row[21]);
            free(rgb);
            if (damage)
                return damage;

            // A companion is recognised by its place, directly after its picture. The bound comes
            // first so that the last entry does not look past the index.
            bool companion = index + 1 < m_Count && Row(index + 1)[DAT_USAGE_OFFSET] == DAT_USAGE_ALPHA_MASK;
            if (usage == DAT_USAGE_JPEG_ALPHA && companion)
            {
                // This overwrites the picture's stored bytes, which are no longer needed because
                // the pixels are already in m_Buffer.
                if ((damage = ReadStored(index + 1)) != nullptr)
                    return damage;
                const char* maskName = Name(index + 1);
                int maskWidth = 0;
                int maskHeight = 0;
                unsigned char* mask = nullptr;
                // The size and channels are tested before decoding, so the loops below can walk
                // mask and picture together with one width and height.
                if (!RShellReadPngSizeInMemory(m_Stored, m_StoredLength, maskName, &maskWidth, &maskHeight,
                                               &channels) ||
                    maskWidth != width || maskHeight != height || channels != 4 ||
                    !RShellDecodePng(m_Stored, m_StoredLength, maskName, &mask, &maskWidth, &maskHeight, &channels))
                    return "an alpha companion is not a PNG with alpha of its picture's size";
                uint8_t* out = reinterpret_cast<cRTga*>(m_Buffer)->Pixels();
                for (int y = 0; y < height; y++)
                {
                    // The mask is stored top row first and the picture bottom row first, so the
                    // rows are flipped as in StorePicture. Only the fourth byte of each pixel
                    // changes.
                    const unsigned char* in = mask + size_t(height - 1 - y) * width * 4;
                    for (int x = 0; x < width; x++, in += 4, out += 4)
                        out[3] = in[3];
                }
                free(mask);
                *tookCompanion = true;
            }
        }
        else
        {
            if (!RShellReadPngSizeInMemory(m_Stored, m_StoredLength, name, &width, &height, &channels))
                return "a picture cannot be read";
            // A PNG keeps its own channel count as its depth: 3 channels give 24 bits, 4 give 32
            // with the file's alpha.
            if (const char* damage = TakeBuffer(RTGA_HEADER_SIZE + uint64_t(width) * uint64_t(height) * channels))
                return damage;
            unsigned char* rows = nullptr;
            if (!RShellDecodePng(m_Stored, m_StoredLength, name, &rows, &width, &height, &channels))
                return "a picture cannot be read";
            const char* damage = StorePicture(rows, width, height, channels, channels * 8, 255);
            free(rows);
            if (damage)
                return damage;
        }
        *size = reinterpret_cast<cRTga*>(m_Buffer)->Size();
        return nullptr;
    }

    // Scrambles the entry's bytes (the caller's scratch copy) for their place and appends
    // them, then zeros up to the next multiple of 4.
    const char* cRUnpackJob::Append(uint8_t* data, uint32_t size)
    {
        // The place in the finished file, header block included. Scrambling depends on it, so
        // bytes scrambled for one place cannot be moved to another.
        uint32_t position = m_HeaderLength + m_Written;
        // Counted from the entry's own size: 10 bytes get a gap of 2, 8 bytes get none.
        // WorkingArchiveIsWhole repeats this rule and must change with it.
        uint32_t gap = (4 - size % 4) % 4;
        if (uint64_t(position) + size + gap > 0xFFFFFFFFu)
            return "the working archive would pass 4 GB";
        uint8_t padding[4] = {};
        // Done in place, so the data is unreadable afterwards; whatever else needs the plain bytes
        // must use them before Append.
        RShellScrambleRange(data, size, position);
        RShellScrambleRange(padding, gap, position + size);
        if (fwrite(data, 1, size, m_Out) != size || fwrite(padding, 1, gap, m_Out) != gap)
            return "the working archive cannot be written";
        m_Written += size + gap;
        return nullptr;
    }

    void cRUnpackJob::MakeFolder(const char* name)
    {
        char here[RSHELL_PATH_MAX];
        // Entering the folder may change the process's current directory. Without a known way back
        // nothing is made, because later relative paths would resolve in the wrong place.
        if (!getcwd(here, sizeof here))
            return;
        RShellEnterDirectory(name);
        if (chdir(here) != 0)
            RShellError("Cannot return to the folder %s", here);
    }

    // Does the whole conversion and returns null or a fixed text with the reason. An early return
    // needs no cleanup here, since the destructor closes the files and deletes the temporary one.
    const char* cRUnpackJob::Run()
    {
        m_In = OpenDisk(m_Shipped, "rb");
        if (!m_In)
            return "it cannot be opened";
        if (const char* damage = ReadIndex())
            return damage;

        char workingDisk[RSHELL_PATH_MAX];
        // The temporary file sits beside the final one, so the rename stays inside one folder. A
        // snprintf result as large as the buffer means the name was cut.
        if (!RShellResolveDiskPath(m_Working, workingDisk, sizeof workingDisk) ||
            snprintf(m_TempPath, sizeof m_TempPath, "%s.part", workingDisk) >= (int)sizeof m_TempPath)
            return "the working archive's name is too long";
        m_Out = fopen(m_TempPath, "wb");
        if (!m_Out)
        {
            // Nothing was created, so the destructor must not delete a file of that name.
            m_TempPath[0] = 0;
            return "the working archive cannot be created";
        }
        // A placeholder for the index, written again at the end with the new offsets.
        if (fwrite(m_Header, 1, m_HeaderLength, m_Out) != m_HeaderLength)
            return "the working archive cannot be written";

        for (uint32_t i = 0; i < m_Count; i++)
        {
            uint8_t* row = Row(i);
            uint8_t usage = row[DAT_USAGE_OFFSET];
            // The name is logged before a folder entry has its name emptied further down.
            RShellLog("Extracting %s\n", Name(i));
            if (const char* damage = ReadStored(i))
                return damage;
            uint8_t* data = m_Stored;
            uint32_t size = m_StoredLength;
            bool tookCompanion = false;
            if (FileKind(Name(i), nullptr, 0, usage))
            {
                if (const char* damage = UnpackPicture(i, &size, &tookCompanion))
                    return damage;
                // Taken only after UnpackPicture returns, since the buffer may have been replaced
                // by a larger one.
                data = m_Buffer;
            }
            // The row is rewritten only now that its old offset and size have been used. With a
            // header block of 1000 bytes, a first entry of 10 bytes lands at 1000 and the next one
            // at 1012.
            PutWord(row + 4, m_HeaderLength + m_Written);
            PutWord(row + 12, size);
            // A file already on disk is left as it is. Saving comes before Append, which scrambles
            // the data.
            if (usage == DAT_USAGE_DISK_FILE && !RShellDiskFileExists(Name(i)))
                SaveRawFile(Name(i), data, size);
            if (usage == DAT_USAGE_FOLDER)
            {
                MakeFolder(Name(i));
                // The folder's name is emptied once it has been used; WorkingArchiveIsWhole
                // expects to find it so.
                m_Header[Word(row)] = 0;
            }
            if (const char* damage = Append(data, size))
                return damage;
            if (tookCompanion)
            {
                // The companion's alpha now lives in its picture: an empty entry where it ends.
                i++;
                // Here i already stands on the companion, so the loop's own step moves on to the
                // entry after it. The row keeps its place in the index, and entry numbers stay the
                // same as in the shipped archive.
                PutWord(Row(i) + 4, m_HeaderLength + m_Written);
                PutWord(Row(i) + 12, 0);
            }
        }

        // Only after the last row is final: from here on Row and Name no longer give readable
        // values.
        RShellScrambleRange(m_Header, m_HeaderLength, 0);
        // The data is forced to disk before the rename, so that the final name does not come to
        // stand for a file whose contents were still waiting to be written.
        bool ok = fseek(m_Out, 0, SEEK_SET) == 0 && fwrite(m_Header, 1, m_HeaderLength, m_Out) == m_HeaderLength &&
                  fflush(m_Out) == 0 && fsync(fileno(m_Out)) == 0;
        // The close is evaluated first so that it happens even after an earlier failure, and its
        // own error counts too. Clearing m_Out keeps the destructor from closing the file twice.
        ok = fclose(m_Out) == 0 && ok;
        m_Out = nullptr;
        if (!ok)
            return "the working archive cannot be written";
        // Replaces the old working archive in one step; until then it has not been touched.
        if (rename(m_TempPath, workingDisk) != 0)
            return "the working archive cannot be put in place";
        // The temporary name is gone, so the destructor has nothing to delete.
        m_TempPath[0] = 0;
        return nullptr;
    }
}

// Each byte is replaced on its own, whatever its position, so any piece of an archive can be
// encoded in place and by itself.
void EncodeDamBytes(void* data, uint32_t length)
{
    uint8_t* bytes = static_cast<uint8_t*>(data);
    for (uint32_t i = 0; i < length; i++)
        bytes[i] = kDam.m_Encode[bytes[i]];
}

// Undoes EncodeDamBytes in place; a header can be decoded alone and then again as part of the
// whole block read afresh from the file.
void DecodeDamBytes(void* data, uint32_t length)
{
    uint8_t* bytes = static_cast<uint8_t*>(data);
    for (uint32_t i = 0; i < length; i++)
        bytes[i] = kDam.m_Decode[bytes[i]];
}

namespace
{
    // The whole header block of an archive, decoded (shipped) or unscrambled (working), in a
    // tracked block; null when the file does not hold the block its header claims.
    uint8_t* ReadHeaderBlock(const char* path, bool shipped, uint32_t* headerLength, uint32_t* fileLength)
    {
        FILE* file = OpenDisk(path, "rb");
        if (!file)
            return nullptr;
        uint8_t* block = nullptr;
        uint8_t start[DAT_HEADER_SIZE];
        long length = RShellOpenFileSize(file);
        // The two lengths are given out only when this test passes, so the caller must not use
        // them if it gets null.
        if (length >= DAT_HEADER_SIZE && length <= 0xFFFFFFFFl && fread(start, 1, sizeof start, file) == sizeof start)
        {
            if (shipped)
                DecodeDamBytes(start, sizeof start);
            else
                RShellScrambleRange(start, sizeof start, 0);
            // The same header places as in ReadIndex: the count at 8 and the header block's length
            // at 20.
            uint32_t count = Word(start + 8);
            *headerLength = Word(start + 20);
            *fileLength = uint32_t(length);
            if (count >= 1 && uint64_t(DAT_HEADER_SIZE) + uint64_t(DAT_INDEX_ENTRY_SIZE) * count <= *headerLength &&
                *headerLength <= *fileLength)
                block = static_cast<uint8_t*>(RShellAlloc(*headerLength, "Dam Check Header"));
        }
        // The first read only served to learn the length; the block is read again from 0 so that
        // it includes the header.
        if (block && (fseek(file, 0, SEEK_SET) != 0 || fread(block, 1, *headerLength, file) != *headerLength))
        {
            RShellFree(block);
            block = nullptr;
        }
        fclose(file);
        if (block && shipped)
            DecodeDamBytes(block, *headerLength);
        else if (block)
            RShellScrambleRange(block, *headerLength, 0);
        return block;
    }

    // Whether the working archive is what the unpacker made of this shipped archive: the
    // same header, index rows and names (a folder's name emptied, a placeholder maybe
    // written), and every entry's data right after the one before, to the end of the file.
    bool WorkingArchiveIsWhole(const char* shippedPath, const char* workingPath)
    {
        uint32_t shippedLength = 0, shippedFile = 0, workingLength = 0, workingFile = 0;
        uint8_t* shipped = ReadHeaderBlock(shippedPath, true, &shippedLength, &shippedFile);
        uint8_t* working = shipped ? ReadHeaderBlock(workingPath, false, &workingLength, &workingFile) : nullptr;
        // With a block missing or a header that differs, the count stays 0, the loop is skipped
        // and the result is false.
        bool whole = working && workingLength == shippedLength && memcmp(shipped, working, DAT_HEADER_SIZE) == 0;
        const uint32_t count = whole ? Word(shipped + 8) : 0;
        const uint32_t namesStart = DAT_HEADER_SIZE + DAT_INDEX_ENTRY_SIZE * count;
        uint64_t position = shippedLength;
        for (uint32_t i = 0; whole && i < count; i++)
        {
            const uint8_t* a = shipped + DAT_HEADER_SIZE + DAT_INDEX_ENTRY_SIZE * i;
            const uint8_t* b = working + DAT_HEADER_SIZE + DAT_INDEX_ENTRY_SIZE * i;
            uint32_t nameOffset = Word(a);
            // The size comes from the working row, because unpacking changes the sizes of pictures
            // and companions.
            uint32_t size = Word(b + 12);
            uint8_t usage = a[DAT_USAGE_OFFSET];
            bool usageKept = b[DAT_USAGE_OFFSET] == usage ||
                             (usage == DAT_USAGE_FILL && b[DAT_USAGE_OFFSET] == DAT_USAGE_DATA);
            // The data must start exactly where the walk stands, and bytes 8 to 11, 16 to 19 and
            // 21 onward must be unchanged. The old offset and size are not compared, since the
            // unpacker rewrites both.
            whole = usageKept && Word(b) == nameOffset && nameOffset >= namesStart && nameOffset < shippedLength &&
                    Word(b + 4) == position && memcmp(a + 8, b + 8, 4) == 0 && memcmp(a + 16, b + 16, 4) == 0 &&
                    memcmp(a + 21, b + 21, DAT_INDEX_ENTRY_SIZE - 21) == 0;
            if (whole && usage == DAT_USAGE_FOLDER)
            {
                whole = working[nameOffset] == 0;
                // The first letter is put back in memory only, so that the comparison of all the
                // names after the loop can be a plain one.
                working[nameOffset] = shipped[nameOffset];
            }
            // The padding rule of Append: an entry of 10 bytes moves the position on by 12.
            position += size + (4 - size % 4) % 4;
        }
        // Ending exactly at the file's length rules out a file that was cut short or has something
        // added. The entries' own bytes are not read.
        whole = whole && position == workingFile &&
                memcmp(shipped + namesStart, working + namesStart, shippedLength - namesStart) == 0;
        RShellFree(working);
        RShellFree(shipped);
        return whole;
    }
}

// Says no when there is no shipped archive, as there is nothing to unpack. A shipped archive too
// short for a header gives yes, so that the unpacking itself reports the reason.
bool ArchiveNeedsUnpack(const char* shippedPath, const char* workingPath)
{
    uint8_t shipped[DAT_HEADER_SIZE];
    uint8_t working[DAT_HEADER_SIZE];
    bool opened = false;
    bool whole = ReadStart(shippedPath, shipped, &opened);
    if (!opened)
        return false;
    if (!whole || !ReadStart(workingPath, working, &opened))
        return true;
    DecodeDamBytes(shipped, sizeof shipped);
    RShellScrambleRange(working, sizeof working, 0);
    // The first 8 bytes are compared before the costlier walk through both indexes, which runs
    // only when they agree.
    return memcmp(shipped, working, 8) != 0 || !WorkingArchiveIsWhole(shippedPath, workingPath);
}

bool RShellUnpackArchive(const char* shippedPath, const char* workingPath)
{
    cRUnpackJob job(shippedPath, workingPath);
    const char* failure = job.Run();
    if (!failure)
        return true;
    // Kept for UnpackArchive, which hands this text to its caller; the logged message adds that
    // the old archive remains.
    snprintf(gUnpackFailure, sizeof gUnpackFailure, "Cannot unpack the data archive %s: %s.", shippedPath, failure);
    RShellError("Cannot unpack the data archive %s: %s; the working archive is left as it was", shippedPath, failure);
    return false;
}

// Returns null when the working archive was already current or has just been made. Otherwise the
// text lies in a shared buffer and lasts until the next failed unpacking.
const char* UnpackArchive()
{
    if (ArchiveNeedsUnpack(RUNPACK_SHIPPED_NAME, RUNPACK_WORKING_NAME) &&
        !RShellUnpackArchive(RUNPACK_SHIPPED_NAME, RUNPACK_WORKING_NAME))
        return gUnpackFailure;
    return nullptr;
}

bool SaveRawFile(const char* path, const void* data, uint32_t length)
{
    bool ok = RShellSaveFile(path, data, length, false, false);
    if (ok)
        printf("Saving file :%s %u bytes\n", path, length);
    else
    {
        char here[RSHELL_FOLDER_TEXT_MAX];
        // The current folder is printed because a relative path means little without it; a
        // question mark stands in when it cannot be read.
        if (!getcwd(here, sizeof here))
            Rstrlcpy(here, sizeof here, "?");
        printf("ERROR:Cannot save file : %s (from %s)\n", path, here);
    }
    // Flushed at once, so the line is not left in the buffer if the program stops soon after.
    fflush(stdout);
    return ok;
}

// Gives 1 when the letters after the first dot are TGA in either case, else 0: "wall.tga" gives 1
// and the base "wall", but "a.b.tga" gives 0. The base is optional and is cut to fit with its
// terminator.
int FileKind(const char* name, char* base, uint32_t baseSize, int usage)
{
    const char* dot = strchr(name, '.');
    if (base && baseSize > 0)
    {
        size_t length = dot ? size_t(dot - name) : strlen(name);
        if (length >= baseSize)
            length = baseSize - 1;
        memcpy(base, name, length);
        base[length] = 0;
    }
    // These usages are not treated as pictures, whatever the name says.
    if (!dot || usage == DAT_USAGE_FILL || usage == 8)
        return 0;
    // The tests stop at the first mismatch, so a short ending such as ".t" is not read past its
    // terminator.
    return Rtoupper(dot[1]) == 'T' && Rtoupper(dot[2]) == 'G' && Rtoupper(dot[3]) == 'A' ? 1 : 0;
}

// Sorts used entries by first use and puts those with a negative first use behind them in index
// order. A first use of 5 has key 5, while an unused entry 3 has 0x10000003. This holds while
// first uses stay below 0x10000000.
int CompareBuildOrder(const void* a, const void* b)
{
    auto key = [](const void* row) {
        const cRDatBuildOrder* order = static_cast<const cRDatBuildOrder*>(row);
        return order->m_FirstUse >= 0 ? int64_t(order->m_FirstUse) : int64_t(order->m_Index) + 0x10000000;
    };
    // The keys are 64 bits wide so that neither the sum nor the difference can overflow; the sign
    // is then reduced to an int for qsort.
    int64_t difference = key(a) - key(b);
    return difference < 0 ? -1 : difference > 0 ? 1 : 0;
}

// Writes the sorted order of use to its own file, logs the entry names in that order and copies
// the shipped archive to the backup name. The shipped archive itself is not rewritten here.
// Without a build order only the backup is made.
void ReorderArchive()
{
    RShellLog("Reordering .dam START\n");
    if (gDat.m_BuildOrder)
    {
        // Sorted in a copy: the archive's table stays indexed by entry while the run goes on.
        uint32_t length = uint32_t(gDat.m_Count) * sizeof(cRDatBuildOrder);
        cRDatBuildOrder* order = static_cast<cRDatBuildOrder*>(RShellAlloc(length, "Dat Build Order Sorted"));
        if (order)
        {
            memcpy(order, gDat.m_BuildOrder, length);
            qsort(order, gDat.m_Count, sizeof(cRDatBuildOrder), CompareBuildOrder);
            RShellSaveFile(RUNPACK_ORDER_NAME, order, length, false, false);
            for (int i = 0; i < gDat.m_Count; i++)
            {
                cRDatEntry entry;
                // Sorting has moved the rows, so the entry is looked up by its stored index and
                // not by i.
                if (RShellGetDatEntry(order[i].m_Index, &entry))
                    RShellLog("%s\n", entry.m_Name);
            }
            RShellFree(order);
        }
    }
    uint32_t length = 0;
    if (void* shipped = RShellLoadFileAlloc(RUNPACK_SHIPPED_NAME, &length))
    {
        RShellSaveFile(RUNPACK_BACKUP_NAME, shipped, length, false, false);
        RShellFree(shipped);
    }
    RShellLog("Reordering .dam END\n");
}
