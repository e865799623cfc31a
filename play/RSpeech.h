#pragma once
// The game's spoken sentences. For now the call the game's tick makes; saying a text comes
// with speech itself.

class cRSpeech
{
public:
    // Once per world update: advances the spoken sentence.
    void Process() {}
};
