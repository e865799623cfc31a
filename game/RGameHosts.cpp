/*
 * Answers what other parts of the program ask of the game by forwarding each call to the matching
 * member of the one cRGame object, reached through m_Game. Three hosts share the work: one for the
 * screens, borders, level grid and scenery, one for the thumbnail capture and one for the level
 * sets. They reach the same members, so a value set through one host is seen through the others at
 * once. Much of the traffic is a plain read or write of a field that the owning part acts on
 * later. The capture and level-set setters depend on call order, since they leave flags and
 * screens set until told otherwise.
 */
#include "game/RGameHosts.h"

#include "core/RMainLoop.h"
#include "game/RGame.h"
#include "gdx/GTexture.h"
#include "gdx/RSprite.h"
#include "level/RLevelMail.h"
#include "scenery/ROrbInfo.h"
#include "shell/RMemory.h"
#include "shell/RSfx.h"

// --- asked by more than one layer ----------------------------------------------------------

cRBodList* cRGameHosts::NodeList() { return &m_Game->m_BodList; }
int32_t cRGameHosts::ScreenState() { return m_Game->m_Screen.GetState(); }
int32_t cRGameHosts::EditorTestMode() { return m_Game->m_Editor.m_TestMode; }
int32_t cRGameHosts::LevelCount() { return m_Game->m_LevelSet.LoadedLevelCount(); }

// Looks up the current player on each call, so the answer follows a change of player. The pointer
// is used directly, so a current player has to exist before this is asked.
uint8_t cRGameHosts::LevelProgress(int level) { return m_Game->m_PlayerManager.GetCurrentPlayer()->LevelProgress(level); }
float cRGameHosts::SpeedDivisor() { return GameSpeedDivisor(); }
int32_t cRGameHosts::TickCounter() { return m_Game->m_TickCounter; }
int32_t cRGameHosts::PlayerCharacter() { return m_Game->m_PlayScreen.m_Character; }

// --- the screen state machine ------------------------------------------------------------

cRLevel* cRGameHosts::Level() { return &m_Game->m_Level; }
// This is the game's copy of the option word, not the live settings: a changed setting does not
// show here until it has been copied in.
uint32_t cRGameHosts::OptionCopy() { return m_Game->m_OptionCopy; }
void cRGameHosts::BorderManagerFadeIn() { m_Game->m_BorderManager.FadeIn(); }
void cRGameHosts::BorderManagerPushModal() { m_Game->m_BorderManager.PushModal(); }
bool cRGameHosts::BorderManagerClickPending() { return m_Game->m_BorderManager.ClickPending(); }
void cRGameHosts::BackdropSetState(int state) { m_Game->m_Backdrop.m_State = state; }
cRBod* cRGameHosts::OutlineNode() { return &m_Game->m_Level.m_OutlineNode; }
int cRGameHosts::BoardTipState() { return m_Game->m_PlayScreen.m_BoardTip.m_State; }
bool cRGameHosts::PointerOverBoardTip() { return m_Game->m_PlayScreen.m_BoardTip.PointerOverButtons(); }
void cRGameHosts::BoardTipProcess() { m_Game->m_PlayScreen.m_BoardTip.Process(); }

// --- the main menu ----------------------------------------------------------------------

void cRGameHosts::OpenExitDialog(int returnState, float buttonHeight)
{
    // The dialog is a fixed member that keeps its fields between uses, so mode, return state and
    // button height are all written on each opening. No screen state changes here.
    cRExitDialog& dialog = m_Game->m_ExitDialog;
    dialog.m_Mode = REXIT_LEAVE_GAME;
    dialog.m_ReturnState = returnState;
    dialog.m_ButtonHeight = buttonHeight;
}

void cRGameHosts::OpenEditor()
{
    // The return state is written again each time because cRGameLevelSetHost::SetEditorReturn
    // writes the same field, and a value left from there would send the editor back to the wrong
    // screen.
    m_Game->m_Editor.m_ReturnState = SCREEN_MAIN_MENU;
    m_Game->m_Editor.m_ShowTip = 1;
}

void cRGameHosts::OpenLevelSets(bool autoStart) { m_Game->m_LevelSetsScreen.OpenFromMenu(autoStart); }
// Only records where the options screen goes back to. cRGameLevelSetHost::SetOptionsReturn writes
// the same field, so the last caller before the screen closes decides.
void cRGameHosts::OpenOptions(int returnState) { m_Game->m_OptionsReturnState = returnState; }
bool cRGameHosts::TakeEditorReturn(char* stem, int size) { return m_Game->m_Editor.TakeReturn(stem, size); }

// --- the scene round every screen --------------------------------------------------------

int32_t cRGameHosts::PlayState() { return m_Game->m_PlayScreen.m_PlayState; }
bool cRGameHosts::OrbRingLocked() { return m_Game->m_ScriptEngine.m_OrbLock != 0; }
void cRGameHosts::DrawOrbRing() { m_Game->m_ScriptEngine.DrawOrbRing(); }
bool cRGameHosts::TitlePaused() { return m_Game->m_TitleScene.m_Pause != 0; }
int32_t cRGameHosts::TitleMode() { return m_Game->m_TitleScene.m_Mode; }
float cRGameHosts::TitleRise() { return m_Game->m_TitleScene.m_Rise; }
cRVector cRGameHosts::TitleCreature(int creature) { return m_Game->m_TitleScene.CreaturePlace(creature); }
bool cRGameHosts::TakeIntroJump() { return m_Game->m_Intro.TakeJump(); }
int32_t cRGameHosts::MainMenuWord() { return m_Game->m_MainMenu.m_RunState; }

// --- the borders -----------------------------------------------------------------------------

void cRGameHosts::ReadInput(cRBorderInput* input) { input->Read(m_Game->m_MousePoll[0].m_State, m_Game->m_Screen.m_Pointer); }
// Both tests are needed: m_State belongs to the effect as a whole and also leaves idle for a plain
// transition, while m_Ripple alone does not say that anything is still running.
bool cRGameHosts::RippleRunning() { return m_Game->m_Effect.m_Ripple && m_Game->m_Effect.m_State != REFFECT_IDLE; }

// The level sets' PlaySound comes through here as well, so both follow the same rules. A frequency
// of 0 means no pitch of its own: PlaySound(5, 0) ends in Play, while PlaySound(5, 22050) ends in
// PlayPitch with 22050.
void cRGameHosts::PlaySound(int effect, int frequency)
{
    // The option copy decides which effect is heard, so the number played can differ from the
    // number asked for.
    effect = m_Game->PickSound(effect);
    if (frequency == 0)
        gSfx.Play(effect);
    else
        gSfx.PlayPitch(effect, frequency);
}

float cRGameHosts::BeatPulse(float rateFactor) { return m_Game->m_MusicBeat.PulseAt(rateFactor); }
void cRGameHosts::CountToolTipShown() { m_Game->m_PlayerManager.GetCurrentPlayer()->m_ShownTooltips++; }
// This is the screen's current level. The thumbnail host's CurrentLevel reads the level grid's own
// number instead, and the two are separate fields.
int32_t cRGameHosts::CurrentLevel() { return m_Game->m_Screen.m_CurrentLevel; }
void cRGameHosts::StartRipple() { m_Game->m_Effect.StartRipple(); }

// --- the level grid ----------------------------------------------------------------------

void cRGameHosts::ReplaceTextureNames(const char* pattern, const char* replacement) { TextureList.ReplaceInNames(pattern, replacement); }
void cRGameHosts::SnapBackdrop(int world) { m_Game->m_Backdrop.Snap(world); }
// Unlike the version with a frequency, this one plays the number exactly as given. A caller that
// wants the option copy respected asks PickSound first and must handle its -1 for no sound.
void cRGameHosts::PlaySound(int effect) { gSfx.Play(effect); }
int cRGameHosts::PickSound(int effect) { return m_Game->PickSound(effect); }
cRTga* cRGameHosts::SpriteImage(int slot) { return gSpriteManager.GetImage(slot); }
void cRGameHosts::UploadSpriteImage(int slot) { gSpriteManager.UploadImage(slot); }
void cRGameHosts::UploadTexture(cRTexture* texture) { GDX.UploadTextureImage(texture->m_Index); }
void cRGameHosts::UploadMesh(cRObject* mesh) { GDX.UploadObject(mesh); }
int cRGameHosts::OrbSparkleSlot(int orb) { return cOrbInfo::Row(orb).m_Icon; }
const char* cRGameHosts::PlayerName() { return m_Game->m_PlayerManager.GetCurrentPlayer()->m_Name; }
void cRGameHosts::ClearBallPools() { m_Game->m_PlayScreen.ClearBallPools(); }
bool cRGameHosts::Frozen() { return m_Game->m_WorldPaused != 0; }
// One of three related questions: this reads the game's flag, ScreenEditorTest reads the screen's,
// and EditorTestPlay is true when either is set. SetTestPlay keeps the two flags equal.
bool cRGameHosts::TestPlay() { return m_Game->m_EditorTestPlay != 0; }
// Two separate captures exist, the level thumbnails and the editor's ground pictures, and either
// one counts.
bool cRGameHosts::CapturingThumbnail() { return m_Game->m_Thumbnail.IsRunning() || m_Game->m_GameThumbnail.m_Running != 0; }
bool cRGameHosts::EditorActive() { return m_Game->m_EditorActive != 0; }
bool cRGameHosts::TitleSceneRunning() { return m_Game->m_TitleScene.m_Running != 0; }
// The choice is stored with the player, so it can change when the current player does.
bool cRGameHosts::EditorSkirting() { return m_Game->m_PlayerManager.GetCurrentPlayer()->m_EditorOption16989 != 0; }
// Elements 12 to 14 of the matrix are its translation, so element 13 is the y position.
float cRGameHosts::CameraHeight() { return m_Game->m_Screen.m_Matrix.m[13]; }

void cRGameHosts::ShowTitleOutline(float alpha)
{
    // Clears just the active bit of the two Earth halves and keeps their other flags. Nothing here
    // sets the bit again, so the halves stay off until other code turns them on.
    m_Game->m_Earth.m_FirstHalfNode.m_Flags &= ~RBOD_ACTIVE;
    m_Game->m_Earth.m_SecondHalfNode.m_Flags &= ~RBOD_ACTIVE;
    m_Game->m_TitleScene.ShowOutline(alpha);
}

void cRGameHosts::StartGroundCapture() { m_Game->m_GameThumbnail.Start(); }
bool cRGameHosts::ScreenEditorTest() { return m_Game->m_Screen.m_EditorTest != 0; }
bool cRGameHosts::MarkedArea(int* x1, int* y1, int* x2, int* y2) { return m_Game->m_Screen.MarkedArea(x1, y1, x2, y2); }
cRLevelScriptEngine* cRGameHosts::ScriptEngine() { return &m_Game->m_ScriptEngine; }
cRLevelUndoRing* cRGameHosts::UndoRing() { return &m_Game->m_PlayScreen.m_UndoRing; }
void cRGameHosts::SetGameCameras(const cRMatrix& camera) { m_Game->m_Screen.SetCameras(camera); }
// The scene's light comes with the scene camera; until then the route's shadows fall
// from a fixed light high over the board.
cRVector cRGameHosts::LightDirection() { return {0.3f, -0.9f, 0.3f}; }

cRVector cRGameHosts::CameraDirection()
{
    // Elements 8 to 10 are the matrix's third axis, returned as stored, without normalising. This
    // reads the matrix inside m_Camera, whereas CameraHeight and GameCamera use the screen's
    // m_Matrix.
    const cRMatrix& camera = m_Game->m_Screen.m_Camera.m_Matrix;
    return {camera.m[8], camera.m[9], camera.m[10]};
}

// The same word that OptionCopy returns.
uint32_t cRGameHosts::OptionWord() { return m_Game->m_OptionCopy; }
// Nothing turns the level as a whole, so the homes sway about their own heading.
float cRGameHosts::BaseHeading() { return 0.0f; }
float cRGameHosts::GlobalPhase() { return m_Game->m_MusicBeat.m_Phase; }
// Either source is enough: the second look of a running thumbnail capture, or the editor's own
// switch for the cell models.
bool cRGameHosts::ThumbnailLook() { return m_Game->m_Thumbnail.SecondLook() || m_Game->m_Editor.m_CellModelLook != 0; }
int cRGameHosts::MarkerOrbSlot(int kind) { return cOrbInfo::ConvertScriptRefToSprite(kind); }
// There is one texture for the shop homes, loaded over in place, so the last orb asked for decides
// the look wherever it is used.
void cRGameHosts::LoadShopHomeTexture(int orb) { LoadOrbShopTexture(m_Game->m_ShopHomeTexture, orb); }
const cRFixedTextures* cRGameHosts::FixedTextures() { return &m_Game->m_FixedTextures; }
// Hands out the screen's matrix itself, not a copy: a write through the pointer changes what
// CameraHeight reports.
cRMatrix* cRGameHosts::GameCamera() { return &m_Game->m_Screen.m_Matrix; }
int cRGameHosts::TransitionState() { return m_Game->m_Effect.m_State; }
void cRGameHosts::StartTransition() { m_Game->m_Effect.Start(); }
void cRGameHosts::MarkOrbActivated(int orb) { m_Game->m_PlayerManager.GetCurrentPlayer()->MarkOwned(orb); }

// The orb is the player's as a power orb; its second and third item kinds come on, and its
// first shows the player's variant.
void cRGameHosts::PowerOrbArrived(int orb)
{
    m_Game->m_ScriptEngine.GivePowerOrb(orb);
    const int32_t* variants = m_Game->m_PlayerManager.GetCurrentPlayer()->GetUpgrades();
    // A player without an upgrade array gets variant 0. With variants[3] equal to 2, orb 3 is
    // applied as variant 2. The orb is used as an index untested here, so it must be a valid row,
    // unlike in OrbVariant.
    m_Game->m_Scenery.ApplyOrbItems(orb, variants ? variants[orb] : 0);
}

// Valid orbs run from 0 to RORB_ROWS - 1. Both -1 and RORB_ROWS give 0, which a valid row may also
// hold, so 0 does not tell a caller that the orb was out of range.
int cRGameHosts::OrbVariant(int orb) { return orb >= 0 && orb < RORB_ROWS ? m_Game->m_Scenery.m_UpgradeInfo[orb].m_Model : 0; }

// --- the moonscape and the editor -----------------------------------------------------------

bool cRGameHosts::EditorTestPlay() { return m_Game->m_Screen.m_EditorTest || m_Game->m_EditorTestPlay; }
bool cRGameHosts::BonusUnlocked() { return m_Game->m_PlayScreen.m_End.m_BonusUnlocked != 0; }
void cRGameHosts::StartDropIn(int model) { m_Game->m_DropIn.Start(model); }
void cRGameHosts::StopDropIn() { m_Game->m_DropIn.Stop(); }
void cRGameHosts::ShowHudButtons(bool shown) { m_Game->m_PlayScreen.ShowButtons(shown); }
void cRGameHosts::SetEditorActive(bool active) { m_Game->m_EditorActive = active ? 1 : 0; }
// Sets the screen's flag and the game's flag together. Code that reads just one of them would
// disagree with the rest if they were set apart. The editor's m_TestMode, read by EditorTestMode,
// is not touched.
void cRGameHosts::SetTestPlay(bool on) { m_Game->m_EditorTestPlay = m_Game->m_Screen.m_EditorTest = on ? 1 : 0; }
void cRGameHosts::StopTitleScene() { m_Game->m_TitleScene.Stop(); }
void cRGameHosts::FadeMusicOut() { m_Game->m_MusicPlayer.FadeOut(); }
void cRGameHosts::FadeMusicIn() { m_Game->m_MusicPlayer.FadeIn(); }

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
    // The models are placed after the reset so that they match the grid as it stands then.
    // StoreLevel unlinks the cell nodes again at the end.
    m_Game->m_Level.Reset();
    m_Game->m_Level.PlaceCellModels(1);
}

int cRGameThumbnailHost::CurrentLevel() { return m_Game->m_Level.m_CurrentLevel; }
void cRGameThumbnailHost::SetCurrentLevel(int level) { m_Game->m_Level.m_CurrentLevel = level; }

// Switches backdrop, level view and editor mode as one. Switching off does not bring back what was
// there before: the backdrop goes to RBACKDROP_OFF whatever its earlier state.
void cRGameThumbnailHost::SetCaptureLook(bool on)
{
    cRGame& game = *m_Game;
    game.m_Backdrop.m_State = on ? RBACKDROP_BLACK : RBACKDROP_OFF;
    game.m_Screen.m_LevelView = on ? 1 : 0;
    game.m_Editor.m_Mode = on ? 1 : 0;
    // Returns to picture pass 0, so a pass chosen through SetPicturePass does not outlast the
    // capture. Switching on leaves the pass alone.
    if (!on)
        game.m_Editor.m_Picture = 0;
}

// The pass is kept in eight bits, so it must lie between 0 and 255; 256 would become 0.
void cRGameThumbnailHost::SetPicturePass(int pass) { m_Game->m_Editor.m_Picture = uint8_t(pass); }
void cRGameThumbnailHost::LoadLevelForPicture() { m_Game->m_Level.LoadForPicture(); }

cRTga* cRGameThumbnailHost::LevelPicture(int picture)
{
    // A picture the level did not carry is given its header: the capture fills every pixel.
    cRTga* level = m_Game->m_Level.m_Pictures[picture];
    // Runs on each call, so the picture is square with RLEVEL_PICTURE_SIZE pixels a side and 32
    // bits a pixel, whatever it was before. It remains the level's own picture, which the capture
    // fills in place.
    level->InitHeader(RLEVEL_PICTURE_SIZE, RLEVEL_PICTURE_SIZE, 32);
    return level;
}

void cRGameThumbnailHost::MaskSecondPicture() { m_Game->m_Level.MaskSecondImage(); }

void cRGameThumbnailHost::StoreLevel()
{
    // The level is stored before its cell nodes are unlinked, which ends the work on it that
    // ResetLevel began.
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
    // Null has two causes for the caller: no picture could be grabbed, or the picture was entirely
    // without colour.
    if (frame && !frame->AnyColour())
    {
        // The rejected frame is released here because the caller gets null and could not free it.
        // A frame that is returned passes to the caller, who has to release it.
        RShellFree(frame);
        return nullptr;
    }
    return frame;
}

// Passes this host along, so the capture works on the game through the methods above.
void cRGameThumbnailHost::CaptureThumbnails(int set) { m_Game->m_Thumbnail.Start(this, set, -1); }

// --- the level sets ------------------------------------------------------------------------

void cRGameLevelSetHost::PlaySound(int effect, int frequency) { m_Game->m_BorderHost.PlaySound(effect, frequency); }
cRLevelScriptEngine* cRGameLevelSetHost::ScriptEngine() { return &m_Game->m_ScriptEngine; }
bool cRGameLevelSetHost::StartMail(const cRMailJob& job) { return StartMailThread(job); }
void cRGameLevelSetHost::KillAllBorders() { m_Game->m_BorderManager.KillAll(); }
void cRGameLevelSetHost::FadeOutDimmer() { m_Game->m_Dimmer.Hide(); }
cRBorderManager* cRGameLevelSetHost::Borders() { return &m_Game->m_BorderManager; }
int32_t cRGameLevelSetHost::ScreenState() { return m_Game->m_Screen.GetState(); }
void cRGameLevelSetHost::SetScreenState(int state) { m_Game->m_Screen.SetState(state); }
// Returns a reference, so the level sets can change the screen's current level by assigning to the
// result. AutoStart works the same way.
int32_t& cRGameLevelSetHost::CurrentLevel() { return m_Game->m_Screen.m_CurrentLevel; }

bool cRGameLevelSetHost::ProgressionHeld() { return m_Game->m_PlayScreen.ProgressionHeld(); }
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

void cRGameLevelSetHost::SetLevelName(const char* name) { m_Game->m_Moonscape.SetLevelName(name); }
// The leading :: picks the free function. Without it the name would find this method, which would
// call itself without end.
void cRGameLevelSetHost::SwapGenderedWords(char* text, size_t size) { ::SwapGenderedWords(text, size); }
void cRGameLevelSetHost::SetOptionsReturn(int state) { m_Game->m_OptionsReturnState = state; }
void cRGameLevelSetHost::SetChooserNextState(int state) { m_Game->m_LevelSetsScreen.m_NextState = state; }
void cRGameLevelSetHost::SetEditorReturn(int state) { m_Game->m_Editor.m_ReturnState = state; }

// The level choice has its own constants for these screens. If the screen numbering moved without
// them, a state passed to SetScreenState would open a different screen, so a mismatch stops the
// build.
static_assert(RLEVELCHOICE_SCREEN_MANAGER == SCREEN_LEVELSET_MANAGER &&
              RLEVELCHOICE_SCREEN_LEVEL_SETS_FROM_MANAGER == SCREEN_LEVEL_SETS_FROM_MANAGER &&
              RLEVELCHOICE_SCREEN_EDITOR_OPTIONS == SCREEN_EDITOR_OPTIONS);

void cRGameLevelSetHost::RebuildManager()
{
    cRLevelSet& sets = m_Game->m_LevelSet;
    // The old borders go before the manager starts again, otherwise its new ones would be added
    // beside them. This is the level set's own method, not the border manager's KillAll.
    sets.KillAllBorders();
    sets.StartManager(RLEVELCHOICE_MANAGER);
}

cRLevel* cRGameLevelSetHost::Grid() { return &m_Game->m_Level; }
const cRColour* cRGameLevelSetHost::ButtonColours() { return m_Game->m_Editor.m_ButtonColours; }
void cRGameLevelSetHost::SelectBackdrop() { m_Game->m_Backdrop.SelectForLevelSet(0); }
void cRGameLevelSetHost::HideStarField() { m_Game->m_PlayScreen.m_StarField.Hide(); }
// Separate from SetEditorReturn: the editor and its options screen each keep their own return
// state.
void cRGameLevelSetHost::SetEditorOptionsReturn(int state) { m_Game->m_EditorOptions.m_ReturnState = state; }
