/*
 * Gives do-nothing implementations of four host interfaces, so code that calls out through a host
 * can run without the rest of the game. Actions are empty and queries return fixed values, so a
 * setter has no effect on the matching getter: after SetScreenState(5), ScreenState() still
 * returns 0. The exceptions are the two references handed out by cRNullLevelSetHost, which keep
 * what a caller writes. Object pointers come back null while strings come back empty, so code
 * under test must cope with a missing object or have that method overridden. A pure virtual method
 * added to an interface needs an answer here too, or the class can no longer be instantiated.
 */
#pragma once
// Hosts that answer every call of the level grid, the level sets, the script engine and the
// Level Sets chooser with nothing: no node list, no sound, no screen, a player with no
// progress. A test or a tool derives from one and overrides only what it looks at.

#include "frontend/RLevelSetsScreen.h"
#include "level/RLevelHost.h"
#include "level/RLevelSetHost.h"
#include "play/RScriptEngine.h"

// Zero, false and null are the usual answers here; the others are chosen so that calling code gets
// a usable value, and a derived class that changes one should keep to the same range.
class cRNullLevelHost : public cRLevelHost
{
public:
    cRBodList* NodeList() override { return nullptr; }
    void ReplaceTextureNames(const char* /*pattern*/, const char* /*replacement*/) override {}
    void SnapBackdrop(int /*picture*/) override {}
    void PlaySound(int /*effect*/) override {}
    // Hands the requested effect back unchanged, so the result is predictable and a test can
    // compare it with what was asked for.
    int PickSound(int effect) override { return effect; }
    cRTga* SpriteImage(int /*slot*/) override { return nullptr; }
    void UploadSpriteImage(int /*slot*/) override {}
    void UploadMesh(cRObject* /*mesh*/) override {}
    void UploadTexture(cRTexture* /*texture*/) override {}
    int OrbSparkleSlot(int /*orb*/) override { return 16; }
    const char* PlayerName() override { return ""; }
    void ClearBallPools() override {}
    bool Frozen() override { return false; }
    int32_t ScreenState() override { return 0; }
    bool TestPlay() override { return false; }
    bool CapturingThumbnail() override { return false; }
    bool EditorActive() override { return false; }
    bool TitleSceneRunning() override { return false; }
    bool EditorSkirting() override { return true; }
    float CameraHeight() override { return 0.0f; }
    void ShowTitleOutline(float /*alpha*/) override {}
    void StartGroundCapture() override {}
    int32_t EditorTestMode() override { return 0; }
    bool ScreenEditorTest() override { return false; }
    // One and not zero: a caller that divides by this gets its own value back, where zero would
    // give an infinity or NaN.
    float SpeedDivisor() override { return 1.0f; }
    // The four outputs are left unwritten, so a caller may read them only after a true result.
    bool MarkedArea(int* /*x1*/, int* /*y1*/, int* /*x2*/, int* /*y2*/) override { return false; }
    cRLevelScriptEngine* ScriptEngine() override { return nullptr; }
    cRLevelUndoRing* UndoRing() override { return nullptr; }
    void SetGameCameras(const cRMatrix& /*camera*/) override {}
    int LevelCount() override { return 0; }
    // Zero for any level number, with no range check, in keeping with a LevelCount of 0.
    uint8_t LevelProgress(int /*level*/) override { return 0; }
    // This and the camera direction below are vectors of length 1, so code that normalises them or
    // takes dot products gets finite results.
    cRVector LightDirection() override { return {0.0f, -1.0f, 0.0f}; }
    cRVector CameraDirection() override { return {0.0f, 0.0f, 1.0f}; }
    uint32_t OptionWord() override { return 0; }
    float BaseHeading() override { return 0.0f; }
    float GlobalPhase() override { return 0.0f; }
    bool ThumbnailLook() override { return false; }
    // Unlike the other slot query, which answers 16, this one answers -1. Zero would not do as a
    // neutral value if the caller uses the result as an index, because 0 is a valid one.
    int MarkerOrbSlot(int /*kind*/) override { return -1; }
    void LoadShopHomeTexture(int /*orb*/) override {}
    const cRFixedTextures* FixedTextures() override { return nullptr; }
    int PlayerCharacter() override { return 0; }
    int32_t TickCounter() override { return 0; }
    cRMatrix* GameCamera() override { return nullptr; }
    int TransitionState() override { return 0; }
    // Starts nothing, and TransitionState stays 0 afterwards. Code that waits for the state to
    // change needs both methods overridden.
    void StartTransition() override {}
    void MarkOrbActivated(int /*orb*/) override {}
    void PowerOrbArrived(int /*orb*/) override {}
    int OrbVariant(int /*orb*/) override { return 0; }
};

// The one class here with state: m_Level and m_AutoStart belong to the object, so each test's host
// starts again from 0.
class cRNullLevelSetHost : public cRLevelSetHost
{
public:
    void PlaySound(int /*effect*/, int /*frequency*/) override {}
    cRLevelScriptEngine* ScriptEngine() override { return nullptr; }
    // False tells the caller that no mail was started; the job is not kept, so a test that wants
    // to look at it must override this.
    bool StartMail(const cRMailJob& /*job*/) override { return false; }
    void RebuildManager() override {}
    void KillAllBorders() override {}
    void FadeOutDimmer() override {}
    cRBorderManager* Borders() override { return nullptr; }
    int32_t ScreenState() override { return 0; }
    void SetScreenState(int /*state*/) override {}
    // Returns a reference, so it needs real storage behind it. A caller that writes CurrentLevel()
    // = 7 reads 7 back, and the test sees it in m_Level. The reference is good only while the host
    // lives.
    int32_t& CurrentLevel() override { return m_Level; }
    bool ProgressionHeld() override { return false; }
    bool BonusRequested() override { return false; }
    int32_t& AutoStart() override { return m_AutoStart; }
    bool AutoPlay() override { return false; }
    uint32_t OptionCopy() override { return 0; }
    bool TitleSceneRunning() override { return false; }
    void StartTitleScene() override {}
    void ProcessTitleScene() override {}
    void StopTitleScene() override {}
    void StartTransition() override {}
    int TransitionState() override { return 0; }
    void SetButtonCaption(int /*mode*/, int /*variant*/, cRBorder* /*button*/, int /*set*/) override {}
    void SetLevelName(const char* /*name*/) override {}
    // The text is left exactly as it came in, so tests can compare captions with their source
    // wording.
    void SwapGenderedWords(char* /*text*/, size_t /*size*/) override {}
    void SetOptionsReturn(int /*state*/) override {}
    void SetChooserNextState(int /*state*/) override {}
    void SetEditorReturn(int /*state*/) override {}
    cRLevel* Grid() override { return nullptr; }
    const cRColour* ButtonColours() override { return nullptr; }
    void SelectBackdrop() override {}
    void HideStarField() override {}
    void SetEditorOptionsReturn(int /*state*/) override {}

    // Public, so a test can set the level before the call it checks and read it afterwards without
    // overriding anything.
    int32_t m_Level = 0;
    int32_t m_AutoStart = 0;
};

// Answers the script engine as if the board were ready and moves were accepted, while no square is
// touched. A test of what a command does to its object has to override that command.
class cRNullScriptHost : public cRScriptHost
{
public:
    cRLevel* Level() override { return nullptr; }
    // True, where the other yes-or-no queries about the game's state in this class answer false,
    // so a script that waits for the board is not held up.
    bool BoardBuilt() override { return true; }
    int32_t PlayState() override { return 0; }
    void SetPlayState(int32_t /*state*/) override {}
    bool IntroMessage() override { return false; }
    void HideHudButtons() override {}
    void ShowHudButtons() override {}
    void StartLetterbox() override {}
    void StopLetterbox() override {}
    // A constant 1, whether or not StartLetterbox or StopLetterbox was called, so no fade ever
    // appears to be in progress.
    float LetterboxFade() override { return 1.0f; }
    bool AutoPlay() override { return false; }
    bool AttractDemo() override { return false; }
    bool SpeechEndPressed() override { return false; }
    cRBorderManager* Borders() override { return nullptr; }
    // Reports true without moving the object. A caller that repeats the move until it gets true
    // goes on at once, but the square's position does not change.
    bool ScriptMove(cRSquare* /*object*/, cRSquare* /*target*/, int /*slot*/) override { return true; }
    void ScriptShoot(cRSquare* /*object*/, cRSquare* /*target*/, float /*strength*/, int /*slot*/) override {}
    void LookAt(cRSquare& /*object*/, cRSquare* /*target*/) override {}
    void LookOff(cRSquare& /*object*/) override {}
    void LookCamera(cRSquare& /*object*/) override {}
    void Bulge(cRSquare& /*object*/) override {}
    void Spin(cRSquare& /*object*/) override {}
    void Happy(cRSquare& /*object*/, float /*happiness*/) override {}
    void Sleep(cRSquare& /*object*/, bool /*closed*/) override {}
    void Kill(cRSquare& /*object*/) override {}
    void Birth(cRSquare& /*target*/, int /*kind*/) override {}
    void Eek(cRSquare& /*object*/) override {}
    void PowerShoot(cRSquare& /*from*/, cRSquare& /*to*/, int /*orb*/) override {}
    void ActivateOrb(cRSquare* /*from*/, cRSquare* /*other*/, int /*orb*/) override {}
    bool PowerStarFlying() override { return false; }
    void EndPowerStars() override {}
    void PlaySound(int /*effect*/) override {}
    int32_t LevelCount() override { return 0; }
    const char* SetStem() override { return ""; }
    // Returned by value, unlike the method of the same name in cRNullLevelSetHost, so a caller
    // cannot change the level through it.
    int32_t CurrentLevel() override { return 0; }
    void StoreProgress() override {}
    void ReloadBrightness() override {}
    // False for every path, even one that exists on disk, so results do not depend on the folder
    // the test runs in.
    bool FileExists(const char* /*path*/) override { return false; }
    void ErrorBox(const char* /*caption*/, const char* /*text*/) override {}
    cRSpeech* Speech() override { return nullptr; }
};

// One letter away from cRNullLevelSetHost but built on another interface, cRLevelSetsHost; neither
// can be passed where the other is expected.
class cRNullLevelSetsHost : public cRLevelSetsHost
{
public:
    void CaptureThumbnails(int /*set*/) override {}
};
