/*
 * Packs a level record into a byte stream and unpacks it again. EncodeStream writes a plain header
 * into the shared work store, lays the body out behind it section by section and then run-length
 * packs the body in place; Encode hands the result to the level set. On the way back, DecodeBytes
 * copies a stream into the same store and unscrambles it, and DecodeStream expands the runs and
 * passes each byte to FeedByte, a state machine that tracks the section. As both directions share
 * one store, an encode overwrites whatever stream lies there.
 */
#include "level/RLevelFile.h"

#include "core/RMainLoop.h"
#include "level/RLevelSet.h"
#include "shell/RLog.h"
#include "shell/RMemory.h"
#include "shell/RScramble.h"
#include "shell/RString.h"
#include "shell/RTga.h"

#include <cmath>
#include <cstring>

// Working room for one level. Encoding and decoding both refuse to run while it is null, and an
// encoded stream lasts here only until the next use of either.
uint8_t* gLevelFileStore = nullptr;

static_assert(RLEVELFILE_STORE_SIZE < 250000, "the work store holds the largest level");

namespace
{
    // The order is that of the sections in the stream. NextSection moves through it by adding one,
    // so the writes in EncodeStream have to follow the same sequence.
    enum
    {
        kTilePlane,
        kGlimmetPlane,
        kHeightPlane,
        kHomePlane,
        kEdgePlane,
        kPictureA,
        kSolution,
        kMessages,
        kStarry,
        kMarkerPlane,
        kScripts,
        kPictureB,
        kDone
    };

    // In the packed body, 254 starts a three-byte item (254, count, value) and 255 ends the
    // stream.
    const uint8_t kRunItem = 254;
    const uint8_t kEnd = 255;
    // Serves as the longest run and as the highest byte a body may hold, which keeps counts and
    // values clear of the two reserved codes.
    const int kRunMax = 253;

    // Writes the unpacked body; the writer cannot pass the store, whose size is the
    // largest body there is.
    class cBodyWriter
    {
    public:
        explicit cBodyWriter(uint8_t* at) : m_At(at) {}

        void Byte(int value) { *m_At++ = uint8_t(value); }
        void Word16(uint32_t value)
        {
            // Low byte first. Byte keeps only the lowest eight bits of what it gets, so no masks
            // are needed.
            Byte(value);
            Byte(value >> 8);
        }
        void Word32(uint32_t value)
        {
            Word16(value);
            Word16(value >> 16);
        }
        void Bytes(const void* data, uint32_t length)
        {
            memcpy(m_At, data, length);
            m_At += length;
        }
        void Plane(const uint8_t* plane, int width, int depth)
        {
            // Memory holds a plane column by column, the stream row by row: in a level 20 wide,
            // the first 20 bytes are squares (0, 0) to (19, 0). FeedPlane puts them back the same
            // way.
            for (int y = 0; y < depth; y++)
                for (int x = 0; x < width; x++)
                    Byte(plane[x * RLEVELFILE_SIZE_MAX + y]);
        }
        // The text with its terminator, never more than the field holds.
        void Text(const char* text, uint32_t fieldSize)
        {
            Bytes(text, (uint32_t)strnlen(text, fieldSize - 1));
            Byte(0);
        }

        uint8_t* m_At;
    };

    // A message position as the stream stores it: a whole number 0..1,023.
    int StoredPosition(float value)
    {
        // Written as a negation so that NaN, which fails the comparison, also gives 0 and never
        // reaches the cast.
        if (!(value >= 0.0f))
            return 0;
        if (value >= float(RLEVELFILE_POSITION_MAX - 1))
            return RLEVELFILE_POSITION_MAX - 1;
        return (int)value;
    }

    // Looks only at the squares inside the level's size and adds each replaced code to bad.
    void ClearCodes(uint8_t* plane, int width, int depth, int max, int replacement, int& bad)
    {
        for (int x = 0; x < width; x++)
            for (int y = 0; y < depth; y++)
            {
                uint8_t& code = plane[x * RLEVELFILE_SIZE_MAX + y];
                if (code > max)
                {
                    code = uint8_t(replacement);
                    bad++;
                }
            }
    }
}

// Spreads a number over four bytes of seven bits each, so that no byte of it reaches 254 or 255.
// 200 is 72 in the low group plus 1 in the next, which gives 0x148.
uint32_t SpreadBits7(uint32_t value)
{
    return (value & 0x7F) | ((value & 0x3F80) << 1) | ((value & 0x1FC000) << 2) | ((value & 0xFE00000) << 3);
}

// The reverse of SpreadBits7: 0x148 gives 200 again. The top bit of each byte is ignored.
uint32_t PackBits7(uint32_t word)
{
    return (word & 0x7F) | ((word >> 1) & 0x3F80) | ((word >> 2) & 0x1FC000) | ((word >> 3) & 0xFE00000);
}

void RLevelDefaultCamera(int width, float camera[16])
{
    static const float kCamera[16] = {
        1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.466559f, 0.884489f, 0.0f,
        0.0f, -0.884489f, 0.466559f, 0.0f, 0.0f, 12.794702f, -6.883884f, 1.0f,
    };
    memcpy(camera, kCamera, sizeof(kCamera));
    // An even width has no middle column, so the camera moves half a unit: 26 gives -0.5, while 25
    // keeps 0.
    if (width % 2 == 0)
        camera[12] = -0.5f;
}

// --- the record ------------------------------------------------------------------------

void cRLevelFile::Reset()
{
    if (gLevelSets)
        gLevelSets->m_Host->FadeOutDimmer();
    m_LevelID = 0;
    m_SpareA = 0;
    m_SpareB = 0;
    Rstrlcpy(m_Name, sizeof(m_Name), "New Level");
    Rstrlcpy(m_Author, sizeof(m_Author), "- Empty -");
    m_SizeX = RLEVELFILE_SIZE_MAX;
    m_SizeY = RLEVELFILE_SIZE_MAX;
    m_TextureWorld = 0;
    m_Difficulty = 0;
    m_TenticleType = 1;
    ClearTexts();
    RLevelDefaultCamera(m_SizeX, m_CameraPos);
    // A new level is filled with tile 1, whereas ClearSquare sets its square to tile 0.
    memset(m_Tiles, 1, sizeof(m_Tiles));
    memset(m_Glimmets, 0, sizeof(m_Glimmets));
    memset(m_Markers, RLEVELFILE_MARKER_NONE, sizeof(m_Markers));
    memset(m_Heights, 0, sizeof(m_Heights));
    memset(m_Homes, 0, sizeof(m_Homes));
    memset(m_Edges, 0, sizeof(m_Edges));
    memset(m_StaryPattern, 0, sizeof(m_StaryPattern));
    m_LevelFlags = 0;
    m_Flags2 = 0;
    m_ShopOrb = 0;
    m_SolutionFlag = 0;
    m_Solution.m_Solver[0] = 0;
    // The old solution words and both pictures are left as they were. With the count at 0 no words
    // are saved; the pictures are cleared by BlankPictures.
    m_Solution.m_CountWord = 0;
}

void cRLevelFile::ClearTexts()
{
    // Most levels fill few of the script and message slots: the pages the slots of every
    // record in the set leave empty stay unbacked.
    RShellClearMemory(m_Messages, sizeof(m_Messages));
    RShellClearMemory(m_Scripts, sizeof(m_Scripts));
}

// Each picture is a complete TGA image, header included, so after zeroing the pixels the header
// has to be written again.
void cRLevelFile::BlankPictures()
{
    uint8_t* pictures[2] = {m_PictureA, m_PictureB};
    for (uint8_t* picture : pictures)
    {
        memset(picture, 0, RLEVELFILE_PICTURE_SIZE);
        reinterpret_cast<cRTga*>(picture)->InitHeader(RLEVELFILE_PICTURE_SIDE, RLEVELFILE_PICTURE_SIDE, 32);
    }
}

void cRLevelFile::ClearSquare(int x, int y)
{
    Tile(x, y) = 0;
    Glimmet(x, y) = 0;
    Home(x, y) = 0;
    Edge(x, y) = 0;
    Marker(x, y) = RLEVELFILE_MARKER_NONE;
    Height(x, y) = 0;
}

// Copies the record as raw bytes, which holds up only while it owns nothing through pointers. The
// test is needed because memcpy must not be given overlapping memory.
void cRLevelFile::CopyFrom(const cRLevelFile& other)
{
    if (&other != this)
        memcpy(static_cast<void*>(this), &other, sizeof(cRLevelFile));
}

// --- encoding --------------------------------------------------------------------------

uint32_t cRLevelFile::EncodeStream()
{
    if (!gLevelFileStore)
    {
        RShellError("Level encode without its work store");
        return 0;
    }
    // The sizes drive the loops over the planes and fill one header byte each, so a wrong one
    // stops the save here. Encode takes the 0 as nothing to store.
    if (m_SizeX < 1 || m_SizeX > RLEVELFILE_SIZE_MAX || m_SizeY < 1 || m_SizeY > RLEVELFILE_SIZE_MAX)
    {
        RShellError("Level %s has a size of %i x %i: not saved", m_Name, m_SizeX, m_SizeY);
        return 0;
    }
    // The header is not packed: its fields keep fixed places that DecodeStream reads by index, and
    // its bytes may take any value.
    uint8_t* header = gLevelFileStore;
    memset(header, 0, RLEVELFILE_HEADER_SIZE);
    header[0] = uint8_t(m_LevelID);
    header[1] = 0;
    header[2] = uint8_t(m_SpareA);
    header[3] = uint8_t(m_SpareB);
    memcpy(header + 4, m_Name, RLEVELFILE_NAME_SIZE);
    memcpy(header + 36, m_Author, RLEVELFILE_NAME_SIZE);
    // The name fields are copied at full length whatever they hold, so the terminator is forced
    // afterwards.
    header[4 + RLEVELFILE_NAME_SIZE - 1] = 0;
    header[36 + RLEVELFILE_NAME_SIZE - 1] = 0;
    header[68] = uint8_t(m_SizeX);
    header[69] = uint8_t(m_SizeY);
    // The added flag goes into the stream only; m_Flags2 in the record is not changed.
    header[70] = uint8_t(m_Flags2 | RLEVELFILE_ENCODED);
    header[71] = uint8_t(m_ShopOrb);
    memcpy(header + 72, m_CameraPos, sizeof(m_CameraPos));
    header[136] = uint8_t(m_TextureWorld);
    header[137] = uint8_t(m_TenticleType);
    header[138] = uint8_t(m_Difficulty);
    header[139] = uint8_t(m_Difficulty >> 8);
    // The body below always contains both pictures and the Starry pattern, and the decoder relies
    // on these two flags to know it.
    header[140] = uint8_t(m_LevelFlags | RLEVELFILE_HAS_PICTURES | RLEVELFILE_HAS_STARRY);
    header[141] = m_SolutionFlag;

    // A count word past the longest solution the record holds would not fit: the level
    // keeps no solution rather than a cut one.
    uint32_t countWord = m_Solution.m_CountWord;
    if (countWord > RLEVELFILE_COUNT_WORD_MAX)
    {
        RShellWarning("Level %s: solution too long, saved without it", m_Name);
        countWord = 0;
        // The flag in the header has to go along with the dropped solution, or the level would
        // claim one it does not have.
        header[141] = 0;
    }

    cBodyWriter body(gLevelFileStore + RLEVELFILE_HEADER_SIZE);
    body.Plane(m_Tiles, m_SizeX, m_SizeY);
    body.Plane(m_Glimmets, m_SizeX, m_SizeY);
    body.Plane(m_Heights, m_SizeX, m_SizeY);
    body.Plane(m_Homes, m_SizeX, m_SizeY);
    body.Plane(m_Edges, m_SizeX, m_SizeY);
    body.Bytes(m_PictureA, RLEVELFILE_PICTURE_SIZE);

    body.Word32(countWord);
    body.Word16(countWord ? m_Solution.m_Work : 0);
    body.Word16(0);
    body.Bytes(m_Solution.m_Solver, RLEVELFILE_NAME_SIZE);
    // Runs to the plain value of the spread word, not to the number of moves: 200 moves have the
    // word 0x148, so 328 words are written. FeedByte finds the end of the section by the same sum,
    // so the two must change together.
    for (uint32_t word = 0; word < countWord; word++)
        body.Word32(word < RLEVELFILE_SOLUTION_WORDS ? m_Solution.m_Words[word] : 0);

    body.Byte(RLEVELFILE_MESSAGES);
    for (const cRLevelMessage& message : m_Messages)
    {
        // Positions are split at 128 to keep both bytes small: 300 is stored as 44 and 2. With the
        // limit of 1,023 the second byte is at most 7.
        int x = StoredPosition(message.m_X), y = StoredPosition(message.m_Y);
        body.Byte(message.m_Type);
        body.Byte(x % 128);
        body.Byte(x / 128);
        body.Byte(y % 128);
        body.Byte(y / 128);
        body.Byte(0);
        body.Byte(0);
        body.Text(message.m_Text, RLEVELFILE_MESSAGE_TEXT);
    }

    // The 6 by 6 pattern is stored transposed: cell k = 1 comes from index 6 and k = 8 from index
    // 13. FeedByte uses the same formula to put it back.
    for (int k = 0; k < RLEVELFILE_STARRY_CELLS; k++)
        body.Byte(m_StaryPattern[(k % 6) * 6 + k / 6] ? 1 : 0);
    body.Plane(m_Markers, m_SizeX, m_SizeY);

    body.Byte(RLEVELFILE_SCRIPTS);
    for (const cRScript& script : m_Scripts)
    {
        // Eight bytes go before the text, as FeedScript expects. m_Values[1] is not among them:
        // the decoder fills it from the first byte.
        body.Byte(script.m_Values[0]);
        for (int v = 2; v <= 5; v++)
            body.Byte(script.m_Values[v]);
        body.Byte(0);
        body.Byte(0);
        body.Byte(0);
        body.Text(script.m_Text, RLEVELFILE_SCRIPT_TEXT);
    }
    body.Bytes(m_PictureB, RLEVELFILE_PICTURE_SIZE);

    // Pack in place: an item is never longer than the bytes it stands for, so the output
    // never overtakes the input.
    uint8_t* in = gLevelFileStore + RLEVELFILE_HEADER_SIZE;
    uint8_t* end = body.m_At;
    bool reserved = false;
    // A 254 or 255 left in the body would be read back as a run item or as the end, so it is
    // lowered to 253 before packing.
    for (uint8_t* p = in; p < end; p++)
        if (*p >= kRunItem)
        {
            *p = kRunMax;
            reserved = true;
        }
    if (reserved)
        RShellError("Fatal Error in File Save Aborting save");

    uint8_t* out = in;
    while (in < end)
    {
        // Read before anything is written, as the output shares the store with the input and may
        // land on this very byte.
        uint8_t value = *in;
        int run = 1;
        while (in + run < end && run < kRunMax && in[run] == value)
            run++;
        in += run;
        // An item takes three bytes, so it pays only from four equal ones. Ten sevens become 254,
        // 10, 7; 300 zeros become two items, of 253 and of 47.
        if (run >= 4)
        {
            *out++ = kRunItem;
            *out++ = uint8_t(run);
            *out++ = value;
        }
        else
            for (int i = 0; i < run; i++)
                *out++ = value;
    }
    *out++ = kEnd;
    // The length covers the header, the packed body and the end byte.
    return uint32_t(out - gLevelFileStore);
}

// Stores the level under m_LevelID, so that has to name the right slot beforehand. The stream is
// built before the set is looked for, so the work store changes even when there is none.
bool cRLevelFile::Encode()
{
    uint32_t length = EncodeStream();
    if (!length)
        return false;
    if (!gLevelSets)
    {
        RShellError("Level %s encoded with no level set to store it in", m_Name);
        return false;
    }
    return gLevelSets->StoreLevelImage(m_LevelID, gLevelFileStore, length);
}

// --- decoding --------------------------------------------------------------------------

bool cRLevelFile::DecodeFromSet(int level)
{
    if (!gLevelSets)
        return false;
    uint32_t length = 0;
    const uint8_t* stream = gLevelSets->LevelStream(level, &length);
    return stream && DecodeBytes(stream, length, level);
}

// Works on a copy in the store, because unscrambling happens in place and must not alter the
// caller's bytes. memmove allows for the two being the same memory.
bool cRLevelFile::DecodeBytes(const uint8_t* bytes, uint32_t length, int slot)
{
    if (!gLevelFileStore)
    {
        RShellError("Level decode without its work store");
        return false;
    }
    if (length > RLEVELFILE_STORE_SIZE)
    {
        RShellError("Error in file load: a level of %u bytes is longer than any level can be", length);
        return false;
    }
    // The caller may hand over the work store itself (a level just encoded).
    memmove(gLevelFileStore, bytes, length);
    // Byte 1 of the header marks a scrambled stream. It is set to 1 again afterwards so that
    // DecodeStream can record in m_Scramble how the level was stored.
    if (length > 1 && gLevelFileStore[1] == 1)
    {
        RShellScrambleRecord(gLevelFileStore, length);
        gLevelFileStore[1] = 1;
    }
    return DecodeStream(gLevelFileStore, length, slot);
}

// Expects an unscrambled stream. A negative slot keeps the level number the stream carries. Once
// the header is accepted the decode returns true, even if the body is cut short or has codes that
// must be cleared.
bool cRLevelFile::DecodeStream(const uint8_t* stream, uint32_t length, int slot)
{
    // The shortest stream is a header and an end byte. The sizes are checked before anything is
    // stored, as they set the bounds of every plane.
    if (length < RLEVELFILE_HEADER_SIZE + 1 || stream[68] < 1 || stream[68] > RLEVELFILE_SIZE_MAX || stream[69] < 1 ||
        stream[69] > RLEVELFILE_SIZE_MAX)
    {
        RShellError("Error in file load");
        return false;
    }
    // A stream moved to another slot may still name its old one.
    m_LevelID = slot >= 0 ? slot : stream[0];
    m_Scramble = stream[1];
    m_SpareA = stream[2];
    m_SpareB = stream[3];
    memcpy(m_Name, stream + 4, RLEVELFILE_NAME_SIZE);
    memcpy(m_Author, stream + 36, RLEVELFILE_NAME_SIZE);
    m_Name[RLEVELFILE_NAME_SIZE - 1] = 0;
    m_Author[RLEVELFILE_NAME_SIZE - 1] = 0;
    m_SizeX = stream[68];
    m_SizeY = stream[69];
    m_Flags2 = stream[70];
    m_ShopOrb = stream[71];
    memcpy(m_CameraPos, stream + 72, sizeof(m_CameraPos));
    // A damaged camera would carry NaN or infinity through every placement that follows.
    for (float value : m_CameraPos)
        if (!std::isfinite(value))
        {
            RShellWarning("Level %s has a damaged camera: the default camera stands in", m_Name);
            RLevelDefaultCamera(m_SizeX, m_CameraPos);
            break;
        }
    // Read as a signed byte, so 200 becomes -56, which CheckCodes then resets to 0.
    m_TextureWorld = int8_t(stream[136]);
    m_TenticleType = int8_t(stream[137]);
    // Two bytes, low one first, read as a signed number; a negative one is raised to 0 below.
    m_Difficulty = int16_t(stream[138] | (stream[139] << 8));
    if (m_Difficulty < 0)
        m_Difficulty = 0;
    if (m_Difficulty > RLEVELFILE_DIFFICULTY_MAX)
        m_Difficulty = RLEVELFILE_DIFFICULTY_MAX;
    m_LevelFlags = stream[140];
    m_SolutionFlag = stream[141];
    memset(m_StaryPattern, 0, sizeof(m_StaryPattern));
    ClearTexts();

    BeginDecode(m_SizeX, m_SizeY);
    // Streams written before the picture flag stored only the end of picture A.
    const int legacyPoint = (m_LevelFlags & RLEVELFILE_HAS_PICTURES) ? -1 : 5 * m_SizeX * m_SizeY;
    // The last byte is the end mark and is left out of the loop. When it is something else the
    // error is logged and the bytes before it are still decoded.
    uint32_t last = length - 1;
    if (stream[last] != kEnd)
        RShellError("Error in file load: level %s is cut short", m_Name);
    for (uint32_t at = RLEVELFILE_HEADER_SIZE; at < last;)
    {
        uint8_t value = stream[at];
        int copies = 1;
        if (value == kRunItem)
        {
            // An item needs its count and value ahead of the last byte; a cut one ends the loop,
            // since reading on would take the end mark for data.
            if (at + 2 >= last)
            {
                RShellError("Error in file load");
                break;
            }
            copies = stream[at + 1];
            value = stream[at + 2];
            at += 3;
        }
        else
            at++;
        for (int i = 0; i < copies; i++)
        {
            FeedByte(value);
            // m_Fed counts only bytes from the stream, so the zeros fed here do not move it. For a
            // 26 by 26 level the point is 3,380, just after the fifth plane. It is -1 for newer
            // streams, which the count never equals.
            if (++m_Fed == legacyPoint)
                for (int zero = 0; zero < RLEVELFILE_LEGACY_PICTURE_ZEROS; zero++)
                    FeedByte(0);
        }
    }

    // The number of moves is checked after unpacking the word; FeedByte has skipped the words that
    // did not fit, so a longer solution would be incomplete.
    if (PackBits7(m_Solution.m_CountWord) > RLEVELFILE_SOLUTION_WORDS)
    {
        RShellWarning("Level %s: its stored solution is longer than %i moves and is dropped", m_Name,
                      RLEVELFILE_SOLUTION_WORDS);
        m_Solution.m_CountWord = 0;
        m_Solution.m_Work = 0;
        m_SolutionFlag = 0;
    }
    // Bits outside the word's four 7-bit groups count no moves; kept, they could make the
    // word too long to save and the level would lose its solution at its next save.
    m_Solution.m_CountWord = SpreadBits7(PackBits7(m_Solution.m_CountWord));
    m_Solution.m_Solver[RLEVELFILE_NAME_SIZE - 1] = 0;
    if (m_ShopOrb > RLEVELFILE_SHOP_ORB_MAX)
        m_ShopOrb = 0;
    CheckCodes();

    // Byte 1 of a TGA header is 1 when the image uses a palette. Such pictures are turned into
    // 32-bit ones and the level is stored again in that form; batch runs leave them alone.
    if (!gMainLoop.m_Batch && m_PictureA[1] == 1)
    {
        RShellLog("Rebuilding Thumbnail\n");
        RebuildImage(m_PictureA);
        RebuildImage(m_PictureB);
        if (gLevelSets)
            gLevelSets->m_SetChanged = 1;
        // Has to come after the last read from stream: DecodeBytes passes the work store itself,
        // and encoding overwrites it.
        Encode();
    }
    return true;
}

void cRLevelFile::CheckCodes()
{
    int bad = 0;
    ClearCodes(m_Tiles, m_SizeX, m_SizeY, RLEVELFILE_TILE_MAX, 0, bad);
    ClearCodes(m_Glimmets, m_SizeX, m_SizeY, RLEVELFILE_GLIMMET_MAX, 0, bad);
    ClearCodes(m_Homes, m_SizeX, m_SizeY, RLEVELFILE_HOME_MAX, 0, bad);
    ClearCodes(m_Edges, m_SizeX, m_SizeY, RLEVELFILE_EDGE_MAX, 0, bad);
    // A height above the limit becomes the highest allowed one, where the planes before it fall
    // back to 0.
    ClearCodes(m_Heights, m_SizeX, m_SizeY, RLEVELFILE_HEIGHT_MAX, RLEVELFILE_HEIGHT_MAX, bad);
    // A run item can carry 254 or 255, which no stored body may hold: kept, every later
    // save of the set would fail on them.
    ClearCodes(m_Markers, m_SizeX, m_SizeY, RLEVELFILE_MARKER_STORED_MAX, RLEVELFILE_MARKER_NONE, bad);
    if (m_TextureWorld < 0 || m_TextureWorld > RLEVELFILE_WORLD_MAX)
    {
        m_TextureWorld = 0;
        bad++;
    }
    m_BadCodes = bad;
    if (bad)
        RShellWarning("Level %s: %i codes out of range were cleared", m_Name, bad);
}

// Puts the state machine at the first square of the tile plane. A count of -1 means the count byte
// of a list has not been read yet.
void cRLevelFile::BeginDecode(int width, int depth)
{
    m_SizeX = width;
    m_SizeY = depth;
    m_Section = kTilePlane;
    m_X = 0;
    m_Y = 0;
    m_Position = 0;
    m_Index = 0;
    m_Count = -1;
    m_TextLength = 0;
    m_Fed = 0;
    m_Field[0] = m_Field[1] = 0;
    m_BadCodes = 0;
}

void cRLevelFile::NextSection()
{
    // Every section starts with its counters at zero, so the Feed methods must call this only
    // after their last byte is stored.
    m_Section++;
    // Streams of older versions have no Starry section: the pattern stays clear.
    if (m_Section == kStarry && !(m_LevelFlags & RLEVELFILE_HAS_STARRY))
        m_Section++;
    m_X = 0;
    m_Y = 0;
    m_Position = 0;
    m_Index = 0;
    m_Count = -1;   // messages and scripts: the count byte comes first
    m_TextLength = 0;
}

// x runs fastest, matching the row order of cBodyWriter::Plane. The section ends after the last
// row of the level's own size, not of the full array.
void cRLevelFile::FeedPlane(uint8_t* plane, uint8_t byte)
{
    plane[m_X * RLEVELFILE_SIZE_MAX + m_Y] = byte;
    if (++m_X < m_SizeX)
        return;
    m_X = 0;
    if (++m_Y >= m_SizeY)
        NextSection();
}

// Takes one unpacked byte and stores it by section and position, so a run may cross a section
// border without special care. Bytes that arrive after the last section are ignored.
void cRLevelFile::FeedByte(uint8_t byte)
{
    switch (m_Section)
    {
    case kTilePlane: FeedPlane(m_Tiles, byte); break;
    case kGlimmetPlane: FeedPlane(m_Glimmets, byte); break;
    case kHeightPlane: FeedPlane(m_Heights, byte); break;
    case kHomePlane: FeedPlane(m_Homes, byte); break;
    case kEdgePlane: FeedPlane(m_Edges, byte); break;
    case kMarkerPlane: FeedPlane(m_Markers, byte); break;
    case kPictureA:
    case kPictureB:
        (m_Section == kPictureA ? m_PictureA : m_PictureB)[m_Position] = byte;
        if (++m_Position >= RLEVELFILE_PICTURE_SIZE)
            NextSection();
        break;
    case kSolution:
    {
        // The block: count word, work, zero, name, then the words; only the record's
        // 5,000 words are kept of a longer one.
        uint8_t* head = reinterpret_cast<uint8_t*>(&m_Solution);
        // Bytes go straight into the numbers in memory order. The encoder writes the low byte
        // first, so this needs a little-endian machine.
        if (m_Position < RLEVELFILE_SOLUTION_HEAD)
        {
            if (m_Position < 4)
                head[m_Position] = byte;   // the count word, read as it comes
            else if (m_Position < 6)
                reinterpret_cast<uint8_t*>(&m_Solution.m_Work)[m_Position - 4] = byte;
            else if (m_Position < 8)
                reinterpret_cast<uint8_t*>(&m_Solution.m_Zero)[m_Position - 6] = byte;
            else
                m_Solution.m_Solver[m_Position - 8] = char(byte);
        }
        else
        {
            // Words past the record's room are counted but not stored; the sections after them
            // still have to be found.
            int64_t word = (m_Position - RLEVELFILE_SOLUTION_HEAD) / 4;
            if (word < RLEVELFILE_SOLUTION_WORDS)
                reinterpret_cast<uint8_t*>(&m_Solution.m_Words[word])[(m_Position - RLEVELFILE_SOLUTION_HEAD) % 4] = byte;
        }
        // A stream holds far fewer bytes than the position can count.
        m_Position++;
        // The first four bytes are the count word, so it can be used only past position 4. The sum
        // is made in 64 bits because a damaged word times four could overflow 32. With a count of
        // 0 the section ends right after the head.
        if (m_Position > 4 && int64_t(m_Position) == 4 * int64_t(m_Solution.m_CountWord) + RLEVELFILE_SOLUTION_HEAD)
            NextSection();
        break;
    }
    case kMessages: FeedCounted(byte); break;
    case kScripts: FeedCounted(byte); break;
    case kStarry:
        m_StaryPattern[(m_Position % 6) * 6 + m_Position / 6] = byte ? 1 : 0;
        if (++m_Position >= RLEVELFILE_STARRY_CELLS)
            NextSection();
        break;
    default: break;
    }
}

// Messages and scripts: a count byte, then each entry; entries past the record's room
// are read and dropped.
void cRLevelFile::FeedCounted(uint8_t byte)
{
    if (m_Count < 0)
    {
        // The stream's own count decides how many entries are read, even above the record's room.
        // With 0 no entry follows and the section ends at once.
        m_Count = byte;
        if (m_Count == 0)
            NextSection();
        return;
    }
    if (m_Section == kMessages)
        FeedMessage(byte);
    else
        FeedScript(byte);
}

void cRLevelFile::FeedMessage(uint8_t byte)
{
    cRLevelMessage* message = m_Index < RLEVELFILE_MESSAGES ? &m_Messages[m_Index] : nullptr;
    if (m_Position < 7)
    {
        switch (m_Position)
        {
        case 0:
            if (message)
                message->m_Type = byte;
            break;
        case 1: m_Field[0] = byte; break;
        case 2:
            // Joins the two parts of a position: 44 and then 2 give 44 + 128 * 2 = 300.
            m_Field[0] += 128 * byte;
            if (message)
                message->m_X = float(m_Field[0]);
            break;
        case 3: m_Field[1] = byte; break;
        case 4:
            m_Field[1] += 128 * byte;
            if (message)
                message->m_Y = float(m_Field[1]);
            break;
        default: break;   // the two spare values, never kept
        }
        m_Position++;
        return;
    }
    FeedItemText(message ? message->m_Text : nullptr, RLEVELFILE_MESSAGE_TEXT, byte);
}

// Streams store every script slot, most of them empty, into slots the decode has just
// cleared: only a value other than 0 is written, and nothing is read, so the pages of the
// empty slots stay unbacked (some systems back a page that is only read).
void cRLevelFile::StoreValue(int32_t& value, uint8_t byte)
{
    if (byte != 0)
        value = byte;
}

// Reads the eight value bytes, then the text up to its 0. Entries without a slot run through the
// same steps with script null, which keeps the position right for what follows.
void cRLevelFile::FeedScript(uint8_t byte)
{
    cRScript* script = m_Index < RLEVELFILE_SCRIPTS ? &m_Scripts[m_Index] : nullptr;
    if (m_Position < 8)
    {
        if (script)
        {
            // Stored: the first value (which the second follows), the third to sixth,
            // then the seventh to ninth.
            static const int kValue[8] = {0, 2, 3, 4, 5, 6, 7, 8};
            // Position 1 goes to m_Values[2], as the table leaves out index 1; that one takes the
            // first byte as well.
            StoreValue(script->m_Values[kValue[m_Position]], byte);
            if (m_Position == 0)
                StoreValue(script->m_Values[1], byte);
        }
        m_Position++;
        return;
    }
    FeedItemText(script ? script->m_Text : nullptr, RLEVELFILE_SCRIPT_TEXT, byte);
}

// Shared by messages and scripts. The 0 byte ends the text and the entry, and after the last entry
// the section too.
void cRLevelFile::FeedItemText(char* text, int size, uint8_t byte)
{
    if (byte != 0)
    {
        // The last byte of the field is never written, and ClearTexts has set it to 0, so a text
        // that is too long is cut but still terminated.
        if (text && m_TextLength < size - 1)
            text[m_TextLength] = char(byte);
        m_TextLength++;
        return;
    }
    m_Position = 0;
    m_TextLength = 0;
    if (++m_Index >= m_Count)
        NextSection();
}

// --- pictures --------------------------------------------------------------------------

void cRLevelFile::RebuildImage(uint8_t* picture)
{
    // Turns a picture with a palette into a 32-bit one. The old form holds, after the header, 256
    // colours of three bytes, one index per pixel and then one alpha per pixel.
    const int pixels = RLEVELFILE_PICTURE_SIDE * RLEVELFILE_PICTURE_SIDE;
    const uint8_t* palette = picture + RTGA_HEADER_SIZE;
    const uint8_t* indices = palette + 256 * 3;
    const uint8_t* alphas = indices + pixels;
    // Built in a separate buffer, since four bytes per pixel written in place would run over the
    // palette and indices still to be read. Without memory the picture keeps its old form.
    cRTga* rebuilt = static_cast<cRTga*>(RShellAlloc(RLEVELFILE_PICTURE_SIZE, "Rebuild Image"));
    if (!rebuilt)
        return;
    rebuilt->InitHeader(RLEVELFILE_PICTURE_SIDE, RLEVELFILE_PICTURE_SIDE, 32);
    uint8_t* out = rebuilt->Pixels();
    for (int i = 0; i < pixels; i++, out += 4)
    {
        const uint8_t* entry = palette + 3 * indices[i];
        // Fully transparent pixels get the colour 0 whatever their index says; the others take
        // their palette entry in its stored byte order.
        bool shown = alphas[i] != 0;
        out[0] = shown ? entry[0] : 0;
        out[1] = shown ? entry[1] : 0;
        out[2] = shown ? entry[2] : 0;
        out[3] = alphas[i];
    }
    memcpy(picture, rebuilt, RLEVELFILE_PICTURE_SIZE);
    RShellFree(rebuilt);
}
