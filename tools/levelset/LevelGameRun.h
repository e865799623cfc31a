#pragma once
// The levelset tool's headless game: the whole program from its start in the working folder,
// as the game's own playback runs it, but on the recording fake device and the stepped clock,
// so that a long recorded road through many levels costs little more than the game's rules.

#include <string>
#include <vector>

// run REC: plays the recording REC back as QUANDRELIX_PLAYBACK does, printing "screen S tick T"
// per screen and "complete actions A work W tick T" per level completed; 1 when a wait gave
// up or the recording played out before the game ended.
int RunGameHeadless(const std::vector<std::string>& arguments);
