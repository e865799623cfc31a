/*
 * Turns a text manifest and a folder of source files into one encoded archive file. Each manifest
 * line becomes one entry, or two when a picture has a mask, and the entry vector carries names,
 * bytes and sizes through every later step, its order being the order in the archive. The entries
 * may be reordered, then are laid out in a single buffer, stamped with a hash, encoded in place
 * and written through a temporary file. Every step returns false with its reason in the caller's
 * error string, and the output path is touched only after all the others have succeeded.
 */
#include "tools/datpack/DatPack.h"

#include "shell/RArchive.h"
#include "shell/RFile.h"
#include "shell/RLog.h"
#include "shell/RPictureReaders.h"
#include "shell/RTga.h"
#include "shell/RUnpack.h"

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

namespace
{
    // An index row in the making together with its bytes. ParseLine fills it, ApplyOrder moves it
    // as a whole and BuildArchive writes it out.
    struct cPackEntry
    {
        std::string m_Name;       // as stored
        std::string m_Data;       // as stored, before the encoding
        uint8_t m_Usage = DAT_USAGE_DATA;
        uint8_t m_Alpha = 255;
        bool m_Memory = false;
        // Feeds only the largest-size field of the header; the index row records the stored size
        // instead.
        uint64_t m_Unpacked = 0;  // size in the working archive
        std::string m_Picture;    // an alpha companion's picture, which it must follow
    };

    // Reports a fault, naming the manifest line when it has one.
    class cFault
    {
    public:
        cFault(std::string* error, const std::string& where) : m_Error(error), m_Where(where) {}
        // Always gives false, so a caller can report and leave in one statement: return
        // fault("..."). It writes through the pointer without a test, so the error string must
        // exist and outlive this object.
        bool operator()(const std::string& what) const
        {
            *m_Error = m_Where.empty() ? what : m_Where + ": " + what;
            return false;
        }

    private:
        std::string* m_Error;
        std::string m_Where;
    };

    // Reads a file as raw bytes, with no line-end translation. An empty file counts as success and
    // gives an empty string.
    bool ReadWhole(const std::string& path, std::string* bytes)
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return false;
        std::stringstream text;
        text << in.rdbuf();
        *bytes = text.str();
        return !in.bad();
    }

    // The game's form of a name: upper case, '\' between folders, no leading separator;
    // false for names that would leave the working folder or do not fit a caller's buffer.
    bool StoredName(const std::string& name, std::string* stored)
    {
        // The length test uses >= so that a terminating zero still fits in a buffer of
        // RSHELL_FILE_NAME_MAX. Refusing ':' keeps out drive letters.
        if (name.empty() || name.size() >= RSHELL_FILE_NAME_MAX || name[0] == '/' || name[0] == '\\' ||
            name.find(':') != std::string::npos)
            return false;
        stored->clear();
        std::string part;
        // Runs one step past the end with a made-up '/', so the last part gets the same test as
        // the others. "a/b.txt" becomes "A\B.TXT", while "a//b" and "a/" fail on an empty part.
        for (size_t i = 0; i <= name.size(); i++)
        {
            char c = i < name.size() ? name[i] : '/';
            if (c == '/' || c == '\\')
            {
                if (part.empty() || part == "." || part == "..")
                    return false;
                part.clear();
                c = '\\';
                // The made-up separator only closes the last part and must not be stored.
                if (i == name.size())
                    break;
            }
            else
                part += c;
            *stored += (c >= 'a' && c <= 'z') ? char(c - 32) : c;
        }
        return true;
    }

    // Accepts plain decimal digits only, so signs, blanks and hex are refused. Ten digits at most
    // keep stoull from overflowing: 9999999999 fits easily in 64 bits and is then held against the
    // limit.
    bool ParseNumber(const std::string& text, uint64_t limit, uint64_t* value)
    {
        if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
            return false;
        *value = std::stoull(text);
        return *value <= limit;
    }

    // Size of the uncompressed TGA: header plus pixels. A 100 by 50 picture at 24 bits takes 100 *
    // 50 * 3 = 15000 bytes after the header. Widening before the product keeps large pictures from
    // overflowing int.
    uint64_t PictureSize(int width, int height, int bits)
    {
        return RTGA_HEADER_SIZE + uint64_t(width) * uint64_t(height) * (bits / 8);
    }

    // Decodes a picture's source as the unpacker will, giving its unpacked size.
    bool CheckPicture(cPackEntry* entry, const std::string& source, int* width, int* height, const cFault& fault)
    {
        const std::string& data = entry->m_Data;
        if (entry->m_Usage == DAT_USAGE_JPEG || entry->m_Usage == DAT_USAGE_JPEG_ALPHA)
        {
            unsigned char* rgb = RShellDecodeJpeg(data.data(), uint32_t(data.size()), source.c_str(), width, height);
            // The decoded pixels are not needed; only success and the dimensions matter, and the
            // entry keeps its compressed bytes.
            free(rgb);
            if (!rgb)
                return fault(source + " is not a JPEG the game can read");
            // The depth follows the usage, since a JPEG itself has no alpha: usage 4 counts a
            // fourth byte per pixel for the alpha added on unpacking.
            entry->m_Unpacked = PictureSize(*width, *height, entry->m_Usage == DAT_USAGE_JPEG ? 24 : 32);
            return true;
        }
        unsigned char* rows = nullptr;
        int channels = 0;
        int ok = RShellDecodePng(data.data(), uint32_t(data.size()), source.c_str(), &rows, width, height, &channels);
        free(rows);
        if (!ok)
            return fault(source + " is not a PNG the game can read");
        // Here the depth comes from the file: 3 channels give 24 bits, 4 give 32.
        entry->m_Unpacked = PictureSize(*width, *height, channels * 8);
        return true;
    }

    // Width and height are those CheckPicture found for the picture, so it has to run first. The
    // sizes must match exactly because the mask supplies one alpha value per pixel.
    bool CheckMask(const std::string& data, const std::string& source, int width, int height, const cFault& fault)
    {
        unsigned char* rows = nullptr;
        int maskWidth = 0;
        int maskHeight = 0;
        int channels = 0;
        int ok = RShellDecodePng(data.data(), uint32_t(data.size()), source.c_str(), &rows, &maskWidth, &maskHeight,
                                 &channels);
        free(rows);
        if (!ok || channels != 4)
            return fault(source + " is not a PNG with an alpha channel");
        if (maskWidth != width || maskHeight != height)
            return fault(source + " is not the size of its picture");
        return true;
    }

    // One manifest line into one entry, or two with an alpha companion.
    bool ParseLine(const std::string& line, const std::string& folder, std::vector<cPackEntry>* entries,
                   const cFault& fault)
    {
        std::istringstream fields(line);
        std::string usageText;
        std::string name;
        fields >> usageText >> name;
        uint64_t usage = 0;
        if (!ParseNumber(usageText, 255, &usage) ||
            (usage != DAT_USAGE_DATA && usage != DAT_USAGE_DISK_FILE && usage != DAT_USAGE_FOLDER &&
             usage != DAT_USAGE_JPEG && usage != DAT_USAGE_JPEG_ALPHA && usage != DAT_USAGE_FILL))
            return fault("unknown usage '" + usageText + "' (0, 1, 2, 3, 4 or 7)");
        cPackEntry entry;
        entry.m_Usage = uint8_t(usage);
        if (name.empty() || !StoredName(name, &entry.m_Name))
            return fault("bad name '" + name + "': a relative path under " + std::to_string(RSHELL_FILE_NAME_MAX) +
                         " characters without '.' or '..' parts");

        std::string source;
        std::string mask;
        bool haveAlpha = false;
        bool haveSize = false;
        uint64_t value = 0;
        uint64_t reserve = 0;
        std::string field;
        // Optional fields may come in any order. The first bare word other than "memory" is the
        // source; a second one falls through to the error, as does a misspelt key, because it
        // contains '='.
        while (fields >> field)
        {
            if (field.rfind("alpha=", 0) == 0)
            {
                if (!ParseNumber(field.substr(6), 255, &value))
                    return fault("alpha must be 0 to 255");
                entry.m_Alpha = uint8_t(value);
                haveAlpha = true;
            }
            else if (field.rfind("mask=", 0) == 0)
                mask = field.substr(5);
            else if (field.rfind("size=", 0) == 0)
            {
                if (!ParseNumber(field.substr(5), 0xFFFFFFF0u, &reserve))
                    return fault("bad size '" + field.substr(5) + "'");
                // A flag rather than a test for zero, so that size=0 still means a reserved entry
                // with no bytes.
                haveSize = true;
            }
            else if (field == "memory")
                entry.m_Memory = true;
            else if (source.empty() && field.find('=') == std::string::npos)
                source = field;
            else
                return fault("unknown field '" + field + "'");
        }

        // Asked before any bytes are loaded, hence the null data and zero length.
        bool picture = FileKind(entry.m_Name.c_str(), nullptr, 0, entry.m_Usage) != 0;
        if ((usage == DAT_USAGE_JPEG || usage == DAT_USAGE_JPEG_ALPHA) && !picture)
            return fault("usages 3 and 4 are pictures: the name's extension must begin with TGA");
        if ((haveAlpha || !mask.empty()) && usage != DAT_USAGE_JPEG_ALPHA)
            return fault("alpha= and mask= belong to usage 4");
        if (haveSize && usage != DAT_USAGE_FILL)
            return fault("size= belongs to usage 7");
        if (usage == DAT_USAGE_FOLDER)
        {
            if (!source.empty())
                return fault("a folder takes no source");
            // A folder has no bytes to read, so it is stored with both sizes at zero.
            entries->push_back(entry);
            return true;
        }

        if (haveSize)
            entry.m_Data.assign(reserve, '\0');
        else
        {
            // Falls back to the name as typed, not the stored form, since upper case and '\' would
            // miss the file on a case-sensitive disk.
            if (source.empty())
                source = name;
            if (!ReadWhole(folder + "/" + source, &entry.m_Data))
                return fault("cannot read " + folder + "/" + source);
        }
        // Right for plain data; CheckPicture replaces it with the decoded size for pictures.
        entry.m_Unpacked = entry.m_Data.size();
        int width = 0;
        int height = 0;
        if (picture && !CheckPicture(&entry, source, &width, &height, fault))
            return false;
        // Must come before the companion is added, because the mask has to follow its picture
        // directly.
        entries->push_back(entry);

        if (mask.empty())
            return true;
        cPackEntry companion;
        companion.m_Usage = DAT_USAGE_ALPHA_MASK;
        if (!StoredName(mask, &companion.m_Name))
            return fault("bad mask name '" + mask + "'");
        if (FileKind(companion.m_Name.c_str(), nullptr, 0, DAT_USAGE_ALPHA_MASK))
            return fault("a mask's extension must not begin with TGA");
        if (!ReadWhole(folder + "/" + mask, &companion.m_Data))
            return fault("cannot read " + folder + "/" + mask);
        if (!CheckMask(companion.m_Data, mask, width, height, fault))
            return false;
        companion.m_Unpacked = 0;
        // The stored name, not an index, so the link survives reordering; ReadManifest makes sure
        // names are unique.
        companion.m_Picture = entry.m_Name;
        entries->push_back(companion);
        return true;
    }

    bool ReadManifest(const cDatPackOptions& options, std::vector<cPackEntry>* entries, std::string* error)
    {
        std::ifstream in(options.m_Manifest);
        if (!in)
            return cFault(error, "")("cannot read the manifest " + options.m_Manifest);
        std::set<std::string> names;
        std::string line;
        for (int number = 1; std::getline(in, line); number++)
        {
            cFault fault(error, options.m_Manifest + ":" + std::to_string(number));
            // Without a '#', find gives npos and substr keeps the whole line. Everything after the
            // mark is dropped, so a name cannot contain one.
            line = line.substr(0, line.find('#'));
            // Counting '\r' as blank lets empty lines of a file with Windows line ends be skipped
            // too.
            if (line.find_first_not_of(" \t\r") == std::string::npos)
                continue;
            size_t before = entries->size();
            if (!ParseLine(line, options.m_Folder, entries, fault))
                return false;
            // Starts at the old size because a line can add two entries. Stored names are
            // compared, so "a.wav" and "A.WAV" clash, and two pictures cannot share one mask.
            for (size_t i = before; i < entries->size(); i++)
                if (!names.insert((*entries)[i].m_Name).second)
                    return fault("the name " + (*entries)[i].m_Name + " is packed twice");
        }
        if (entries->empty())
            return cFault(error, "")("the manifest " + options.m_Manifest + " names no entry");
        return true;
    }

    // Lays the entries out in the order a build-order run recorded.
    bool ApplyOrder(const std::string& path, std::vector<cPackEntry>* entries, std::string* error)
    {
        cFault fault(error, path);
        std::string bytes;
        if (!ReadWhole(path, &bytes))
            return fault("cannot read the order file");
        size_t count = entries->size();
        // One row per entry, with companions and folders counted as entries of their own.
        if (bytes.size() != count * sizeof(cRDatBuildOrder))
            return fault("holds " + std::to_string(bytes.size() / sizeof(cRDatBuildOrder)) + " rows for " +
                         std::to_string(count) + " entries: it was recorded from another archive");
        std::vector<cPackEntry> ordered;
        std::vector<bool> seen(count, false);
        for (size_t row = 0; row < count; row++)
        {
            cRDatBuildOrder order;
            // Copied out because the bytes in the string need not be aligned for the struct.
            memcpy(&order, bytes.data() + row * sizeof order, sizeof order);
            // With exactly count rows, all in range and none repeated, every entry is placed once.
            // Rows 2, 0, 1 put the third manifest entry first. The negative test comes before the
            // cast, which would turn -1 into a huge index.
            if (order.m_Index < 0 || size_t(order.m_Index) >= count || seen[order.m_Index])
                return fault("names an entry twice or one that does not exist");
            seen[order.m_Index] = true;
            ordered.push_back((*entries)[order.m_Index]);
        }
        // A mask must stay right behind its picture, so an order that separates them is refused.
        // Testing i == 0 first keeps i - 1 in range.
        for (size_t i = 0; i < count; i++)
            if (ordered[i].m_Usage == DAT_USAGE_ALPHA_MASK && (i == 0 || ordered[i - 1].m_Name != ordered[i].m_Picture))
                return fault("parts " + ordered[i].m_Name + " from its picture");
        *entries = std::move(ordered);
        return true;
    }

    // Stores the value low byte first whatever the machine: 0x12345678 becomes 78 56 34 12. The
    // four bytes must already exist in the string.
    void PutWord(std::string& bytes, size_t at, uint32_t value)
    {
        for (int i = 0; i < 4; i++)
            bytes[at + i] = char(value >> (8 * i));
    }

    // The archive before its encoding (RUnpack.h), stamped from its own content.
    bool BuildArchive(const std::vector<cPackEntry>& entries, std::string* archive, std::string* error)
    {
        size_t count = entries.size();
        uint64_t headerLength = DAT_HEADER_SIZE + uint64_t(DAT_INDEX_ENTRY_SIZE) * count;
        uint64_t total = 0;
        uint64_t largest = 0;
        for (const cPackEntry& e : entries)
        {
            // The extra byte is the zero that ends each name.
            headerLength += e.m_Name.size() + 1;
            total += e.m_Data.size();
            // The unpacker also reads each entry's stored bytes against this size.
            largest = std::max({largest, e.m_Unpacked, uint64_t(e.m_Data.size())});
        }
        // Offsets and sizes are stored in 32 bits, so the 64-bit sums are tested before any cast.
        // The largest entry also leaves room for the slack and 64 bytes more.
        if (headerLength + total > 0xFFFFFFFFu || largest > 0xFFFFFFFFu - RUNPACK_SLACK - 64)
            return cFault(error, "")("the archive would pass 4 GB");

        std::string& bytes = *archive;
        // Reserves header, index and names as zeros, then data is appended behind them. Fields not
        // set below and the name terminators rely on this fill.
        bytes.assign(headerLength, '\0');
        PutWord(bytes, 8, uint32_t(count));
        PutWord(bytes, 16, uint32_t(largest));
        PutWord(bytes, 20, uint32_t(headerLength));
        size_t name = DAT_HEADER_SIZE + DAT_INDEX_ENTRY_SIZE * count;
        for (size_t i = 0; i < count; i++)
        {
            const cPackEntry& e = entries[i];
            size_t row = DAT_HEADER_SIZE + DAT_INDEX_ENTRY_SIZE * i;
            PutWord(bytes, row, uint32_t(name));
            // The current end of the buffer is where this entry's data will start, so this must
            // run before the append below. With a header length of 100 and a first entry of 10
            // bytes, the offsets are 100 and 110.
            PutWord(bytes, row + 4, uint32_t(bytes.size()));
            PutWord(bytes, row + 12, uint32_t(e.m_Data.size()));
            bytes[row + DAT_USAGE_OFFSET] = char(e.m_Usage);
            bytes[row + 21] = char(e.m_Alpha);
            PutWord(bytes, row + 24, e.m_Memory ? 1 : 0);
            bytes.replace(name, e.m_Name.size(), e.m_Name);
            name += e.m_Name.size() + 1;
            bytes += e.m_Data;
        }

        // FNV-1a over everything after the stamp: the same content always gets the same stamp.
        uint64_t hash = 0xCBF29CE484222325ull;
        // Runs once everything else is in place, skipping the 8 bytes that will hold the result.
        // The cast to uint8_t matters where char is signed: a byte above 127 would otherwise
        // extend its sign into the high bits of the hash.
        for (size_t i = 8; i < bytes.size(); i++)
            hash = (hash ^ uint8_t(bytes[i])) * 0x100000001B3ull;
        PutWord(bytes, 0, uint32_t(hash));
        PutWord(bytes, 4, uint32_t(hash >> 32));
        return true;
    }

    bool WriteReplacing(const std::string& path, const std::string& bytes, std::string* error)
    {
        // Next to the target, so the rename stays within one folder.
        std::string temp = path + ".tmp";
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), std::streamsize(bytes.size()));
            // Closing flushes what is still buffered, so the test after it also catches a disk
            // that fills up at the end. A failed open shows up here as well, since the write then
            // fails.
            out.close();
            if (!out)
            {
                std::remove(temp.c_str());
                return cFault(error, "")("cannot write " + temp);
            }
        }
        if (std::rename(temp.c_str(), path.c_str()) != 0)
        {
            std::remove(temp.c_str());
            return cFault(error, "")("cannot put " + path + " in place");
        }
        return true;
    }
}

bool DatPack(const cDatPackOptions& options, std::string* error)
{
    std::vector<cPackEntry> entries;
    if (!ReadManifest(options, &entries, error))
        return false;
    if (!options.m_Order.empty() && !ApplyOrder(options.m_Order, &entries, error))
        return false;
    std::string archive;
    if (!BuildArchive(entries, &archive, error))
        return false;
    // Comes after the stamp, which covers the unencoded bytes. The cast loses nothing because
    // BuildArchive refuses anything over 32 bits.
    EncodeDamBytes(archive.data(), uint32_t(archive.size()));
    return WriteReplacing(options.m_Output, archive, error);
}

int DatPackMain(int argc, char** argv)
{
    cDatPackOptions options;
    std::vector<std::string> rest;
    for (int i = 1; i < argc; i++)
    {
        std::string argument = argv[i];
        // A trailing "-order" with no value lands among the plain arguments and, like any other
        // unexpected word, is caught by the count of three.
        if (argument == "-order" && i + 1 < argc)
            options.m_Order = argv[++i];
        else
            rest.push_back(argument);
    }
    if (rest.size() != 3)
    {
        fprintf(stderr, "usage: datpack [-order DatOrder.bin] MANIFEST FOLDER OUTPUT\n");
        return 1;
    }
    options.m_Manifest = rest[0];
    options.m_Folder = rest[1];
    options.m_Output = rest[2];
    // The picture readers explain what they refuse through the game's log.
    RShellOpenDebugWindow(40, 40, 0, 0, nullptr);
    std::string error;
    bool packed = DatPack(options, &error);
    // Closed before the result is looked at, so both outcomes shut the log.
    RShellCloseDebugWindow();
    if (!packed)
    {
        fprintf(stderr, "datpack: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
