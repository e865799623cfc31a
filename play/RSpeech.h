#pragma once
// The game's spoken sentences. For now the calls start-up and the game's tick make; saying
// a text comes with speech itself.

#include "shell/RString.h"

#define RSPEECH_TEXT_SIZE 128

class cRSpeech
{
public:
    // After loading: the speech timing table.
    void Init() {}
    // Once per world update: advances the spoken sentence.
    void Process() {}
    // Speaks a sentence; for now the sentence is only kept.
    void Say(const char* text) { Rstrlcpy(m_Said, sizeof m_Said, text); }
    // While a sentence is being spoken; nothing is spoken yet.
    bool IsSpeaking() const { return false; }

    char m_Said[RSPEECH_TEXT_SIZE];   // the last sentence asked for
};
