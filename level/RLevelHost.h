#pragma once
// What the level grid reaches of the rest of the game: the node list its squares' nodes
// are linked into, the game object's flags and a few renderer and sound calls. The game
// object forwards them to its members; a tool or a test gives a host of its own.

#include "shell/RMaths.h"

#include <cstdint>

class cRBodList;
class cRFixedTextures;
class cRTexture;
class cRObject;
class cRLevelScriptEngine;
class cRLevelUndoRing;
class cRMatrix;
class cRTga;

class cRLevelHost
{
public:
    virtual ~cRLevelHost() = default;

    // The list the squares', route's and anchors' nodes are linked into; null for none.
    virtual cRBodList* NodeList() = 0;

    // Rewrites the texture table's names matching the pattern and reloads those textures.
    virtual void ReplaceTextureNames(const char* pattern, const char* replacement) = 0;
    // Ends the backdrop's cross-fade at once on that picture.
    virtual void SnapBackdrop(int picture) = 0;
    // Plays a sound effect, already mapped through the game's sound choice.
    virtual void PlaySound(int effect) = 0;
    // The game's choice of sound for an effect number; -1 plays nothing.
    virtual int PickSound(int effect) = 0;

    // A fixed sprite slot's kept picture, and its upload after the grid drew into it.
    virtual cRTga* SpriteImage(int slot) = 0;
    virtual void UploadSpriteImage(int slot) = 0;
    // A mesh rebuilt by the grid into its vertex and index buffers.
    virtual void UploadMesh(cRObject* mesh) = 0;
    // A texture's kept picture into the device texture after the grid drew into it.
    virtual void UploadTexture(cRTexture* texture) = 0;
    // The sprite slot of a scenery orb's sparkle.
    virtual int OrbSparkleSlot(int orb) = 0;

    // The current player's name, the author of a new level.
    virtual const char* PlayerName() = 0;
    // Empties the play screen's effect-ball and flying-ball pools.
    virtual void ClearBallPools() = 0;

    virtual bool Frozen() = 0;             // an overlay screen covers the game
    virtual int32_t ScreenState() = 0;
    virtual bool TestPlay() = 0;           // the editor test-plays its level
    virtual bool CapturingThumbnail() = 0; // a level thumbnail is being taken
    virtual bool EditorActive() = 0;       // the editor is the screen in use
    virtual bool TitleSceneRunning() = 0;  // the level stands behind the title
    virtual bool EditorSkirting() = 0;      // the current player's editor Skirting setting
    virtual float CameraHeight() = 0;       // the screen camera's height
    // Behind the title the terrain's two halves go and the title scene's own outline node
    // takes the outline's fade, shown while it is at least 0.01.
    virtual void ShowTitleOutline(float alpha) = 0;
    // The editor's capture of the ground pictures: the game-thumbnail screen started from
    // the current view, the editor's brush put away, the screen's area layer and the stars
    // hidden, the borders frozen and the editor told the capture runs.
    virtual void StartGroundCapture() = 0;
    virtual int32_t EditorTestMode() = 0;      // the editor's test-mode word
    virtual bool ScreenEditorTest() = 0;   // the screen's editor-test byte
    // The game-speed divisor paced steps are divided by (1 without the game-speed flag).
    virtual float SpeedDivisor() = 0;
    // The editor's marked area, corners in any order; false when none is marked.
    virtual bool MarkedArea(int* x1, int* y1, int* x2, int* y2) = 0;
    // The script engine that parses the level's start script and runs its triggers; null
    // parses and runs nothing.
    virtual cRLevelScriptEngine* ScriptEngine() = 0;
    // The play screen's undo ring grading stores the level's start through; null for none.
    virtual cRLevelUndoRing* UndoRing() = 0;
    // The level camera into the screen's two cameras.
    virtual void SetGameCameras(const cRMatrix& camera) = 0;
    // The loaded set's level count and the current player's progress byte of a level.
    virtual int LevelCount() = 0;
    virtual uint8_t LevelProgress(int level) = 0;
    virtual cRVector LightDirection() = 0;
    virtual cRVector CameraDirection() = 0;   // the way the camera looks
    virtual uint32_t OptionWord() = 0;         // the game's copy of the option word
    virtual float BaseHeading() = 0;        // the turning homes' heading, radians
    virtual float GlobalPhase() = 0;        // the music beat's phase, shared by every turning home

    // The cell placement's view of the game.
    virtual bool ThumbnailLook() = 0;      // a thumbnail is taken in its second look
    // The sprite slot of the orb whose script reference is kind; -1 when no orb has it.
    virtual int MarkerOrbSlot(int kind) = 0;
    // Loads the shop homes' texture for the level's shop orb.
    virtual void LoadShopHomeTexture(int orb) = 0;
    // The world atlas the world meshes are mapped into; null leaves them unwritten.
    virtual const cRFixedTextures* FixedTextures() = 0;
    // The current player's chosen Glimmet, 0 or 1, as the play screen keeps it.
    virtual int PlayerCharacter() = 0;
    virtual int32_t TickCounter() = 0;         // the game's ticks since start-up
    // The game camera the final home flies; null for none.
    virtual cRMatrix* GameCamera() = 0;
    // The screen transition: its state (0 idle, 4 running) and the start of a fade.
    virtual int TransitionState() = 0;
    virtual void StartTransition() = 0;

    // The power stars mark an orb activated for the current player, bring a scenery orb,
    // and pick the shop homes' look by the variant of an orb row.
    virtual void MarkOrbActivated(int orb) = 0;
    virtual void PowerOrbArrived(int orb) = 0;
    virtual int OrbVariant(int orb) = 0;
};
