// The level sets as published text: the writer behind Publish and the importer behind
// the download and the built-in sets' authoring.

#include "level/RLevelSet.h"

#include "level/RLevelScriptEngine.h"
#include "level/RLevelText.h"
#include "level/RScriptLanguage.h"
#include "level/RSolution.h"
#include "level/level.h"
#include "platform/win/Win.h"
#include "shell/RFile.h"
#include "shell/RLog.h"
#include "shell/RMemory.h"
#include "shell/RPlayer.h"
#include "shell/RString.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace
{
    // ReadSetText looks only for RLEVELTEXT_MARK in this preamble and reads on behind it; the
    // starred lines are for people.
    const char kTextStart[] = RLEVELTEXT_STARS "** Please do not add or change anything below this line**\r\n" RLEVELTEXT_STARS
                                               "\r\n " RLEVELTEXT_MARK "\r\n\r\n";
    const char kTextEnd[] = RLEVELTEXT_STARS "** Please do not add or change anything above this line**\r\n" RLEVELTEXT_STARS;
    const char kExistsText[] = "Clipboard LevelSet Load LevelSet Already Exists";
    // LF lines: xdg-email hands a CR on as part of the line.
    const char kMailBody[] =
        "Dear Kelvaro Games,\n\nHere is my fantastic new level set, \"%s\".\nYou may add it to the web site for "
        "other players to download and play.\nYou may only use my email address for correspondence regarding this "
        "level set.\nThis level set contains no adult content and is suitable for all ages.\n\nThanks,\n%s\n\n";
    // HasCodeEndLine and the importer share this constant, but WriteLevelBlock spells the word out
    // in its own literal, so the two must change together.
    const char kCodeEnd[] = "CodeEnd:";
    const int kStarrySide = 6;             // the Starry pattern's rows and columns

    // Copies a fixed-size field that may be full to its last byte with no zero behind it. The copy
    // stops at the first zero or the field's end, is cut to size - 1 and then terminated, so size
    // must be at least 1. A full 8-byte field gives 8 characters in a 9-byte buffer and 7 in an
    // 8-byte one.
    void HeaderText(char* text, size_t size, const uint8_t* field, size_t fieldSize)
    {
        size_t length = strnlen(reinterpret_cast<const char*>(field), fieldSize);
        if (length >= size)
            length = size - 1;
        memcpy(text, field, length);
        text[length] = 0;
    }

    // Null when there is no player manager, no current player or one not in use, so callers must
    // test it. The pointer is the player's own name, not a copy.
    const char* PlayerName()
    {
        const cRPlayer* player = gPlayerManager ? gPlayerManager->GetCurrentPlayer() : nullptr;
        return player && player->m_InUse ? player->m_Name : nullptr;
    }

    // 0 becomes 'a' and 25 becomes 'z'. Larger values wrap within a byte: 255 gives 96, and the
    // importer's uint8_t subtraction of 97 turns that back into 255.
    char CodeChar(uint8_t value) { return char((97 + value) & 0xFF); }

    // Tells the solution's words from the blanks and line ends between them.
    bool IsLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

    // A level as a freshly reset grid stores it: 8 x 8 empty squares with their own
    // blank ground pictures.
    void EmptyLevel(cRLevelFile& level, int index)
    {
        // The importer reuses one record for all levels, so it is reset here before a block is
        // read into it. What a block leaves out then keeps these defaults.
        level.Reset();
        level.m_LevelID = index;
        level.m_Scramble = 0;
        level.m_SizeX = 8;
        level.m_SizeY = 8;
        for (int x = 0; x < 8; x++)
            for (int y = 0; y < 8; y++)
                level.ClearSquare(x, y);
        Rstrlcpy(level.m_Name, sizeof(level.m_Name), "Level Name");
        const char* player = PlayerName();
        Rstrlcpy(level.m_Author, sizeof(level.m_Author), player ? player : "");
        // The camera is worked out from m_SizeX, so the size has to be set before this call.
        RLevelDefaultCamera(level.m_SizeX, level.m_CameraPos);
        memset(level.m_PatternTail, 0, sizeof(level.m_PatternTail));
        memset(&level.m_Solution, 0, sizeof(level.m_Solution));
        memset(level.m_MorePictures, 0, sizeof(level.m_MorePictures));
        level.BlankPictures();
        level.m_LevelFlags = RLEVELFILE_OWN_GROUND;
    }

    // The ground picture a level's start script asks for, as the level load finds it; an
    // empty script is not parsed, leaving the engine as it is.
    void FindCustomGround(cRLevelScriptEngine* engine, const cRLevelFile& level, char* path, size_t size)
    {
        // Emptied first, so a level without a start script gives "", which callers test through
        // the first character. Only script slot 0 is looked at.
        path[0] = 0;
        if (level.m_Scripts[0].m_Text[0])
            cRLevel::ScanCustomGround(engine, level.m_Scripts[0].m_Text, path, size, false);
    }

    // A script line that is "CodeEnd:" would end the script early when read back.
    bool HasCodeEndLine(const char* text)
    {
        // Each line is tested at its first character that is no blank or tab, without regard to
        // case. "  codeend: x" is therefore caught, while "x CodeEnd:" is not, as the word does
        // not begin its line.
        const char* line = text;
        while (line)
        {
            while (*line == ' ' || *line == '\t')
                line++;
            if (RShellStartsWithNoCase(line, kCodeEnd))
                return true;
            line = strchr(line, '\n');
            if (line)
                line++;
        }
        return false;
    }

    // The zero counts too: it stands behind the last character of the text, so a number at the
    // very end is still accepted.
    bool IsLineEnd(char c) { return c == '\r' || c == '\n' || c == 0; }
}

// --- writing ---------------------------------------------------------------------------

void cRLevelSet::WriteLevelBlock(cRLevelTextWriter& writer, int level)
{
    // The fields go out in the order ReadLevelBlock asks for them. Its cursor moves forward from
    // key to key, so a field moved here has to be moved there as well.
    const cRLevelFile& record = m_Slots[level];
    writer.Print("{\r\n Level ID:%i\r\n Name:", level);
    writer.PutQuoted(record.m_Name, RLEVELFILE_NAME_SIZE);
    writer.Put("\r\n Author:");
    writer.PutQuoted(record.m_Author, RLEVELFILE_NAME_SIZE);
    writer.Print("\r\n Width:%i\r\n Depth:%i\r\n Camera:\r\n", record.m_SizeX, record.m_SizeY);
    // The 16 camera floats are four rows of four: row 2 starts at m_CameraPos[8].
    for (int row = 0; row < 4; row++)
    {
        const float* c = record.m_CameraPos + row * 4;
        writer.Print("    %f %f %f %f\r\n", c[0], c[1], c[2], c[3]);
    }
    writer.Print(" World:%i\r\n Difficulty:%i\r\n Spines:%i\r\n StarryPattern:\r\n ", record.m_TextureWorld,
                 record.m_Difficulty, record.m_TenticleType);
    // Six digits, a blank and the terminating zero.
    char group[8];
    for (int column = 0; column < kStarrySide; column++)
    {
        // The pattern is stored row by row but published column by column, a group of six digits
        // for each column. Column 1, row 2 comes from index 2 * 6 + 1 = 13, and the importer uses
        // the same index.
        for (int row = 0; row < kStarrySide; row++)
            group[row] = record.m_StaryPattern[row * kStarrySide + column] ? '1' : '0';
        group[6] = ' ';
        group[7] = 0;
        writer.Put(group);
    }
    writer.Print("\r\n Flags:0x%02x\r\n Flags2:0x%02x\r\n ShopOrb:0x%02i\r\n", unsigned(record.m_LevelFlags),
                 unsigned(record.m_Flags2), record.m_ShopOrb);

    for (int m = 0; m < RLEVELFILE_MESSAGES; m++)
    {
        const cRLevelMessage& message = record.m_Messages[m];
        if (!message.m_Text[0])
        {
            // The star tells the importer that no text, X or Y follows for this number.
            writer.Print(" Message:%i*\r\n", m);
            continue;
        }
        writer.Print(" Message:%i\r\n", m);
        writer.PutQuoted(message.m_Text, RLEVELFILE_MESSAGE_TEXT);
        // Positions are published as whole numbers: 12.75 goes out as 12.
        writer.Print("\r\n X:%i\r\n Y:%i\r\n", (int)message.m_X, (int)message.m_Y);
    }

    char ground[RSHELL_PATH_MAX] = "";
    // Only the first level's start script is searched; every other level publishes an empty name.
    // ReadLevelBlock does not read this field back.
    if (level == 0)
        FindCustomGround(m_Host->ScriptEngine(), record, ground, sizeof(ground));
    writer.Put(" CustomGround:");
    writer.PutQuoted(ground, sizeof(ground));
    writer.Put("\r\n Grid Data:\r\n");
    // Six characters for each square of the widest row, then CR, LF and the zero.
    char row[RLEVELFILE_SIZE_MAX * 6 + 3];
    // Rows and squares both count down, so an 8 x 8 level begins with square (7, 7) and ends with
    // (0, 0). ReadLevelBlock fills the grid in the same order, and neither side writes down a
    // position.
    for (int y = record.m_SizeY - 1; y >= 0; y--)
    {
        char* at = row;
        for (int x = record.m_SizeX - 1; x >= 0; x--)
        {
            // Squares lie column after column with the fixed stride RLEVELFILE_SIZE_MAX, whatever
            // the level's own size.
            int square = x * RLEVELFILE_SIZE_MAX + y;
            // Tile 0 alone decides that a square is empty, and its other layers are not published.
            // An empty square takes five characters and a used one six, so a row of 3 used and 5
            // empty squares is 3 * 6 + 5 * 5 = 43 long.
            if (record.m_Tiles[square] == 0)
            {
                memcpy(at, ".....", 5);
                at += 5;
                continue;
            }
            *at++ = CodeChar(record.m_Tiles[square]);
            *at++ = CodeChar(record.m_Glimmets[square]);
            *at++ = CodeChar(record.m_Homes[square]);
            *at++ = CodeChar(record.m_Edges[square]);
            *at++ = CodeChar(record.m_Markers[square]);
            *at++ = char('0' + record.m_Heights[square]);
        }
        // Three bytes, so that the literal's zero is copied too and ends the row for Put.
        memcpy(at, "\r\n", 3);
        writer.Put(row);
    }

    if (record.m_SolutionFlag)
    {
        // The count comes from the record, so it is capped to keep the loop below inside m_Words.
        int actions = record.MoveCount();
        if (actions > RLEVELFILE_SOLUTION_WORDS)
            actions = RLEVELFILE_SOLUTION_WORDS;
        writer.Put(" Solution:\"Yes\"\r\n Player:");
        writer.PutQuoted(record.m_Solution.m_Solver, RLEVELFILE_NAME_SIZE);
        // The work value is stored with its bits spread; PackBits7 turns it into a plain number
        // here, and the importer's SpreadBits7 turns it back.
        writer.Print("\r\n Actions:%i\r\n Work:%i\r\n", actions, (int)PackBits7(record.m_Solution.m_Work));
        for (int k = 0; k < actions; k++)
        {
            uint32_t word = record.m_Solution.m_Words[k];
            if (k % RLEVELTEXT_WORDS_PER_RUN == 0)
                writer.Put("    ");
            // A move is six characters: the shot flag, from x and y, to x and y, and the tip. x is
            // a small letter and y a capital one, so a shot from (3, 4) to (5, 4) with tip 0 reads
            // "1dEfE0".
            char text[8] = {
                word & RSOLUTION_SHOT ? '1' : '0',
                char('a' + ((word >> RSOLUTION_FROM_X_SHIFT) & RSOLUTION_COORDINATE_MASK)),
                char('A' + ((word >> RSOLUTION_FROM_Y_SHIFT) & RSOLUTION_COORDINATE_MASK)),
                char('a' + ((word >> RSOLUTION_TO_X_SHIFT) & RSOLUTION_COORDINATE_MASK)),
                char('A' + ((word >> RSOLUTION_TO_Y_SHIFT) & RSOLUTION_COORDINATE_MASK)),
                char('0' + ((word >> RSOLUTION_TIP_SHIFT) & RSOLUTION_TIP_MASK)),
                ' ',
                0,
            };
            writer.Put(text);
            // A last run that is not full gets no line end here; the "\r\n" in front of "Scripts:"
            // ends it.
            if (k % RLEVELTEXT_WORDS_PER_RUN == RLEVELTEXT_WORDS_PER_RUN - 1)
                writer.Put("\r\n");
        }
    }
    else
        writer.Put(" Solution:\"No\"\r\n");

    // This count must use the same test as the loop below, because the importer reads exactly this
    // many "Script:" blocks. A script counts when its first value is not 0 or when it has text.
    int scripts = 0;
    for (const cRScript& script : record.m_Scripts)
        if (script.m_Values[0] != 0 || script.m_Text[0])
            scripts++;
    writer.Print("\r\nScripts:%i\r\n", scripts);
    for (int slot = 0; slot < RLEVELFILE_SCRIPTS; slot++)
    {
        const cRScript& script = record.m_Scripts[slot];
        if (script.m_Values[0] == 0 && !script.m_Text[0])
            continue;
        const int32_t* v = script.m_Values;
        // The slot is written out because unused slots are left out and the numbers may have gaps.
        // Nine values follow it; 1, 6, 7 and 8 go out as 0 whatever the record holds.
        writer.Print("\r\nScript:%i, %i, %i, %i, %i, %i, %i, %i, %i, %i\r\nCodeStart:\r\n", slot, v[0], 0, v[2], v[3],
                     v[4], v[5], 0, 0, 0);
        char text[RLEVELFILE_SCRIPT_TEXT];
        // A script that fills its whole field has no zero of its own, so it is copied to a
        // terminated buffer before Put.
        HeaderText(text, sizeof(text), reinterpret_cast<const uint8_t*>(script.m_Text), sizeof(script.m_Text));
        writer.Put(text);
        writer.Put("\r\nCodeEnd:\r\n");
    }
    writer.Put("\r\n}" RLEVELTEXT_DIVIDER);
}

// Writes the set held in m_SetImage and returns the text's length. 0 stands for each failure: no
// set loaded, a script that could not be read back, or a buffer too small. The buffer's contents
// are then not to be used.
uint32_t cRLevelSet::WriteSetText(char* buffer, uint32_t capacity)
{
    if (!m_SetImage)
        return 0;
    // All scripts are checked before the first character is written.
    for (int level = 0; level < LoadedLevelCount(); level++)
        for (int slot = 0; slot < RLEVELFILE_SCRIPTS; slot++)
            if (HasCodeEndLine(m_Slots[level].m_Scripts[slot].m_Text))
            {
                RShellError("Level %i, script %i holds a line \"CodeEnd:\": the set is not published", level, slot);
                return 0;
            }

    cRLevelTextWriter writer(buffer, capacity);
    // One buffer serves name, author and info in turn; HeaderText ends each text inside it.
    char text[RLEVELSET_HEADER_INFO_SIZE + 1];
    writer.Put(kTextStart);
    HeaderText(text, sizeof(text), m_SetImage + RLEVELSET_HEADER_NAME, RLEVELSET_HEADER_NAME_SIZE);
    writer.Put(" LevelSet Name:");
    writer.PutQuoted(text, sizeof(text));
    HeaderText(text, sizeof(text), m_SetImage + RLEVELSET_HEADER_AUTHOR, RLEVELSET_HEADER_AUTHOR_SIZE);
    writer.Put("\r\n LevelSet Author:");
    writer.PutQuoted(text, sizeof(text));
    // The casts bring back the sign of the 16-bit header fields, so 0xFFFF is published as -1.
    // "Unsolved" carries the header's unlocked field.
    writer.Print("\r\n LevelSet Backdrop:%i\r\n LevelSet Scenery Ground:%i\r\n LevelSet Number of Levels:%i\r\n"
                 " LevelSet Unsolved:%i\r\n LevelSet Info:",
                 (int16_t)Read16(m_SetImage + RLEVELSET_HEADER_BACKDROP), SceneryGround(), LoadedLevelCount(),
                 (int16_t)Read16(m_SetImage + RLEVELSET_HEADER_UNLOCKED));
    HeaderText(text, sizeof(text), m_SetImage + RLEVELSET_HEADER_INFO, RLEVELSET_HEADER_INFO_SIZE);
    writer.PutQuoted(text, sizeof(text));
    writer.Put("\r\n\r\n" RLEVELTEXT_DIVIDER);
    for (int level = 0; level < LoadedLevelCount(); level++)
        WriteLevelBlock(writer, level);
    writer.Put(kTextEnd);
    // Asked once after the last Put instead of after each one, so this relies on the writer still
    // reporting an earlier overflow at the end.
    if (writer.Full())
    {
        RShellError("Level set text longer than %u bytes: the set is not published", capacity);
        return 0;
    }
    return writer.Length();
}

// Loads the current set afresh, puts the player's name in as its author, writes the text to the
// clipboard and to a file, and hands that file to the mail job. A false return leaves the reason
// in m_PublishFailure.
bool cRLevelSet::PublishText()
{
    m_PublishedName[0] = 0;
    m_PublishedOnClipboard = 0;
    // Stands for every early return below; it is replaced once only the mail is left to fail.
    m_PublishFailure = "The level set could not be written out.";
    // A downloaded set's name lacks the "_W" of its file: the file stem finds it.
    char stem[RLEVELSET_NAME_MAX];
    Rstrlcpy(stem, sizeof(stem), GetFileStem(m_CurrentSet));
    int index = FindLevelSet(stem);
    if (index < 0)
    {
        RShellError("Level set %s not found: not published", stem);
        return false;
    }
    if (!LoadSet(index, false))
        return false;
    char name[RLEVELSET_HEADER_NAME_SIZE + 1];
    HeaderText(name, sizeof(name), m_SetImage + RLEVELSET_HEADER_NAME, RLEVELSET_HEADER_NAME_SIZE);
    // The name becomes a file name below, and ReadSetText applies the same test, so a set whose
    // name fails here could not be imported under that name either.
    if (!RLevelTextPlainName(name))
        return false;
    const char* player = PlayerName();
    if (player)
    {
        // The old author is cleared first so that nothing of a longer name stays behind a shorter
        // one. Only the image in memory is changed, as no SaveSet follows here; with no player,
        // the stored author is published.
        memset(m_SetImage + RLEVELSET_HEADER_AUTHOR, 0, RLEVELSET_HEADER_AUTHOR_SIZE);
        Rstrlcpy(reinterpret_cast<char*>(m_SetImage + RLEVELSET_HEADER_AUTHOR), RLEVELSET_HEADER_AUTHOR_SIZE, player);
    }

    char* text = static_cast<char*>(RShellAlloc(RLEVELTEXT_SIZE_MAX, "Level set text"));
    if (!text)
        return false;
    // The buffer has the size above which ReadSetText refuses a file, so a text that fits here is
    // not too long to import.
    uint32_t length = WriteSetText(text, RLEVELTEXT_SIZE_MAX);
    bool published = length > 0;
    char path[RSHELL_PATH_MAX];
    snprintf(path, sizeof(path), "%s.txt", name);
    if (published)
    {
        m_PublishedOnClipboard = WinSetClipboardText(text) ? 1 : 0;
        // A failed clipboard is only a warning: the saved file decides whether the set counts as
        // published.
        if (!m_PublishedOnClipboard)
            RShellWarning("The level set text could not be put on the clipboard");
        published = RShellSaveFile(path, text, length, false, false);
    }
    RShellFree(text);
    if (!published)
        return false;
    // Filled as soon as the file is saved, so the name stays set even when the mail does not start
    // and this method returns false.
    Rstrlcpy(m_PublishedName, sizeof(m_PublishedName), name);
    m_PublishFailure = "A level set is being mailed already.";

    cRMailJob job;
    // Clears the attachment count too, which the steps below rely on when they pick the next free
    // entry.
    memset(&job, 0, sizeof(job));
    snprintf(job.m_Subject, sizeof(job.m_Subject), "Quandrelix 2 Level Set \"%s\"", name);
    snprintf(job.m_Body, sizeof(job.m_Body), kMailBody, name, player ? player : "");
    char folder[RSHELL_PATH_MAX];
    if (!getcwd(folder, sizeof(folder)))
        folder[0] = 0;
    char disk[RSHELL_PATH_MAX];
    // snprintf returns the length the whole path needs, so a path cut short is not counted as an
    // attachment. The count then stays 0 and the ground picture may take the first entry.
    if (RShellResolveDiskPath(path, disk, sizeof(disk)) &&
        snprintf(job.m_Attachments[0], RSHELL_PATH_MAX, "%s/%s", folder, disk) < RSHELL_PATH_MAX)
        job.m_AttachmentCount = 1;
    char ground[RSHELL_PATH_MAX] = "";
    // A set may hold no levels, and then there is no first slot to search.
    if (LoadedLevelCount() > 0)
        FindCustomGround(m_Host->ScriptEngine(), m_Slots[0], ground, sizeof(ground));
    if (ground[0] && RShellResolveDiskPath(ground, disk, sizeof(disk)) &&
        snprintf(job.m_Attachments[job.m_AttachmentCount], RSHELL_PATH_MAX, "%s/%s", folder, disk) < RSHELL_PATH_MAX)
        job.m_AttachmentCount++;
    // A worker that did not start sends nothing: the manager must not wait for it.
    return m_Host->StartMail(job);
}

bool cRLevelSet::Publish()
{
    // The log line is written whether or not publishing worked; the result goes to the caller
    // unchanged.
    bool published = PublishText();
    RShellLog("Publish Level Set\n");
    return published;
}

// --- reading ---------------------------------------------------------------------------

bool cRLevelSet::ReadLevelBlock(cRLevelTextReader& reader, int level, bool builtin)
{
    // Reads one block into m_WorkLevel, which the caller encodes and stores after a true return.
    // After false the record may be half filled and must not be stored.
    cRLevelFile& record = m_WorkLevel;
    EmptyLevel(record, level);
    reader.m_Level = level;
    // ReadSetText leaves the limit at the first "Level ID:", so the search has to be opened to the
    // whole text again.
    reader.m_Limit = reader.m_Length;

    // The block's "Level ID:" line: the first of that whole number after the previous block.
    char key[32];
    // Only names the level in the error message; the search itself uses the bare key and compares
    // the number.
    snprintf(key, sizeof(key), "Level ID:%i", level);
    for (;;)
    {
        int32_t at = reader.FindKey("Level ID:");
        if (at < 0)
        {
            reader.FatalError(key, "missing");
            return false;
        }
        reader.m_Cursor = uint32_t(at);
        int32_t id = -1;
        // The number is compared as a whole and must end its line: for level 1, "Level ID:10"
        // reads as 10 and is passed over. Each pass starts behind the last key found, so the loop
        // ends at a match or when no key is left.
        if (reader.ReadInteger(&id) && id == level && IsLineEnd(reader.m_Text[reader.m_Cursor]))
            break;
    }
    // The fields before the scripts never reach the next block.
    int32_t next = reader.FindKey("Level ID:");
    reader.m_Limit = next < 0 ? reader.m_Length : uint32_t(next);

    reader.ReadQuotedField("Name:", record.m_Name, sizeof(record.m_Name));
    reader.ReadQuotedField("Author:", record.m_Author, sizeof(record.m_Author));
    int width = reader.ReadIntField("Width:");
    if (width < 1 || width > RLEVELFILE_SIZE_MAX)
        reader.FatalError("Width:", "is %i, not 1 to %i", width, RLEVELFILE_SIZE_MAX);
    int depth = reader.ReadIntField("Depth:");
    if (depth < 1 || depth > RLEVELFILE_SIZE_MAX)
        reader.FatalError("Depth:", "is %i, not 1 to %i", depth, RLEVELFILE_SIZE_MAX);
    // Width and depth steer the grid loops and bound the solution's squares, so a bad size must
    // end the block before either is used.
    if (reader.m_Stopped)
        return false;
    record.m_SizeX = width;
    record.m_SizeY = depth;

    if (reader.SeekKey("Camera:"))
    {
        // The limit is drawn in to the "World:" key so that a short camera block cannot borrow
        // numbers from the fields after it.
        uint32_t limit = reader.m_Limit;
        int32_t world = reader.FindKey("World:");
        if (world >= 0)
            reader.m_Limit = uint32_t(world);
        // k is how many numbers were read before the failure: a block with 12 of them is reported
        // as holding 12.
        for (int k = 0; k < 16 && !reader.m_Stopped; k++)
            if (!reader.ReadNumber(&record.m_CameraPos[k]))
                reader.FatalError("Camera:", "holds %i numbers, not 16", k);
        // Without this the number behind "World:" would lie outside the limit.
        reader.m_Limit = limit;
    }
    record.m_TextureWorld = reader.ReadIntField("World:");
    if (record.m_TextureWorld < 0 || record.m_TextureWorld > RLEVELFILE_WORLD_MAX)
        reader.FatalError("World:", "is %i, not 0 to %i", record.m_TextureWorld, RLEVELFILE_WORLD_MAX);
    record.m_Difficulty = reader.ReadIntField("Difficulty:");
    record.m_TenticleType = reader.ReadIntField("Spines:");

    if (reader.SeekKey("StarryPattern:"))
    {
        uint32_t at = reader.m_Cursor;
        while (at < reader.m_Limit && !cRLevelTextReader::IsNumberChar(reader.m_Text[at]))
            at++;
        // Six groups of six digits, each with a character behind it, take 6 * 7 = 42 characters.
        // Checking them at once lets the loop below run without further tests.
        if (at + kStarrySide * (kStarrySide + 1) > reader.m_Limit)
            reader.FatalError("StarryPattern:", "is cut short");
        else
        {
            // The extra at++ steps over the character between groups. Whatever is not '0' counts
            // as set.
            for (int column = 0; column < kStarrySide; column++, at++)
                for (int row = 0; row < kStarrySide; row++)
                    record.m_StaryPattern[row * kStarrySide + column] = reader.m_Text[at++] != '0';
            reader.m_Cursor = at;
        }
    }

    // The own-ground flag is set whatever the text says, as EmptyLevel does for a blank level.
    record.m_LevelFlags = reader.ReadHexField("Flags:") | RLEVELFILE_OWN_GROUND;
    record.m_Flags2 = reader.ReadHexField("Flags2:");
    if (!builtin)
        record.m_Flags2 |= RLEVELFILE_DOWNLOADED;
    record.m_ShopOrb = reader.ReadHexField("ShopOrb:");
    if (reader.m_Stopped)
        return false;

    for (int m = 0; m < RLEVELFILE_MESSAGES && !reader.m_Stopped; m++)
    {
        snprintf(key, sizeof(key), "Message:%i", m);
        int32_t at = reader.FindKey("Message:");
        // Kept so the search can be taken back. If a text has messages 0 and 2 only, the pass for
        // 1 finds "Message:2", reports 1 as missing and returns here, and the next pass finds 2
        // again.
        uint32_t saved = reader.m_Cursor;
        int32_t number = -1;
        if (at >= 0)
        {
            reader.m_Cursor = uint32_t(at);
            reader.ReadInteger(&number);
        }
        if (number != m)
        {
            // Another message's line: this one stays empty and that one is read in its turn.
            reader.m_Cursor = saved;
            reader.ImportError(key, "missing");
            continue;
        }
        // A starred message has no text or position to read, so it keeps what EmptyLevel left.
        if (reader.m_Cursor < reader.m_Limit && reader.m_Text[reader.m_Cursor] == '*')
        {
            reader.m_Cursor++;
            continue;
        }
        cRLevelMessage& message = record.m_Messages[m];
        reader.ReadQuoted(key, message.m_Text, sizeof(message.m_Text));
        // The text carries no type: a message with a text is in use, as the editor stores it.
        message.m_Type = message.m_Text[0] ? RLEVELFILE_MESSAGE_USED : 0;
        message.m_X = float(reader.ReadIntField("X:"));
        message.m_Y = float(reader.ReadIntField("Y:"));
    }

    if (reader.SeekKey("Grid Data:"))
    {
        uint32_t at = reader.m_Cursor;
        const char* text = reader.m_Text;
        // Counts down like the writer: the first square in the text is (width - 1, depth - 1).
        for (int y = depth - 1; y >= 0 && !reader.m_Stopped; y--)
        {
            // Blanks and line ends are skipped only before a row; inside a row the squares must
            // follow each other directly.
            while (at < reader.m_Limit && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n'))
                at++;
            for (int x = width - 1; x >= 0 && !reader.m_Stopped; x--)
            {
                // One dot is enough to recognise an empty square, and the cursor then moves over
                // all five.
                if (at < reader.m_Limit && text[at] == '.')
                {
                    if (at + 5 > reader.m_Limit)
                        break;
                    record.ClearSquare(x, y);
                    at += 5;
                    continue;
                }
                if (at + 6 > reader.m_Limit || text[at] < 'a' || text[at] > 'z')
                {
                    reader.FatalError("Grid Data:", "has no square (%i, %i)", x, y);
                    break;
                }
                // The uint8_t casts make a character below 'a' wrap to a large value, so the upper
                // bounds below catch it as well: 'A' gives 65 - 97, which becomes 224.
                uint8_t tile = uint8_t(text[at] - 97), glimmet = uint8_t(text[at + 1] - 97);
                uint8_t home = uint8_t(text[at + 2] - 97), edge = uint8_t(text[at + 3] - 97);
                uint8_t marker = uint8_t(text[at + 4] - 97);
                // Kept as an int so that a character below '0' stays negative for the range check.
                int height = text[at + 5] - '0';
                if (tile > RLEVELFILE_TILE_MAX || glimmet > RLEVELFILE_GLIMMET_MAX || home > RLEVELFILE_HOME_MAX ||
                    edge > RLEVELFILE_EDGE_MAX || (marker > RMARKER_LAST && marker != RLEVELFILE_MARKER_NONE) ||
                    height < 0 || height > RLEVELFILE_HEIGHT_MAX)
                {
                    reader.FatalError("Grid Data:", "square (%i, %i) \"%.6s\" holds a code out of range", x, y,
                                      text + at);
                    break;
                }
                // The layers are stored only after all six codes have passed, so a refused square
                // leaves the record as it was.
                record.Tile(x, y) = tile;
                record.Glimmet(x, y) = glimmet;
                record.Home(x, y) = home;
                record.Edge(x, y) = edge;
                record.Marker(x, y) = marker;
                record.Height(x, y) = uint8_t(height);
                at += 6;
            }
        }
        reader.m_Cursor = at;
    }
    if (reader.m_Stopped)
        return false;

    char solution[RLEVELFILE_NAME_SIZE];
    reader.ReadQuotedField("Solution:", solution, sizeof(solution));
    if (Rstrfind("Yes", solution))
    {
        record.m_SolutionFlag = 1;
        reader.ReadQuotedField("Player:", record.m_Solution.m_Solver, sizeof(record.m_Solution.m_Solver));
        int actions = reader.ReadIntField("Actions:");
        // The count bounds the writes to m_Words, so it is checked before the words are read.
        if (actions < 0 || actions > RLEVELFILE_SOLUTION_WORDS)
            reader.FatalError("Actions:", "is %i, not 0 to %i", actions, RLEVELFILE_SOLUTION_WORDS);
        int work = reader.ReadIntField("Work:");
        // 0x3FFF is the largest 14-bit number, 16383; a larger one is refused before SpreadBits7
        // and the 16-bit store below.
        if (work < 0 || work > 0x3FFF)
            reader.FatalError("Work:", "is %i, not 0 to %i", work, 0x3FFF);
        const char* text = reader.m_Text;
        uint32_t at = reader.m_Cursor;
        // Moves past the rest of the "Work:" line, so nothing left on it can be taken for the
        // first word.
        while (at < reader.m_Limit && text[at] != '\n')
            at++;
        // The words end where the scripts begin.
        uint32_t limit = reader.m_Limit;
        int32_t scripts = reader.FindKey("Scripts:");
        // FindKey returns the place behind the key, so the key's length is taken off again.
        // Otherwise, with a word too few, the letters "Script" would be read as a
        // sixth-character-complete move.
        if (scripts >= 0)
            reader.m_Limit = uint32_t(scripts) - uint32_t(strlen("Scripts:"));
        for (int k = 0; k < actions && !reader.m_Stopped; k++)
        {
            while (at < reader.m_Limit && !IsLetterOrDigit(text[at]))
                at++;
            if (at + 6 > reader.m_Limit)
            {
                reader.FatalError("Actions:", "holds %i words, not %i", k, actions);
                break;
            }
            // 'a' + 31 and 'A' + 63 are both 128, a bit the mask drops, so only the coordinate
            // remains: 'd' is 100 + 31 = 131, which gives 3.
            uint32_t fromX = uint32_t(text[at + 1] + 31) & RSOLUTION_COORDINATE_MASK;
            uint32_t fromY = uint32_t(text[at + 2] + 63) & RSOLUTION_COORDINATE_MASK;
            uint32_t toX = uint32_t(text[at + 3] + 31) & RSOLUTION_COORDINATE_MASK;
            uint32_t toY = uint32_t(text[at + 4] + 63) & RSOLUTION_COORDINATE_MASK;
            // The mask alone may leave a coordinate beyond a small level, so each one is checked
            // against this level's own size.
            if (fromX >= uint32_t(width) || toX >= uint32_t(width) || fromY >= uint32_t(depth) || toY >= uint32_t(depth))
            {
                reader.FatalError("Actions:", "word %i \"%.6s\" leaves the grid", k, text + at);
                break;
            }
            // The lowest bit tells the shot flag's '1' (49) from '0' (48).
            record.m_Solution.m_Words[k] = (uint32_t(text[at] & 1) ? RSOLUTION_SHOT : 0) |
                                           (fromX << RSOLUTION_FROM_X_SHIFT) | (fromY << RSOLUTION_FROM_Y_SHIFT) |
                                           (toX << RSOLUTION_TO_X_SHIFT) | (toY << RSOLUTION_TO_Y_SHIFT) |
                                           ((uint32_t(text[at + 5]) & RSOLUTION_TIP_MASK) << RSOLUTION_TIP_SHIFT);
            at += 6;
        }
        reader.m_Cursor = at;
        // The "Scripts:" key read next lies beyond the narrowed limit, so the block's own limit
        // has to come back first.
        reader.m_Limit = limit;
        // Count and work go back into the spread form in which the record keeps them.
        record.m_Solution.m_CountWord = SpreadBits7(uint32_t(actions));
        record.m_Solution.m_Work = uint16_t(SpreadBits7(uint32_t(work)));
        record.m_Solution.m_Zero = 0;
    }
    if (reader.m_Stopped)
        return false;

    int scripts = reader.ReadIntField("Scripts:");
    if (scripts < 0 || scripts > RLEVELFILE_SCRIPTS)
        reader.FatalError("Scripts:", "is %i, not 0 to %i", scripts, RLEVELFILE_SCRIPTS);
    // A script may hold any line but "CodeEnd:", its own end.
    reader.m_Limit = reader.m_Length;
    // With the limit now at the end of the text, only the announced count keeps this loop from
    // running on into the next level's scripts.
    for (int s = 0; s < scripts && !reader.m_Stopped; s++)
    {
        int32_t slot = -1;
        if (!reader.SeekKey("Script:"))
            break;
        // The slot comes from the text and indexes m_Scripts, so it is checked before use.
        if (!reader.ReadInteger(&slot) || slot < 0 || slot >= RLEVELFILE_SCRIPTS)
        {
            reader.FatalError("Script:", "slot %i is not 0 to %i", slot, RLEVELFILE_SCRIPTS - 1);
            break;
        }
        int32_t values[RLEVELFILE_SCRIPT_VALUES] = {};
        for (int v = 0; v < RLEVELFILE_SCRIPT_VALUES && !reader.m_Stopped; v++)
        {
            const char* text = reader.m_Text;
            uint32_t at = reader.m_Cursor;
            while (at < reader.m_Limit && !IsLineEnd(text[at]) && text[at] != ',')
                at++;
            // Steps behind the comma. At the limit this points past it, but the test of at below
            // comes first and no number is read from there.
            reader.m_Cursor = at + 1;
            if (at >= reader.m_Limit || text[at] != ',' || !reader.ReadInteger(&values[v]))
                reader.FatalError("Script:", "slot %i has %i values, not %i", slot, v, RLEVELFILE_SCRIPT_VALUES);
            // The stored values go into the level as bytes the stream may hold.
            else if ((v == 0 || (v >= 2 && v <= 5)) && (values[v] < 0 || values[v] > 253))
                reader.FatalError("Script:", "slot %i value %i is %i, not 0 to 253", slot, v, values[v]);
        }
        if (reader.m_Stopped || !reader.SeekKey("CodeStart:"))
            break;
        const char* text = reader.m_Text;
        uint32_t start = reader.m_Cursor;
        while (start < reader.m_Limit && text[start] != '\n')
            start++;
        // Steps over the line feed to the script's first character; the check below draws start
        // back when the line had no end.
        start++;
        if (start > reader.m_Limit)
            start = reader.m_Limit;
        reader.m_Cursor = start;
        int32_t end = reader.FindKey(kCodeEnd);
        if (end < 0)
        {
            reader.FatalError(kCodeEnd, "missing after script %i", slot);
            break;
        }
        // Goes back from behind the key to its first character and then to the start of its line,
        // so blanks in front of "CodeEnd:" do not end up in the script.
        uint32_t line = uint32_t(end) - uint32_t(strlen(kCodeEnd));
        while (line > start && text[line - 1] != '\n')
            line--;
        // The writer puts a line end before "CodeEnd:": it is not the script's.
        uint32_t length = line - start;
        // Just one line end is taken off: "abc\r\nCodeEnd:" gives 5 - 2 = 3 characters, and an
        // empty script 2 - 2 = 0. A script that ends in a line end of its own keeps it.
        if (length >= 2 && text[start + length - 2] == '\r' && text[start + length - 1] == '\n')
            length -= 2;
        // Equal is too long as well, since the terminating zero needs the last byte.
        if (length >= RLEVELFILE_SCRIPT_TEXT)
        {
            reader.FatalError("CodeStart:", "script %i is %u characters long, longer than its %i", slot, length,
                              RLEVELFILE_SCRIPT_TEXT - 1);
            break;
        }
        cRScript& script = record.m_Scripts[slot];
        memcpy(script.m_Text, text + start, length);
        script.m_Text[length] = 0;
        RShellLog("%s", script.m_Text);
        memcpy(script.m_Values, values, sizeof(values));
        // The cursor goes behind the whole "CodeEnd:" line, so the search for the next script or
        // level starts after this script's text and cannot match words inside it.
        reader.m_Cursor = uint32_t(end);
        while (reader.m_Cursor < reader.m_Length && text[reader.m_Cursor] != '\n')
            reader.m_Cursor++;
    }
    return !reader.m_Stopped;
}

// Builds a set in gLevelSet from a text file. A null name means the text's own name is used. A
// download is also saved and loaded again, while a built-in set stays in the image, unsaved, with
// m_SetPath empty.
bool cRLevelSet::ReadSetText(const char* path, const char* name, bool builtin)
{
    uint32_t size = RShellFileSize(path);
    if (size > RLEVELTEXT_SIZE_MAX)
    {
        RShellWarning("Level set text %s is %u bytes long, longer than any set: not imported", path, size);
        return false;
    }
    uint32_t length = 0;
    char* file = static_cast<char*>(RShellLoadFileAlloc(path, &length));
    if (!file)
        return false;
    // The text is ASCII: what else it holds cannot come from a published set.
    for (uint32_t i = 0; i < length; i++)
        if (file[i] == 0 || (unsigned char)file[i] >= 0x80)
        {
            RShellWarning("Level set text %s holds a byte no text has (at %u): not imported", path, i);
            RShellFree(file);
            return false;
        }
    // Every line ends in CR LF.
    char* text = static_cast<char*>(RShellAlloc(length * 2 + 8, "Level set text"));
    uint32_t used = 0;
    for (uint32_t i = 0; i < length; i++)
    {
        // Only a line feed without a CR gains one. A file of 100 bare line feeds grows to 200
        // characters, the worst case, which is why the buffer is twice the file's length. The test
        // for i == 0 keeps file[i - 1] inside the file.
        if (file[i] == '\n' && (i == 0 || file[i - 1] != '\r'))
            text[used++] = '\r';
        text[used++] = file[i];
    }
    text[used] = 0;
    RShellFree(file);

    cRLevelTextReader reader(text, used);
    bool imported = false;
    char textName[RLEVELSET_HEADER_NAME_SIZE] = "";
    char setPath[RSHELL_PATH_MAX];
    int32_t mark = reader.FindKey(RLEVELTEXT_MARK);
    if (mark < 0)
    {
        RShellWarning("%s is not a level set text: not imported", path);
        RShellFree(text);
        return false;
    }
    // Whatever stands before the mark, such as the lines of a mail, is passed over.
    reader.m_Cursor = uint32_t(mark);
    int32_t firstLevel = reader.FindKey("Level ID:");
    // Keeps the header fields from being looked for inside a level when one is missing.
    reader.m_Limit = firstLevel < 0 ? used : uint32_t(firstLevel);
    if (!name)
    {
        reader.ReadQuotedField("LevelSet Name:", textName, sizeof(textName));
        name = textName;
    }
    // The name goes into a path next, so names taken from a file name are tested just like those
    // from the text.
    if (reader.m_Stopped || !RLevelTextPlainName(name))
    {
        RShellFree(text);
        return false;
    }
    snprintf(setPath, sizeof(setPath), "Levels/_W%s.qzt", name);
    // A download does not replace a set already on disk. A built-in set is not saved here, so the
    // file does not matter to it.
    if (!builtin && RShellDiskFileExists(setPath))
    {
        WinMessageBox(nullptr, kExistsText, setPath, WINBOX_ERROR);
        reader.ImportError("LevelSet Name:", "names the set %s, which already exists", setPath);
        RShellFree(text);
        return false;
    }

    // The whole header is read and checked before the image is touched, so a bad header leaves the
    // loaded set as it was.
    char author[RLEVELSET_HEADER_AUTHOR_SIZE];
    char info[RLEVELSET_HEADER_INFO_SIZE];
    reader.ReadQuotedField("LevelSet Author:", author, sizeof(author));
    int backdrop = reader.ReadIntField("LevelSet Backdrop:");
    int ground = reader.ReadIntField("LevelSet Scenery Ground:");
    int count = reader.ReadIntField("LevelSet Number of Levels:");
    if (count < 0 || count > RLEVELSET_LEVELS_MAX)
        reader.FatalError("LevelSet Number of Levels:", "is %i, not 0 to %i", count, RLEVELSET_LEVELS_MAX);
    int unlocked = reader.ReadIntField("LevelSet Unsolved:");
    reader.ReadQuotedField("LevelSet Info:", info, sizeof(info));
    if (reader.m_Stopped || !gLevelSet)
    {
        RShellFree(text);
        return false;
    }

    // Only now is the loaded set's image given up for the new one.
    int previous = m_CurrentSet;
    m_SetImage = gLevelSet;
    // The image belongs to no listed set from here on; previous keeps the old index for the way
    // back.
    m_CurrentSet = -1;
    m_SetChanged = 0;
    m_ImageBroken = 0;
    m_SetPath[0] = 0;
    // The set starts as a bare header, to which the levels are then stored one by one.
    m_SetSize = RLEVELSET_HEADER_SIZE;
    memset(gLevelSet, 0, RLEVELSET_HEADER_SIZE);
    Rstrlcpy(reinterpret_cast<char*>(gLevelSet + RLEVELSET_HEADER_NAME), RLEVELSET_HEADER_NAME_SIZE, name);
    Rstrlcpy(reinterpret_cast<char*>(gLevelSet + RLEVELSET_HEADER_AUTHOR), RLEVELSET_HEADER_AUTHOR_SIZE, author);
    Rstrlcpy(reinterpret_cast<char*>(gLevelSet + RLEVELSET_HEADER_INFO), RLEVELSET_HEADER_INFO_SIZE, info);
    Write16(gLevelSet + RLEVELSET_HEADER_BACKDROP, backdrop);
    Write16(gLevelSet + RLEVELSET_HEADER_GROUND, ground);
    Write16(gLevelSet + RLEVELSET_HEADER_UNLOCKED, unlocked);
    Write16(gLevelSet + RLEVELSET_HEADER_KIND, builtin ? RLEVELSET_KIND_BUILTIN : RLEVELSET_KIND_DOWNLOADED);

    // Every level first stands empty, so each block replaces one in place.
    bool stored = true;
    for (int level = 0; level < count && stored; level++)
    {
        EmptyLevel(m_WorkLevel, level);
        uint32_t streamLength = m_WorkLevel.EncodeStream();
        // A stream length of 0 means the level could not be encoded; it ends the loop as a failed
        // store does.
        stored = streamLength && StoreLevelImage(level, gLevelFileStore, streamLength);
    }
    int read = 0;
    for (int level = 0; level < count && stored && !reader.m_Stopped; level++)
    {
        if (!ReadLevelBlock(reader, level, builtin))
            break;
        uint32_t streamLength = m_WorkLevel.EncodeStream();
        stored = streamLength && StoreLevelImage(level, gLevelFileStore, streamLength);
        // Adds 1 only for a level that was really stored, so read can be compared with count.
        read += stored;
    }
    // One reported error is enough to refuse the set, even when all its blocks were read and
    // stored. A text announcing 0 levels passes with none.
    imported = stored && read == count && reader.m_Errors == 0;

    if (!builtin && imported)
    {
        // The set is written once, whole; listing reads every header through the set
        // image, so the new set is loaded again after.
        char stem[RLEVELSET_NAME_MAX];
        snprintf(stem, sizeof(stem), "_W%s", name);
        // The path was emptied above and SaveSet takes none as an argument, so it is set first.
        Rstrlcpy(m_SetPath, sizeof(m_SetPath), setPath);
        imported = SaveSet();
        // The sets are listed again before FindLevelSet, as the new stem is not in the old list.
        FindSets();
        LoadSet(FindLevelSet(stem), false);
    }
    else if (!builtin)
    {
        // Nothing of a text that did not read is kept: no file, so the next download
        // fetches it again, and the set loaded before comes back.
        RShellWarning("Level set text %s did not read whole: not imported", path);
        // The image now holds the failed set, so the earlier one is loaded again; with none to go
        // back to, the image is marked broken.
        if (previous >= 0)
            LoadSet(previous, false);
        else
            m_ImageBroken = 1;
    }
    RShellFree(text);
    return imported;
}

bool cRLevelSet::ImportLevelSetText(const char* path)
{
    // A download "Levels/_WX.txt" makes the set "_WX", so the download's check for
    // "Levels/_WX.qzt" finds it next time whatever name the text gives itself.
    const char* base = path;
    // Both kinds of slash count, and base ends behind the last one, or at the start when there is
    // none.
    for (const char* p = path; *p; p++)
        if (*p == '/' || *p == '\\')
            base = p + 1;
    size_t length = strlen(base);
    char name[RLEVELSET_NAME_MAX];
    // "_W" and ".txt" are six characters together, so more than six leaves at least one for the
    // name: "_WX.txt" has 7 and gives "X". The last test leaves room for the zero.
    bool download = RShellStartsWithNoCase(base, "_W") && length > 6 && Rstriequal(base + length - 4, ".txt") &&
                    length - 6 < sizeof(name);
    if (download)
    {
        memcpy(name, base + 2, length - 6);
        name[length - 6] = 0;
    }
    // A file not named like a download passes null, and the set takes the name in its text.
    return ReadSetText(path, download ? name : nullptr, false);
}

bool cRLevelSet::BuildBuiltinSet(const char* path)
{
    const char* base = path;
    for (const char* p = path; *p; p++)
        if (*p == '/' || *p == '\\')
            base = p + 1;
    char stem[RLEVELSET_NAME_MAX];
    Rstrlcpy(stem, sizeof(stem), base);
    char* dot = strrchr(stem, '.');
    // Only the last dot and what follows it are cut: "a.b.txt" becomes "a.b".
    if (dot)
        *dot = 0;
    // The file's stem is passed as the name, so the name inside the text is not read.
    return ReadSetText(path, stem, true);
}
