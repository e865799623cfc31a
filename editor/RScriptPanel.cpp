/*
 * Builds and places the borders that script panels are made of, and reads their clicks and the
 * pointer. A border is created into its owner's pointer, then placed, and its click flags are
 * polled afterwards. Buttons that stand close together are separated after placing, since that
 * works from their screen places.
 */
#include "editor/RScriptPanel.h"

#include "core/RBorderManager.h"
#include "shell/RString.h"

#include <algorithm>

#define RSCRIPT_PANEL_SLOT RBORDER_SLOT_BLACK
#define RSCRIPT_PANEL_BLEND 17
#define RSCRIPT_FLAGS RBORDER_FREE_POSITION
#define RSCRIPT_BUTTON (RBORDER_CLICKABLE | RBORDER_RIGHT_CLICKABLE | RBORDER_HOVER | RBORDER_INSTANT)

void ScriptPanelBorder(cRBorderManager& borders, cRBorder** owner, float width, float height)
{
    *owner = borders.NewBorder(owner);
    cRBorder* border = *owner;
    border->InitSprite(RSCRIPT_FLAGS, RBORDER2_NO_GLARE, RSCRIPT_PANEL_SLOT, 0.0f, 0.0f, 0.0f, RSCRIPT_PANEL_BLEND);
    border->m_SpriteWidth = border->m_Width = width;
    border->m_SpriteHeight = border->m_Height = height;
}

void ScriptPanelLabel(cRBorderManager& borders, cRBorder** owner, const char* caption, bool button, bool plain)
{
    *owner = borders.NewBorder(owner);
    const uint32_t flags = RSCRIPT_FLAGS | (button ? RSCRIPT_BUTTON : 0u) | (plain ? RBORDER_NO_FRAME : 0u);
    (*owner)->InitText(flags, 0, caption, RSCRIPTPANEL_STYLE, 0.0f, 0.0f, RBORDER_ALIGN_NONE, 0.0f);
}

void ScriptPanelPlace(cRBorder* border, float x, float y)
{
    if (!border)
        return;
    // Sprites and text borders take their place through different fields, so the kind decides
    // which pair is written before Layout.
    if (border->IsSprite())
    {
        border->m_X = x;
        border->m_Y = y;
    }
    else
    {
        border->m_RequestX = x;
        border->m_RequestY = y;
    }
    border->Layout();
}

void ScriptPanelCaption(cRBorder* border, const char* caption)
{
    if (!border)
        return;
    Rstrlcpy(border->m_Text, sizeof border->m_Text, caption);
    border->Layout();
}

bool ScriptPanelClicked(cRBorder* border)
{
    if (!border || !(border->m_BorderFlags & RBORDER_CLICKED))
        return false;
    // Clearing the flag uses the click up, so a second call does not report it again.
    border->m_BorderFlags &= ~RBORDER_CLICKED;
    return true;
}

bool ScriptPanelRightClicked(cRBorder* border)
{
    if (!border || !(border->m_BorderFlags & RBORDER_RIGHT_CLICKED))
        return false;
    border->m_BorderFlags &= ~RBORDER_RIGHT_CLICKED;
    return true;
}

bool ScriptPanelOver(const cRBorder* border, float x, float y)
{
    // The left and top edges count and the right and bottom ones do not, so a point on the edge
    // two borders share belongs to one of them.
    return border && x >= border->m_ScreenX && x < border->m_ScreenX + border->m_Width && y >= border->m_ScreenY &&
           y < border->m_ScreenY + border->m_Height;
}

void ScriptPanelSeparate(cRBorder* const* buttons, int count)
{
    auto shown = [](const cRBorder* border) { return border && !(border->m_BorderFlags & RBORDER_HIDDEN); };
    for (int i = 0; i < count; i++)
    {
        cRBorder* a = buttons[i];
        if (!shown(a))
            continue;
        // Starts from the button's own larger reach, so neighbours can only narrow it.
        float reach = std::max(a->m_FrameSize, a->m_Margin);
        for (int j = 0; j < count; j++)
        {
            const cRBorder* b = buttons[j];
            if (j == i || !shown(b))
                continue;
            // The gap along an axis is negative when the two buttons overlap on it.
            const float apartX =
                std::max(b->m_ScreenX - (a->m_ScreenX + a->m_Width), a->m_ScreenX - (b->m_ScreenX + b->m_Width));
            const float apartY =
                std::max(b->m_ScreenY - (a->m_ScreenY + a->m_Height), a->m_ScreenY - (b->m_ScreenY + b->m_Height));
            // One clear axis is enough, so the larger gap counts. Buttons 6 pixels apart get 3
            // each; overlapping ones get 0.
            reach = std::min(reach, std::max(0.0f, std::max(apartX, apartY) / 2.0f));
        }
        a->m_FrameSize = std::min(a->m_FrameSize, reach);
        a->m_Margin = std::min(a->m_Margin, reach);
        a->m_TargetInset = std::min(a->m_TargetInset, reach);
        a->m_FrameInset = std::min(a->m_FrameInset, reach);
    }
}
