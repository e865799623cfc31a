// The level-complete panel and the tips panel. For now a tip is never shown.

#include "play/RPlayScreen.h"

void cRPlayScreen::OpenTipPanel(const char* /*title*/, const char* /*text*/) {}
void cRPlayScreen::CloseTipPanel() { m_TipPanelOpen = 0; }
bool cRPlayScreen::TipPanelConfirmed() { return false; }
