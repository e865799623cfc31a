#pragma once
// The levelset tool's proof of stored solutions: the game's own start-up and main loop on
// the renderer's fake device, each level of a set entered on the play screen and its stored
// solution played back through the player's own action start, as after a purchase.

#include <string>
#include <vector>

// replay SET [LEVEL]: prints "level N NAME complete actions A work W ticks T" (or "stuck" or
// "invalid" for "complete") per level, then "replayed K of M"; 0 only when every level
// completed on its stored Actions and Work.
int RunReplay(const std::vector<std::string>& arguments);
