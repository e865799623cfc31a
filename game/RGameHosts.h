#pragma once
// What the layers below the game ask of it, answered from the game object's members. One
// object answers every host it can, so that a question several layers ask (the screen
// state, the node list, the tick, the loaded set's level count) has one answer. The level
// thumbnail capture (whose current level is the grid's, not the screen's), the level sets
// and the level scripts have hosts of their own; the level tool and the fuzz targets derive
// from the last two. The scenery's word goes to the play screen itself, and the screens the
// machine reaches through its table (game/RGameScreens.h).

#include "core/RBorderManager.h"
#include "editor/REditor.h"
#include "frontend/RFrontEnd.h"
#include "frontend/RLevelSetsScreen.h"
#include "gdx/RThumbnail.h"
#include "level/RLevelHost.h"
#include "level/RLevelSetHost.h"
#include "play/RScriptEngine.h"
#include "scenery/RScenery.h"
#include "screen/RMoonscape.h"
#include "screen/RSceneHost.h"
#include "screen/RScreen.h"

class cRGame;

class cRGameHosts final : public cRScreenHost,
                          public cRMainMenuHost,
                          public cRSceneHost,
                          public cRBorderHost,
                          public cRLevelHost,
                          public cRMoonscapeHost,
                          public cREditorHost
{
public:
    // Asked by more than one layer.
    cRBodList* NodeList() override;
    int32_t ScreenState() override;
    int32_t EditorTestMode() override;
    int32_t LevelCount() override;
    uint8_t LevelProgress(int level) override;
    float SpeedDivisor() override;
    int32_t TickCounter() override;
    int32_t PlayerCharacter() override;

    // The screen state machine.
    cRLevel* Level() override;
    uint32_t OptionCopy() override;
    void BorderManagerFadeIn() override;
    void BorderManagerPushModal() override;
    bool BorderManagerClickPending() override;
    void BackdropSetState(int state) override;
    cRBod* OutlineNode() override;
    int BoardTipState() override;
    bool PointerOverBoardTip() override;
    void BoardTipProcess() override;

    // The main menu's way to the screens above the front end.
    void OpenExitDialog(int returnState, float buttonHeight) override;
    void OpenEditor() override;
    void OpenLevelSets(bool autoStart) override;
    void OpenOptions(int returnState) override;
    bool TakeEditorReturn(char* stem, int size) override;

    // The overlays', the backdrop's and the screen camera's view of the game.
    int32_t PlayState() override;
    bool OrbRingLocked() override;
    void DrawOrbRing() override;
    bool TitlePaused() override;
    int32_t TitleMode() override;
    float TitleRise() override;
    cRVector TitleCreature(int creature) override;
    bool TakeIntroJump() override;
    int32_t MainMenuWord() override;

    // The borders.
    void ReadInput(cRBorderInput* input) override;
    bool RippleRunning() override;
    void PlaySound(int effect, int frequency) override;
    float BeatPulse(float rateFactor) override;
    void CountToolTipShown() override;
    int32_t CurrentLevel() override;
    void StartRipple() override;

    // The level grid.
    void ReplaceTextureNames(const char* pattern, const char* replacement) override;
    void SnapBackdrop(int world) override;
    void PlaySound(int effect) override;
    int PickSound(int effect) override;
    cRTga* SpriteImage(int slot) override;
    void UploadSpriteImage(int slot) override;
    int OrbSparkleSlot(int orb) override;
    const char* PlayerName() override;
    bool Frozen() override;
    bool TestPlay() override;
    bool CapturingThumbnail() override;
    bool EditorActive() override;
    bool TitleSceneRunning() override;
    bool ScreenEditorTest() override;
    bool MarkedArea(int* x1, int* y1, int* x2, int* y2) override;
    cRLevelScriptEngine* ScriptEngine() override;
    cRLevelUndoRing* UndoRing() override;
    void SetGameCameras(const cRMatrix& camera) override;
    cRVector LightDirection() override;
    cRVector CameraDirection() override;
    uint32_t OptionWord() override;
    float BaseHeading() override;
    float GlobalPhase() override;
    bool ThumbnailLook() override;
    void UploadTexture(cRTexture* texture) override;
    void UploadMesh(cRObject* mesh) override;
    bool EditorSkirting() override;
    float CameraHeight() override;
    void ShowTitleOutline(float alpha) override;
    void StartGroundCapture() override;
    int MarkerOrbSlot(int kind) override;
    void LoadShopHomeTexture(int orb) override;
    const cRFixedTextures* FixedTextures() override;
    void ClearBallPools() override;
    cRMatrix* GameCamera() override;
    int TransitionState() override;
    void StartTransition() override;
    void MarkOrbActivated(int orb) override;
    void PowerOrbArrived(int orb) override;
    int OrbVariant(int orb) override;

    // What the moonscape asks of the play screen, the editor and the warp column.
    bool EditorTestPlay() override;
    bool BonusUnlocked() override;
    void StartDropIn(int model) override;
    void StopDropIn() override;
    void ShowHudButtons(bool shown) override;

    // The editor.
    void SetEditorActive(bool active) override;
    void SetTestPlay(bool on) override;
    void StopTitleScene() override;
    void FadeMusicOut() override;
    void FadeMusicIn() override;

    cRGame* m_Game;
};

// The level thumbnail capture's view of the game, and the Level Sets chooser's way to it.
class cRGameThumbnailHost : public cRThumbnailHost, public cRLevelSetsHost
{
public:
    void HideTitleScene() override;
    void ShowTitleScene() override;
    bool LoadSet(int set) override;
    void SaveSet() override;
    int LoadedLevelCount() override;
    int ScreenState() override;
    void SetScreenState(int state) override;
    void ResetLevel() override;
    int CurrentLevel() override;
    void SetCurrentLevel(int level) override;
    void SetCaptureLook(bool on) override;
    void SetPicturePass(int pass) override;
    void LoadLevelForPicture() override;
    cRTga* LevelPicture(int picture) override;
    void MaskSecondPicture() override;
    void StoreLevel() override;
    void ShowPointer(bool shown) override;
    void PushModal() override;
    void PopModal() override;
    cRTga* GrabFrame() override;
    void CaptureThumbnails(int set) override;

    cRGame* m_Game;
};

// The level sets' view of the game.
class cRGameLevelSetHost : public cRLevelSetHost
{
public:
    void PlaySound(int effect, int frequency) override;
    cRLevelScriptEngine* ScriptEngine() override;
    bool StartMail(const cRMailJob& job) override;
    void KillAllBorders() override;
    void FadeOutDimmer() override;
    // The level choice and the progression.
    cRBorderManager* Borders() override;
    int32_t ScreenState() override;
    void SetScreenState(int state) override;
    int32_t& CurrentLevel() override;
    bool ProgressionHeld() override;
    bool BonusRequested() override;
    int32_t& AutoStart() override;
    bool AutoPlay() override;
    uint32_t OptionCopy() override;
    bool TitleSceneRunning() override;
    void StartTitleScene() override;
    void ProcessTitleScene() override;
    void StopTitleScene() override;
    void StartTransition() override;
    int TransitionState() override;
    void SetButtonCaption(int mode, int variant, cRBorder* button, int set) override;
    void SetLevelName(const char* name) override;
    void SwapGenderedWords(char* text, size_t size) override;
    void SetOptionsReturn(int state) override;
    void SetChooserNextState(int state) override;
    void SetEditorReturn(int state) override;
    // The level-set manager.
    void RebuildManager() override;
    cRLevel* Grid() override;
    const cRColour* ButtonColours() override;
    void SelectBackdrop() override;
    void HideStarField() override;
    void SetEditorOptionsReturn(int state) override;

    cRGame* m_Game;
};

// The level scripts' view of the play screen and the game.
class cRGameScriptHost : public cRScriptHost
{
public:
    cRLevel* Level() override;
    bool BoardBuilt() override;
    int32_t PlayState() override;
    void SetPlayState(int32_t state) override;
    bool IntroMessage() override;
    void HideHudButtons() override;
    void ShowHudButtons() override;
    bool AutoPlay() override;
    bool AttractDemo() override;
    void StartLetterbox() override;
    void StopLetterbox() override;
    float LetterboxFade() override;
    bool SpeechEndPressed() override;
    cRBorderManager* Borders() override;
    bool ScriptMove(cRSquare* object, cRSquare* target, int slot) override;
    void ScriptShoot(cRSquare* object, cRSquare* target, float strength, int slot) override;
    void Sleep(cRSquare& object, bool closed) override;
    void Kill(cRSquare& object) override;
    void PowerShoot(cRSquare& from, cRSquare& to, int orb) override;
    // The Glimmets' looks.
    void LookAt(cRSquare& object, cRSquare* target) override;
    void LookOff(cRSquare& object) override;
    void LookCamera(cRSquare& object) override;
    void Bulge(cRSquare& object) override;
    void Spin(cRSquare& object) override;
    void Happy(cRSquare& object, float happiness) override;
    void Birth(cRSquare& target, int kind) override;
    void Eek(cRSquare& object) override;
    void ActivateOrb(cRSquare* from, cRSquare* other, int orb) override;
    bool PowerStarFlying() override;
    void EndPowerStars() override;
    void PlaySound(int effect) override;
    int32_t LevelCount() override;
    const char* SetStem() override;
    int32_t CurrentLevel() override;
    void StoreProgress() override;
    void ReloadBrightness() override;
    bool FileExists(const char* path) override;
    void ErrorBox(const char* caption, const char* text) override;
    cRSpeech* Speech() override;

    cRGame* m_Game;
};
