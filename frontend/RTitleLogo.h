#pragma once
// The title logo with its turning hues. For now the calls start-up and the game's tick
// make; loading and drawing the logo come with the front end.

class cRTitleLogo
{
public:
    // At start-up, between the two halves of the fixed slots.
    void Load() {}
    // At the end of every tick.
    void Process() {}
};
