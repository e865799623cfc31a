// A level between its record in the loaded set and the live grid: load with the
// final-level rule and the custom ground its start script names, store with its solution.

#include "level/level.h"

#include "level/RLevelScriptEngine.h"
#include "level/RLevelSet.h"
#include "level/RLevelUndoRing.h"
#include "level/RScriptLanguage.h"
#include "shell/RFile.h"
#include "shell/RLog.h"
#include "shell/RString.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{

// The final-level rule's lists: at most one entry per square.
cRDistanceEntry gGoldList[RLEVEL_SQUARES];
// Each run of AlterFinalBalls that gets past its early return refills both lists from index 0, so
// only the entries below that run's counts mean anything.
cRDistanceEntry gSilverList[RLEVEL_SQUARES];

// Stable, so squares at equal distance keep their scan order.
void SortByDistance(cRDistanceEntry* list, int count)
{
    for (int i = 1; i < count; i++)
    {
        cRDistanceEntry entry = list[i];
        int j = i;
        // The strict test stops at an equal key, which keeps the order: with keys 4, 2 and 2, the
        // last 2 passes the 4 and halts behind the first 2.
        for (; j > 0 && CompareDistance(entry, list[j - 1]) < 0; j--)
            list[j] = list[j - 1];
        list[j] = entry;
    }
}

// A custom ground comes from a level script, perhaps a downloaded one: only a plain file
// name inside "Levels/Custom" is taken.
bool IsPlainFileName(const char* name)
{
    // Both separators are refused, because the name is appended to a folder prefix and either one
    // could lead to another folder.
    if (strchr(name, '/') || strchr(name, '\\'))
    {
        RShellWarning("Refused file name : %s", name);
        return false;
    }
    return RShellCheckOutsideName(name);
}

// A stored picture is read as 64 × 64 whatever its header says.
void SetPictureSize(cRTga* picture)
{
    // Width and height are the little-endian 16-bit header fields at 12 and 14.
    picture->m_Header[12] = RLEVEL_PICTURE_SIZE;
    // A high byte kept from the stored header would count 256 times: 64 with a high byte of 1
    // would read as 320.
    picture->m_Header[13] = 0;
    picture->m_Header[14] = RLEVEL_PICTURE_SIZE;
    picture->m_Header[15] = 0;
}

}   // namespace

// Compares instead of subtracting, so no pair of keys can overflow; a negative result puts a
// before b.
int CompareDistance(const cRDistanceEntry& a, const cRDistanceEntry& b)
{
    return a.m_Key < b.m_Key ? -1 : a.m_Key > b.m_Key ? 1 : 0;
}

// The result of LoadLevel is not checked: a failed load also leaves a reset grid with a ground and
// a world chosen, and the remaining steps run on that.
void cRLevel::LoadForPicture()
{
    ClearErrorMarks();
    LoadLevel();
    PlaceCellModels(1);
    LinkCellNodes();
    HideEmptyCellParts();
    m_Host->SetGameCameras(m_Camera);
}

// False means the record could not be decoded; the grid is then a reset level with newly
// initialised ground pictures in world 0. On success m_File stays filled, and FindCustomGround and
// StoreLevel go on using it.
bool cRLevel::LoadLevel()
{
    // Counts attempts, so a failed load raises it too.
    m_LoadCount++;
    Reset();
    ClearUndo();
    m_File.Reset();
    if (!m_File.DecodeFromSet(m_CurrentLevel))
    {
        Reset();
        PlaceCellModels(0);
        // The record is reset a second time, so that nothing a failed decode may have written
        // stays in it.
        m_File.Reset();
        m_LevelFlags |= RLEVELFILE_OWN_GROUND;
        for (cRTga* picture : m_Pictures)
            RShellInitTga(picture, RLEVEL_PICTURE_SIZE, RLEVEL_PICTURE_SIZE);
        ApplyGroundImages();
        SelectWorld(0, false);
        m_Host->SetGameCameras(m_Camera);
        m_CameraYaw = 0.0f;
        return false;
    }

    const cRLevelFile& file = m_File;
    m_Width = file.m_SizeX;
    m_Depth = file.m_SizeY;
    for (int x = 0; x < m_Width; x++)
        for (int y = 0; y < m_Depth; y++)
        {
            // The stride is the largest size, not this level's depth, in the record and the grid
            // alike: square (2, 3) is at 2 * RLEVEL_SIZE_MAX + 3 whatever the level measures.
            int at = x * RLEVEL_SIZE_MAX + y;
            cRSquare& square = m_Squares[at];
            square.m_Tile = file.m_Tiles[at];
            square.m_Glimmet = file.m_Glimmets[at];
            square.m_Marker = file.m_Markers[at];
            square.m_Home = file.m_Homes[at];
            square.m_Edge = file.m_Edges[at];
            square.m_Height = (float)file.m_Heights[at];
            square.m_Ball.m_State = RBALL_NONE;
            if (square.m_Glimmet == RGLIMMET_STARY)
                m_HasStary = 1;
            // This loop only raises the level-wide flags and never lowers them, so they have to be
            // down before it starts.
            if (square.m_Home == RHOME_FINAL)
                m_HasFinalHome = 1;
            if (square.m_Home == RHOME_SHOP)
                m_HasShopHome = 1;
        }

    Rstrlcpy(m_Name, sizeof(m_Name), file.m_Name);
    // Has to wait until the loop above is done, because the rule measures distances across the
    // whole grid.
    if (m_HasFinalHome)
        AlterFinalBalls();

    cRMatrix camera;
    memcpy(camera.m, file.m_CameraPos, sizeof(camera.m));
    if (m_Host->TitleSceneRunning())
    {
        // Behind the main menu the level is seen from further back along the camera's view.
        for (int i = 0; i < 3; i++)
            camera.m[12 + i] -= RLEVEL_TITLE_PULL_BACK * camera.m[8 + i];
    }
    SetCamera(camera);
    StartCameraSwing();
    // The yaw comes from the x and z parts of the view direction: a view along +z gives 0, one
    // along +x gives about 1.57.
    m_CameraYaw = atan2f(m_Camera.m[8], m_Camera.m[10]);

    SelectWorld(file.m_TextureWorld, false);
    m_Difficulty = file.m_Difficulty;
    memcpy(m_StarryPattern, file.m_StaryPattern, sizeof(m_StarryPattern));
    // The tail packs the step count first and the steps directly behind it. StoreLevel writes the
    // same layout, so the two must change together.
    memcpy(&m_StarryStepCount, file.m_PatternTail, sizeof(m_StarryStepCount));
    memcpy(m_StarrySteps, file.m_PatternTail + sizeof(m_StarryStepCount), sizeof(m_StarrySteps));
    BuildStarryPattern();
    m_TenticleType = file.m_TenticleType;

    m_Host->SetGameCameras(m_Camera);
    m_LevelFlags = file.m_LevelFlags;
    m_Flags2 = file.m_Flags2;
    m_ShopOrb = file.m_ShopOrb;
    Rstrlcpy(m_Author, sizeof(m_Author), file.m_Author);

    if (m_LevelFlags & RLEVELFILE_OWN_GROUND)
    {
        memcpy(m_PictureBuffers[0], file.m_PictureA, RLEVEL_PICTURE_BYTES);
        memcpy(m_PictureBuffers[1], file.m_PictureB, RLEVEL_PICTURE_BYTES);
        // The size is forced after the copy, which brings the stored header along, and before the
        // pictures are applied.
        SetPictureSize(m_Pictures[0]);
        SetPictureSize(m_Pictures[1]);
        ApplyGroundImages();
    }

    // PackBits7 undoes the SpreadBits7 of StoreLevel. A count above RSOLUTION_MOVES_MAX makes the
    // level load as unsolved, since copying that many words would run past the arrays.
    int actions = file.m_SolutionFlag ? (int)PackBits7(file.m_Solution.m_CountWord) : 0;
    if (file.m_SolutionFlag && actions <= RSOLUTION_MOVES_MAX)
    {
        m_Solution.m_HasSolution = 1;
        m_Solution.m_Actions = actions;
        m_Solution.m_Work = (int32_t)PackBits7(file.m_Solution.m_Work);
        Rstrlcpy(m_Solution.m_Solver, sizeof(m_Solution.m_Solver), file.m_Solution.m_Solver);
        // Only the counted words are copied; whatever lies behind them is not part of the
        // solution.
        memcpy(m_Solution.m_Words, file.m_Solution.m_Words, sizeof(uint32_t) * actions);
    }
    else
    {
        m_Solution.Clear();
        m_Solution.m_Solver[0] = 0;
    }

    for (int i = 0; i < RLEVEL_MESSAGES; i++)
    {
        cRLevelMessageNode& message = m_Messages[i];
        const cRLevelMessage& stored = file.m_Messages[i];
        message.m_Type = stored.m_Type;
        message.m_Values[0] = stored.m_Spare[0];
        message.m_Values[1] = stored.m_Spare[1];
        // The record keeps the position as floats and the cast drops any fraction, so 3.7 becomes
        // 3. Positions written by StoreLevel are whole numbers.
        message.m_X = (int32_t)stored.m_X;
        message.m_Y = (int32_t)stored.m_Y;
        Rstrlcpy(message.m_Text, sizeof(message.m_Text), stored.m_Text);
    }

    FindCustomGround();
    return true;
}

// Only the record's first script is scanned. When m_CustomGround is false, m_CustomGroundPath is
// an empty string.
void cRLevel::FindCustomGround()
{
    m_CustomGround = ScanCustomGround(m_Host->ScriptEngine(), m_File.m_Scripts[0].m_Text, m_CustomGroundPath,
                                      sizeof(m_CustomGroundPath), true);
}

// Walks the parsed commands up to the first stop command and returns whether path holds a usable
// file. A script naming first.tga and then sub/second.tga ends with no ground: the second command
// wipes the first path before its own name is refused for the slash.
bool cRLevel::ScanCustomGround(cRLevelScriptEngine* engine, const char* script, char* path, size_t size, bool logged)
{
    path[0] = 0;
    if (!engine)
        return false;
    bool found = false;
    engine->Parse(script);
    for (int i = 0; i < engine->CommandCount(); i++)
    {
        const int id = engine->CommandId(i);
        if (id == RSCRIPT_STOP)
            break;
        if (id != RSCRIPT_CUSTOM_GROUND)
            continue;
        const char* name = engine->CommandText(i);
        if (logged)
            RShellLog("Customize Ground Texture %s\n", name);
        // The last command wins, a refused name leaving no custom ground.
        found = false;
        path[0] = 0;
        if (!IsPlainFileName(name))
            continue;
        // snprintf returns the length it needed, so a result of size or more means the path was
        // cut and might name another file. The prefix takes 14 characters: with a size of 64, a
        // name of 49 still fits and one of 50 is refused.
        int used = snprintf(path, size, "Levels\\Custom\\%s", name);
        if (used < 0 || used >= (int)size)
        {
            RShellWarning("Refused file name : %s", name);
            path[0] = 0;
            continue;
        }
        found = true;
    }
    return found;
}

// The counterpart of LoadLevel: writes the live grid back into m_File and returns what Encode
// reports. Fields not set here, such as the scripts, keep what the record already held. Writing
// the set out is a separate step, done by the caller.
bool cRLevel::StoreLevel()
{
    cRLevelFile& file = m_File;
    file.m_LevelID = m_CurrentLevel;
    // The grid's name has room for 256 bytes, the record's for 32.
    Rstrlcpy(file.m_Name, sizeof(file.m_Name), m_Name);
    file.m_SizeX = m_Width;
    file.m_SizeY = m_Depth;
    file.m_TextureWorld = m_World;
    file.m_Difficulty = m_Difficulty;
    file.m_Flags2 = m_Flags2;
    file.m_ShopOrb = m_ShopOrb;
    memcpy(file.m_CameraPos, m_Camera.m, sizeof(file.m_CameraPos));
    memcpy(file.m_StaryPattern, m_StarryPattern, sizeof(file.m_StaryPattern));
    memcpy(file.m_PatternTail, &m_StarryStepCount, sizeof(m_StarryStepCount));
    memcpy(file.m_PatternTail + sizeof(m_StarryStepCount), m_StarrySteps, sizeof(m_StarrySteps));
    file.m_LevelFlags = m_LevelFlags;
    file.m_TenticleType = m_TenticleType;
    Rstrlcpy(file.m_Author, sizeof(file.m_Author), m_Author);

    for (int x = 0; x < m_Width; x++)
        for (int y = 0; y < m_Depth; y++)
        {
            int at = x * RLEVEL_SIZE_MAX + y;
            const cRSquare& square = m_Squares[at];
            file.m_Tiles[at] = (uint8_t)square.m_Tile;
            file.m_Glimmets[at] = (uint8_t)square.m_Glimmet;
            file.m_Markers[at] = (uint8_t)square.m_Marker;
            file.m_Homes[at] = (uint8_t)square.m_Home;
            // The record holds whole heights, so a fraction is dropped: 2.75 is stored as 2.
            file.m_Heights[at] = (uint8_t)(int)square.m_Height;
            file.m_Edges[at] = (uint8_t)square.m_Edge;
        }

    if (m_LevelFlags & RLEVELFILE_OWN_GROUND)
    {
        memcpy(file.m_PictureA, m_PictureBuffers[0], RLEVEL_PICTURE_BYTES);
        memcpy(file.m_PictureB, m_PictureBuffers[1], RLEVEL_PICTURE_BYTES);
    }

    cRLevelSolution& stored = file.m_Solution;
    if (m_Solution.m_HasSolution)
    {
        // The clamped count bounds the loop below, so it cannot run past the word arrays;
        // m_Solution keeps its own count.
        int actions = m_Solution.m_Actions < 0 ? 0 : m_Solution.m_Actions;
        if (actions > RSOLUTION_MOVES_MAX)
            actions = RSOLUTION_MOVES_MAX;
        // Work goes into 16 bits of its spread form: above 16,383 it would wrap and a
        // far better attempt grade as worse, so it is held at 16,383.
        int work = m_Solution.m_Work < 0 ? 0 : m_Solution.m_Work > RSOLUTION_STORED_WORK_MAX ? RSOLUTION_STORED_WORK_MAX
                                                                                             : m_Solution.m_Work;
        file.m_SolutionFlag = 1;
        stored.m_CountWord = SpreadBits7((uint32_t)actions);
        stored.m_Work = (uint16_t)SpreadBits7((uint32_t)work);
        stored.m_Zero = 0;
        Rstrlcpy(stored.m_Solver, sizeof(stored.m_Solver), m_Solution.m_Solver);
        for (int k = 0; k < actions; k++)
        {
            // The bit is cleared in the level's own words as well, so the live solution and the
            // stored one stay identical.
            m_Solution.m_Words[k] &= ~RSOLUTION_UNUSED_BIT;
            stored.m_Words[k] = m_Solution.m_Words[k];
        }
    }
    else
    {
        // Old words may remain in the record; with the flag at 0 LoadLevel does not read them.
        file.m_SolutionFlag = 0;
        stored.m_CountWord = 0;
        stored.m_Work = 0;
        stored.m_Solver[0] = 0;
    }

    for (int i = 0; i < RLEVEL_MESSAGES; i++)
    {
        const cRLevelMessageNode& message = m_Messages[i];
        cRLevelMessage& kept = file.m_Messages[i];
        kept.m_Type = message.m_Type;
        kept.m_X = (float)message.m_X;
        kept.m_Y = (float)message.m_Y;
        kept.m_Spare[0] = message.m_Values[0];
        kept.m_Spare[1] = message.m_Values[1];
        Rstrlcpy(kept.m_Text, sizeof(kept.m_Text), message.m_Text);
    }
    return file.Encode();
}

// The swing starts one step above 0, because UpdateCameraSwing takes 0 to mean that it is over.
void cRLevel::StartCameraSwing()
{
    m_SwingValue = RLEVEL_SWING_STEP;
    m_SwingStep = RLEVEL_SWING_STEP;
    m_SwingDepth = RLEVEL_SWING_DEPTH;
}

// Moves the game's cameras from a tilted, pulled-back pose to the level's own camera as
// m_SwingValue climbs to 1. m_Camera itself is only read, so the resting pose is not lost.
void cRLevel::UpdateCameraSwing()
{
    cRLevelHost& host = *m_Host;
    if (host.Frozen())
        return;
    // A tested level that starts on a tip or a turn shows its camera still.
    if (host.EditorTestMode() == 1 && (m_LevelFlags & (0x2 | 0x8)))
    {
        // At 1 the pull-back works out as zero, so a swing resumed from here begins at the resting
        // pose.
        m_SwingValue = 1.0f;
        m_SwingDepth = RLEVEL_SWING_DEPTH;
        return;
    }
    if (host.ScreenState() != 5 || host.EditorActive() || host.ScreenEditorTest())
    {
        m_SwingValue = 0.0f;
        m_SwingDepth = 0.0f;
    }
    // Written as a negation so that a NaN also ends the swing.
    if (!(m_SwingValue > 0.0f))
    {
        m_SwingValue = 0.0f;
        host.SetGameCameras(m_Camera);
        return;
    }
    // The share of the offset still left, falling fast at first and gently near the end: about 1
    // at the start, 0.29 at a value of 0.5, and 0 at 1.
    const float back = 1.0f - Rsin(1.5707964f * m_SwingValue);
    cRMatrix pose = m_Camera;
    pose.RotateX(-0.2094f * back);
    // The shift follows the view direction of m_Camera, not of pose, which RotateX has already
    // changed.
    pose.m[12] = m_Camera.m[12] - back * m_SwingDepth * m_Camera.m[8];
    pose.m[13] = m_Camera.m[13] - back * m_SwingDepth * m_Camera.m[9];
    pose.m[14] = m_Camera.m[14] - back * m_SwingDepth * m_Camera.m[10];
    host.SetGameCameras(pose);
    // A larger divisor means smaller steps, so the swing takes more calls to finish.
    m_SwingValue += m_SwingStep / host.SpeedDivisor();
    // Back to 0 once past the end; the next call then sets the exact resting camera.
    if (m_SwingValue > 1.0f)
        m_SwingValue = 0.0f;
}

// Thins out the Glimmets of a final level according to the player's progress. The editor and test
// play are left alone, so there the level shows all that were placed.
void cRLevel::AlterFinalBalls()
{
    if (m_Host->EditorActive() || m_Host->TestPlay())
        return;
    RShellLog("Final Level Altering Balls\n");
    int golds = 0;
    int silvers = 0;
    cRSquare* leader = nullptr;
    for (int x = 0; x < m_Width; x++)
        for (int y = 0; y < m_Depth; y++)
        {
            cRSquare* square = Square(x, y);
            if (square->m_Glimmet == RGLIMMET_GOLD)
                gGoldList[golds++] = {square, 0};
            else if (square->m_Glimmet == RGLIMMET_SILVER)
                gSilverList[silvers++] = {square, 0};
            else if (square->m_Glimmet == RGLIMMET_LEADER)
                leader = square;
        }
    // Without a leader every key stays 0, and the stable sort leaves both lists in scan order,
    // column by column.
    if (leader)
    {
        FillDistances(leader);
        for (int i = 0; i < golds; i++)
            gGoldList[i].m_Key = gGoldList[i].m_Square->m_Distance;
        for (int i = 0; i < silvers; i++)
            gSilverList[i].m_Key = gSilverList[i].m_Square->m_Distance;
    }
    RShellLog("Found %i Gold and %i Silver\n", golds, silvers);
    SortByDistance(gGoldList, golds);
    SortByDistance(gSilverList, silvers);

    // The nearer Glimmets stand for the set's first levels: a Glimmet stays only when
    // its level has been won perfectly (gold) or at all (silver).
    int levels = m_Host->LevelCount();
    // Entry k answers for level k, and Glimmets beyond the lists' limits are not judged: with
    // three golds and two levels, the third gold stays.
    for (int k = 0; k < golds && k < RLEVEL_FINAL_LEVELS && k < levels; k++)
        if (!(m_Host->LevelProgress(k) & RLEVEL_PROGRESS_PERFECT))
            gGoldList[k].m_Square->m_Glimmet = RGLIMMET_NONE;
    // Either bit will do, so a level marked only as perfect still counts as won.
    for (int k = 0; k < silvers && k < RLEVEL_FINAL_LEVELS && k < levels; k++)
        if (!(m_Host->LevelProgress(k) & (RLEVEL_PROGRESS_SOLVED | RLEVEL_PROGRESS_PERFECT)))
            gSilverList[k].m_Square->m_Glimmet = RGLIMMET_NONE;
}

// Numbers the squares by steps from the leader, moving along rows and columns only. Each pass
// extends the front by one: pass 1 marks the four neighbours, pass 2 their unmarked neighbours, so
// a diagonal square gets 2. Empty squares and walls keep -1 and block the way.
void cRLevel::FillDistances(cRSquare* leader)
{
    for (int x = 0; x < m_Width; x++)
        for (int y = 0; y < m_Depth; y++)
            Square(x, y)->m_Distance = -1;
    leader->m_Distance = 0;
    for (int pass = 1; pass <= RLEVEL_DISTANCE_PASSES; pass++)
    {
        bool changed = false;
        for (int x = 0; x < m_Width; x++)
            for (int y = 0; y < m_Depth; y++)
            {
                cRSquare* square = Square(x, y);
                if (square->m_Distance != -1 || square->IsEmpty() || square->IsWall())
                    continue;
                // The edge tests come first, so Square is not asked for a position outside the
                // grid. Matching exactly pass - 1 keeps a square marked in this pass from
                // spreading further within it.
                bool next = (x > 0 && Square(x - 1, y)->m_Distance == pass - 1) ||
                            (x + 1 < m_Width && Square(x + 1, y)->m_Distance == pass - 1) ||
                            (y > 0 && Square(x, y - 1)->m_Distance == pass - 1) ||
                            (y + 1 < m_Depth && Square(x, y + 1)->m_Distance == pass - 1);
                if (next)
                {
                    square->m_Distance = pass;
                    changed = true;
                }
            }
        // If no square received this pass number, the next pass has nothing to spread from.
        if (!changed)
            break;
    }
}

// A home whose state is not 1 gets the closed mesh even when its index equals key. Where the
// chosen mesh is missing, the home keeps the object it has.
void cRLevel::RefreshShopHomes(int key)
{
    for (int x = 0; x < m_Width; x++)
        for (int y = 0; y < m_Depth; y++)
        {
            cRSquare* square = Square(x, y);
            if (square->m_Home != RHOME_SHOP)
                continue;
            cRSkyNode& home = square->m_HomeNode;
            cRObject* mesh = home.m_State != 1       ? m_Meshes.m_ShopHomeClosed
                             : home.m_ShopIndex == key ? m_Meshes.m_ShopHomeChosen
                                                       : m_Meshes.m_ShopHomeOpen;
            if (mesh)
                home.SetObject(mesh);
        }
}

// Compares the attempt with the level's solution. A worse or equal result returns before anything
// is replaced; any other makes the attempt the new solution under the player's name.
void cRLevel::GradeResult()
{
    m_Attempt.m_HasSolution = 1;
    m_GradeResult = cRSolution::Grade(m_Solution, m_Attempt, &m_GradeSaving);
    if (m_GradeResult == RGRADE_WORSE || m_GradeResult == RGRADE_EQUAL)
        return;
    int actions = m_Attempt.m_Actions < 0 ? 0 : m_Attempt.m_Actions;
    m_Solution.m_HasSolution = 1;
    m_Solution.m_Actions = actions;
    m_Solution.m_Work = m_Attempt.m_Work;
    Rstrlcpy(m_Solution.m_Solver, sizeof(m_Solution.m_Solver), m_Host->PlayerName());
    memcpy(m_Solution.m_Words, m_Attempt.m_Words, sizeof(uint32_t) * actions);

    // The level is stored as it starts, never as the attempt left it: without the play
    // screen's ring to show the start, the better solution stays unsaved.
    cRLevelUndoRing* ring = m_Host->UndoRing();
    if (!ring)
        return;
    // StoreLevel reads the live grid, so the start must be showing when it runs. The position is
    // pushed and remembered before that, and restoring it with Reapply brings the finished level
    // back for the player.
    ring->Push();
    cRUndoPosition kept = ring->m_Position;
    ring->ShowStart();
    StoreLevel();
    // Without a loaded set manager the record is updated but not written out.
    if (gLevelSets)
        gLevelSets->SaveSet();
    ring->m_Position = kept;
    ring->Reapply();
}
