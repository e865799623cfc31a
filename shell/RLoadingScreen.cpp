/*
 * Counts loads on the one global screen, only while it is active.
 */
#include "shell/RLoadingScreen.h"

cRLoadingScreen gLoadingScreen;

void cRLoadingScreen::Pump()
{
    if (!m_Active)
        return;
    m_LoadCount++;
}
