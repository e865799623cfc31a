// The star shop. For now it closes as soon as it opens.

#include "play/RPlayScreen.h"

void cRPlayScreen::ProcessStarShop() { m_PlayState = RPLAY_INPUT; }
