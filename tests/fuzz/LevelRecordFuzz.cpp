// A stored level stream as a set file holds it: decoded into a record, whose codes, sizes
// and texts must then be those a record can hold, and which the encoder writes again into
// a stream that decodes to the same level.
#include "LevelSetTool.h"
#include "level/RLevelFile.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstring>
#include <memory>

namespace
{
    // Holds the decoding of the input, while gAgain holds the decoding of what gRecord encodes to.
    // Both are allocated once and serve every input, so each is Reset before it decodes.
    std::unique_ptr<cRLevelFile> gRecord;
    std::unique_ptr<cRLevelFile> gAgain;

    // The search stops at the array's size, so a text with no terminator is reported without
    // reading past its field.
    bool Terminated(const char* text, size_t size) { return memchr(text, 0, size) != nullptr; }

    void CheckRecord(const cRLevelFile& record)
    {
        // The sizes come first because they bound the loops and the plane index below.
        FUZZ_CHECK(record.m_SizeX >= 1 && record.m_SizeX <= RLEVELFILE_SIZE_MAX);
        FUZZ_CHECK(record.m_SizeY >= 1 && record.m_SizeY <= RLEVELFILE_SIZE_MAX);
        for (int x = 0; x < record.m_SizeX; x++)
            for (int y = 0; y < record.m_SizeY; y++)
            {
                // The planes are stored column by column with a fixed stride, whatever the level's
                // own size: square (2, 3) is at 2 * RLEVELFILE_SIZE_MAX + 3.
                int at = x * RLEVELFILE_SIZE_MAX + y;
                FUZZ_CHECK(record.m_Tiles[at] <= RLEVELFILE_TILE_MAX);
                FUZZ_CHECK(record.m_Glimmets[at] <= RLEVELFILE_GLIMMET_MAX);
                FUZZ_CHECK(record.m_Homes[at] <= RLEVELFILE_HOME_MAX);
                FUZZ_CHECK(record.m_Edges[at] <= RLEVELFILE_EDGE_MAX);
                FUZZ_CHECK(record.m_Heights[at] <= RLEVELFILE_HEIGHT_MAX);
                FUZZ_CHECK(record.m_Markers[at] <= RLEVELFILE_MARKER_STORED_MAX);
            }
        FUZZ_CHECK(record.MoveCount() <= RLEVELFILE_SOLUTION_WORDS);
        FUZZ_CHECK(Terminated(record.m_Name, sizeof record.m_Name));
        FUZZ_CHECK(Terminated(record.m_Author, sizeof record.m_Author));
        FUZZ_CHECK(Terminated(record.m_Solution.m_Solver, sizeof record.m_Solution.m_Solver));
        for (const cRLevelMessage& message : record.m_Messages)
            FUZZ_CHECK(Terminated(message.m_Text, sizeof message.m_Text));
        for (const cRScript& script : record.m_Scripts)
            FUZZ_CHECK(Terminated(script.m_Text, sizeof script.m_Text));
    }

    bool SamePlanes(const cRLevelFile& a, const cRLevelFile& b)
    {
        // Equal sizes let one pair of loops serve both records; squares outside the level are not
        // compared.
        if (a.m_SizeX != b.m_SizeX || a.m_SizeY != b.m_SizeY)
            return false;
        for (int x = 0; x < a.m_SizeX; x++)
            for (int y = 0; y < a.m_SizeY; y++)
            {
                int at = x * RLEVELFILE_SIZE_MAX + y;
                if (a.m_Tiles[at] != b.m_Tiles[at] || a.m_Glimmets[at] != b.m_Glimmets[at] ||
                    a.m_Markers[at] != b.m_Markers[at] || a.m_Heights[at] != b.m_Heights[at] ||
                    a.m_Homes[at] != b.m_Homes[at] || a.m_Edges[at] != b.m_Edges[at])
                    return false;
            }
        return true;
    }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::EnterWorkingFolder();
    LevelToolStores();
    gRecord = std::make_unique<cRLevelFile>();
    gAgain = std::make_unique<cRLevelFile>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::TrackedBlocks blocks;
    gRecord->Reset();
    // Refusing a stream is a valid result, so only an accepted one is checked further.
    if (!gRecord->DecodeBytes(data, uint32_t(size)))
        return 0;
    CheckRecord(*gRecord);

    uint32_t length = gRecord->EncodeStream();
    // The upper bound also keeps the copy below inside gLevelFileStore.
    FUZZ_CHECK(length > RLEVELFILE_HEADER_SIZE && length <= RLEVELFILE_STORE_SIZE);
    // An exact-length copy, so the second decode reads neither the shared store nor spare bytes
    // after the stream.
    std::vector<uint8_t> stream(gLevelFileStore, gLevelFileStore + length);
    gAgain->Reset();
    // Here a refusal is a failure, since the encoder wrote this stream itself.
    FUZZ_CHECK(gAgain->DecodeBytes(stream.data(), length));
    CheckRecord(*gAgain);
    FUZZ_CHECK(SamePlanes(*gRecord, *gAgain));
    FUZZ_CHECK(gAgain->MoveCount() == gRecord->MoveCount());
    // CheckRecord has found both names terminated, so strcmp stays inside them.
    FUZZ_CHECK(strcmp(gAgain->m_Name, gRecord->m_Name) == 0);
    return 0;
}
