// The level record's stream: what the encoder writes, what the decoder makes of it, and
// what it does with streams it did not write.

#include "tests/level/LevelTestSupport.h"

#include "shell/RScramble.h"
#include "shell/RString.h"
#include "tests/support/LogCapture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

namespace
{
    // Tests the level record's stream from both ends. A cRLevelRecipe is built into a record,
    // StreamOf encodes it, and Decoded reads it back into a fresh record. Since the stream narrows
    // some fields, AsStored applies the same losses to the source before ExpectSameRecord compares
    // the two, so the stream has to be taken first. Tests for old, damaged or oversized streams
    // split a good stream into its 142-byte header and unpacked body, edit one at computed offsets
    // and join them again with PlainStream. The tests at the end check the 7-bit packing and the
    // recipe builder that the others rest on.
    class LevelFileTest : public ::testing::Test
    {
    protected:
        cRToolLevelSet m_Set;   // the stores, and no stray set to store into
    };

    // A level whose body has one of everything, for the round trip.
    cRLevelRecipe Furnished()
    {
        // A square is six characters: letters for tile, Glimmet, home and edge counted from a = 0,
        // a marker letter, and a height digit; five dots are an empty square. So bfrhb0 at (2, 0)
        // is tile 1, Glimmet 5, home 17, edge 7, height 0.
        cRLevelRecipe recipe;
        recipe.m_Name = "Furnished";
        recipe.m_Width = 3;
        recipe.m_Depth = 2;
        // Back row first, each row from the right: (2, 1) (1, 1) (0, 1), then row 0.
        recipe.m_Rows = {"dbcdW3.....ccaaa5", "bfrhb0baaaW1mabcW2"};
        // The letters are from and to squares, x in lower case and y in upper case: 0aAcB0 goes
        // from (0, 0) to (2, 1).
        recipe.m_Solution = {"0aAcB0", "1cBaA0", "0bAbB3"};
        recipe.m_Work = 9;
        recipe.m_Solver = "Ann";
        // The values are picked to lose something or to sit on a limit: 100.75 and 1000.5 lose
        // their fractions, 1023 is the largest position that survives, and the empty text still
        // takes a slot.
        recipe.m_Messages = {{2, 100.75f, 1000.5f, "Hello there"}, {0, 0.0f, 0.0f, ""}, {5, 1023.0f, 7.0f, "Last"}};
        // Slots 0 and 31 are the first and the last. The 99 and the closing 8, 9, 10 are there to
        // be lost: the decoder gives the second value as a copy of the first and the last three as
        // 0.
        recipe.m_Scripts = {{0, {3, 99, 4, 5, 6, 7, 8, 9, 10}, "Goto Start"}, {31, {1, 0, 0, 0, 0, 0, 0, 0, 0}, "End"}};
        return recipe;
    }

    // Compares field by field, not as one block, because parts of two matching records may differ:
    // squares outside the level's size, bytes behind the end of a text, and m_Scramble and
    // m_BadCodes, which tests that care about them check themselves.
    void ExpectSameRecord(const cRLevelFile& got, const cRLevelFile& want)
    {
        EXPECT_EQ(got.m_LevelID, want.m_LevelID);
        EXPECT_EQ(got.m_SpareA, want.m_SpareA);
        EXPECT_EQ(got.m_SpareB, want.m_SpareB);
        EXPECT_STREQ(got.m_Name, want.m_Name);
        EXPECT_STREQ(got.m_Author, want.m_Author);
        EXPECT_EQ(got.m_SizeX, want.m_SizeX);
        EXPECT_EQ(got.m_SizeY, want.m_SizeY);
        // Compared as bytes, so the camera's floats have to come back bit for bit.
        EXPECT_EQ(memcmp(got.m_CameraPos, want.m_CameraPos, sizeof(got.m_CameraPos)), 0);
        EXPECT_EQ(got.m_TextureWorld, want.m_TextureWorld);
        EXPECT_EQ(got.m_Difficulty, want.m_Difficulty);
        EXPECT_EQ(got.m_TenticleType, want.m_TenticleType);
        EXPECT_EQ(memcmp(got.m_StaryPattern, want.m_StaryPattern, sizeof(got.m_StaryPattern)), 0);
        EXPECT_EQ(got.m_LevelFlags, want.m_LevelFlags);
        EXPECT_EQ(got.m_Flags2, want.m_Flags2);
        EXPECT_EQ(got.m_ShopOrb, want.m_ShopOrb);
        EXPECT_EQ(got.m_SolutionFlag, want.m_SolutionFlag);
        for (int x = 0; x < want.m_SizeX; x++)
            for (int y = 0; y < want.m_SizeY; y++)
            {
                SCOPED_TRACE(testing::Message() << "square " << x << ", " << y);
                // The planes are stored column by column with a fixed stride, whatever the level's
                // size: square (2, 1) is at 2 * RLEVELFILE_SIZE_MAX + 1.
                int i = x * RLEVELFILE_SIZE_MAX + y;
                EXPECT_EQ(got.m_Tiles[i], want.m_Tiles[i]);
                EXPECT_EQ(got.m_Glimmets[i], want.m_Glimmets[i]);
                EXPECT_EQ(got.m_Markers[i], want.m_Markers[i]);
                EXPECT_EQ(got.m_Heights[i], want.m_Heights[i]);
                EXPECT_EQ(got.m_Homes[i], want.m_Homes[i]);
                EXPECT_EQ(got.m_Edges[i], want.m_Edges[i]);
            }
        EXPECT_EQ(memcmp(got.m_PictureA, want.m_PictureA, RLEVELFILE_PICTURE_SIZE), 0);
        EXPECT_EQ(memcmp(got.m_PictureB, want.m_PictureB, RLEVELFILE_PICTURE_SIZE), 0);
        for (int m = 0; m < RLEVELFILE_MESSAGES; m++)
        {
            SCOPED_TRACE(testing::Message() << "message " << m);
            EXPECT_EQ(got.m_Messages[m].m_Type, want.m_Messages[m].m_Type);
            EXPECT_EQ(got.m_Messages[m].m_Spare[0], want.m_Messages[m].m_Spare[0]);
            EXPECT_EQ(got.m_Messages[m].m_Spare[1], want.m_Messages[m].m_Spare[1]);
            EXPECT_EQ(got.m_Messages[m].m_X, want.m_Messages[m].m_X);
            EXPECT_EQ(got.m_Messages[m].m_Y, want.m_Messages[m].m_Y);
            EXPECT_STREQ(got.m_Messages[m].m_Text, want.m_Messages[m].m_Text);
        }
        for (int s = 0; s < RLEVELFILE_SCRIPTS; s++)
        {
            SCOPED_TRACE(testing::Message() << "script " << s);
            EXPECT_EQ(memcmp(got.m_Scripts[s].m_Values, want.m_Scripts[s].m_Values, sizeof(got.m_Scripts[s].m_Values)),
                      0);
            EXPECT_STREQ(got.m_Scripts[s].m_Text, want.m_Scripts[s].m_Text);
        }
        EXPECT_EQ(got.m_Solution.m_CountWord, want.m_Solution.m_CountWord);
        EXPECT_EQ(got.m_Solution.m_Work, want.m_Solution.m_Work);
        EXPECT_STREQ(got.m_Solution.m_Solver, want.m_Solution.m_Solver);
        // The count word is the move count spread into 7-bit groups, so it can exceed the number
        // of words the array holds: 5,000 moves give 9,992. The minimum keeps memcmp inside
        // m_Words.
        uint32_t words = std::min<uint32_t>(want.m_Solution.m_CountWord, RLEVELFILE_SOLUTION_WORDS);
        EXPECT_EQ(memcmp(got.m_Solution.m_Words, want.m_Solution.m_Words, words * 4), 0);
    }

    // What a decoded record holds of the record it was encoded from.
    void AsStored(cRLevelFile& level)
    {
        // The encoder adds these bits to whatever the record had, so a decoded record has them
        // even where its source did not.
        level.m_LevelFlags |= RLEVELFILE_HAS_PICTURES | RLEVELFILE_HAS_STARRY;
        level.m_Flags2 |= RLEVELFILE_ENCODED;
        // The stream keeps one byte of each: 0x1FF comes back as 0xFF.
        level.m_SpareA &= 0xFF;
        level.m_SpareB &= 0xFF;
        // One signed byte each, so the sign comes from bit 7 of what is left: 0x183 is cut to 0x83
        // and reads as -125.
        level.m_TextureWorld = int8_t(level.m_TextureWorld);
        level.m_TenticleType = int8_t(level.m_TenticleType);
        // A cell comes back as set or not set: a 9 returns as 1.
        for (uint8_t& cell : level.m_StaryPattern)
            cell = cell ? 1 : 0;
        for (cRLevelMessage& message : level.m_Messages)
        {
            message.m_Spare[0] = message.m_Spare[1] = 0;
            // Positions come back as whole numbers of at most 1023: 100.75 becomes 100. The cap
            // goes first, so a larger value ends at exactly 1023.
            message.m_X = std::floor(std::min(message.m_X, 1023.0f));
            message.m_Y = std::floor(std::min(message.m_Y, 1023.0f));
        }
        for (cRScript& script : level.m_Scripts)
        {
            // Eight value bytes are stored for nine values. The second value is read as a copy of
            // the first, and the last three come back as 0.
            script.m_Values[1] = script.m_Values[0];
            script.m_Values[6] = script.m_Values[7] = script.m_Values[8] = 0;
        }
    }

    // A refused stream is noted as a failure but does not stop the test, so the caller still gets
    // a record to compare. Tests that expect a refusal call DecodeBytes themselves.
    std::unique_ptr<cRLevelFile> Decoded(const std::vector<uint8_t>& stream)
    {
        auto level = NewLevel();
        EXPECT_TRUE(level->DecodeBytes(stream.data(), (uint32_t)stream.size()));
        return level;
    }

    // Each move goes from (0, 0) to (0, 0), which packs to a word of 0. The tests that use it are
    // after the number of moves, not where they lead.
    std::vector<std::string> Moves(int count)
    {
        return std::vector<std::string>(size_t(count), "0aAaA0");
    }

    // Bytes of the unpacked body of a level of that size up to its solution block.
    size_t SolutionAt(int squares) { return size_t(5 * squares + RLEVELFILE_PICTURE_SIZE); }
}

// Each case builds a record, encodes it and looks at the bytes where one rule of the format shows.
// The packed body starts at byte 142, and a run is three bytes: 254, the count, the value.
TEST_F(LevelFileTest, StreamsTheEncoderWrites)
{
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<cRLevelFile>()> make;
        std::function<void(const std::vector<uint8_t>& stream)> check;
        // Whether the encoder has to log its refusal message. The loop compares it for each case,
        // so a case that leaves it false also proves that nothing was refused.
        bool reserved = false;   // the body held bytes the stream cannot
    };
    const Case cases[] = {
        {"one-by-one is 569 bytes", [] { return NamedLevel("one-by-one"); },
         [](const std::vector<uint8_t>& stream) { EXPECT_EQ(stream.size(), 569u); }},
        {"a Floor plane of 26 x 26 in runs of 253, 253 and 170",
         [] {
             // 26 x 26 is 676 equal tile bytes. A count goes no higher than 253, as 254 and 255
             // are codes of their own, so the plane splits into 253 + 253 + 170.
             cRLevelRecipe recipe;
             recipe.m_Width = recipe.m_Depth = 26;
             return FixtureLevel(recipe);
         },
         [](const std::vector<uint8_t>& stream) {
             const std::vector<uint8_t> runs = {254, 253, 1, 254, 253, 1, 254, 170, 1};
             EXPECT_EQ(std::vector<uint8_t>(stream.begin() + 142, stream.begin() + 151), runs);
         }},
        {"three equal bytes as they are, four as a run",
         [] {
             cRLevelRecipe recipe;
             recipe.m_Width = 7;
             // Rows are written from the right but the stream starts at x = 0, so the three b
             // squares come first as 1, 1, 1 and the four c squares follow as a run of 2s. A run
             // costs three bytes, so it saves nothing before the fourth equal byte.
             recipe.m_Rows = {"caaaW0caaaW0caaaW0caaaW0baaaW0baaaW0baaaW0"};
             return FixtureLevel(recipe);
         },
         [](const std::vector<uint8_t>& stream) {
             const std::vector<uint8_t> start = {1, 1, 1, 254, 4, 2};
             EXPECT_EQ(std::vector<uint8_t>(stream.begin() + 142, stream.begin() + 148), start);
         }},
        {"127 moves: a block of 548 bytes",
         [] {
             cRLevelRecipe recipe;
             recipe.m_Solution = Moves(127);
             return FixtureLevel(recipe);
         },
         [](const std::vector<uint8_t>& stream) {
             std::vector<uint8_t> body = Unpacked(stream);
             EXPECT_EQ(body[SolutionAt(1)], 127);   // W
             // The block is a head of 40 bytes and four bytes for each word counted by W: 40 + 4 *
             // 127 = 548.
             EXPECT_EQ(body[SolutionAt(1) + 548], 7);   // the message count follows the block
         }},
        {"128 moves: W 256 and a block of 1,064 bytes",
         [] {
             cRLevelRecipe recipe;
             recipe.m_Solution = Moves(128);
             return FixtureLevel(recipe);
         },
         [](const std::vector<uint8_t>& stream) {
             std::vector<uint8_t> body = Unpacked(stream);
             // 128 needs a second 7-bit group, so W is 1 << 8 = 256, stored low byte first as 0,
             // 1. The block is sized by W and not by the moves: 40 + 4 * 256 = 1,064 bytes for 128
             // moves.
             EXPECT_EQ(body[SolutionAt(1)], 0);
             EXPECT_EQ(body[SolutionAt(1) + 1], 1);
             EXPECT_EQ(body[SolutionAt(1) + 1064], 7);
         }},
        {"byte 1 written 0, the flag bits added",
         [] {
             auto level = NamedLevel("one-by-one");
             level->m_Scramble = 1;
             // Bits that the encoder does not add itself, to show that it keeps what the record
             // had.
             level->m_LevelFlags = RLEVELFILE_OWN_GROUND;
             level->m_Flags2 = RLEVELFILE_UNCOUNTED;
             return level;
         },
         [](const std::vector<uint8_t>& stream) {
             EXPECT_EQ(stream[1], 0);
             EXPECT_EQ(stream[140], RLEVELFILE_OWN_GROUND | RLEVELFILE_HAS_PICTURES | RLEVELFILE_HAS_STARRY);
             EXPECT_EQ(stream[70], RLEVELFILE_UNCOUNTED | RLEVELFILE_ENCODED);
         }},
        {"bytes 254 and 255 of the body become 253",
         [] {
             auto level = NamedLevel("one-by-one");
             // 254 opens a run and 255 ends the stream, so neither can stand in the body as a
             // value. The encoder writes 253 in their place, logs the refusal and still returns a
             // whole stream.
             level->m_PictureA[100] = 254;
             level->m_PictureA[101] = 255;
             return level;
         },
         [](const std::vector<uint8_t>& stream) {
             std::vector<uint8_t> body = Unpacked(stream);
             // A one-square level has five plane bytes, so picture A starts at body byte 5.
             EXPECT_EQ(body[5 + 100], 253);
             EXPECT_EQ(body[5 + 101], 253);
             // Stops before the last byte, where 255 belongs as the end mark. A 255 any earlier
             // would end the body there.
             for (size_t at = 142; at + 1 < stream.size(); at++)
                 EXPECT_NE(stream[at], 255) << at;
         },
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Opened before the record is made and encoded, so that it catches what the encoder logs.
        LogCapture log;
        auto level = c.make();
        std::vector<uint8_t> stream = StreamOf(*level);
        // An assertion that ends the test, because the checks index into the header and body and
        // need them to be there.
        ASSERT_GT(stream.size(), 142u);
        EXPECT_EQ(stream.back(), 255);
        c.check(stream);
        EXPECT_EQ(log.Text().find("Fatal Error in File Save Aborting save") != std::string::npos, c.reserved);
    }
}

// Gives the fields values that the stream has to cut, beside values that it must keep, so that
// AsStored is tested as a full account of the losses.
TEST_F(LevelFileTest, RoundTripKeepsTheRecordButForWhatTheStreamCannotHold)
{
    auto level = FixtureLevel(Furnished());
    level->m_LevelID = 5;
    level->m_SpareA = 0x1FF;
    level->m_SpareB = 7;
    Rstrlcpy(level->m_Author, sizeof(level->m_Author), "Bea");
    level->m_TextureWorld = 12;
    level->m_TenticleType = 0x183;
    level->m_Difficulty = 7;
    level->m_LevelFlags = RLEVELFILE_OWN_GROUND | RLEVELFILE_TIP_LEVEL;
    level->m_Flags2 = RLEVELFILE_UNCOUNTED | RLEVELFILE_DOWNLOADED;
    level->m_ShopOrb = 8;
    level->m_StaryPattern[1 * 6 + 4] = 1;   // row 1, column 4
    level->m_StaryPattern[5 * 6 + 0] = 9;
    level->m_Messages[0].m_Spare[0] = 44;
    level->m_CameraPos[13] = 3.25f;
    // The remainder keeps the bytes at 252 or less, below the codes the encoder would replace. The
    // first 18 bytes stay as the fixture made them.
    for (int i = 0; i < RLEVELFILE_PICTURE_SIZE - 18; i++)
        level->m_PictureB[18 + i] = uint8_t(i % 253);

    // Encoded and decoded before AsStored changes the source. The other way round, the encoder
    // would be handed values already cut, and the test could not tell whether it cuts them.
    auto decoded = Decoded(StreamOf(*level));
    AsStored(*level);
    ExpectSameRecord(*decoded, *level);
    // Written out as numbers, so that these two losses do not rest on AsStored alone: 0x183 to
    // -125, and 100.75 to 100.
    EXPECT_EQ(decoded->m_TenticleType, -125);
    EXPECT_FLOAT_EQ(decoded->m_Messages[0].m_X, 100.0f);
}

// Fills the size, the moves, the message texts and the script texts to their limits at once, to
// show that the longest stream a save can need still fits the store.
TEST_F(LevelFileTest, TheLargestRecordRoundTrips)
{
    cRLevelRecipe recipe;
    recipe.m_Width = recipe.m_Depth = 26;
    recipe.m_Solution = Moves(RLEVELFILE_SOLUTION_WORDS);
    for (int m = 0; m < RLEVELFILE_MESSAGES; m++)
        recipe.m_Messages.push_back({m, 1.0f, 2.0f, std::string(RLEVELFILE_MESSAGE_TEXT - 1, char('a' + m))});
    for (int s = 0; s < RLEVELFILE_SCRIPTS; s++)
        recipe.m_Scripts.push_back({s, {s + 1, 0, 2, 3, 4, 5, 0, 0, 0}, std::string(RLEVELFILE_SCRIPT_TEXT - 1, 'x')});
    auto level = FixtureLevel(recipe);
    // Pictures that do not pack, and a solution count word of 9,992 words.
    for (int i = 18; i < RLEVELFILE_PICTURE_SIZE; i++)
    {
        // Neighbouring bytes step by 7 modulo 251 here and by 13 modulo 249 below, so no two in a
        // row are equal and no run forms. The values also stay under 254.
        level->m_PictureA[i] = uint8_t((i * 7) % 251);
        level->m_PictureB[i] = uint8_t((i * 13) % 249);
    }
    for (int w = 0; w < RLEVELFILE_SOLUTION_WORDS; w++)
        level->m_Solution.m_Words[w] = SpreadBits7(uint32_t(w) * 3);   // no byte of 254 or more
    // 5,000 is 39 * 128 + 8, so its count word is 39 * 256 + 8 = 9,992.
    ASSERT_EQ(level->m_Solution.m_CountWord, 9992u);

    std::vector<uint8_t> stream = StreamOf(*level);
    EXPECT_LE(stream.size(), (size_t)RLEVELFILE_STORE_SIZE);
    auto decoded = Decoded(stream);
    AsStored(*level);
    ExpectSameRecord(*decoded, *level);
    // The count word of 9,992 has to be packed back to the number of moves; read as a plain count
    // it would be nearly twice too high.
    EXPECT_EQ(decoded->MoveCount(), RLEVELFILE_SOLUTION_WORDS);
}

// The decoder and Reset clear the message and script slots by the page, leaving pages that
// are clear already unwritten: a record that held every text holds none of them after.
TEST_F(LevelFileTest, ARecordThatHeldEveryTextKeepsNoneOfThemAfterADecodeOrAReset)
{
    cRLevelRecipe full;
    full.m_Width = full.m_Depth = 4;
    for (int m = 0; m < RLEVELFILE_MESSAGES; m++)
        full.m_Messages.push_back({m, 1.0f, 2.0f, std::string(RLEVELFILE_MESSAGE_TEXT - 1, char('a' + m))});
    for (int s = 0; s < RLEVELFILE_SCRIPTS; s++)
        full.m_Scripts.push_back({s, {s + 1, 0, 2, 3, 4, 5, 0, 0, 0}, std::string(RLEVELFILE_SCRIPT_TEXT - 1, 'x')});
    std::vector<uint8_t> fullStream = StreamOf(*FixtureLevel(full));
    auto furnished = FixtureLevel(Furnished());
    std::vector<uint8_t> furnishedStream = StreamOf(*furnished);
    // Only after the stream is taken: from here on furnished is what a decode of it must give.
    AsStored(*furnished);

    const struct
    {
        const char* m_Name;
        std::function<void(cRLevelFile&)> m_Then;
        const cRLevelFile* m_Want;   // the texts to hold, or null for none
    } cases[] = {
        {"decoded over", [&](cRLevelFile& l) { EXPECT_TRUE(l.DecodeBytes(furnishedStream.data(), (uint32_t)furnishedStream.size())); },
         furnished.get()},
        {"reset", [](cRLevelFile& l) { l.Reset(); }, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        auto level = Decoded(fullStream);
        // Shows that the last slot really was full; otherwise finding it clear afterwards would
        // prove nothing.
        ASSERT_EQ(strlen(level->m_Scripts[RLEVELFILE_SCRIPTS - 1].m_Text), size_t(RLEVELFILE_SCRIPT_TEXT - 1));
        c.m_Then(*level);
        for (int m = 0; m < RLEVELFILE_MESSAGES; m++)
        {
            // Zeroed in full and compared as bytes, so that remains of a longer text behind the
            // end of a shorter one are caught too; a string comparison would stop at the
            // terminator.
            cRLevelMessage want = {};
            if (c.m_Want)
                want = c.m_Want->m_Messages[m];
            EXPECT_EQ(memcmp(&level->m_Messages[m], &want, sizeof want), 0) << "message " << m;
        }
        for (int s = 0; s < RLEVELFILE_SCRIPTS; s++)
        {
            cRScript want = {};
            if (c.m_Want)
                want = c.m_Want->m_Scripts[s];
            EXPECT_EQ(memcmp(&level->m_Scripts[s], &want, sizeof want), 0) << "script " << s;
        }
    }
}

// Byte 1 tells the decoder whether the record is scrambled. The two streams must give the same
// record apart from m_Scramble, which keeps the flag and which ExpectSameRecord leaves out.
TEST_F(LevelFileTest, AFlaggedStreamDecodesLikeItsPlainTwin)
{
    auto level = FixtureLevel(Furnished());
    std::vector<uint8_t> plain = StreamOf(*level);
    std::vector<uint8_t> flagged = plain;
    RShellScrambleRecord(flagged.data(), (uint32_t)flagged.size());
    // Set after the scrambling, so the flag stands as 1 in the finished stream.
    flagged[1] = 1;
    EXPECT_NE(flagged, plain);

    auto fromPlain = Decoded(plain);
    auto fromFlagged = Decoded(flagged);
    EXPECT_EQ(fromPlain->m_Scramble, 0);
    EXPECT_EQ(fromFlagged->m_Scramble, 1);
    ExpectSameRecord(*fromFlagged, *fromPlain);
}

// Two bits of header byte 140 say whether the stream has the sections. Where a bit is clear the
// decoder must fill in zeros and take the next section from the byte where the missing one would
// have started.
TEST_F(LevelFileTest, OlderStreamsWithoutThePictureOrStarrySection)
{
    // The same level once as this version writes it and once as an older one did: the
    // older one lacks the first 12,288 bytes of picture A and the Starry section.
    auto level = FixtureLevel(Furnished());
    level->m_StaryPattern[7] = 1;
    std::vector<uint8_t> stream = StreamOf(*level);
    std::vector<uint8_t> header(stream.begin(), stream.begin() + 142);
    std::vector<uint8_t> body = Unpacked(stream);
    const int squares = 6;
    // The solution block: a head of 40 bytes and one word for each of the three moves.
    size_t messages = SolutionAt(squares) + 40 + 4 * 3;
    // The count byte, then seven messages of eight bytes and their text: 8 + 11 for Hello there, 8
    // for the empty one, 8 + 4 for Last, and 8 for each of the four unused slots.
    size_t starry = messages + 1 + 8 + 11 + 8 + 8 + 4 + 4 * 8;
    ASSERT_EQ(body[messages], 7);
    ASSERT_EQ(body[starry + 6 + 1], 1);   // cell (1, 1): byte 7 of the section

    struct Case
    {
        const char* name;
        int flags;
        bool cutPicture, cutStarry;
    };
    const Case cases[] = {
        {"no picture section", RLEVELFILE_HAS_STARRY, true, false},
        {"no Starry section", RLEVELFILE_HAS_PICTURES, false, true},
        {"neither", 0, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> old = body;
        // The Starry section lies behind the picture, so it is cut first. Cutting the picture
        // first would move it and make its offset wrong.
        if (c.cutStarry)
            old.erase(old.begin() + long(starry), old.begin() + long(starry) + 36);
        if (c.cutPicture)
            old.erase(old.begin() + 5 * squares, old.begin() + 5 * squares + RLEVELFILE_LEGACY_PICTURE_ZEROS);
        std::vector<uint8_t> oldHeader = header;
        oldHeader[140] = uint8_t(RLEVELFILE_TIP_LEVEL | c.flags);
        auto decoded = Decoded(PlainStream(oldHeader, old));

        auto expected = NewLevel();
        expected->CopyFrom(*level);
        AsStored(*expected);
        // Has to follow AsStored, which sets both section bits; an old stream comes back with just
        // the bits its header had.
        expected->m_LevelFlags = RLEVELFILE_TIP_LEVEL | c.flags;
        if (c.cutPicture)
            memset(expected->m_PictureA, 0, RLEVELFILE_LEGACY_PICTURE_ZEROS);
        if (c.cutStarry)
            memset(expected->m_StaryPattern, 0, sizeof(expected->m_StaryPattern));
        ExpectSameRecord(*decoded, *expected);
    }
}

// The decoder unpacks run by run, so the place for the missing zeros can fall in the middle of
// one. Were it looked for only between items, it would be passed over and everything behind it
// read from the wrong byte.
TEST_F(LevelFileTest, TheOldPictureZerosGoInAtTheirByteEvenInsideARun)
{
    // A 2 x 1 level: its five planes end at body byte 10, inside a run of zeros that
    // goes on into the picture.
    auto level = NamedLevel("one-by-one");
    std::vector<uint8_t> header = StreamOf(*level);
    header.resize(142);
    // Byte 68 is the width. One-by-one's header is otherwise kept, with the picture bit left out
    // of byte 140.
    header[68] = 2;
    header[140] = RLEVELFILE_HAS_STARRY;
    std::vector<uint8_t> body = {1, 1, 254, 20, 0};   // tiles, then 20 zeros
    // Of the 20 zeros, 8 finish the other four planes of two squares and 12 belong to the picture,
    // so the stored part of the picture lacks 12 bytes less. These zeros are written singly, which
    // the decoder takes as well as a run.
    body.resize(body.size() + (RLEVELFILE_PICTURE_SIZE - RLEVELFILE_LEGACY_PICTURE_ZEROS - 12), 0);
    body.insert(body.end(), 40, 0);   // an empty solution block
    body.push_back(0);                // no messages
    body.insert(body.end(), 36, 0);
    // The markers are the first bytes behind the zeros that are not 0, so they come out right only
    // if the sections before them added up to the byte.
    body.push_back(3);                // the marker plane: 3 and 4
    body.push_back(4);
    std::vector<uint8_t> stream(header);
    stream.insert(stream.end(), body.begin(), body.end());
    stream.push_back(255);

    auto decoded = Decoded(stream);
    EXPECT_EQ(decoded->Marker(0, 0), 3);
    EXPECT_EQ(decoded->Marker(1, 0), 4);
}

// A stream without any body byte is refused and the record stays as it was. One that breaks off
// inside the body is decoded as far as it goes. Both are logged as an error in loading.
TEST_F(LevelFileTest, DamagedStreamsAreReported)
{
    auto level = NamedLevel("one-by-one");
    std::vector<uint8_t> stream = StreamOf(*level);

    struct Case
    {
        const char* name;
        size_t length;
        bool decodes;
    };
    const Case cases[] = {
        {"no more than the header", 142, false},
        {"cut inside the header", 60, false},
        {"cut inside a run item", 150, true},
        {"cut after a few items", 200, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        auto decoded = NamedLevel("one-by-one");
        // Changed so that the name tells the two outcomes apart: X is still there after a refusal,
        // and a decode writes the O back.
        decoded->m_Name[0] = 'X';
        std::vector<uint8_t> cut(stream.begin(), stream.begin() + long(c.length));
        EXPECT_EQ(decoded->DecodeBytes(cut.data(), (uint32_t)cut.size()), c.decodes);
        EXPECT_NE(log.Text().find("Error in file load"), std::string::npos);
        EXPECT_EQ(decoded->m_Name[0], c.decodes ? 'O' : 'X');
    }
}

// Takes a good stream and makes one length or count in it too large, or a size too small. The
// decoder has to refuse the stream, or drop the excess and still read what follows from the right
// byte.
TEST_F(LevelFileTest, HostileStreamsWriteNothingPastTheRecord)
{
    auto level = NamedLevel("one-by-one");
    // Comes from the header, so finding it still 3 after a decode shows that the oversized body
    // did not write over it.
    level->m_TenticleType = 3;
    std::vector<uint8_t> stream = StreamOf(*level);
    std::vector<uint8_t> header(stream.begin(), stream.begin() + 142);
    std::vector<uint8_t> body = Unpacked(stream);
    const size_t solution = SolutionAt(1), messages = solution + 40;
    // Behind the messages' count byte come seven empty messages of eight bytes, 36 bytes of Starry
    // and the marker of the single square; then the script count.
    const size_t scripts = messages + 1 + 7 * 8 + 36 + 1;
    ASSERT_EQ(body[messages], 7);
    ASSERT_EQ(body[scripts], 32);

    // The size of a level.
    for (int size : {0, 27, 255})
    {
        SCOPED_TRACE(size);
        LogCapture log;
        std::vector<uint8_t> wide = stream;
        wide[68] = uint8_t(size);
        auto decoded = NamedLevel("one-by-one");
        auto before = NewLevel();
        before->CopyFrom(*decoded);
        EXPECT_FALSE(decoded->DecodeBytes(wide.data(), (uint32_t)wide.size()));
        // The whole record is compared: the size must be checked before anything is stored, so
        // that a refused stream leaves no half-loaded level.
        EXPECT_EQ(memcmp(static_cast<void*>(decoded.get()), before.get(), sizeof(cRLevelFile)), 0);
        EXPECT_NE(log.Text().find("Error in file load"), std::string::npos);
    }

    {
        SCOPED_TRACE("200 messages");
        std::vector<uint8_t> many(body.begin(), body.begin() + long(messages));
        many.push_back(200);
        for (int m = 0; m < 200; m++)
        {
            // Seven bytes ahead of the text, then m and a letter: message 6 reads mg. The record
            // has seven slots, so this is the last one kept, and the other 193 have to be read
            // through and dropped.
            many.insert(many.end(), {uint8_t(m % 200), 1, 0, 2, 0, 0, 0, 'm', uint8_t('a' + m % 26), 0});
        }
        many.insert(many.end(), body.begin() + long(messages + 1 + 7 * 8), body.end());
        // Counted from the end, because the messages moved everything behind them: picture B, 32
        // empty scripts of nine bytes, the script count, then the marker. Reading 9 there shows
        // that the dropped messages were skipped in full.
        many[many.size() - RLEVELFILE_PICTURE_SIZE - 9 * 32 - 1 - 1] = 9;   // the marker
        auto decoded = Decoded(PlainStream(header, many));
        EXPECT_EQ(decoded->m_Messages[6].m_Type, 6);
        EXPECT_STREQ(decoded->m_Messages[6].m_Text, "mg");
        EXPECT_EQ(decoded->Marker(0, 0), 9);
        EXPECT_EQ(decoded->m_TenticleType, 3);
    }

    {
        SCOPED_TRACE("a script of 6,000 bytes");
        std::vector<uint8_t> longer(body.begin(), body.begin() + long(scripts));
        longer.push_back(2);
        longer.insert(longer.end(), {1, 2, 3, 4, 5, 0, 0, 0});
        // The text is cut to its slot, but the decoder has to read on to the terminator. Otherwise
        // the rest of the q bytes would be taken for the next script.
        longer.insert(longer.end(), 6000, 'q');
        longer.push_back(0);
        longer.insert(longer.end(), {7, 0, 0, 0, 0, 0, 0, 0, 'o', 'k', 0});
        longer.insert(longer.end(), body.end() - RLEVELFILE_PICTURE_SIZE, body.end());
        auto decoded = Decoded(PlainStream(header, longer));
        EXPECT_EQ(strlen(decoded->m_Scripts[0].m_Text), size_t(RLEVELFILE_SCRIPT_TEXT - 1));
        EXPECT_EQ(decoded->m_Scripts[0].m_Values[5], 5);
        EXPECT_EQ(decoded->m_Scripts[1].m_Values[0], 7);
        EXPECT_STREQ(decoded->m_Scripts[1].m_Text, "ok");
        EXPECT_EQ(memcmp(decoded->m_PictureB, level->m_PictureB, RLEVELFILE_PICTURE_SIZE), 0);
    }

    {
        SCOPED_TRACE("a count word of 0x7F7F7F7F");
        LogCapture log;
        std::vector<uint8_t> huge = body;
        // All four 7-bit groups full: 268,435,455 moves. The solution is dropped with its flag and
        // count cleared, and the rest of the level still loads.
        huge[solution] = huge[solution + 1] = huge[solution + 2] = huge[solution + 3] = 0x7F;
        huge.insert(huge.end(), 30000, 1);
        auto decoded = Decoded(PlainStream(header, huge));
        EXPECT_EQ(decoded->m_SolutionFlag, 0);
        EXPECT_EQ(decoded->m_Solution.m_CountWord, 0u);
        EXPECT_EQ(decoded->m_TenticleType, 3);
        EXPECT_EQ(decoded->m_Messages[0].m_Type, 0);
        EXPECT_NE(log.Text().find("stored solution is longer"), std::string::npos);
    }

    {
        SCOPED_TRACE("a stream longer than the work store");
        LogCapture log;
        std::vector<uint8_t> endless = stream;
        // Put in front of the closing 255, so the stream is properly ended and its length is the
        // one thing wrong with it.
        endless.insert(endless.end() - 1, RLEVELFILE_STORE_SIZE, 1);
        auto decoded = NewLevel();
        EXPECT_FALSE(decoded->DecodeBytes(endless.data(), (uint32_t)endless.size()));
        EXPECT_NE(log.Text().find("Error in file load"), std::string::npos);
    }
}

// Codes that name something are read as 0 when they are out of range, while height and difficulty
// are moved to their nearest limit. However many there are, the log gets one line.
TEST_F(LevelFileTest, CodesOutOfRangeAreReadAsZeroWithOneWarning)
{
    cRLevelRecipe recipe;
    recipe.m_Width = 3;
    // From the right: tile 24, Glimmet 26, home 18 and edge 9, height 6; then one good square.
    recipe.m_Rows = {"y{sjW6baaaW5x|raW0"};
    auto level = FixtureLevel(recipe);
    level->m_TextureWorld = 15;
    level->m_Difficulty = -2;
    level->m_ShopOrb = 9;
    LogCapture log;
    auto decoded = Decoded(StreamOf(*level));
    EXPECT_EQ(decoded->Tile(2, 0), 0);
    EXPECT_EQ(decoded->Glimmet(2, 0), 0);
    EXPECT_EQ(decoded->Home(2, 0), 0);
    EXPECT_EQ(decoded->Edge(2, 0), 0);
    EXPECT_EQ(decoded->Height(2, 0), 5);
    EXPECT_EQ(decoded->Height(1, 0), 5);
    EXPECT_EQ(decoded->Tile(0, 0), 23);
    EXPECT_EQ(decoded->Glimmet(0, 0), 0);
    EXPECT_EQ(decoded->Home(0, 0), 17);
    EXPECT_EQ(decoded->m_TextureWorld, 0);
    EXPECT_EQ(decoded->m_Difficulty, 0);
    EXPECT_EQ(decoded->m_ShopOrb, 0);
    // Tile 24, Glimmets 26 and 27, home 18, edge 9, texture 15 and orb 9. Height 6 and difficulty
    // -2 were moved to their limits, 5 and 0, and are not counted.
    EXPECT_EQ(decoded->m_BadCodes, 7);
    std::string text = log.Text();
    size_t first = text.find("codes out of range");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(text.find("codes out of range", first + 1), std::string::npos);

    // The upper limit too: 12 becomes 9, not 0.
    level->m_Difficulty = 12;
    EXPECT_EQ(Decoded(StreamOf(*level))->m_Difficulty, 9);
}

// One value that is not finite spoils the whole camera: all 16 are replaced, including the 15 good
// ones. The default depends on the level's width, hence a case with another width.
TEST_F(LevelFileTest, ADamagedCameraGivesTheDefaultCameraWithOneWarning)
{
    struct Case
    {
        const char* name;
        int width;
        int index;     // the camera value damaged
        float value;
    };
    const Case cases[] = {
        {"NaN in the first value", 3, 0, NAN},
        {"infinity in the position", 4, 13, INFINITY},
        {"minus infinity in the last value", 3, 15, -INFINITY},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        cRLevelRecipe recipe;
        recipe.m_Width = c.width;
        auto level = FixtureLevel(recipe);
        for (int i = 0; i < 16; i++)
            level->m_CameraPos[i] = float(i) + 0.5f;
        level->m_CameraPos[c.index] = c.value;
        LogCapture log;
        auto decoded = Decoded(StreamOf(*level));
        float expected[16];
        RLevelDefaultCamera(c.width, expected);
        EXPECT_EQ(memcmp(decoded->m_CameraPos, expected, sizeof(expected)), 0);
        std::string text = log.Text();
        size_t first = text.find("damaged camera");
        ASSERT_NE(first, std::string::npos) << text;
        EXPECT_EQ(text.find("damaged camera", first + 1), std::string::npos);
    }
}

// A run's value byte can be 255 although a single byte of 255 would end the stream, so the decoder
// has to check markers after unpacking. Kept as 255, the marker would be refused by the next save.
TEST_F(LevelFileTest, AMarkerNoStoredBodyCanHoldIsReadAsNone)
{
    // A run item carrying 255 in the marker plane, as a damaged or made-up file has it.
    auto level = NamedLevel("one-by-one");
    level->Marker(0, 0) = 200;
    std::vector<uint8_t> stream = StreamOf(*level);
    // Searched from behind the header, so that a 200 among the header's bytes is not taken for the
    // marker.
    auto at = std::find(stream.begin() + RLEVELFILE_HEADER_SIZE, stream.end(), uint8_t(200));
    ASSERT_NE(at, stream.end());
    at = stream.erase(at);
    // A run of one: 254, the count 1, the value 255.
    stream.insert(at, {254, 1, 255});

    LogCapture log;
    auto decoded = Decoded(stream);
    EXPECT_EQ(decoded->Marker(0, 0), RLEVELFILE_MARKER_NONE);
    EXPECT_EQ(decoded->m_BadCodes, 1);
    // Stored again, nothing is refused.
    decoded->EncodeStream();
    EXPECT_EQ(log.Text().find("Fatal Error"), std::string::npos);

    // Every marker a body can hold stays as it was.
    level->Marker(0, 0) = 253;
    EXPECT_EQ(Decoded(StreamOf(*level))->Marker(0, 0), 253);
}

// The block's length follows the raw count word, but the number of moves comes from its 7-bit
// groups. The decoder has to skip by the one, count by the other, and keep the word in its regular
// form.
TEST_F(LevelFileTest, ACountWordWithStrayBitsKeepsItsMovesWhenStoredAgain)
{
    // 0x2780 holds 4,992 moves in its 7-bit groups, with bit 7 set besides; its block is
    // 0x2780 words long, more than a save writes.
    auto level = NamedLevel("one-by-one");
    std::vector<uint8_t> stream = StreamOf(*level);
    std::vector<uint8_t> header(stream.begin(), stream.begin() + RLEVELFILE_HEADER_SIZE);
    header[141] = 1;
    std::vector<uint8_t> body = Unpacked(stream);
    size_t head = 5 + RLEVELFILE_PICTURE_SIZE;
    // Low byte first. Without bit 7 the low group is 0, and 0x27 is 39, so the moves are 39 * 128
    // = 4,992.
    body[head] = 0x80;
    body[head + 1] = 0x27;
    // The block holds as many words as the raw count word says, 10,112, so that the messages
    // behind it are found where the decoder expects them.
    body.insert(body.begin() + head + RLEVELFILE_SOLUTION_HEAD, 4 * 0x2780, 0);

    auto decoded = Decoded(PlainStream(header, body));
    EXPECT_EQ(decoded->MoveCount(), 4992);
    // The regular form is 0x2700, or 9,984, which is within the 9,992 a save can write; with the
    // stray bit kept it would be above that.
    EXPECT_EQ(decoded->m_Solution.m_CountWord, SpreadBits7(4992));
    LogCapture log;
    EXPECT_EQ(Decoded(StreamOf(*decoded))->MoveCount(), 4992);
    EXPECT_EQ(log.Text().find("saved without it"), std::string::npos);
}

// Each byte of a word carries seven bits of the value, so its top bit stays clear and no byte
// reaches 254 or 255. Four bytes carry 28 bits, which makes 0xFFFFFFF the largest value that comes
// back whole.
TEST(SpreadBits7Test, GroupsOfSevenBits)
{
    struct Case
    {
        uint32_t value, word;
    };
    const Case cases[] = {
        {0, 0}, {127, 127}, {128, 256}, {5000, 9992}, {0xFFFFFFF, 0x7F7F7F7F},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(SpreadBits7(c.value), c.word) << c.value;
        EXPECT_EQ(PackBits7(c.word), c.value) << c.value;
        EXPECT_EQ(c.word & 0x80808080u, 0u);
    }
}

// Each case spoils one thing in a default recipe of one square. The builder has to return false
// and say why, so that a mistyped description fails its test instead of giving some other level.
TEST(LevelFixtureTest, DescriptionsThatDoNotRead)
{
    struct Case
    {
        const char* name;
        std::function<void(cRLevelRecipe&)> change;
    };
    const Case cases[] = {
        {"too wide", [](cRLevelRecipe& s) { s.m_Width = 27; }},
        {"a row missing", [](cRLevelRecipe& s) { s.m_Depth = 2; s.m_Rows = {"baaaW0"}; }},
        {"a row too long", [](cRLevelRecipe& s) { s.m_Rows = {"baaaW0baaaW0"}; }},
        {"a height that is no digit", [](cRLevelRecipe& s) { s.m_Rows = {"baaaWx"}; }},
        {"a solution word too short", [](cRLevelRecipe& s) { s.m_Solution = {"0aAa"}; }},
        {"a script slot past the last", [](cRLevelRecipe& s) { s.m_Scripts = {{32, {}, "x"}}; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        cRLevelRecipe recipe;
        c.change(recipe);
        auto level = NewLevel();
        std::string error;
        EXPECT_FALSE(BuildFixtureLevel(recipe, *level, error));
        EXPECT_FALSE(error.empty());
    }
}

// Checks the notation against numbers worked out by hand, since the other tests take their levels
// from it.
TEST(LevelFixtureTest, CellsAndWordsInThePublishedNotation)
{
    cRLevelRecipe recipe;
    recipe.m_Width = 2;
    recipe.m_Rows = {".....bcaaW2"};   // (1, 0) empty, (0, 0) Floor with a Gold Glimmet at height 2
    recipe.m_Solution = {"0cDcH0"};
    auto level = FixtureLevel(recipe);
    EXPECT_EQ(level->Tile(1, 0), 0);
    EXPECT_EQ(level->Marker(1, 0), RLEVELFILE_MARKER_NONE);
    EXPECT_EQ(level->Tile(0, 0), 1);
    EXPECT_EQ(level->Glimmet(0, 0), 2);
    EXPECT_EQ(level->Marker(0, 0), RLEVELFILE_MARKER_NONE);
    EXPECT_EQ(level->Height(0, 0), 2);
    // A move from (2, 3) to (2, 7).
    EXPECT_EQ(level->m_Solution.m_Words[0], 2u | (3u << 7) | (2u << 14) | (7u << 21));
    EXPECT_EQ(level->m_SolutionFlag, 1);
    EXPECT_EQ(level->MoveCount(), 1);
}
