#pragma once
// The level record: a flat decoded copy of everything a stored level holds, and the byte
// stream that stores it in a level set. A stream is a 142-byte header followed by a
// run-length packed body whose bytes are never 254 or 255: 254 opens a run item (254,
// count, value), 255 ends the body.
//
// Planes hold square (x, y) at x × 26 + y; the stream writes them row by row, y outer.

#include <cstdint>

#define RLEVELFILE_SIZE_MAX 26
#define RLEVELFILE_SQUARES (RLEVELFILE_SIZE_MAX * RLEVELFILE_SIZE_MAX)
#define RLEVELFILE_NAME_SIZE 32
#define RLEVELFILE_HEADER_SIZE 142
#define RLEVELFILE_PICTURE_SIZE 16402        // an 18-byte TGA header and 64 × 64 pixels of 32 bits
#define RLEVELFILE_PICTURE_SIDE 64
#define RLEVELFILE_STARRY_CELLS 36           // 6 × 6, cell (row r, column c) at r × 6 + c
#define RLEVELFILE_PATTERN_TAIL 292          // goes with the pattern to the grid, never stored
#define RLEVELFILE_MESSAGES 7
#define RLEVELFILE_MESSAGE_TEXT 1024         // terminator included
#define RLEVELFILE_MESSAGE_USED 1            // the type of a message that holds a text
#define RLEVELFILE_POSITION_MAX 1024         // message positions are stored as 10-bit numbers
#define RLEVELFILE_SCRIPTS 32
#define RLEVELFILE_SCRIPT_VALUES 9
#define RLEVELFILE_SCRIPT_TEXT 5000          // terminator included
#define RLEVELFILE_SOLUTION_WORDS 5000
#define RLEVELFILE_SOLUTION_HEAD 40          // count word, work, zero, solver's name
#define RLEVELFILE_MARKER_NONE 246
#define RLEVELFILE_LEGACY_PICTURE_ZEROS 12288   // what streams without the picture flag lack

// LevelFlags.
#define RLEVELFILE_OWN_GROUND 0x01           // the level carries its own ground pictures
#define RLEVELFILE_TIP_LEVEL 0x08            // its actions are tips
#define RLEVELFILE_HAS_PICTURES 0x10         // the stream has the whole picture section
#define RLEVELFILE_HAS_STARRY 0x20           // the stream has the Starry section
// Flags2.
#define RLEVELFILE_HAS_SCRIPTS 0x02          // the level has scripts
#define RLEVELFILE_ENCODED 0x04              // set on every encode
#define RLEVELFILE_UNCOUNTED 0x08            // not counted towards a set's perfect share
#define RLEVELFILE_DOWNLOADED 0x20

// Code ranges a stored square may hold; anything outside is read as 0 (a height as 5, a
// marker as none).
#define RLEVELFILE_TILE_MAX 23
#define RLEVELFILE_GLIMMET_MAX 25
#define RLEVELFILE_HOME_MAX 17
#define RLEVELFILE_EDGE_MAX 8
#define RLEVELFILE_HEIGHT_MAX 5
#define RLEVELFILE_WORLD_MAX 14
#define RLEVELFILE_DIFFICULTY_MAX 9
#define RLEVELFILE_SHOP_ORB_MAX 8
#define RLEVELFILE_MARKER_STORED_MAX 253   // a higher marker is read as none

// The largest stream: header, six planes, both pictures, a solution block of the longest
// count word the encoder writes (SpreadBits7 of 5,000 is 9,992 words), full messages and
// scripts, and the end byte. Packing never makes a body longer.
#define RLEVELFILE_COUNT_WORD_MAX 9992
#define RLEVELFILE_STORE_SIZE                                                                                   \
    (RLEVELFILE_HEADER_SIZE + 6 * RLEVELFILE_SQUARES + 2 * RLEVELFILE_PICTURE_SIZE + RLEVELFILE_SOLUTION_HEAD + \
     4 * RLEVELFILE_COUNT_WORD_MAX + 1 + RLEVELFILE_MESSAGES * (7 + RLEVELFILE_MESSAGE_TEXT) +                 \
     RLEVELFILE_STARRY_CELLS + 1 + RLEVELFILE_SCRIPTS * (8 + RLEVELFILE_SCRIPT_TEXT) + 1)

// The work store: one stream at a time, built or decoded in place (allocated at start-up).
extern uint8_t* gLevelFileStore;

// The four 7-bit groups of a 28-bit value, one per byte with bit 7 clear; PackBits7 undoes it.
uint32_t SpreadBits7(uint32_t value);
uint32_t PackBits7(uint32_t word);

// The camera a new grid of that width gets.
void RLevelDefaultCamera(int width, float camera[16]);

struct cRLevelMessage
{
    int32_t m_Type;
    int32_t m_Spare[2];          // never stored
    float m_X, m_Y;              // screen position
    char m_Text[RLEVELFILE_MESSAGE_TEXT];
};

class cRScript
{
public:
    // The first, third to sixth values are stored; the second follows the first.
    int32_t m_Values[RLEVELFILE_SCRIPT_VALUES];
    char m_Text[RLEVELFILE_SCRIPT_TEXT];
};

// The stored optimum solution, as it goes into the stream.
struct cRLevelSolution
{
    uint32_t m_CountWord;        // SpreadBits7 of the move count
    uint16_t m_Work;             // SpreadBits7 of the work total, cut to 16 bits
    uint16_t m_Zero;
    char m_Solver[RLEVELFILE_NAME_SIZE];
    uint32_t m_Words[RLEVELFILE_SOLUTION_WORDS];
};

class cRLevelFile
{
public:
    // Makes the record an empty 26 × 26 Floor level named "New Level".
    void Reset();
    void CopyFrom(const cRLevelFile& other);

    // Builds the stream of this record in gLevelFileStore; its length.
    uint32_t EncodeStream();
    // Encodes and stores the stream as level m_LevelID of the current set, which decodes
    // it back into the set's slot; the store's result.
    bool Encode();
    // Level index of the current set into this record; false when the set has no such level.
    bool DecodeFromSet(int level);
    // Copies a stored stream into the work store, unscrambles a flagged one and decodes it.
    // False, after an error, for a stream the work store cannot hold or that DecodeStream refuses.
    bool DecodeBytes(const uint8_t* bytes, uint32_t length, int slot = -1);
    // Fills the record from a stream. A stream too short for its header or with a size
    // outside 1..26 is refused ("Error in file load") and the record left as it was. slot
    // is the set's slot the stream is decoded from: the record takes its index, and a
    // picture rebuilt on the way is stored back there; -1 keeps the index the stream's
    // first byte names.
    bool DecodeStream(const uint8_t* stream, uint32_t length, int slot = -1);
    // The decoder's state machine.
    void BeginDecode(int width, int depth);
    void FeedByte(uint8_t byte);
    // Turns a colour-mapped picture in place into the 32-bit form.
    static void RebuildImage(uint8_t* picture);
    // Both ground pictures blank 64 × 64 32-bit pictures.
    void BlankPictures();
    // Every message and script slot cleared.
    void ClearTexts();
    // Square (x, y) holds nothing: no tile, Glimmet, home, edge or marker, height 0.
    void ClearSquare(int x, int y);

    uint8_t& Tile(int x, int y) { return m_Tiles[x * RLEVELFILE_SIZE_MAX + y]; }
    uint8_t& Glimmet(int x, int y) { return m_Glimmets[x * RLEVELFILE_SIZE_MAX + y]; }
    uint8_t& Marker(int x, int y) { return m_Markers[x * RLEVELFILE_SIZE_MAX + y]; }
    uint8_t& Height(int x, int y) { return m_Heights[x * RLEVELFILE_SIZE_MAX + y]; }
    uint8_t& Home(int x, int y) { return m_Homes[x * RLEVELFILE_SIZE_MAX + y]; }
    uint8_t& Edge(int x, int y) { return m_Edges[x * RLEVELFILE_SIZE_MAX + y]; }
    // The stored move count and work total.
    int MoveCount() const { return (int)PackBits7(m_Solution.m_CountWord); }

    int32_t m_LevelID;           // slot index in its set, 0..23
    int32_t m_Scramble;          // header byte 1 as read
    int32_t m_SpareA, m_SpareB;
    char m_Name[RLEVELFILE_NAME_SIZE];
    char m_Author[RLEVELFILE_NAME_SIZE];
    int32_t m_SizeX, m_SizeY;
    float m_CameraPos[16];       // row-major
    int32_t m_TextureWorld;
    int32_t m_Difficulty;
    uint8_t m_StaryPattern[RLEVELFILE_STARRY_CELLS];
    uint8_t m_PatternTail[RLEVELFILE_PATTERN_TAIL];
    int32_t m_LevelFlags;
    int32_t m_Flags2;
    int32_t m_ShopOrb;
    uint8_t m_SolutionFlag;      // 1 when a stored solution follows
    uint8_t m_Tiles[RLEVELFILE_SQUARES];
    uint8_t m_Glimmets[RLEVELFILE_SQUARES];
    uint8_t m_Markers[RLEVELFILE_SQUARES];
    uint8_t m_Heights[RLEVELFILE_SQUARES];
    uint8_t m_Homes[RLEVELFILE_SQUARES];
    uint8_t m_Edges[RLEVELFILE_SQUARES];
    uint8_t m_PictureA[RLEVELFILE_PICTURE_SIZE];
    uint8_t m_PictureB[RLEVELFILE_PICTURE_SIZE];   // painted over the first
    uint8_t m_MorePictures[2 * RLEVELFILE_PICTURE_SIZE];   // never stored, copied with the record
    cRLevelMessage m_Messages[RLEVELFILE_MESSAGES];
    cRScript m_Scripts[RLEVELFILE_SCRIPTS];
    cRLevelSolution m_Solution;
    int32_t m_TenticleType;

    // Decoder state.
    int32_t m_Section;           // 0..11 the body's sections, 12 past the end
    int32_t m_X, m_Y;
    int32_t m_Position;          // byte position within a section or item
    int32_t m_Index;             // message or script
    int32_t m_Count;             // messages or scripts the stream holds; -1 before the count
    int32_t m_TextLength;
    int32_t m_Fed;               // body bytes fed
    int32_t m_Field[2];          // the message position being read
    int32_t m_BadCodes;          // out-of-range square codes met

private:
    void NextSection();
    void FeedPlane(uint8_t* plane, uint8_t byte);
    void FeedMessage(uint8_t byte);
    void FeedScript(uint8_t byte);
    static void StoreValue(int32_t& value, uint8_t byte);
    // A message's or script's text after its fixed bytes, kept up to size − 1 characters;
    // its terminator ends the item and, after the last item, the section.
    void FeedItemText(char* text, int size, uint8_t byte);
    void FeedCounted(uint8_t byte);
    void CheckCodes();
};
