#pragma once
// Level records and streams for the level tests: fixture records on the heap (a record
// is a quarter of a megabyte), the stores and a level-set object of the test's own, and
// the unpacked body of a stream.

#include "LevelFixtures.h"
#include "LevelSetTool.h"
#include "level/RLevelFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Little-endian fields of a set file's bytes.
inline int Read16(const uint8_t* p) { return p[0] | (p[1] << 8); }
inline int32_t Read32(const uint8_t* p) { return int32_t(p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24)); }

inline std::unique_ptr<cRLevelFile> NewLevel()
{
    auto level = std::make_unique<cRLevelFile>();
    memset(static_cast<void*>(level.get()), 0, sizeof(cRLevelFile));
    return level;
}

inline std::unique_ptr<cRLevelFile> FixtureLevel(const cRLevelRecipe& recipe)
{
    auto level = NewLevel();
    std::string error;
    EXPECT_TRUE(BuildFixtureLevel(recipe, *level, error)) << error;
    return level;
}

inline std::unique_ptr<cRLevelFile> NamedLevel(const char* name)
{
    auto level = NewLevel();
    EXPECT_TRUE(BuildNamedFixture(name, *level)) << name;
    return level;
}

// The stream the encoder writes for a record, copied out of the work store.
inline std::vector<uint8_t> StreamOf(cRLevelFile& level)
{
    uint32_t length = level.EncodeStream();
    return std::vector<uint8_t>(gLevelFileStore, gLevelFileStore + length);
}

// The body of a stream with its run items spelt out, without the end byte.
inline std::vector<uint8_t> Unpacked(const std::vector<uint8_t>& stream)
{
    std::vector<uint8_t> body;
    for (size_t at = RLEVELFILE_HEADER_SIZE; at + 1 < stream.size();)
        if (stream[at] == 254)
        {
            body.insert(body.end(), stream[at + 1], stream[at + 2]);
            at += 3;
        }
        else
            body.push_back(stream[at++]);
    return body;
}

// A stream of a header and a body written out without run items.
inline std::vector<uint8_t> PlainStream(const std::vector<uint8_t>& header, const std::vector<uint8_t>& body)
{
    std::vector<uint8_t> stream(header.begin(), header.begin() + RLEVELFILE_HEADER_SIZE);
    stream.insert(stream.end(), body.begin(), body.end());
    stream.push_back(255);
    return stream;
}
