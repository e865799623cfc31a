#pragma once
// What the screen state machine, the scene round every screen, the borders, the level, the
// scenery and the level scripts reach of the rest of the game, forwarded to the game
// object's members. The screens themselves the machine reaches through its table
// (game/RGameScreens.h).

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

class cRGameScreenHost : public cRScreenHost
{
public:
    cRLevel* Level() override;
    uint32_t OptionCopy() override;
    void BorderManagerFadeIn() override;
    void BorderManagerPushModal() override;
    bool BorderManagerClickPending() override;
    void BackdropSetState(int state) override;
    cRBod* OutlineNode() override;
    // The board tip of tip levels.
    int BoardTipState() override;
    bool PointerOverBoardTip() override;
    void BoardTipProcess() override;

    cRGame* m_Game;
};

// The main menu's way to the screens above the front end.
class cRGameMainMenuHost : public cRMainMenuHost
{
public:
    void OpenExitDialog(int returnState, float buttonHeight) override;
    void OpenEditor() override;
    void OpenLevelSets(bool autoStart) override;
    void OpenOptions(int returnState) override;
    bool TakeEditorReturn(char* stem, int size) override;

    cRGame* m_Game;
};

// The overlays', the backdrop's and the screen camera's view of the game.
class cRGameSceneHost : public cRSceneHost
{
public:
    int32_t PlayState() override;
    int32_t EditorTestMode() override;
    bool OrbRingLocked() override;
    void DrawOrbRing() override;
    bool TitlePaused() override;
    int32_t TitleMode() override;
    float TitleRise() override;
    cRVector TitleCreature(int creature) override;
    bool TakeIntroJump() override;
    int32_t MainMenuWord() override;

    cRGame* m_Game;
};

class cRGameBorderHost : public cRBorderHost
{
public:
    cRBodList* NodeList() override;
    void ReadInput(cRBorderInput* input) override;
    bool RippleRunning() override;
    void PlaySound(int effect, int frequency) override;
    float BeatPulse(float rateFactor) override;
    int32_t ScreenState() override;
    void CountToolTipShown() override;
    int32_t LevelCount() override;
    uint8_t LevelProgress(int level) override;
    int32_t CurrentLevel() override;
    float SpeedDivisor() override;
    int32_t TickCounter() override;
    int32_t PlayerCharacter() override;
    void StartRipple() override;

    cRGame* m_Game;
};

class cRGameLevelHost : public cRLevelHost
{
public:
    cRBodList* NodeList() override;
    void ReplaceTextureNames(const char* pattern, const char* replacement) override;
    void SnapBackdrop(int world) override;
    void PlaySound(int effect) override;
    int PickSound(int effect) override;
    cRTga* SpriteImage(int slot) override;
    void UploadSpriteImage(int slot) override;
    int OrbSparkleSlot(int orb) override;
    const char* PlayerName() override;
    bool Frozen() override;
    int32_t ScreenState() override;
    bool TestPlay() override;
    bool CapturingThumbnail() override;
    bool EditorActive() override;
    bool TitleSceneRunning() override;
    int32_t EditorTestMode() override;
    bool ScreenEditorTest() override;
    float SpeedDivisor() override;
    bool MarkedArea(int* x1, int* y1, int* x2, int* y2) override;
    cRLevelScriptEngine* ScriptEngine() override;
    cRLevelUndoRing* UndoRing() override;
    void SetGameCameras(const cRMatrix& camera) override;
    int LevelCount() override;
    uint8_t LevelProgress(int level) override;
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
    int PlayerCharacter() override;
    void ClearBallPools() override;
    int32_t TickCounter() override;
    cRMatrix* GameCamera() override;
    int TransitionState() override;
    void StartTransition() override;
    void MarkOrbActivated(int orb) override;
    void PowerOrbArrived(int orb) override;
    int OrbVariant(int orb) override;

    cRGame* m_Game;
};

// The level thumbnail capture's view of the game.
class cRGameThumbnailHost : public cRThumbnailHost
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

    cRGame* m_Game;
};

// The scenery's word to the play screen.
class cRGameSceneryHost : public cRSceneryHost
{
public:
    void UpgradeApplied() override;

    cRGame* m_Game;
};

// What the moonscape asks of the play screen, the editor and the warp column.
class cRGameMoonscapeHost : public cRMoonscapeHost
{
public:
    bool EditorTestPlay() override;
    bool BonusUnlocked() override;
    void StartDropIn(int model) override;
    void StopDropIn() override;
    void ShowHudButtons(bool shown) override;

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

// The Level Sets chooser's view of the game.
class cRGameLevelSetsHost : public cRLevelSetsHost
{
public:
    void CaptureThumbnails(int set) override;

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

// The editor's view of the game.
class cRGameEditorHost : public cREditorHost
{
public:
    void SetEditorActive(bool active) override;
    void SetTestPlay(bool on) override;
    void StopTitleScene() override;
    void FadeMusicOut() override;
    void FadeMusicIn() override;

    cRGame* m_Game;
};
