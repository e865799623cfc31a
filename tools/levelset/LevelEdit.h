#pragma once
// The levelset tool's editor session: the game's own start-up and main loop in a window,
// entering the level editor on a level of a set in the working folder's Levels as the main
// menu's Editor button does, with input from a recording or from the player, and the run's
// input written down as a recording.

#include <string>
#include <vector>

// edit SET [LEVEL] [--input REC] [--record REC] [--after N] [--shot FILE]: prints "screen S"
// at every screen change, "complete actions A work W" when a test play completes the level
// and "saved STEM level N" when a save has written the set; ends N ticks (300) after the
// recording's last event, or at the main menu.
int RunEdit(const std::vector<std::string>& arguments);
