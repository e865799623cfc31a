#pragma once
// The loading screen shown while the game starts. Progress is counted in loads: every
// file load (and the mesh building and upload) pumps it once.

class cRLoadingScreen
{
public:
    int m_Active;      // 1 while the loading screen is shown
    int m_LoadCount;   // loads counted since it was shown

    // Counts one load while active; does nothing while inactive.
    void Pump();
};

extern cRLoadingScreen gLoadingScreen;
