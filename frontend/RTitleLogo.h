#pragma once
// The title logo with its turning hues. For now the call the game's tick makes; loading
// and drawing the logo come with the front end.

class cRTitleLogo
{
public:
    // At the end of every tick.
    void Process() {}
};
