#include "game/RGameHosts.h"

#include "core/RMainLoop.h"
#include "game/RGame.h"
#include "gdx/GTexture.h"
#include "gdx/RSprite.h"
#include "level/RLevelMail.h"
#include "scenery/ROrbInfo.h"
#include "shell/Config.h"
#include "shell/RInput.h"
#include "shell/RMemory.h"
#include "shell/RSfx.h"
#include "shell/RString.h"

// --- the screen state machine ------------------------------------------------------------

cRLevel* cRGameScreenHost::Level() { return &m_Game->m_Level; }
uint32_t cRGameScreenHost::OptionCopy() { return m_Game->m_OptionCopy; }
void cRGameScreenHost::BorderManagerFadeIn() { m_Game->m_BorderManager.FadeIn(); }
void cRGameScreenHost::BorderManagerPushModal() { m_Game->m_BorderManager.PushModal(); }
bool cRGameScreenHost::BorderManagerClickPending() { return m_Game->m_BorderManager.ClickPending(); }
void cRGameScreenHost::BackdropSetState(int state) { m_Game->m_Backdrop.m_State = state; }
cRBod* cRGameScreenHost::OutlineNode() { return &m_Game->m_Level.m_OutlineNode; }

int cRGameScreenHost::BoardTipState() { return m_Game->m_PlayScreen.m_BoardTip.m_State; }
bool cRGameScreenHost::PointerOverBoardTip() { return m_Game->m_PlayScreen.m_BoardTip.PointerOverButtons(); }
void cRGameScreenHost::BoardTipProcess() { m_Game->m_PlayScreen.m_BoardTip.Process(); }

// --- the main menu ----------------------------------------------------------------------

void cRGameMainMenuHost::OpenExitDialog(int returnState, float buttonHeight)
{
    cRExitDialog& dialog = m_Game->m_ExitDialog;
    dialog.m_Mode = REXIT_LEAVE_GAME;
    dialog.m_ReturnState = returnState;
    dialog.m_ButtonHeight = buttonHeight;
}

void cRGameMainMenuHost::OpenEditor()
{
    m_Game->m_Editor.m_ReturnState = SCREEN_MAIN_MENU;
    m_Game->m_Editor.m_ShowTip = 1;
}

void cRGameMainMenuHost::OpenLevelSets(bool autoStart)
{
    // A visit to the Level Set Manager leaves the manager as the chooser's next state.
    m_Game->m_LevelSetsScreen.m_NextState = SCREEN_LEVEL_CHOICE;
    if (autoStart)
        m_Game->m_AutoStart = 1;
}

void cRGameMainMenuHost::OpenOptions(int returnState) { m_Game->m_OptionsReturnState = returnState; }

bool cRGameMainMenuHost::TakeEditorReturn(char* stem, int size)
{
    cREditor& editor = m_Game->m_Editor;
    if (!editor.m_ReturnPending)
        return false;
    editor.m_ReturnPending = 0;
    Rstrlcpy(stem, size, editor.m_ReturnSet);
    return true;
}

// --- the scene round every screen --------------------------------------------------------

int32_t cRGameSceneHost::PlayState() { return m_Game->m_PlayScreen.m_PlayState; }
int32_t cRGameSceneHost::EditorTestMode() { return m_Game->m_Editor.m_TestMode; }
bool cRGameSceneHost::OrbRingLocked() { return m_Game->m_ScriptEngine.m_OrbLock != 0; }
void cRGameSceneHost::DrawOrbRing() { m_Game->m_ScriptEngine.DrawOrbRing(); }
bool cRGameSceneHost::TitlePaused() { return m_Game->m_TitleScene.m_Pause != 0; }
int32_t cRGameSceneHost::TitleMode() { return m_Game->m_TitleScene.m_Mode; }
float cRGameSceneHost::TitleRise() { return m_Game->m_TitleScene.m_Rise; }

cRVector cRGameSceneHost::TitleCreature(int creature)
{
    const cRMatrix& m = m_Game->m_TitleScene.m_Creatures[creature][0].m_Matrix;
    return {m.m[12], m.m[13], m.m[14]};
}

bool cRGameSceneHost::TakeIntroJump()
{
    if (m_Game->m_Intro.m_Jump != 1)
        return false;
    m_Game->m_Intro.m_Jump = 0;
    return true;
}

int32_t cRGameSceneHost::MainMenuWord() { return m_Game->m_MainMenu.m_RunState; }

// --- the borders -----------------------------------------------------------------------------

cRBodList* cRGameBorderHost::NodeList() { return &m_Game->m_BodList; }

void cRGameBorderHost::ReadInput(cRBorderInput* input)
{
    const cRMouseState& mouse = m_Game->m_MousePoll[0].m_State;
    const cRPointer& pointer = m_Game->m_Screen.m_Pointer;
    input->m_Pressed = mouse.m_Pressed;
    input->m_Released = mouse.m_Released;
    input->m_Held = mouse.m_Held;
    input->m_Wheel = mouse.m_Wheel;
    input->m_Key = RShellGetKey(false);
    input->m_PointerVisible = pointer.IsVisible() ? 1 : 0;
    input->m_PointerX = pointer.m_X;
    input->m_PointerY = pointer.m_Y;
}

bool cRGameBorderHost::RippleRunning()
{
    return m_Game->m_Effect.m_Ripple && m_Game->m_Effect.m_State != REFFECT_IDLE;
}

void cRGameBorderHost::PlaySound(int effect, int frequency)
{
    effect = m_Game->PickSound(effect);
    if (frequency == 0)
        gSfx.Play(effect);
    else
        gSfx.PlayPitch(effect, frequency);
}

// The beat keeps its pulse at the beat, at half and at a quarter of the tempo.
float cRGameBorderHost::BeatPulse(float rateFactor)
{
    const cRMusicBeat& beat = m_Game->m_MusicBeat;
    if (rateFactor >= 1.0f)
        return beat.m_Pulse[0];
    return rateFactor >= 0.5f ? beat.m_Pulse[1] : beat.m_Pulse[2];
}

int32_t cRGameBorderHost::ScreenState() { return m_Game->m_Screen.GetState(); }

void cRGameBorderHost::CountToolTipShown()
{
    if (gPlayerManager)
        gPlayerManager->GetCurrentPlayer()->m_ShownTooltips++;
}

int32_t cRGameBorderHost::LevelCount() { return m_Game->m_LevelSet.LoadedLevelCount(); }

uint8_t cRGameBorderHost::LevelProgress(int level)
{
    if (!gPlayerManager || level < 0 || level >= RPLAYER_LEVELS)
        return 0;
    return gPlayerManager->GetCurrentPlayer()->m_Progress[level];
}

int32_t cRGameBorderHost::CurrentLevel() { return m_Game->m_Screen.m_CurrentLevel; }

float cRGameBorderHost::SpeedDivisor() { return GameSpeedDivisor(); }

int32_t cRGameBorderHost::TickCounter() { return m_Game->m_TickCounter; }

int32_t cRGameBorderHost::PlayerCharacter() { return m_Game->m_PlayScreen.m_Character; }

void cRGameBorderHost::StartRipple() { m_Game->m_Effect.StartRipple(); }

// --- the level grid ----------------------------------------------------------------------

cRBodList* cRGameLevelHost::NodeList() { return &m_Game->m_BodList; }

void cRGameLevelHost::ReplaceTextureNames(const char* pattern, const char* replacement)
{
    TextureList.ReplaceInNames(pattern, replacement);
}

void cRGameLevelHost::PlaySound(int effect) { gSfx.Play(effect); }
int cRGameLevelHost::PickSound(int effect) { return m_Game->PickSound(effect); }

void cRGameLevelHost::SnapBackdrop(int world) { m_Game->m_Backdrop.Snap(world); }
cRTga* cRGameLevelHost::SpriteImage(int slot) { return gSpriteManager.GetImage(slot); }

void cRGameLevelHost::UploadSpriteImage(int slot)
{
    int index = gSpriteManager.GetTextureIndex(slot);
    if (index >= 0)
        GDX.UploadTextureImage(index);
}

void cRGameLevelSetHost::PlaySound(int effect, int frequency) { m_Game->m_BorderHost.PlaySound(effect, frequency); }
cRLevelScriptEngine* cRGameLevelSetHost::ScriptEngine() { return &m_Game->m_ScriptEngine; }
bool cRGameLevelSetHost::StartMail(const cRMailJob& job) { return StartMailThread(job); }
void cRGameLevelSetHost::KillAllBorders() { m_Game->m_BorderManager.KillAll(); }
void cRGameLevelSetHost::FadeOutDimmer() { m_Game->m_Dimmer.Hide(); }
cRBorderManager* cRGameLevelSetHost::Borders() { return &m_Game->m_BorderManager; }
int32_t cRGameLevelSetHost::ScreenState() { return m_Game->m_Screen.GetState(); }
void cRGameLevelSetHost::SetScreenState(int state) { m_Game->m_Screen.SetState(state); }
int32_t& cRGameLevelSetHost::CurrentLevel() { return m_Game->m_Screen.m_CurrentLevel; }

bool cRGameLevelSetHost::ProgressionHeld()
{
    const cRPlayScreen& play = m_Game->m_PlayScreen;
    return m_Game->m_EditorTestPlay || play.m_End.m_ReplayRequest || play.m_RestartRequest;
}

bool cRGameLevelSetHost::BonusRequested() { return m_Game->m_PlayScreen.m_End.m_BonusRequested; }
int32_t& cRGameLevelSetHost::AutoStart() { return m_Game->m_AutoStart; }
bool cRGameLevelSetHost::AutoPlay() { return m_Game->m_AutoPlay; }
uint32_t cRGameLevelSetHost::OptionCopy() { return m_Game->m_OptionCopy; }
bool cRGameLevelSetHost::TitleSceneRunning() { return m_Game->m_TitleScene.m_Running; }
void cRGameLevelSetHost::StartTitleScene() { m_Game->m_TitleScene.Start(); }
void cRGameLevelSetHost::ProcessTitleScene() { m_Game->m_TitleScene.Process(); }
void cRGameLevelSetHost::StopTitleScene() { m_Game->m_TitleScene.Stop(); }
void cRGameLevelSetHost::StartTransition() { m_Game->m_Effect.Start(); }
int cRGameLevelSetHost::TransitionState() { return m_Game->m_Effect.m_State; }

void cRGameLevelSetHost::SetButtonCaption(int mode, int variant, cRBorder* button, int set)
{
    m_Game->m_LevelSetsScreen.SetButtonCaption(mode, variant, button, set);
}

// --- the moonscape ---------------------------------------------------------------------

bool cRGameMoonscapeHost::EditorTestPlay() { return m_Game->m_Screen.m_EditorTest || m_Game->m_EditorTestPlay; }
bool cRGameMoonscapeHost::BonusUnlocked() { return m_Game->m_PlayScreen.m_End.m_BonusUnlocked != 0; }
void cRGameMoonscapeHost::StartDropIn(int model) { m_Game->m_DropIn.Start(model); }
void cRGameMoonscapeHost::StopDropIn() { m_Game->m_DropIn.Stop(); }

void cRGameMoonscapeHost::ShowHudButtons(bool shown)
{
    const cRPlayHud& hud = m_Game->m_PlayScreen.m_Hud;
    for (cRBorder* button : {hud.m_Title, hud.m_Exit, hud.m_Undo, hud.m_Solution, hud.m_ActionsWork, hud.m_Options})
        RBorderSetShown(button, shown);
    const cRLevel& level = m_Game->m_Level;
    RBorderSetShown(hud.m_Pattern, shown && level.m_HasStary && level.m_StarryStepCount >= 1);
}

void cRGameLevelSetHost::SetLevelName(const char* name) { m_Game->m_Moonscape.SetLevelName(name); }
void cRGameLevelSetHost::SwapGenderedWords(char* text, size_t size) { ::SwapGenderedWords(text, size); }
void cRGameLevelSetHost::SetOptionsReturn(int state) { m_Game->m_OptionsReturnState = state; }
void cRGameLevelSetHost::SetChooserNextState(int state) { m_Game->m_LevelSetsScreen.m_NextState = state; }
void cRGameLevelSetHost::SetEditorReturn(int state) { m_Game->m_Editor.m_ReturnState = state; }

// --- the level-set manager -----------------------------------------------------------------

static_assert(RLEVELCHOICE_SCREEN_MANAGER == SCREEN_LEVELSET_MANAGER &&
              RLEVELCHOICE_SCREEN_LEVEL_SETS_FROM_MANAGER == SCREEN_LEVEL_SETS_FROM_MANAGER &&
              RLEVELCHOICE_SCREEN_EDITOR_OPTIONS == SCREEN_EDITOR_OPTIONS);

void cRGameLevelSetHost::RebuildManager()
{
    cRLevelSet& sets = m_Game->m_LevelSet;
    sets.KillAllBorders();
    sets.StartManager(RLEVELCHOICE_MANAGER);
}

cRLevel* cRGameLevelSetHost::Grid() { return &m_Game->m_Level; }
const cRColour* cRGameLevelSetHost::ButtonColours() { return m_Game->m_Editor.m_ButtonColours; }
void cRGameLevelSetHost::SelectBackdrop() { m_Game->m_Backdrop.SelectForLevelSet(0); }
void cRGameLevelSetHost::HideStarField() { m_Game->m_PlayScreen.m_StarField.Hide(); }

void cRGameLevelSetHost::SetEditorOptionsReturn(int state) { m_Game->m_EditorOptions.m_ReturnState = state; }

void cRGameLevelSetsHost::CaptureThumbnails(int set) { m_Game->m_Thumbnail.Start(&m_Game->m_ThumbnailHost, set, -1); }

const char* cRGameLevelHost::PlayerName()
{
    cRPlayer* player = m_Game->m_PlayerManager.GetCurrentPlayer();
    return player ? player->m_Name : "";
}

bool cRGameLevelHost::Frozen() { return m_Game->m_WorldPaused != 0; }
int32_t cRGameLevelHost::ScreenState() { return m_Game->m_Screen.GetState(); }
bool cRGameLevelHost::TestPlay() { return m_Game->m_EditorTestPlay != 0; }
bool cRGameLevelHost::CapturingThumbnail()
{
    return m_Game->m_Thumbnail.IsRunning() || m_Game->m_GameThumbnail.m_Running != 0;
}
bool cRGameLevelHost::EditorActive() { return m_Game->m_EditorActive != 0; }
bool cRGameLevelHost::TitleSceneRunning() { return m_Game->m_TitleScene.m_Running != 0; }
int32_t cRGameLevelHost::EditorTestMode() { return m_Game->m_Editor.m_TestMode; }
bool cRGameLevelHost::ScreenEditorTest() { return m_Game->m_Screen.m_EditorTest != 0; }
float cRGameLevelHost::SpeedDivisor() { return GameSpeedDivisor(); }

bool cRGameLevelHost::MarkedArea(int* x1, int* y1, int* x2, int* y2)
{
    const cRScreen& screen = m_Game->m_Screen;
    if (screen.m_AreaState != SCREEN_AREA_FINISHED)
        return false;
    *x1 = screen.m_AreaStartColumn;
    *y1 = screen.m_AreaStartRow;
    *x2 = screen.m_AreaEndColumn;
    *y2 = screen.m_AreaEndRow;
    return true;
}

cRLevelScriptEngine* cRGameLevelHost::ScriptEngine() { return &m_Game->m_ScriptEngine; }
cRLevelUndoRing* cRGameLevelHost::UndoRing() { return &m_Game->m_PlayScreen.m_UndoRing; }

void cRGameLevelHost::SetGameCameras(const cRMatrix& camera)
{
    cRScreen& screen = m_Game->m_Screen;
    screen.m_Matrix = camera;
    screen.m_Camera.m_Matrix = camera;
    screen.m_Camera.m_View.SetRigidInverse(camera);
}

int cRGameLevelHost::LevelCount() { return m_Game->m_LevelSet.LoadedLevelCount(); }

uint8_t cRGameLevelHost::LevelProgress(int level)
{
    cRPlayer* player = m_Game->m_PlayerManager.GetCurrentPlayer();
    return player && level >= 0 && level < RPLAYER_LEVELS ? player->m_Progress[level] : 0;
}

// The scene's light comes with the scene camera; until then the route's shadows fall
// from a fixed light high over the board.
cRVector cRGameLevelHost::LightDirection() { return {0.3f, -0.9f, 0.3f}; }
cRVector cRGameLevelHost::CameraDirection()
{
    const cRMatrix& camera = m_Game->m_Screen.m_Camera.m_Matrix;
    return {camera.m[8], camera.m[9], camera.m[10]};
}
uint32_t cRGameLevelHost::OptionWord() { return m_Game->m_OptionCopy; }
void cRGameLevelHost::UploadTexture(cRTexture* texture) { GDX.UploadTextureImage(texture->m_Index); }
void cRGameLevelHost::UploadMesh(cRObject* mesh) { GDX.UploadObject(mesh); }

bool cRGameLevelHost::EditorSkirting()
{
    const cRPlayer* player = m_Game->m_PlayerManager.GetCurrentPlayer();
    return !player || player->m_EditorOption16989 != 0;
}

float cRGameLevelHost::CameraHeight() { return m_Game->m_Screen.m_Matrix.m[13]; }

void cRGameLevelHost::ShowTitleOutline(float alpha)
{
    cREarth& earth = m_Game->m_Earth;
    earth.m_FirstHalfNode.m_Flags &= ~RBOD_ACTIVE;
    earth.m_SecondHalfNode.m_Flags &= ~RBOD_ACTIVE;
    cRBodMatrix& outline = m_Game->m_TitleScene.m_Outline;
    outline.m_Colour.a = alpha;
    if (alpha >= ROUTLINE_SNAP)
        outline.m_Flags &= ~RBOD_HIDDEN;
    else
        outline.m_Flags |= RBOD_HIDDEN;
}

void cRGameLevelHost::StartGroundCapture()
{
    cRGame& game = *m_Game;
    game.m_Screen.SetState(SCREEN_GAME_THUMBNAIL);
    game.m_GameThumbnail.Start(game.m_Screen.m_Matrix);
    cREditor& editor = game.m_Editor;
    editor.m_RememberedBrush = editor.m_Brush;
    editor.m_Brush = -1;
    editor.ShowBrush();
    game.m_Screen.m_Area.m_Flags &= ~RBOD_ACTIVE;
    game.m_BorderManager.Freeze();
    editor.m_Capture = 1;
    // The pictures are grabbed from the render texture, which motion blur draws into.
    editor.m_RememberedMotionBlur = gConfig.m_MotionBlur;
    // Motion blur some other part holds on draws into it already.
    if (!editor.m_OwnMotionBlur && !GDX.m_MotionBlurLock)
        GDX.SetMotionBlur(true, RGAMETHUMB_BLUR_OWNER);
    GDX.m_SuppressPresent = 1;
}
bool cRGameLevelHost::ThumbnailLook()
{
    return (m_Game->m_Thumbnail.IsRunning() && m_Game->m_Thumbnail.m_Pass == 1) || m_Game->m_Editor.m_CellModelLook != 0;
}
int cRGameLevelHost::MarkerOrbSlot(int kind) { return cOrbInfo::ConvertScriptRefToSprite(kind); }
int cRGameLevelHost::OrbSparkleSlot(int orb) { return cOrbInfo::Row(orb).m_Icon; }
// Nothing turns the level as a whole, so the homes sway about their own heading.
float cRGameLevelHost::BaseHeading() { return 0.0f; }
float cRGameLevelHost::GlobalPhase() { return m_Game->m_MusicBeat.m_Phase; }
void cRGameLevelHost::LoadShopHomeTexture(int orb) { LoadOrbShopTexture(m_Game->m_ShopHomeTexture, orb); }
const cRFixedTextures* cRGameLevelHost::FixedTextures() { return &m_Game->m_FixedTextures; }

int cRGameLevelHost::PlayerCharacter() { return m_Game->m_PlayScreen.m_Character; }

void cRGameLevelHost::ClearBallPools()
{
    m_Game->m_PlayScreen.ResetEffectBalls();
    m_Game->m_PlayScreen.ResetFlyingBalls();
    m_Game->m_StoneBreaks.Clear();
}

int32_t cRGameLevelHost::TickCounter() { return m_Game->m_TickCounter; }
cRMatrix* cRGameLevelHost::GameCamera() { return &m_Game->m_Screen.m_Matrix; }
int cRGameLevelHost::TransitionState() { return m_Game->m_Effect.m_State; }
void cRGameLevelHost::StartTransition() { m_Game->m_Effect.Start(); }

void cRGameLevelHost::MarkOrbActivated(int orb)
{
    cRPlayer* player = m_Game->m_PlayerManager.GetCurrentPlayer();
    if (player && orb >= 0 && orb < RPLAYER_ORB_ROWS)
        player->m_Owned[orb] = 1;
}

// The orb is the player's as a power orb; its second and third item kinds come on, and its
// first shows the player's variant.
void cRGameLevelHost::PowerOrbArrived(int orb)
{
    m_Game->m_ScriptEngine.GivePowerOrb(orb);
    const cOrbInfo& row = cOrbInfo::Row(orb);
    cRPlayer* player = m_Game->m_PlayerManager.GetCurrentPlayer();
    const int32_t* variants = player ? player->GetUpgrades() : nullptr;
    int variant = variants ? variants[orb] : 0;
    cRScenery& scenery = m_Game->m_Scenery;
    for (int type : {row.m_Types[2], row.m_Types[1], row.m_Types[0]})
        if (type)
            scenery.ApplyUpgrade(type, variant, true, false, false);
}

int cRGameLevelHost::OrbVariant(int orb)
{
    return orb >= 0 && orb < RORB_ROWS ? m_Game->m_Scenery.m_UpgradeInfo[orb].m_Model : 0;
}

// --- the level thumbnail capture ---------------------------------------------------------

void cRGameThumbnailHost::HideTitleScene() { m_Game->m_TitleScene.Hide(); }
void cRGameThumbnailHost::ShowTitleScene() { m_Game->m_TitleScene.Show(); }
bool cRGameThumbnailHost::LoadSet(int set) { return m_Game->m_LevelSet.LoadSet(set, false); }
void cRGameThumbnailHost::SaveSet() { m_Game->m_LevelSet.SaveSet(); }
int cRGameThumbnailHost::LoadedLevelCount() { return m_Game->m_LevelSet.LoadedLevelCount(); }
int cRGameThumbnailHost::ScreenState() { return m_Game->m_Screen.GetState(); }
void cRGameThumbnailHost::SetScreenState(int state) { m_Game->m_Screen.SetState(state); }

void cRGameThumbnailHost::ResetLevel()
{
    m_Game->m_Level.Reset();
    m_Game->m_Level.PlaceCellModels(1);
}

int cRGameThumbnailHost::CurrentLevel() { return m_Game->m_Level.m_CurrentLevel; }
void cRGameThumbnailHost::SetCurrentLevel(int level) { m_Game->m_Level.m_CurrentLevel = level; }

void cRGameThumbnailHost::SetCaptureLook(bool on)
{
    cRGame& game = *m_Game;
    game.m_Backdrop.m_State = on ? RBACKDROP_BLACK : RBACKDROP_OFF;
    game.m_Screen.m_LevelView = on ? 1 : 0;
    game.m_Editor.m_Mode = on ? 1 : 0;
    if (!on)
        game.m_Editor.m_Picture = 0;
}

void cRGameThumbnailHost::SetPicturePass(int pass) { m_Game->m_Editor.m_Picture = uint8_t(pass); }

void cRGameThumbnailHost::LoadLevelForPicture()
{
    cRLevel& level = m_Game->m_Level;
    level.ClearErrorMarks();
    level.LoadLevel();
    level.PlaceCellModels(1);
    level.LinkCellNodes();
    level.HideEmptyCellParts();
    m_Game->m_LevelHost.SetGameCameras(level.m_Camera);
}

cRTga* cRGameThumbnailHost::LevelPicture(int picture)
{
    // A picture the level did not carry is given its header: the capture fills every pixel.
    cRTga* level = m_Game->m_Level.m_Pictures[picture];
    level->InitHeader(RLEVEL_PICTURE_SIZE, RLEVEL_PICTURE_SIZE, 32);
    return level;
}

void cRGameThumbnailHost::MaskSecondPicture() { m_Game->m_Level.MaskSecondImage(); }

void cRGameThumbnailHost::StoreLevel()
{
    m_Game->m_Level.StoreLevel();
    m_Game->m_Level.UnlinkCellNodes();
}

void cRGameThumbnailHost::ShowPointer(bool shown) { m_Game->m_Screen.m_Pointer.Show(shown, true); }
void cRGameThumbnailHost::PushModal() { m_Game->m_BorderManager.PushModal(); }
void cRGameThumbnailHost::PopModal() { m_Game->m_BorderManager.PopModal(); }
cRTga* cRGameThumbnailHost::GrabFrame()
{
    // A frame with nothing drawn in it is no picture of the level.
    cRTga* frame = GDX.GrabPicture();
    if (!frame)
        return nullptr;
    const uint8_t* p = frame->Pixels();
    const uint32_t size = frame->Size() - RTGA_HEADER_SIZE;
    for (uint32_t i = 0; i < size; i += 4)
        if (p[i] || p[i + 1] || p[i + 2])
            return frame;
    RShellFree(frame);
    return nullptr;
}

// --- the scenery -------------------------------------------------------------------------

void cRGameSceneryHost::UpgradeApplied()
{
    cRPlayScreen& play = m_Game->m_PlayScreen;
    play.m_SavedPlayState = play.m_PlayState;
    play.m_UpgradeCounter++;
}

// --- the editor ----------------------------------------------------------------------------

void cRGameEditorHost::SetEditorActive(bool active) { m_Game->m_EditorActive = active ? 1 : 0; }

void cRGameEditorHost::SetTestPlay(bool on)
{
    m_Game->m_EditorTestPlay = on ? 1 : 0;
    m_Game->m_Screen.m_EditorTest = on ? 1 : 0;
}

void cRGameEditorHost::StopTitleScene() { m_Game->m_TitleScene.Stop(); }
void cRGameEditorHost::FadeMusicOut() { m_Game->m_MusicPlayer.FadeOut(); }
void cRGameEditorHost::FadeMusicIn() { m_Game->m_MusicPlayer.FadeIn(); }
