#pragma once
// The game's spoken sentences. For now the calls start-up and the game's tick make; saying
// a text comes with speech itself.

class cRSpeech
{
public:
    // After loading: the speech timing table.
    void Init() {}
    // Once per world update: advances the spoken sentence.
    void Process() {}
};
