// The game object's render pass against a recording port: the held-off frames, the view
// order, the mesh, sprite and late passes, the mirrored copy, the blur split and the depth
// clear.

#include "game/RGame.h"
#include "gdx/GView.h"
#include "gdx/RObject.h"
#include "gdx/RSprite.h"
#include "shell/RCamera.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TrackedMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
    // The kinds of render port call a frame can make. The recording port appends one record per
    // logged call in the order Render makes them, and the tests compare that order as words
    // through Trace or look at the stored arguments through Calls. A new kind needs an entry in
    // Word as well, or it reads as "?".
    enum eCall
    {
        CALL_CLEAR, CALL_BEGIN_RT, CALL_DROP_RT, CALL_COMPOSE, CALL_VIEW, CALL_CLEAR_DEPTH, CALL_DRAW,
        CALL_BATCH_BEGIN, CALL_BATCH, CALL_BATCH_FLUSH, CALL_SPRITES_BEGIN, CALL_SPRITE, CALL_SPRITES_END,
        CALL_2D, CALL_PRINT, CALL_2D_END
    };

    // One record shape serves all the kinds, and each call fills just the fields it has. The rest
    // keep their defaults, so a view or pass of -1 means that the call carried none.
    struct tCall
    {
        // The one field without a default; Add supplies it for each record.
        eCall m_Call;
        int m_View = -1;
        bool m_Late = false;
        cRObject* m_Object = nullptr;
        cRMatrix m_Matrix = {};
        float m_Scale = 0, m_U = 0, m_V = 0, m_USize = 0, m_VSize = 0;
        cRColour m_Colour = {};
        int m_Pass = -1;
        uint32_t m_ObjectFlags = 0;      // the object's flags at the draw
        // The pointer is copied during the draw, so the override test sees what the mesh held at
        // that moment, whatever it holds after Render.
        cRTexture* m_FirstTexture = nullptr;
        cRSprite* m_Sprite = nullptr;
        cRVector m_At = {};
        uint32_t m_ViewFlags = 0;
    };

    // Records every call; names objects and sprites for readable traces.
    class cRecordingPort final : public cRRenderPort
    {
    public:
        void ClearFrame() override { Add(CALL_CLEAR); }
        // The question itself isn't logged. It shows in a trace through its outcome: "begin rt"
        // when wanted, "drop rt" when not.
        bool RenderTextureWanted() override { return m_Wanted; }
        void BeginRenderTexture() override { Add(CALL_BEGIN_RT); }
        void DropRenderTexture() override { Add(CALL_DROP_RT); }
        void ComposeRenderTexture() override { Add(CALL_COMPOSE); }
        void BeginView(cRView* view, bool late) override
        {
            tCall& c = Add(CALL_VIEW);
            // The view number is the pointer's distance from the start of the game's array, so
            // m_Views must be set before the first Render and the view must be an element of that
            // array.
            c.m_View = (int)(view - m_Views);
            c.m_Late = late;
        }
        void ClearDepth() override { Add(CALL_CLEAR_DEPTH); }
        void DrawObject(cRObject* object, const cRMatrix& matrix, float scale, float u, float v, float uSize,
                        float vSize, const cRColour& colour, int pass) override
        {
            tCall& c = Add(CALL_DRAW);
            c.m_Object = object;
            c.m_Matrix = matrix;
            c.m_Scale = scale;
            c.m_U = u;
            c.m_V = v;
            c.m_USize = uSize;
            c.m_VSize = vSize;
            c.m_Colour = colour;
            c.m_Pass = pass;
            // Copied by value because the mirrored draw is expected to carry ROBJECT_CULL_CW while
            // the node's later draws don't; reading the object after the frame would lose that
            // difference.
            c.m_ObjectFlags = object->m_Flags;
            // An object may have no texture table, which is recorded as null instead of being read
            // through.
            c.m_FirstTexture = object->m_GroupTextures ? object->m_GroupTextures[0] : nullptr;
        }
        const cRMatrix& SpriteCamera() override { return m_Camera; }
        void BeginSpriteBatch() override { Add(CALL_BATCH_BEGIN); }
        void BatchSprite(const cRVector& position, cRSprite* sprite) override { AddSprite(CALL_BATCH, position, sprite); }
        void FlushSpriteBatch() override { Add(CALL_BATCH_FLUSH); }
        // The view number is kept in the record but left out of the word, so traces show a bare
        // "sprites".
        void BeginSpritePass(cRView* view) override { Add(CALL_SPRITES_BEGIN).m_View = (int)(view - m_Views); }
        void DrawSprite(const cRVector& position, cRSprite* sprite) override { AddSprite(CALL_SPRITE, position, sprite); }
        void EndSpritePass() override { Add(CALL_SPRITES_END); }
        void Begin2D() override { Add(CALL_2D); }
        void FlushPrint(uint32_t viewFlags) override { Add(CALL_PRINT).m_ViewFlags = viewFlags; }
        void End2D() override { Add(CALL_2D_END); }

        // The calls as words, leaving out the kinds in skip.
        std::vector<std::string> Trace(std::vector<eCall> skip = {}) const
        {
            std::vector<std::string> out;
            for (const tCall& c : m_Calls)
            {
                bool skipped = false;
                // A linear search through skip, which is a handful of kinds at most. An empty list
                // leaves the whole trace in place.
                for (eCall s : skip)
                    skipped = skipped || s == c.m_Call;
                if (!skipped)
                    out.push_back(Word(c));
            }
            return out;
        }
        // Returns copies in call order, so they stay valid after the next Render clears the log.
        std::vector<tCall> Calls(eCall kind) const
        {
            std::vector<tCall> out;
            for (const tCall& c : m_Calls)
                if (c.m_Call == kind)
                    out.push_back(c);
            return out;
        }

        // Borrowed from the game; SetUp points it at the views of the game made for that test.
        cRView* m_Views = nullptr;
        bool m_Wanted = false;
        cRMatrix m_Camera;
        std::vector<tCall> m_Calls;
        // Keyed by address, with objects and sprites in one map. A later entry for the same
        // address replaces the name, which lets a reused object be renamed.
        std::map<const void*, std::string> m_Names;

    private:
        // The reference points into m_Calls and holds until the next record is added, since the
        // vector may move its storage. Callers fill in their fields straight away.
        tCall& Add(eCall kind)
        {
            m_Calls.push_back({kind});
            return m_Calls.back();
        }
        void AddSprite(eCall kind, const cRVector& position, cRSprite* sprite)
        {
            tCall& c = Add(kind);
            c.m_At = position;
            c.m_Sprite = sprite;
        }
        std::string Name(const void* p) const
        {
            auto found = m_Names.find(p);
            // An unnamed object or sprite prints as "?", so an unexpected one still shows up in a
            // failed trace.
            return found == m_Names.end() ? "?" : found->second;
        }
        std::string Word(const tCall& c) const
        {
            // Each kind returns from its own case; the "?" after the switch catches a value that
            // has none.
            switch (c.m_Call)
            {
            case CALL_CLEAR: return "clear";
            case CALL_BEGIN_RT: return "begin rt";
            case CALL_DROP_RT: return "drop rt";
            case CALL_COMPOSE: return "compose";
            case CALL_VIEW: return (c.m_Late ? "late view " : "view ") + std::to_string(c.m_View);
            case CALL_CLEAR_DEPTH: return "clear depth";
            case CALL_DRAW: return "draw " + Name(c.m_Object) + " pass " + std::to_string(c.m_Pass);
            case CALL_BATCH_BEGIN: return "batch begin";
            case CALL_BATCH: return "batch " + Name(c.m_Sprite);
            case CALL_BATCH_FLUSH: return "batch flush";
            case CALL_SPRITES_BEGIN: return "sprites";
            case CALL_SPRITE: return "sprite " + Name(c.m_Sprite);
            case CALL_SPRITES_END: return "sprites end";
            case CALL_2D: return "2d";
            case CALL_PRINT: return "print";
            case CALL_2D_END: return "2d end";
            }
            return "?";
        }
    };

    typedef std::vector<std::string> tWords;

    // Stricter than comparing floats: 0.0 and -0.0 are equal by value but differ here, as do
    // results that are off in the last bit.
    bool SameBits(const cRMatrix& a, const cRMatrix& b) { return memcmp(a.m, b.m, sizeof a.m) == 0; }

    // Gives each test a new game with the recorder pointed at it. A test activates views, adds
    // nodes or layers, calls Render and reads the log. The helpers store raw pointers to objects
    // and sprites, so these must outlive the frames that draw them.
    class RenderTest : public ::testing::Test
    {
    protected:
        // The game's tracked blocks go when the test ends.
        TrackedMemory m_Memory;

        void SetUp() override
        {
            // A fatal failure here keeps the test body from running, so the tests can use m_Game
            // without checking it.
            ASSERT_TRUE(CreateGame());
            m_Game = gGame;
            m_Port.m_Views = m_Game->m_Views;
            m_Port.m_Camera.SetIdentity();
            m_Camera.m_Matrix.SetIdentity();
            m_Camera.m_FieldOfView = 50.0f;
            // As the start-up loader leaves it: view 0 has its camera but draws only when active.
            m_Game->m_Views[0].m_Camera = &m_Camera;
            // The layer lists are global and outlive a test, so they are emptied before use as
            // well as afterwards.
            for (auto& head : gSpriteManager.m_LayerHeads)
                head = nullptr;
        }
        void TearDown() override
        {
            // The sprites a test linked were locals of its body and are gone by now; the heads
            // must drop them before the game is deleted.
            for (auto& head : gSpriteManager.m_LayerHeads)
                head = nullptr;
            DeleteGame();
        }

        cRView& Activate(int k, int priority, uint32_t flags = 0)
        {
            cRView& view = m_Game->m_Views[k];
            // This is what makes the view active: the late-node test overwrites the flags with
            // ones that lack RVIEW_ACTIVE and relies on this call to have the view drawn again.
            view.SetCamera(&m_Camera);
            view.m_Priority = priority;
            // Added to the flags already there. A test that needs one cleared has to assign
            // m_Flags first.
            view.m_Flags |= flags;
            return view;
        }

        bool Render()
        {
            // Clearing first makes each log cover exactly one frame, which is what lets tests
            // render twice and compare the same trace.
            m_Port.m_Calls.clear();
            return m_Game->Render(m_Port);
        }

        // A node of the list tail, drawable with its own mesh, in view 1 unless told otherwise.
        template <class tNode> tNode& Node(tNode& node, const char* name, uint32_t flags)
        {
            // There is room for 16 objects, so a test can make at most 16 nodes before it sets
            // m_ObjectCount back to 0.
            cRObject& object = m_Objects[m_ObjectCount++];
            // Slots are used again when a test resets the count, so what an earlier node left in
            // the object must go first.
            object.Clear();
            node.SetObject(&object);
            node.m_Flags |= flags;
            m_Port.m_Names[&object] = name;
            // Added at the end, so the nodes are drawn in the order the test creates them.
            m_Game->m_BodList.AddEnd(&node);
            return node;
        }

        // Sprites linked into a layer list in the order given.
        void Layer(int layer, std::vector<cRSprite*> sprites)
        {
            // Rewrites each m_Next, with null after the last, so a sprite can belong to one layer
            // at a time. An empty vector gives a null head.
            for (size_t i = 0; i < sprites.size(); i++)
                sprites[i]->m_Next = i + 1 < sprites.size() ? sprites[i + 1] : nullptr;
            gSpriteManager.m_LayerHeads[layer] = sprites.empty() ? nullptr : sprites[0];
        }

        cRGame* m_Game = nullptr;
        cRecordingPort m_Port;
        cRCamera m_Camera;
        cRObject m_Objects[16];
        int m_ObjectCount = 0;
    };
}

// Each held-off frame returns false, makes no port call and takes one off the counter. A start
// value of N therefore gives exactly N empty frames.
TEST_F(RenderTest, TheFramesHeldOffAfterLoadingDrawNothing)
{
    Activate(1, 0);
    m_Game->m_RenderHoldOff = RGAME_RENDER_HOLD_OFF;
    for (int frame = 0; frame < RGAME_RENDER_HOLD_OFF; frame++)
    {
        EXPECT_FALSE(Render()) << "frame " << frame;
        EXPECT_TRUE(m_Port.m_Calls.empty());
    }
    EXPECT_EQ(m_Game->m_RenderHoldOff, 0);
    // The second frame shows that the counter rests at 0 and doesn't begin a new hold-off.
    for (int frame = 0; frame < 2; frame++)
    {
        EXPECT_TRUE(Render());
        ASSERT_FALSE(m_Port.m_Calls.empty());
        EXPECT_EQ(m_Port.m_Calls.front().m_Call, CALL_CLEAR);
        // View 0 isn't active here, yet the frame ends by beginning it, because it has a camera.
        // That closing "view 0" recurs in the traces of the other tests.
        EXPECT_EQ(m_Port.Trace({CALL_SPRITES_BEGIN, CALL_SPRITES_END}),
                  (tWords{"clear", "drop rt", "view 1", "view 0"}));
    }
}

// A higher priority is drawn earlier, and views of equal priority go by number.
TEST_F(RenderTest, ViewsAreDrawnByPriorityThenNumberAndOnlyActiveOnesPrint)
{
    Activate(0, 5);
    Activate(1, 3, RVIEW_SPRITE_BATCH);   // view 1 never batches its sprites
    Activate(2, 1, RVIEW_SPRITE_BATCH);
    Activate(4, 3);
    // Spoils the top byte of the flags on purpose; after the frame the bits under RBOD_VIEW_MASK
    // must hold view 5's number again.
    Activate(5, 3).m_Flags |= 0xFF000000u;
    Activate(7, 3);
    m_Game->m_Views[3].m_Priority = 9;    // inactive: prints nothing although it has the 2D pass
    m_Game->m_Views[3].m_Camera = &m_Camera;

    EXPECT_TRUE(Render());
    // View 0 with priority 5 comes first and just prints; 1, 4, 5 and 7 share priority 3 and
    // follow by number; view 2 with priority 1 is last. View 1 has the batch flag but still takes
    // the plain sprite pass, while view 2 batches. The last "view 0" is the closing one, not view
    // 0's turn by priority.
    EXPECT_EQ(m_Port.Trace({CALL_CLEAR, CALL_DROP_RT, CALL_2D, CALL_2D_END, CALL_SPRITES_END, CALL_BATCH_FLUSH}),
              (tWords{"print", "view 1", "sprites", "view 4", "sprites", "view 5", "sprites", "view 7", "sprites",
                      "print", "view 2", "batch begin", "view 0"}));
    std::vector<tCall> prints = m_Port.Calls(CALL_PRINT);
    ASSERT_EQ(prints.size(), 2u);
    // View 0 adds no number bits, so its two flags are the whole value; view 7's value below
    // carries its number too.
    EXPECT_EQ(prints[0].m_ViewFlags, uint32_t(RVIEW_ACTIVE | RVIEW_2D));
    EXPECT_EQ(prints[1].m_ViewFlags, RBOD_VIEW(7) | RVIEW_ACTIVE | RVIEW_2D);
    EXPECT_EQ(m_Game->m_Views[5].m_Flags & RBOD_VIEW_MASK, RBOD_VIEW(5));
    EXPECT_EQ(m_Game->m_Views[3].m_Flags, RBOD_VIEW(3) | RVIEW_2D);
    // Each 2D pass is one begin, the flush and one end.
    EXPECT_EQ(m_Port.Trace({CALL_CLEAR, CALL_DROP_RT, CALL_VIEW, CALL_SPRITES_BEGIN, CALL_SPRITES_END,
                            CALL_BATCH_BEGIN, CALL_BATCH_FLUSH}),
              (tWords{"2d", "print", "2d end", "2d", "print", "2d end"}));
}

// A sprite's key is its depth scaled plus its offset, and the key's whole part picks one of the
// buckets up to 511. With z 0.5 the key is 2.56, so "near" lands in bucket 2. Buckets are drawn
// from the highest down, and within one the larger key comes first.
TEST_F(RenderTest, SpritesAreDrawnFarToNearThroughTheDepthBuckets)
{
    struct
    {
        const char* m_Name;
        float m_Z, m_Offset;
        uint32_t m_Set, m_Clear;
        int m_Bucket;   // -1: not drawn
        float m_Key;
    } cases[] = {
        {"below zero", 0, -0.5f, 0, 0, -1, 0},
        {"far", 0, 600.0f, 0, 0, 511, 600.0f},
        {"farthest", 0, 3.0f, RSPRITE_FARTHEST, 0, 511, 511.0f},
        {"equal first", 0, 100.25f, 0, 0, 100, 100.25f},
        {"higher", 0, 100.75f, 0, 0, 100, 100.75f},
        {"equal second", 0, 100.25f, 0, 0, 100, 100.25f},
        {"near", 0.5f, 0.0f, 0, 0, 2, 2.56f},
        {"waiting", 0, 50.0f, RSPRITE_WAITING, 0, -1, 0},
        {"invisible", 0, 50.0f, 0, RSPRITE_VISIBLE, -1, 0},
        {"free", 0, 50.0f, 0, RSPRITE_IN_USE, -1, 0},
    };
    const int count = sizeof cases / sizeof cases[0];
    cRSprite sprites[count];
    std::vector<cRSprite*> list;
    for (int i = 0; i < count; i++)
    {
        sprites[i].Init();
        sprites[i].m_Position = {0, 0, cases[i].m_Z};
        sprites[i].m_DepthOffset = cases[i].m_Offset;
        // Init leaves a sprite visible and in use, so a case has to clear a flag to keep it from
        // being drawn. Set is applied before clear.
        sprites[i].m_Flags = (sprites[i].m_Flags | cases[i].m_Set) & ~cases[i].m_Clear;
        m_Port.m_Names[&sprites[i]] = cases[i].m_Name;
        list.push_back(&sprites[i]);
    }
    // Sits in layer 0 while view 1 reads layer 3; its name in the trace would mean that the wrong
    // list was walked.
    cRSprite other;
    other.Init();
    m_Port.m_Names[&other] = "other layer";
    Layer(3, list);
    Layer(0, {&other});
    Activate(1, 0).m_SpriteLayer = 3;

    // A second frame draws the same: every bucket was emptied as it was drawn.
    for (int frame = 0; frame < 2; frame++)
    {
        EXPECT_TRUE(Render());
        // In bucket 511 the key of 600 comes before 511. In bucket 100, 100.75 comes before the
        // two sprites at 100.25, and of those two the one later in the list is drawn first. The
        // four cases marked -1 don't appear.
        EXPECT_EQ(m_Port.Trace({CALL_CLEAR, CALL_DROP_RT, CALL_VIEW}),
                  (tWords{"sprites", "sprite far", "sprite farthest", "sprite higher", "sprite equal second",
                          "sprite equal first", "sprite near", "sprites end"}))
            << "frame " << frame;
    }
    for (int i = 0; i < count; i++)
    {
        // Sprites that aren't drawn have no expected bucket or key, so there is nothing to
        // compare.
        if (cases[i].m_Bucket < 0)
            continue;
        EXPECT_EQ(sprites[i].m_DepthBucket, cases[i].m_Bucket) << cases[i].m_Name;
        // The limit of 511 applies to the bucket alone: "far" keeps its key of 600, which is what
        // places it ahead of "farthest".
        EXPECT_FLOAT_EQ(sprites[i].m_DepthKey, cases[i].m_Key) << cases[i].m_Name;
    }
}

// The camera matrix here just moves by (10, 20, 30). Position (1, 2, 3) becomes (11, 22, 33) and,
// with x and z negated, (-11, 22, -33). A depth of 33 gives 33 * 5.12 = 168.96 and so bucket 168.
TEST_F(RenderTest, SpritePositionsAreTakenIntoTheCameraFrameWithXAndZNegated)
{
    cRMatrix parent;
    parent.SetIdentity();
    parent.m[12] = 5.0f;
    struct
    {
        const char* m_Name;
        cRVector m_Position;
        uint32_t m_Flags;
        cRVector m_At;
        int m_Bucket;
    } cases[] = {
        {"plain", {1, 2, 3}, 0, {-11, 22, -33}, 168},
        {"parented", {0, 0, 0}, RSPRITE_PARENT, {-15, 20, -30}, 153},
        {"parent unused", {0, 0, 1}, 0, {-10, 20, -31}, 158},
    };
    const int count = sizeof cases / sizeof cases[0];
    cRSprite sprites[count];
    std::vector<cRSprite*> list;
    for (int i = 0; i < count; i++)
    {
        sprites[i].Init();
        sprites[i].m_Position = cases[i].m_Position;
        sprites[i].m_Flags |= cases[i].m_Flags;
        // Each sprite gets the parent matrix, so the flag alone decides whether it counts. With
        // it, (0, 0, 0) first moves to x 5 and ends at x -15; without it, "parent unused" stays at
        // x -10.
        sprites[i].m_ParentMatrix = &parent;
        m_Port.m_Names[&sprites[i]] = cases[i].m_Name;
        list.push_back(&sprites[i]);
    }
    Layer(2, list);
    Activate(2, 0, RVIEW_SPRITE_BATCH).m_SpriteLayer = 2;
    // Elements 12 to 14 hold the translation.
    m_Port.m_Camera.m[12] = 10.0f;
    m_Port.m_Camera.m[13] = 20.0f;
    m_Port.m_Camera.m[14] = 30.0f;

    EXPECT_TRUE(Render());
    // Buckets 168, 158 and 153 give this order, which differs from the table's. View 2 batches, so
    // the sprites arrive through BatchSprite.
    EXPECT_EQ(m_Port.Trace({CALL_CLEAR, CALL_DROP_RT, CALL_VIEW}),
              (tWords{"batch begin", "batch plain", "batch parent unused", "batch parented", "batch flush"}));
    for (const tCall& call : m_Port.Calls(CALL_BATCH))
    {
        // The calls come in depth order, so the case is found from the sprite's address in the
        // array and not from the call's place in the log.
        int i = (int)(call.m_Sprite - sprites);
        EXPECT_FLOAT_EQ(call.m_At.x, cases[i].m_At.x) << cases[i].m_Name;
        EXPECT_FLOAT_EQ(call.m_At.y, cases[i].m_At.y) << cases[i].m_Name;
        EXPECT_FLOAT_EQ(call.m_At.z, cases[i].m_At.z) << cases[i].m_Name;
        EXPECT_EQ(sprites[i].m_DepthBucket, cases[i].m_Bucket) << cases[i].m_Name;
    }
}

// A late node is drawn with pass 1 in its place in the list and again once the view is begun as
// late. The second round runs backwards, so "late b" comes before "late a". Hidden and inactive
// nodes, and nodes of another view, take part in neither round.
TEST_F(RenderTest, LateNodesAreDrawnAgainAfterTheSpritesLastCollectedFirst)
{
    cRBodMatrix lateA;
    cRBod plain, lateB, hidden, inactive, elsewhere;
    Node(lateA, "late a", RBOD_LATE).m_Scale = 2.0f;
    lateA.m_Matrix.m[12] = 7.0f;
    Node(plain, "plain", 0).m_Position = {1, 2, 3};
    plain.m_TextureUOffset = 0.25f;
    plain.m_TextureVOffset = 0.5f;
    plain.m_TextureUDivisor = 2.0f;
    plain.m_TextureVDivisor = 4.0f;
    plain.m_Colour = cRColour(0.1f, 0.2f, 0.3f, 0.4f);
    Node(lateB, "late b", RBOD_LATE);
    Node(hidden, "hidden", RBOD_LATE | RBOD_HIDDEN);
    Node(inactive, "inactive", RBOD_LATE).m_Flags &= ~RBOD_ACTIVE;
    Node(elsewhere, "elsewhere", RBOD_LATE);
    // The old view number has to be masked out first; adding the bits for view 2 on top of those
    // for view 1 would give another number.
    elsewhere.m_Flags = (elsewhere.m_Flags & ~RBOD_VIEW_MASK) | RBOD_VIEW(2);

    // Leaving out the sprites keeps the late pass, while leaving out the meshes drops the late
    // pass with them, since no late node is collected.
    struct
    {
        uint32_t m_ViewFlags;
        tWords m_Trace;
    } cases[] = {
        {0,
         {"view 1", "draw late a pass 1", "draw plain pass 0", "draw late b pass 1", "sprites", "sprites end",
          "late view 1", "draw late b pass 1", "draw late a pass 1"}},
        {RVIEW_NO_SPRITES,
         {"view 1", "draw late a pass 1", "draw plain pass 0", "draw late b pass 1", "late view 1",
          "draw late b pass 1", "draw late a pass 1"}},
        {RVIEW_NO_MESHES, {"view 1", "sprites", "sprites end"}},
    };
    for (const auto& c : cases)
    {
        cRView& view = m_Game->m_Views[1];
        // Assigned, not added, so the flags of the case before don't carry over; Activate then
        // turns the view on again.
        view.m_Flags = c.m_ViewFlags;
        Activate(1, 0);
        EXPECT_TRUE(Render());
        tWords expected = c.m_Trace;
        expected.push_back("view 0");
        EXPECT_EQ(m_Port.Trace({CALL_CLEAR, CALL_DROP_RT}), expected) << "view flags " << c.m_ViewFlags;
    }

    // Both passes draw a node the same way: its own matrix and scale, or at its position.
    EXPECT_TRUE(Render());
    for (const tCall& call : m_Port.Calls(CALL_DRAW))
    {
        if (call.m_Object == lateA.m_Object)
        {
            EXPECT_TRUE(SameBits(call.m_Matrix, lateA.m_Matrix));
            EXPECT_EQ(call.m_Scale, 2.0f);
        }
        if (call.m_Object == plain.m_Object)
        {
            cRMatrix at;
            at.SetIdentity();
            at.m[12] = 1.0f;
            at.m[13] = 2.0f;
            at.m[14] = 3.0f;
            EXPECT_TRUE(SameBits(call.m_Matrix, at));
            EXPECT_EQ(call.m_Scale, 1.0f);
            EXPECT_EQ(call.m_U, 0.25f);
            EXPECT_EQ(call.m_V, 0.5f);
            EXPECT_EQ(call.m_USize, 2.0f);
            EXPECT_EQ(call.m_VSize, 4.0f);
            EXPECT_EQ(call.m_Colour.b, 0.3f);
            EXPECT_EQ(call.m_Colour.a, 0.4f);
        }
    }
}

// The mirrored copy flips y and sinks by 0.1, and needs the opposite culling because a mirror
// image reverses the winding of its triangles. It changes the node's matrix and the object's flags
// as the port sees them, so both must be exactly as before by the next draw.
TEST_F(RenderTest, MirroredCopyIsDrawnFirstAndTheNodeKeepsItsMatrixBitForBit)
{
    cRBodMatrix node;
    Node(node, "mirrored", RBOD_MIRROR | RBOD_LATE);
    // Awkward values on purpose: element 4 is -0.0, and a number such as 0.7 may not come back to
    // the same bits if it is negated, lowered by 0.1 and then worked back.
    const float values[16] = {0.3f, 0.7f, -0.2f, 0.0f, -0.0f, 0.9f, 0.1f, 0.0f,
                              0.25f, -0.6f, 0.8f, 0.0f, 4.1f, 0.7f, -3.3f, 1.0f};
    memcpy(node.m_Matrix.m, values, sizeof values);
    const cRMatrix kept = node.m_Matrix;
    const uint32_t objectFlags = node.m_Object->m_Flags;
    Activate(1, 0, RVIEW_NO_SPRITES);

    EXPECT_TRUE(Render());
    EXPECT_EQ(m_Port.Trace({CALL_CLEAR, CALL_DROP_RT}),
              (tWords{"view 1", "draw mirrored pass 1", "draw mirrored pass 1", "late view 1", "draw mirrored pass 1",
                      "view 0"}));
    std::vector<tCall> draws = m_Port.Calls(CALL_DRAW);
    ASSERT_EQ(draws.size(), 3u);
    cRMatrix mirrored = kept;
    // These four are the y parts of the three axes and of the translation.
    for (int e : {1, 5, 9, 13})
        mirrored.m[e] = -kept.m[e];
    // The steps must follow this order to match bit for bit: 0.7 is negated to -0.7 and then
    // lowered to about -0.8.
    mirrored.m[13] -= 0.1f;
    EXPECT_TRUE(SameBits(draws[0].m_Matrix, mirrored));
    EXPECT_EQ(draws[0].m_Scale, node.m_Scale);
    EXPECT_TRUE(draws[0].m_ObjectFlags & ROBJECT_CULL_CW);
    // The normal draw and the late pass (which has no mirrored copy) see the node as it is.
    for (int d : {1, 2})
    {
        EXPECT_TRUE(SameBits(draws[d].m_Matrix, kept)) << "draw " << d;
        EXPECT_FALSE(draws[d].m_ObjectFlags & ROBJECT_CULL_CW) << "draw " << d;
    }
    EXPECT_TRUE(SameBits(node.m_Matrix, kept));
    EXPECT_EQ(node.m_Object->m_Flags, objectFlags);
}

// With the render texture wanted, a split node composes what was drawn so far and begins its view
// again before its own draw; a second compose follows the view's nodes. Without it the node is
// drawn like any other. Split and clear nodes of other views have no effect on view 1.
TEST_F(RenderTest, SplitNodesComposeTheBlurOnlyWhenTheRenderTextureIsWantedAndDepthClearsBeforeItsNode)
{
    cRBod before, split, splitElsewhere, clear, clearElsewhere;
    Node(before, "before", 0);
    Node(split, "split", RBOD_BLUR_SPLIT);
    Node(splitElsewhere, "split elsewhere", RBOD_BLUR_SPLIT);
    splitElsewhere.m_Flags = (splitElsewhere.m_Flags & ~RBOD_VIEW_MASK) | RBOD_VIEW(2);
    Node(clear, "clear", RBOD_CLEAR_DEPTH | RBOD_HIDDEN);   // clears although it is not drawn
    Node(clearElsewhere, "clear elsewhere", RBOD_CLEAR_DEPTH);
    clearElsewhere.m_Flags = (clearElsewhere.m_Flags & ~RBOD_VIEW_MASK) | RBOD_VIEW(3);
    Activate(1, 0, RVIEW_NO_SPRITES);

    struct
    {
        bool m_Wanted;
        tWords m_Trace;
    } cases[] = {
        {true,
         {"clear", "begin rt", "view 1", "draw before pass 0", "compose", "view 1", "draw split pass 0", "clear depth",
          "compose", "view 0"}},
        {false, {"clear", "drop rt", "view 1", "draw before pass 0", "draw split pass 0", "clear depth", "view 0"}},
    };
    for (const auto& c : cases)
    {
        m_Port.m_Wanted = c.m_Wanted;
        EXPECT_TRUE(Render());
        // The full trace is compared, with no kinds left out, so a stray clear or compose would
        // fail it.
        EXPECT_EQ(m_Port.Trace(), c.m_Trace) << "render texture wanted " << c.m_Wanted;
    }
}

// The replacement needs both a node with its own matrix and the override flag. The flag on a plain
// cRBod must leave the mesh's texture in place.
TEST_F(RenderTest, OnlyAPlacedNodeWithTheOverrideReplacesItsMeshsFirstTexture)
{
    cRTexture mesh[2] = {}, own = {};
    struct
    {
        const char* m_Name;
        bool m_Placed;
        uint32_t m_Flags;
        bool m_Replaced;
    } cases[] = {
        {"placed override", true, RBOD_TEXTURE_OVERRIDE, true},
        {"placed", true, 0, false},
        {"plain override", false, RBOD_TEXTURE_OVERRIDE, false},
    };
    for (const auto& c : cases)
    {
        // Each case starts again at object slot 0; the node of the case before has already been
        // taken off the list.
        m_ObjectCount = 0;
        cRBodMatrix placed;
        cRBod plain;
        // Set in all three cases, so a replaced texture can be put down to the flag and not to the
        // pointer being there.
        placed.m_Texture = &own;
        cRBod& node = c.m_Placed ? Node(placed, c.m_Name, c.m_Flags) : Node(plain, c.m_Name, c.m_Flags);
        cRTexture* groups[2] = {&mesh[0], &mesh[1]};
        node.m_Object->m_GroupTextures = groups;
        node.m_Object->m_UploadGroupCapacity = 2;
        node.m_Object->m_GroupCount = 2;
        Activate(1, 0, RVIEW_NO_SPRITES);

        EXPECT_TRUE(Render());
        std::vector<tCall> draws = m_Port.Calls(CALL_DRAW);
        ASSERT_EQ(draws.size(), 1u) << c.m_Name;
        EXPECT_EQ(draws[0].m_FirstTexture, c.m_Replaced ? &own : &mesh[0]) << c.m_Name;
        EXPECT_EQ(groups[1], &mesh[1]) << c.m_Name;
        // The table is a local array while the object belongs to the fixture, so the object must
        // let go of it before the iteration ends. The same holds for the node and the list below.
        node.m_Object->m_GroupTextures = nullptr;
        m_Game->m_BodList.Remove(&node);
    }
}

// Two more late nodes than the list can hold. Those two still get their normal draw but no late
// one, so with room for N there are N + 2 normal draws and N late ones. Two nodes overflow, yet
// the message is logged once.
TEST_F(RenderTest, LateNodesPastTheListsRoomAreReportedOnceAndDrawnWithoutTheirLatePass)
{
    std::vector<cRBod> nodes(RGAME_LATE_NODES + 2);
    // All the nodes share one object, because the draw count matters here and not which mesh was
    // drawn.
    cRObject& object = m_Objects[0];
    object.Clear();
    for (cRBod& node : nodes)
    {
        node.SetObject(&object);
        node.m_Flags |= RBOD_LATE;
        m_Game->m_BodList.Add(&node);
    }
    Activate(1, 0, RVIEW_NO_SPRITES);
    LogCapture log;

    EXPECT_TRUE(Render());
    std::vector<tCall> draws = m_Port.Calls(CALL_DRAW);
    EXPECT_EQ(draws.size(), nodes.size() + RGAME_LATE_NODES);
    std::string text = log.Text();
    const std::string message = "Run out of late nodes";
    size_t at = text.find(message);
    EXPECT_NE(at, std::string::npos);
    // Searches again from just after the first hit; finding nothing proves that the message wasn't
    // repeated.
    EXPECT_EQ(text.find(message, at + 1), std::string::npos);
    // The nodes are freed with the vector when the test returns, so the list's head must not lead
    // to them any longer.
    m_Game->m_BodList.m_Head = nullptr;
}

// Without a camera a view gets no "view", mesh or sprite calls, but its 2D pass still runs. View 0
// has no camera either, so the closing "view 0" is absent too.
TEST_F(RenderTest, AnActiveViewWithoutACameraDrawsOnlyItsPrint)
{
    m_Game->m_Views[7].m_Flags = RVIEW_ACTIVE;
    m_Game->m_Views[0].m_Camera = nullptr;   // before the start-up loader
    EXPECT_TRUE(Render());
    EXPECT_EQ(m_Port.Trace(), (tWords{"clear", "drop rt", "2d", "print", "2d end"}));
}
