/*
 * Gives pictures fixed sprite slot numbers from two constant tables. Each row is a run that
 * Register expands into one AddReferenceEx call per slot, with the name from NumberName and the
 * visible part worked out from an atlas cell or the palette rule. Textures wanted by pointer go
 * through TextureList.Add and are kept in members of cRFixedTextures. RegisterWorld replaces the
 * world pointers stored by RegisterFirst, so it has to run after it for its wrap flags to count.
 * RegisterRest sets the orbs' colour rows once its own table has filled their slots.
 */
#include "core/RFixedSlots.h"

#include "gdx/RSprite.h"
#include "shell/RString.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#define RFIXED_PALETTE_FIRST 176       // the brush buttons, then the 25 script buttons
#define RFIXED_PALETTE_LAST 247
#define RFIXED_PALETTE_SWITCH_FIRST 268   // horizontal and vertical
// The share of width and height that a palette button shows: 48 of its picture's 64 pixels.
#define RFIXED_PALETTE_SHOWN 0.75f

namespace
{
    // Shared by many rows of both tables, some of which cut it into 16 by 16 cells and others into
    // 8 by 8. Moving a picture inside it means changing the column and row of each slot that shows
    // it.
    const char* const ATLAS = "Sprites/Sprites3.tga";
    // Added to the flags of the orb textures in RegisterRest, together with their colour row.
    const uint32_t COLOUR_AMOUNT = 0x4000000;
    // The two backdrop values go to TextureList.Add and differ from the flags that slots 293 and
    // 294 have in the table. The artistic one is the same value without 0x10000000.
    const uint32_t RENDERED_BACKDROP_FLAGS = 0x18A00000;
    const uint32_t ARTISTIC_BACKDROP_FLAGS = 0x8A00000;

    // A run of count slots from slot, each showing name (with "%i" the run's number n) or,
    // with cells set, the cell (column, row) of an atlas cut into cells × cells squares.
    struct cFixedSlot
    {
        short m_Slot;
        // The slots used are m_Slot up to m_Slot + m_Count - 1, so a run of 24 from 39 ends at 62.
        // The next row has to start beyond that, or it would register the same slot again.
        short m_Count;
        // In a run longer than one, a name without "%i" is used for each of its slots, as with the
        // thumbnails from 39 on.
        const char* m_Name;
        uint32_t m_Flags;
        // Rows for whole pictures leave these out and get zeros. A zero m_Cells is what tells
        // Register to skip the cell arithmetic, so it is not used as a divisor.
        short m_Column = 0, m_Row = 0, m_Cells = 0;
    };

    // Registered by RegisterFirst and covering slots 0 to 141. Slots 5, 6, 15, 28 and 63 have no
    // row. Two slots may show the same cell: 17 and 20 differ in their flags alone, and 118 and
    // 119 are equal. The row order is the order of registration.
    const cFixedSlot FIRST_SLOTS[] = {
    {0, 1, "Sprites/Debug.tga", 0x0},
    {1, 1, "Sprites/Black.tga", 0x8000000},
    {2, 1, "Sprites/White.tga", 0x8000000},
    {3, 1, "Sprites/Overlay.tga", 0x0},
    {4, 1, "Sprites/Toon.tga", 0x1400},
    {7, 1, "Sprites/Border.tga", 0x0},
    {8, 1, "Sprites/BorderHollow.tga", 0x0},
    {9, 1, "Sprites/Backdrop08.tga", 0x8000400},
    {10, 1, "Sprites/Backdrop01.tga", 0x8000400},
    {11, 1, "Sprites/Mouse.tga", 0x400400},
    {12, 1, "Sprites/MousePressL.tga", 0x400400},
    {13, 1, "Sprites/MousePressR.tga", 0x400400},
    {14, 1, "Sprites/MousePressC.tga", 0x400400},
    {16, 1, "Sprites/ERROR.tga", 0x400},
    {17, 1, ATLAS, 0x8800400, 2, 1, 16},
    {18, 1, ATLAS, 0x400, 4, 0, 16},
    {19, 1, ATLAS, 0x400, 3, 1, 16},
    {20, 1, ATLAS, 0x400, 2, 1, 16},
    {21, 1, ATLAS, 0x400, 5, 1, 16},
    {22, 1, ATLAS, 0x400, 6, 1, 16},
    {23, 1, ATLAS, 0x400, 6, 0, 16},
    {24, 1, ATLAS, 0x400, 7, 0, 16},
    {25, 1, "Sprites/MoonGlow.tga", 0x400},
    {26, 1, "Sprites/MoonAlias.tga", 0x800400},
    {27, 1, "Sprites/LoadingLevel.tga", 0x400},
    {29, 1, "Sprites/Undo2.tga", 0x400},
    {30, 1, "Sprites/StaryPattern.tga", 0x2820C20},
    {31, 1, "Sprites/StaryPatternStar.tga", 0x2800420},
    {32, 1, "Sprites/StaryPatternEmpty.tga", 0x2800420},
    {33, 1, "Sprites/Play2.tga", 0x400},
    {34, 1, "Sprites/Exit2.tga", 0x400},
    {35, 1, "Sprites/Play2Purchase.tga", 0x400},
    {36, 1, "Sprites/Stop2.tga", 0x400},
    {37, 1, "Sprites/Thumb.tga", 0x420},
    {38, 1, "Sprites/Options2.tga", 0x400},
    {39, 24, "Sprites/Thumb.tga", 0x2820C20},   // one own entry each
    {64, 1, "Sprites/Left2.tga", 0x800200},
    {65, 1, "Sprites/Right2.tga", 0x800200},
    {66, 1, "Sprites/Thumb.tga", 0x800C20},
    {67, 1, "Sprites/Star.tga", 0x400},
    {68, 1, "Sprites/StarFieldGold.tga", 0x400},
    {69, 1, "Sprites/StarFieldSilver.tga", 0x400},
    {70, 1, "Sprites/StarTail.tga", 0x400},
    {71, 1, "Sprites/StarGold.tga", 0x400},
    {72, 1, "Sprites/StarSilver.tga", 0x400},
    {73, 1, ATLAS, 0x400, 1, 5, 8},
    {74, 1, ATLAS, 0x400, 2, 4, 8},
    {75, 1, ATLAS, 0x400, 3, 4, 8},
    {76, 1, ATLAS, 0x400, 4, 4, 8},
    {77, 1, ATLAS, 0x400, 0, 6, 8},
    {78, 1, ATLAS, 0x400, 0, 5, 8},
    {79, 1, ATLAS, 0x400, 3, 5, 8},
    {80, 1, ATLAS, 0x400, 1, 4, 8},
    {81, 1, ATLAS, 0x400, 5, 5, 8},
    {82, 1, ATLAS, 0x400, 0, 4, 8},
    {83, 1, ATLAS, 0x400, 7, 4, 8},
    {84, 1, ATLAS, 0x400, 6, 4, 8},
    {85, 1, ATLAS, 0x400, 5, 4, 8},
    {86, 1, ATLAS, 0x400, 6, 5, 8},
    {87, 1, ATLAS, 0x400, 7, 5, 8},
    {88, 1, ATLAS, 0x400, 4, 5, 8},
    {89, 1, ATLAS, 0x400, 2, 5, 8},
    {90, 1, "Sprites/StarDead.tga", 0x400},
    {91, 1, "Sprites/MineExplode.tga", 0x400},
    {92, 1, ATLAS, 0x400, 0, 0, 8},
    {93, 1, ATLAS, 0x400, 0, 1, 8},
    {94, 1, "GUI/Grey.tga", 0x400},
    {95, 1, ATLAS, 0x400, 3, 1, 8},
    {96, 1, ATLAS, 0x400, 2, 1, 8},
    {97, 1, ATLAS, 0x400, 2, 2, 8},
    {98, 1, ATLAS, 0x400, 1, 2, 8},
    {99, 1, ATLAS, 0x400, 3, 2, 8},
    {100, 1, ATLAS, 0x400, 2, 3, 8},
    {101, 1, ATLAS, 0x400, 3, 3, 8},
    {102, 1, ATLAS, 0x400, 0, 2, 8},
    {103, 1, ATLAS, 0x400, 0, 3, 8},
    {104, 1, ATLAS, 0x400, 1, 1, 8},
    {105, 1, ATLAS, 0x400, 6, 2, 8},
    {106, 1, ATLAS, 0x400, 4, 2, 8},
    {107, 1, ATLAS, 0x400, 4, 3, 8},
    {108, 1, ATLAS, 0x400, 4, 1, 8},
    {109, 1, "Sprites/EnergySpark.tga", 0x400},
    {110, 1, "Sprites/FlopsySpark.tga", 0x400},
    {111, 1, ATLAS, 0x400, 1, 3, 8},
    {112, 1, ATLAS, 0x400, 5, 1, 8},
    {113, 1, ATLAS, 0x400, 5, 3, 8},
    {114, 1, ATLAS, 0x400, 5, 2, 8},
    {115, 1, ATLAS, 0x400, 6, 1, 8},
    {116, 1, "Sprites/Twinkle.tga", 0x400},
    {117, 1, "Sprites/Ting.tga", 0x400},
    {118, 1, ATLAS, 0x400, 3, 0, 16},
    {119, 1, ATLAS, 0x400, 3, 0, 16},
    {120, 1, ATLAS, 0x400, 2, 0, 16},
    {121, 1, ATLAS, 0x400, 4, 15, 16},
    {122, 1, ATLAS, 0x400, 0, 14, 16},
    {123, 1, ATLAS, 0x400, 14, 14, 16},
    {124, 1, ATLAS, 0x400, 10, 14, 16},
    {125, 1, ATLAS, 0x400, 9, 14, 16},
    {126, 1, ATLAS, 0x400, 13, 14, 16},
    {127, 1, ATLAS, 0x400, 12, 14, 16},
    {128, 1, ATLAS, 0x400, 8, 14, 16},
    {129, 1, ATLAS, 0x400, 7, 14, 16},
    {130, 1, ATLAS, 0x400, 6, 14, 16},
    {131, 1, ATLAS, 0x400, 0, 15, 16},
    {132, 1, ATLAS, 0x400, 3, 14, 16},
    {133, 1, ATLAS, 0x400, 1, 14, 16},
    {134, 1, ATLAS, 0x400, 5, 14, 16},
    {135, 1, ATLAS, 0x400, 1, 15, 16},
    {136, 1, ATLAS, 0x400, 15, 14, 16},
    {137, 1, ATLAS, 0x400, 2, 15, 16},
    {138, 1, ATLAS, 0x400, 3, 15, 16},
    {139, 1, ATLAS, 0x400, 4, 14, 16},
    {140, 1, ATLAS, 0x400, 11, 14, 16},
    {141, 1, "Sprites/QuandrelixTitle.tga", 0x2800C20},
    };

    // Registered by RegisterRest and covering slots 142 to 310, without 149 and 295. Some slot
    // numbers have a meaning in the code below: 176 to 247, 268 and 269 are cropped as palette
    // buttons, 251 to 266 get colour rows, and 293 and 294 bring an extra texture each.
    // Renumbering a row means changing those places too.
    const cFixedSlot REST_SLOTS[] = {
    {142, 1, "Sprites/FungusCloud.tga", 0x400},
    {143, 1, "Sprites/AntiFungusCloud.tga", 0x400},
    {144, 1, "Sprites/ExploCloud.tga", 0x400},
    {145, 1, "Sprites/MagnetCloud.tga", 0x400},
    {146, 1, "Sprites/BabyCloud.tga", 0x400},
    {147, 1, "Sprites/BorderVolume.tga", 0xC00400},
    {148, 1, "Sprites/BorderVolumeLock.tga", 0xC00400},
    {150, 1, "Sprites/BorderGlare.tga", 0x1400},
    {151, 1, "Sprites/BorderGlow.tga", 0x400},
    {152, 1, "Sprites/Galaxy.tga", 0x800400},
    {153, 1, "Sprites/Blank.tga", 0x400},
    {154, 1, "Sprites/EditorUp.tga", 0x400},
    {155, 1, "Sprites/EditorDown.tga", 0x400},
    {156, 1, "Sprites/EditorLeft.tga", 0x400},
    {157, 1, "Sprites/EditorRight.tga", 0x400},
    {158, 1, "Sprites/EditorRaise.tga", 0x400},
    {159, 1, "Sprites/EditorLower.tga", 0x400},
    {160, 1, "Sprites/EditorTick.tga", 0x400},
    {161, 1, "Sprites/EditorCross.tga", 0x400},
    {162, 1, "Sprites/TippleUp.tga", 0x400},
    {163, 1, "Sprites/TippleDown.tga", 0x400},
    {164, 1, "Sprites/TippleLeft.tga", 0x400},
    {165, 1, "Sprites/TippleRight.tga", 0x400},
    {166, 1, "Sprites/ScoreFade.tga", 0x8000400},
    {167, 1, "Sprites/StarShine.tga", 0x400},
    {168, 1, "Sprites/ScreenGlow.tga", 0x400},
    {169, 1, "Sprites/EditorMenu.tga", 0x400},
    {170, 1, "Sprites/EditorMenuLevelSet.tga", 0x400},
    {171, 1, "Sprites/LevelSolution.tga", 0x400},
    {172, 1, "Sprites/LevelSolutionPass.tga", 0x400},
    {173, 1, "Sprites/LevelSolutionHint.tga", 0x400},
    {174, 1, "Objects/Kelvaro/Shine.tga", 0x400},
    {175, 1, "Sprites/BorderTitle.tga", 0x400},
    {176, 1, "Sprites/PaletteEmpty.tga", 0x400},
    {177, 1, "Sprites/PaletteWall.tga", 0x400},
    {178, 1, "Sprites/PaletteFloor.tga", 0x400},
    {179, 1, "Sprites/PaletteFloorcorner.tga", 0x400},
    {180, 1, "Sprites/PaletteSlide.tga", 0x400},
    {181, 1, "Sprites/PaletteSlidecorner.tga", 0x400},
    {182, 1, "Sprites/PaletteRamp.tga", 0x400},
    {183, 1, "Sprites/PaletteFence.tga", 0x400},
    {184, 1, "Sprites/PaletteGold.tga", 0x400},
    {185, 1, "Sprites/PaletteGoldhome.tga", 0x400},
    {186, 1, "Sprites/PaletteSilver.tga", 0x400},
    {187, 1, "Sprites/PaletteSilverhome.tga", 0x400},
    {188, 1, "Sprites/PaletteGreen.tga", 0x400},
    {189, 1, "Sprites/PaletteGreenhome.tga", 0x400},
    {190, 1, "Sprites/PaletteBlue.tga", 0x400},
    {191, 1, "Sprites/PaletteBlueHome.tga", 0x400},
    {192, 1, "Sprites/PaletteCyan.tga", 0x400},
    {193, 1, "Sprites/PaletteCyanhome.tga", 0x400},
    {194, 1, "Sprites/PaletteBronze.tga", 0x400},
    {195, 1, "Sprites/PaletteBronzehome.tga", 0x400},
    {196, 1, "Sprites/PaletteFungus.tga", 0x400},
    {197, 1, "Sprites/PaletteFungushome.tga", 0x400},
    {198, 1, "Sprites/PaletteAntiFungus.tga", 0x400},
    {199, 1, "Sprites/PaletteAntiFungushome.tga", 0x400},
    {200, 1, "Sprites/PaletteMagnet.tga", 0x400},
    {201, 1, "Sprites/PaletteMagnethome.tga", 0x400},
    {202, 1, "Sprites/PaletteBaby.tga", 0x400},
    {203, 1, "Sprites/PaletteBabyhome.tga", 0x400},
    {204, 1, "Sprites/PaletteRed.tga", 0x400},
    {205, 1, "Sprites/PaletteHouse.tga", 0x400},
    {206, 1, "Sprites/PalettePurple.tga", 0x400},
    {207, 1, "Sprites/PaletteMine.tga", 0x400},
    {208, 1, "Sprites/PaletteStary.tga", 0x400},
    {209, 1, "Sprites/PaletteGhost.tga", 0x400},
    {210, 1, "Sprites/PaletteGhostHome.tga", 0x400},
    {211, 1, "Sprites/PaletteFlob.tga", 0x400},
    {212, 1, "Sprites/PaletteFlobHome.tga", 0x400},
    {213, 1, "Sprites/PaletteEnergy.tga", 0x400},
    {214, 1, "Sprites/PaletteIce.tga", 0x400},
    {215, 1, "Sprites/PaletteShopHome.tga", 0x400},
    {216, 1, "Sprites/PaletteVerezu.tga", 0x400},
    {217, 1, "Sprites/PaletteVerezuHome.tga", 0x400},
    {218, 1, "Sprites/PaletteOldy.tga", 0x400},
    {219, 1, "Sprites/PaletteOldyHome.tga", 0x400},
    {220, 1, "Sprites/PaletteOldette.tga", 0x400},
    {221, 1, "Sprites/PaletteOldetteHome.tga", 0x400},
    {222, 1, "Sprites/PaletteFlopsy.tga", 0x400},
    {223, 25, "Sprites/PaletteS%i.tga", 0x400},
    {248, 1, "Sprites/ScriptQuestion.tga", 0x400},
    {249, 1, "Sprites/ScriptQuote.tga", 0x400},
    {250, 1, "Sprites/ScriptEmpty.tga", 0x400},
    {251, 1, "Sprites/OrbGreen.tga", 0x400},
    {252, 1, "Sprites/OrbPurple.tga", 0x400},
    {253, 1, "Sprites/OrbBlue.tga", 0x400},
    {254, 1, "Sprites/OrbRed.tga", 0x400},
    {255, 1, "Sprites/OrbYellow.tga", 0x400},
    {256, 1, "Sprites/OrbPink.tga", 0x400},
    {257, 1, "Sprites/OrbStone.tga", 0x400},
    {258, 1, "Sprites/OrbSnake.tga", 0x400},
    {259, 1, "Sprites/OrbInvGreen.tga", 0x400},
    {260, 1, "Sprites/OrbInvPurple.tga", 0x400},
    {261, 1, "Sprites/OrbInvBlue.tga", 0x400},
    {262, 1, "Sprites/OrbInvRed.tga", 0x400},
    {263, 1, "Sprites/OrbInvYellow.tga", 0x400},
    {264, 1, "Sprites/OrbInvPink.tga", 0x400},
    {265, 1, "Sprites/OrbInvStone.tga", 0x400},
    {266, 1, "Sprites/OrbInvSnake.tga", 0x400},
    {267, 1, "Sprites/OrbNone.tga", 0x400},
    {268, 1, "Sprites/PaletteHorizontal.tga", 0x400},
    {269, 1, "Sprites/PaletteVertical.tga", 0x400},
    {270, 1, "GUI/GUIBackdrop.tga", 0x400},
    {271, 1, "GUI/GUIBlackhole.tga", 0x400},
    {272, 1, "Sprites/VortexGold.tga", 0x400},
    {273, 1, "Sprites/VortexSilver.tga", 0x400},
    {274, 1, "Sprites/GlimmetBall.tga", 0x400},
    {275, 1, "Sprites/CreditsGlow.tga", 0x400},
    {276, 1, "Sprites/CameraGrid.tga", 0x400},
    {277, 1, "Sprites/CameraGridMovie.tga", 0x400},
    {278, 1, ATLAS, 0x400, 7, 1, 16},
    {279, 1, "Sprites/Smoke.tga", 0x400},
    {280, 1, "Logos/Null.tga", 0x800000},
    {281, 1, ATLAS, 0x400, 4, 0, 8},
    {282, 1, ATLAS, 0x400, 5, 0, 8},
    {283, 1, ATLAS, 0x400, 6, 0, 8},
    {284, 1, ATLAS, 0x400, 7, 0, 8},
    {285, 1, ATLAS, 0x400, 7, 1, 8},
    {286, 1, "Sprites/ScriptOverlay.tga", 0x400},
    {287, 1, "Sprites/ProfileSexVerezu.tga", 0x400},
    {288, 1, "Sprites/ProfileSexVerezuBlink.tga", 0x400},
    {289, 1, "Sprites/ProfileSexVerezuBall.tga", 0x400},
    {290, 1, "Sprites/ProfileSexDeraz.tga", 0x400},
    {291, 1, "Sprites/ProfileSexDerazBlink.tga", 0x400},
    {292, 1, "Sprites/ProfileSexDerazBall.tga", 0x400},
    {293, 1, "Data/RenderBackdrop.bmp", 0x800000},
    {294, 1, "Data/RenderBackdropArtistic.tga", 0x400},
    {296, 1, "Sprites/ItemCollision.tga", 0x400},
    {297, 1, "Sprites/CutScene.tga", 0x400},
    {298, 1, "Sprites/Loading.tga", 0x800400},
    {299, 12, "Objects/Item/SceneryGround%i.tga", 0x400},
    };

    // The name with its "%i" (if any) replaced by n.
    void NumberName(char (&out)[GDX_TEXTURE_NAME], const char* name, int n)
    {
        // The name is searched for the mark and not used as a format string itself, so other
        // percent signs in it would be copied as they are.
        const char* mark = strstr(name, "%i");
        if (!mark)
        {
            Rstrlcpy(out, sizeof out, name);
            return;
        }
        // Joins the part before the mark, the number and the part after its two characters:
        // "Sprites/PaletteS%i.tga" with 3 gives "Sprites/PaletteS3.tga". The precision of "%.*s"
        // must be an int, hence the cast. A result that is too long is cut to the size of out.
        snprintf(out, sizeof out, "%.*s%i%s", static_cast<int>(mark - name), name, n, mark + 2);
    }

    // The editor's palette buttons (brushes, scripts and the palette switch) draw the top
    // left three quarters of their pictures: at the editor's scales the palette, its switch
    // and the script buttons then fit the screen, and the pictures stay 64 pixels square.
    bool IsPaletteButton(int slot)
    {
        // Goes by slot number, not by name, and both ends of the range belong to it. The last one,
        // 247, is the end of the run of 25 script buttons that starts at 223.
        return (slot >= RFIXED_PALETTE_FIRST && slot <= RFIXED_PALETTE_LAST) ||
               slot == RFIXED_PALETTE_SWITCH_FIRST || slot == RFIXED_PALETTE_SWITCH_FIRST + 1;
    }

    // Registers each slot of one run. The number n starts at 0, so slot 223 shows "PaletteS0" and
    // slot 247 "PaletteS24".
    void Register(const cFixedSlot& run)
    {
        for (int n = 0; n < run.m_Count; n++)
        {
            char name[GDX_TEXTURE_NAME];
            NumberName(name, run.m_Name, n);
            // Without cells and outside the palette these values stand, and the whole picture is
            // shown.
            float u = 0.0f, v = 0.0f, scale = 1.0f;
            if (run.m_Cells)
            {
                // The cell's corner and size as fractions of the atlas. Slot 73 has column 1, row
                // 5 and 8 cells, which gives u 0.125, v 0.625 and a size of 0.125.
                scale = 1.0f / run.m_Cells;
                u = run.m_Column * scale;
                v = run.m_Row * scale;
            }
            else if (IsPaletteButton(run.m_Slot + n))
                scale = RFIXED_PALETTE_SHOWN;
            // The same scale serves for width and height. For palette buttons u and v are still 0,
            // so the part shown is the top left one.
            gSpriteManager.AddReferenceEx(name, run.m_Slot + n, run.m_Flags, u, v, scale, scale);
        }
    }
}

// The position in this list is the index into m_World, so the order may not change without the two
// index constants below and the readers of m_World.
static const char* const WORLD[RFIXED_WORLD_TEXTURES] = {
    "Objects/World00/Env.tga",   "Objects/Universe/Hole.tga",       "Objects/World00/Floor.tga",
    "Objects/World00/Slide.tga", "Objects/Universe/BasicsRamp.tga", "Objects/World00/Wall.tga",
    "Objects/World00/WallA.tga", "Objects/World00/WallB.tga"};
// Positions in WORLD of the two textures that RegisterWorld asks for with RTEXTURE_WRAP; the
// others get no flags.
#define RFIXED_WORLD_HOLE 1
#define RFIXED_WORLD_RAMP 4

// Fills the world, backdrop and sight pointers first and the slots of the first table last.
void cRFixedTextures::RegisterFirst()
{
    // The world textures are added without flags here; RegisterWorld asks for the same names again
    // with the flags they need.
    for (int w = 0; w < RFIXED_WORLD_TEXTURES; w++)
        m_World[w] = TextureList.Add(WORLD[w], nullptr, 0);
    // The cross-fade's two buffers exist before slots 9 and 10 name the same files.
    m_BackdropBuffer[0] = TextureList.Add("Sprites/Backdrop08.tga", nullptr, 0);
    m_BackdropBuffer[1] = TextureList.Add("Sprites/Backdrop01.tga", nullptr, 0);
    m_SightNot = TextureList.Add("Objects/Universe/SightNot.tga", nullptr, 0);
    m_Sight = TextureList.Add("Objects/Universe/Sight.tga", nullptr, 0);
    for (const cFixedSlot& run : FIRST_SLOTS)
        Register(run);
}

// Stores the result of a new Add for each world texture over the pointer from RegisterFirst. A
// copy of an m_World pointer taken before this call may therefore differ from the one held
// afterwards.
void cRFixedTextures::RegisterWorld()
{
    for (int w = 0; w < RFIXED_WORLD_TEXTURES; w++)
        m_World[w] = TextureList.Add(WORLD[w], nullptr,
                                     w == RFIXED_WORLD_HOLE || w == RFIXED_WORLD_RAMP ? RTEXTURE_WRAP : 0);
}

// Works in two passes: the table with its two backdrops, then the orb colours. The second pass
// looks textures up by slot, so it finds them because the first has registered them.
void cRFixedTextures::RegisterRest()
{
    for (const cFixedSlot& run : REST_SLOTS)
    {
        Register(run);
        // After the ordinary slot is registered, the same file is added once more with the
        // backdrop's own flags, and that pointer is kept. The test is on the row's first slot, so
        // these two need rows of their own.
        if (run.m_Slot == 293)
            m_RenderedBackdrop = TextureList.Add("Data/RenderBackdrop.bmp", nullptr, RENDERED_BACKDROP_FLAGS);
        else if (run.m_Slot == 294)
            m_ArtisticBackdrop =
                TextureList.Add("Data/RenderBackdropArtistic.tga", nullptr, ARTISTIC_BACKDROP_FLAGS);
    }
    // Slots 251 to 258 and their inverted pictures 259 to 266 share the orbs' colour rows 1 to 8.
    for (int orb = 0; orb < RFIXED_ORB_COLOURS; orb++)
        for (int slot : {251 + orb, 259 + orb})
        {
            // Orb 0 stands for slots 251 and 259 with row 1, and orb 7 for 258 and 266 with row 8.
            cRTexture* entry = gSpriteManager.GetTexture(slot);
            // A slot without a texture is passed over, and the other orbs still get their colours.
            if (!entry)
                continue;
            // The flag is added to those already set, so the ones from the table stay in force.
            entry->m_Flags |= COLOUR_AMOUNT;
            entry->m_ColourRow = orb + 1;
        }
}
