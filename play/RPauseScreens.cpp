// The pause and restart screens over the play screen. For now the restart screen answers
// at once: the restart request is set and the game goes back to the level.

#include "play/RPlayScreen.h"

void cRPlayScreen::OpenRestartScreen() { m_RestartRequest = 1; }
