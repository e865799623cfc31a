/*
 * Runs the help panel around one text box: opening loads the page and builds three borders, a step
 * per tick feeds clicks, title drags, selection and the wheel to them, and closing stores the
 * place and takes them down. Each move goes through MoveTo, which clamps the corner and lays out
 * the parts from it. The pointer to the open panel is set and cleared together with m_Open.
 */
#include "editor/RScriptHelp.h"

#include "core/RBorderManager.h"
#include "editor/RScriptPanel.h"
#include "play/RPlayWorld.h"
#include "shell/Config.h"
#include "shell/RFile.h"

#include <algorithm>

namespace
{
    const cRScriptHelp* gOpenHelp = nullptr;
}

bool cRScriptDrag::Step(const cRBorder* title, const cRScriptPointer& pointer, float x, float y, float& toX,
                        float& toY)
{
    if (pointer.m_Pressed && ScriptPanelOver(title, pointer.m_X, pointer.m_Y))
    {
        m_Dragging = 1;
        // The offset is taken once, at the press: a press at x 110 on a panel at x 8 keeps 102, so
        // a pointer at 115 later asks for 13.
        m_DragX = pointer.m_X - x;
        m_DragY = pointer.m_Y - y;
    }
    if (!m_Dragging || !pointer.m_Held)
    {
        m_Dragging = 0;
        return false;
    }
    toX = pointer.m_X - m_DragX;
    toY = pointer.m_Y - m_DragY;
    return true;
}

bool IsScriptHelpOpen()
{
    return gOpenHelp != nullptr;
}

void cRScriptHelp::Open()
{
    // Closing first stores the old panel's place, so the reopened one reads it back below.
    if (m_Open)
        Close();
    cRBorderManager& borders = gPlayWorld->m_BorderManager;
    m_Open = 1;
    gOpenHelp = this;
    m_Drag.m_Dragging = m_Selecting = 0;

    // Init empties the storage, so it must come before the load; SetText then takes in what was
    // loaded there.
    m_Box.Init(m_Text, sizeof m_Text, sizeof m_Text - 1, RSCRIPTHELP_LINES, true);
    uint32_t length = 0;
    if (!RShellLoadFile(RSCRIPTHELP_FILE, m_Text, sizeof m_Text - 1, &length))
        length = 0;
    // The file's last two bytes are not part of the page.
    length = length > 2 ? length - 2 : 0;
    m_Text[length] = 0;
    m_Box.SetText(m_Text);

    ScriptPanelBorder(borders, &m_Panel, RSCRIPTHELP_WIDTH, RSCRIPTHELP_HEIGHT);
    ScriptPanelLabel(borders, &m_Title, "Quandrelix Scripting Help", false);
    ScriptPanelLabel(borders, &m_Ok, "OK", true);
    m_Ok->SetToolTip("close the scripting help", RTOOLTIP_ABOVE, nullptr);
    gPlayWorld->m_BodList.AddAfter(&m_Box, &borders);

    float x = RSCRIPTHELP_DEFAULT_X, y = RSCRIPTHELP_DEFAULT_Y;
    if (gConfig.m_ScriptHelpPlaced)
    {
        x = (float)gConfig.m_ScriptHelpPlacement[0];
        y = (float)gConfig.m_ScriptHelpPlacement[1];
    }
    MoveTo(x, y);
}

void cRScriptHelp::Close()
{
    if (!m_Open)
        return;
    gConfig.m_ScriptHelpPlacement[0] = (int32_t)m_X;
    gConfig.m_ScriptHelpPlacement[1] = (int32_t)m_Y;
    gConfig.m_ScriptHelpPlaced = 1;
    cRBorderManager& borders = gPlayWorld->m_BorderManager;
    for (cRBorder** border : {&m_Ok, &m_Title, &m_Panel})
        if (*border)
            borders.KillBorder(border);
    if (m_Box.m_Flags & RBOD_LINKED)
        gPlayWorld->m_BodList.Remove(&m_Box);
    m_Open = 0;
    gOpenHelp = nullptr;
}

void cRScriptHelp::MoveTo(float x, float y)
{
    // With a panel of 624 by 136 on a 640 by 480 screen, x stays within 0 to 16 and y within 0 to
    // 344.
    m_X = std::clamp(x, 0.0f, RSCRIPTPANEL_SCREEN_WIDTH - RSCRIPTHELP_WIDTH);
    m_Y = std::clamp(y, 0.0f, RSCRIPTPANEL_SCREEN_HEIGHT - RSCRIPTHELP_HEIGHT);
    Layout();
}

void cRScriptHelp::Layout()
{
    ScriptPanelPlace(m_Panel, m_X, m_Y);
    ScriptPanelPlace(m_Title, m_X + 8.0f, m_Y + 3.0f);
    // Nine lines of 11 pixels end at m_Y + 119, two pixels above the button's top.
    m_Box.Place(m_X + 8.0f, m_Y + 20.0f, RSCRIPTHELP_WIDTH - 16.0f);
    if (m_Ok)
        ScriptPanelPlace(m_Ok, m_X + (RSCRIPTHELP_WIDTH - m_Ok->m_Width) / 2.0f, m_Y + RSCRIPTHELP_HEIGHT - 15.0f);
}

void cRScriptHelp::Step(const cRScriptPointer& pointer)
{
    if (!m_Open)
        return;
    if (ScriptPanelClicked(m_Ok))
    {
        Close();
        return;
    }
    float x, y;
    if (m_Drag.Step(m_Title, pointer, m_X, m_Y, x, y))
        MoveTo(x, y);

    // Only the press has to fall on the box; the selection goes on while the button is held, even
    // with the pointer outside.
    if (pointer.m_Pressed && m_Box.Contains(pointer.m_X, pointer.m_Y))
    {
        m_Box.PointerDown(pointer.m_X, pointer.m_Y, pointer.m_Shift);
        m_Selecting = 1;
    }
    else if (m_Selecting && pointer.m_Held)
        m_Box.PointerDrag(pointer.m_X, pointer.m_Y);
    else
        m_Selecting = 0;
    if (pointer.m_Wheel != 0.0f && m_Box.Contains(pointer.m_X, pointer.m_Y))
        m_Box.Wheel(pointer.m_Wheel > 0.0f ? 1 : -1);
}
