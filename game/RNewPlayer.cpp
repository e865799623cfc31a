// The new-player screen: Deraz or Verezu and a name for an empty player slot, with the two
// characters shown as Glimmets looking at the pointer in view 6.

#include "shell/RPlayer.h"

#include "core/RBorder.h"
#include "game/RGame.h"
#include "shell/Config.h"
#include "shell/RInput.h"
#include "shell/RLog.h"
#include "shell/RSfx.h"
#include "shell/RString.h"

#include <cmath>
#include <cstring>

#define RNEW_STYLE 14
#define RNEW_PICTURE_SLOT 153
#define RNEW_NAME_LENGTH 20
#define RNEW_ENTRY_WIDTH 240.0f
#define RNEW_REFUSED_SOUND 21
#define RNEW_VIEW 6
#define RNEW_OWN_KIND 2         // the player's own character
#define RNEW_OTHER_KIND 22      // the other one

namespace
{
    const uint32_t BUTTON = RBORDER_HOVER | RBORDER_CLICKABLE;
    const cRColour PLAIN_FRAME(0.2118f, 0.6196f, 0.5922f, 1.0f);
    const cRColour CHOSEN_FRAME(0.8902f, 0.8902f, 0.1412f, 1.0f);

    bool AnyInUse()
    {
        for (const cRPlayer& player : gConfig.m_Players)
            if (player.m_InUse)
                return true;
        return false;
    }

    bool Take(cRBorder* border, uint32_t event)
    {
        if (!border || !(border->m_BorderFlags & event))
            return false;
        border->m_BorderFlags &= ~event;
        return true;
    }

    void SetTips(cRBorder* nameBox, cRBorder* ok, const char* tip, const char* okTip)
    {
        if (nameBox)
            Rstrlcpy(nameBox->m_ToolTip.m_Text, sizeof nameBox->m_ToolTip.m_Text, tip);
        if (ok)
            Rstrlcpy(ok->m_ToolTip.m_SecondText, sizeof ok->m_ToolTip.m_SecondText, okTip);
    }

    void StartEntry(cRBorder* nameBox)
    {
        nameBox->m_BorderFlags |= RBORDER_TEXT_ENTRY;
        nameBox->StartEdit(RNEW_NAME_LENGTH, "", REDIT_PLAIN | REDIT_SINGLE_LINE, 0, RNEW_ENTRY_WIDTH, 1);
    }

    // The two picture buttons centred as a row by themselves: over Player Profiles a row of
    // names may stand at the same height, and centring the screen's whole row would take it
    // along and leave the buttons beside their creatures.
    void CentrePair(cRBorder* left, cRBorder* right)
    {
        if (!left || !right)
            return;
        const float shift = std::floor((640.0f - (right->m_X + right->m_Width) - left->m_X) / 2.0f);
        for (cRBorder* border : {left, right})
        {
            border->m_X += shift;
            border->m_RequestX += shift;
            border->m_AlignX += shift;
            border->Layout();
        }
    }

    // The name typed so far, without the entry's caret.
    const char* TypedName(const cRBorder* nameBox) { return nameBox ? nameBox->EditedText() : ""; }

    cRObject* PreviewMesh(const cRGame& game, int kind)
    {
        return game.m_TitleScene.m_Meshes[kind == RNEW_OWN_KIND ? 0 : 1];
    }

    // The Glimmet of the chosen character (kind 2) belongs to its button: the second preview
    // to Deraz, the first to Verezu.
    void ShowCharacter(cRGame& game, int character)
    {
        cRTitleGlimmet* previews = game.m_NewPlayerPreviews;
        const int own = character == 0 ? 1 : 0;
        for (int i = 0; i < 2; i++)
        {
            previews[i].m_Kind = i == own ? RNEW_OWN_KIND : RNEW_OTHER_KIND;
            if (cRObject* mesh = PreviewMesh(game, previews[i].m_Kind))
                previews[i].SetObject(mesh);
        }
    }
}

bool cRPlayerManager::NameTaken(const char* name, int slot)
{
    for (int other = 0; other < RPLAYER_SLOTS; other++)
        if (other != slot && gConfig.m_Players[other].m_InUse && Rstriequal(gConfig.m_Players[other].m_Name, name))
            return true;
    return false;
}

bool cRPlayerManager::NameAcceptable(const char* name, int slot)
{
    return name[0] != 0 && name[0] != ' ' && !NameTaken(name, slot);
}

void cRPlayerManager::StartNewPlayer(int slot, int fade)
{
    if (slot < 0 || slot >= RPLAYER_SLOTS)
        return;
    cRGame& game = *gGame;
    cRBorderManager& borders = game.m_BorderManager;
    m_NewPlayerRun = 1;
    m_NewPlayerSlot = slot;
    m_NewCharacter = 0;
    game.m_PlayScreen.SetPlayerCharacter(0);
    borders.DeactivateAll();
    // Greyed, the screen under the panel would still show its captions through it and
    // among the panel's own (the menu's "Credits" under OK): it waits hidden behind.
    borders.PushModal();

    m_NewTitle = borders.NewBorder(&m_NewTitle);
    m_NewTitle->InitText(0, 0, "Please choose a character", RNEW_STYLE, 0.0f, 61.0f, RBORDER_ALIGN_CENTRE, 0.0f);
    m_Deraz = borders.NewBorder(&m_Deraz);
    m_Deraz->InitSprite(BUTTON, 0, RNEW_PICTURE_SLOT, 0.0f, 0.0f, 0.0f, 17);
    m_Deraz->PlaceBelow(m_NewTitle);
    m_Deraz->SetToolTip("Deraz", RTOOLTIP_NEAR, nullptr);
    m_Deraz->m_FrameColour = CHOSEN_FRAME;
    m_Verezu = borders.NewBorder(&m_Verezu);
    m_Verezu->InitSprite(BUTTON, 0, RNEW_PICTURE_SLOT, 0.0f, 0.0f, 0.0f, 17);
    m_Verezu->m_RequestY = m_Deraz->m_RequestY;
    m_Verezu->PlaceRightOf(m_Deraz);
    m_Verezu->SetToolTip("Verezu", RTOOLTIP_NEAR, nullptr);
    CentrePair(m_Deraz, m_Verezu);
    m_NewSecondLine = borders.NewBorder(&m_NewSecondLine);
    m_NewSecondLine->InitText(0, 0, "and enter your name.", RNEW_STYLE, 0.0f, 81.0f, RBORDER_ALIGN_CENTRE, 0.0f);
    m_NewSecondLine->PlaceBelow(m_Deraz);
    m_NameBox = borders.NewBorder(&m_NameBox);
    m_NameBox->InitText(BUTTON, 0, "", RNEW_STYLE, 0.0f, 0.0f, RBORDER_ALIGN_CENTRE, 0.0f);
    m_NameBox->PlaceBelow(m_NewSecondLine);
    m_NameBox->SetToolTip("Enter your name here.", RTOOLTIP_NEAR, nullptr);
    StartEntry(m_NameBox);
    m_NewOk = borders.NewBorder(&m_NewOk);
    m_NewOk->InitText(BUTTON, 0, "OK", RNEW_STYLE, 0.0f, 0.0f, RBORDER_ALIGN_CENTRE, 0.0f);
    m_NewOk->PlaceBelow(m_NameBox);
    m_NewOk->SetToolTip("", RTOOLTIP_NEAR, "Type in your name first.");
    RBorderSetActive(m_NewOk, false);
    m_NewCancel = borders.NewBorder(&m_NewCancel);
    m_NewCancel->InitText(BUTTON, 0, "Cancel", RNEW_STYLE, 0.0f, m_NewOk->m_RequestY, RBORDER_ALIGN_CENTRE, 0.0f);
    m_NewCancel->PlaceRightOf(m_NewOk);
    m_NewCancel->SetShortcut(RKEY_ESCAPE);
    m_NewCancel->SetToolTip("", RTOOLTIP_NEAR, "Cancel new player.");
    if (AnyInUse())
        borders.CentreRow(m_NewOk);
    else
        m_NewCancel->Hide();
    borders.LinkGroup({m_NewTitle, m_NewSecondLine, m_Deraz, m_Verezu, m_NameBox, m_NewOk});
    // Inside the group's one frame the two picture buttons show which character is chosen
    // by their frame colours, and the name box where the name goes: each keeps a frame.
    for (cRBorder* border : {m_Deraz, m_Verezu, m_NameBox})
        border->m_BorderFlags2 |= RBORDER2_OWN_FRAME;
    for (cRBorder* border : {m_NewTitle, m_NewSecondLine, m_NameBox, m_NewOk, m_NewCancel, m_Deraz, m_Verezu})
        border->m_FrameColour = border == m_Deraz ? CHOSEN_FRAME : PLAIN_FRAME;
    for (cRBorder* border : {m_NewTitle, m_NewSecondLine, m_NameBox, m_NewOk, m_Deraz, m_Verezu})
        border->FadeIn();
    if (m_NewCancel && !(m_NewCancel->m_BorderFlags & RBORDER_HIDDEN))
        m_NewCancel->FadeIn();

    for (int i = 0; i < 2; i++)
    {
        cRTitleGlimmet& preview = game.m_NewPlayerPreviews[i];
        preview.m_Matrix.SetIdentity();
        preview.m_Matrix.m[12] = i == 0 ? -0.8f : 0.8f;
        preview.m_Matrix.m[14] = 0.5f;
        preview.m_Position = {preview.m_Matrix.m[12], 0.0f, 0.5f};
        preview.m_Mode = RTITLE_MIRRORED;
        preview.m_Scale = 1.0f;
        preview.m_Kind = i == 0 ? RNEW_OWN_KIND : RNEW_OTHER_KIND;
        preview.m_Partner = nullptr;
        preview.m_Standing = 0;
        preview.m_Scene = &game.m_TitleScene;
        // The glow is what shows the creature: its body, halo and eyes, on view 6's layer.
        cRSquare& stage = game.m_TitleScene.m_Stage;
        preview.m_Square = stage.m_Node.m_Level ? &stage : nullptr;
        preview.m_Hop.Reset();
        if (preview.m_Square)
            preview.m_Glow.Start(preview.m_Kind, false, true);
        preview.Place();
        if (preview.m_Flags & RBOD_LINKED)
            RShellError("List ADD");
        else
            game.m_BodList.Add(&preview);
        preview.m_Flags = (preview.m_Flags & ~RBOD_VIEW_MASK) | RBOD_VIEW(RNEW_VIEW) | RBOD_ACTIVE | RBOD_OWN_MATRIX;
        preview.m_Hop.Reset();
        preview.m_Glow.SetHidden(true);
    }
    ShowCharacter(game, 0);

    m_NewPlayerCamera.SetFieldOfView(38.0f);
    m_NewPlayerCamera.m_Matrix.SetIdentity();
    m_NewPlayerCamera.m_Matrix.m[13] = -1.21f;
    m_NewPlayerCamera.m_Matrix.m[14] = -13.0f;
    m_NewPlayerCamera.m_View.SetRigidInverse(m_NewPlayerCamera.m_Matrix);
    cRView& view = game.m_Views[RNEW_VIEW];
    view.SetCamera(&m_NewPlayerCamera);
    m_SavedViewPriority = view.m_Priority;
    view.m_Priority = -1;
    view.m_SpriteLayer = RNEW_VIEW;
    // Only the previews are in this view: their meshes and their sprites are drawn.
    view.m_Flags &= ~(RVIEW_NO_SPRITES | RVIEW_NO_MESHES);

    if (fade)
        borders.FadeIn();
}

void cRPlayerManager::CloseNewPlayer()
{
    cRGame& game = *gGame;
    cRBorderManager& borders = game.m_BorderManager;
    m_NewPlayerRun = 0;
    for (cRBorder** border : {&m_NewTitle, &m_NewSecondLine, &m_NameBox, &m_NewOk, &m_NewCancel, &m_Deraz, &m_Verezu})
        if (*border)
            borders.KillBorder(border);
    borders.PopModal();
    borders.ReactivateAll();
    // Left at -1, view 6 would be drawn after the 2D pass and cover the next screen's borders.
    game.m_Views[RNEW_VIEW].m_Priority = m_SavedViewPriority;
    for (cRTitleGlimmet& preview : game.m_NewPlayerPreviews)
    {
        if (preview.m_Flags & RBOD_LINKED)
            game.m_BodList.Remove(&preview);
        else
            RShellError("List remove");
        preview.m_Flags &= ~RBOD_ACTIVE;
        preview.m_Glow.Stop();
    }
    if (m_NewPlayerSlot >= 0 && m_NewPlayerSlot < RPLAYER_SLOTS)
        gConfig.m_Players[m_NewPlayerSlot].m_Character = m_NewCharacter;
}

void cRPlayerManager::ProcessNewPlayer()
{
    if (!m_NewPlayerRun)
        return;
    cRGame& game = *gGame;
    game.m_TitleScene.Process();
    const int slot = m_NewPlayerSlot;
    const char* typed = TypedName(m_NameBox);
    const bool taken = NameTaken(typed, slot);
    const bool acceptable = NameAcceptable(typed, slot);
    RBorderSetActive(m_NewOk, acceptable);
    if (acceptable || typed[0] == 0 || typed[0] == ' ')
        SetTips(m_NameBox, m_NewOk, "Enter your name.", "Please type in your name.");
    else
        SetTips(m_NameBox, m_NewOk, "A player by that name>already exists.", "A player by that name>already exists.");

    if (m_NewCancel && (m_NewCancel->m_BorderFlags2 & RBORDER2_CLICK_PENDING) && m_NewCancel->m_OwnFade >= 1.0f)
    {
        m_NewCancel->m_BorderFlags2 &= ~RBORDER2_CLICK_PENDING;
        for (cRBorder* border : {m_NewCancel, m_Deraz, m_NameBox, m_NewOk, m_Verezu, m_NewTitle, m_NewSecondLine})
            if (border)
                border->FadeOut();
        if (m_NameBox)
            m_NameBox->m_BorderFlags &= ~RBORDER_TEXT_ENTRY;
        if (m_NewOk)
            m_NewOk->m_BorderFlags &= ~RBORDER_CLICKABLE;
    }
    if (m_NewCancel && (m_NewCancel->m_BorderFlags & RBORDER_CLICKED))
    {
        if (m_NewCancel->m_OwnFade > 0.0f)
            return;
        m_NewCancel->m_BorderFlags &= ~RBORDER_CLICKED;
        CloseNewPlayer();
        gConfig.m_CurrentPlayer = m_PreviousSlot;
        MarkSlot(gConfig.m_CurrentPlayer);
        return;
    }

    if (Take(m_NewOk, RBORDER_CLICKED) && acceptable)
    {
        CreatePlayer(typed);
        return;
    }

    for (cRTitleGlimmet& preview : game.m_NewPlayerPreviews)
    {
        if (m_NewTitle)
            preview.m_Colour.a = m_NewTitle->m_Alpha;
        preview.m_Glow.SetHidden(false);
    }
    for (int character = 0; character < 2; character++)
    {
        cRBorder* button = character == 0 ? m_Deraz : m_Verezu;
        if (!Take(button, RBORDER_CLICKED))
            continue;
        if (m_Deraz)
            m_Deraz->m_FrameColour = character == 0 ? CHOSEN_FRAME : PLAIN_FRAME;
        if (m_Verezu)
            m_Verezu->m_FrameColour = character == 1 ? CHOSEN_FRAME : PLAIN_FRAME;
        m_NewCharacter = character;
        game.m_PlayScreen.SetPlayerCharacter(character);
        ShowCharacter(game, character);
        cRTitleGlimmet& own = game.m_NewPlayerPreviews[character == 0 ? 1 : 0];
        own.m_Hop.SetKind(game.m_PlayScreen, RNEW_OWN_KIND, RHOP_FLOAT, 1);
    }

    // A name that will be taken fades the screen out round its click; a refused one does not.
    if (m_NameBox)
    {
        m_NameBox->m_BorderFlags |= RBORDER_CLICK_FADE;
        if ((m_NameBox->m_BorderFlags & RBORDER_TEXT_ENTRY) && typed[0] != ' ' && taken)
            m_NameBox->m_BorderFlags &= ~RBORDER_CLICK_FADE;
    }
    const bool finished = Take(m_NameBox, RBORDER_TEXT_FINISHED);
    const bool clicked = Take(m_NameBox, RBORDER_CLICKED);
    if (!finished && !clicked)
        return;
    // Return, or a click on the box, creates the player under OK's rule; what OK refuses is
    // refused here too, and the entry goes on.
    if (!acceptable)
    {
        Rstrlcpy(m_NameBox->m_ToolTip.m_Text, sizeof m_NameBox->m_ToolTip.m_Text,
                 taken ? "That player already exists, please choose another name." : "Enter your name.");
        m_NameBox->ShowToolTipNow();
        StartEntry(m_NameBox);
        gSfx.Play(game.PickSound(RNEW_REFUSED_SOUND));
        return;
    }
    CreatePlayer(typed);
}

void cRPlayerManager::CreatePlayer(const char* typed)
{
    cRGame& game = *gGame;
    char name[RPLAYER_NAME_SIZE];
    Rstrlcpy(name, sizeof name, typed);
    const int slot = m_NewPlayerSlot;
    cRPlayer& player = gConfig.m_Players[slot];
    player.m_InUse = 1;
    player.m_Character = m_NewCharacter;
    Rstrlcpy(player.m_Name, sizeof player.m_Name, name);
    gConfig.m_CurrentPlayer = slot;
    CloseNewPlayer();
    m_NewPlayerSlot = -1;
    if (game.m_Screen.GetState() == SCREEN_PLAYER_SELECT_RUN)
        Leave();
    FinishChoice();
}
