#pragma once
// The levelset tool's player: the game's own start-up and main loop in a window, playing one
// level of a set in the working folder's Levels as a new player would, with input from a
// recording or from the player, and the run's input written down as a recording.

#include <string>
#include <vector>

// play SET LEVEL [--input REC] [--record REC] [--after N] [--shot FILE]: prints "screen S"
// at every screen change, "complete actions A work W" when the level is first complete and
// "grade G" when the level end grades it,
// and ends N ticks later (300), or at the main menu, the level choice or the editor.
int RunPlay(const std::vector<std::string>& arguments);
