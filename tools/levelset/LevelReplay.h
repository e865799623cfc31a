#pragma once
// The levelset tool's proof of stored solutions: the game's own start-up and main loop on
// the renderer's fake device, each level of a set entered on the play screen and its stored
// solution played back through the player's own action start, as after a purchase. A
// cut-scene has no solution: its scripts run until they complete it.

#include <string>
#include <vector>

// replay SET [LEVEL]: prints "level N NAME complete actions A work W ticks T" per level, or in
// place of "complete" "invalid" (no solution, or one that ends before the level is complete),
// "error" (a level script reported an error), "incomplete" (a cut-scene's scripts ended
// without completing it) or "stuck"; then "replayed K of M". 0 only when every level
// completed with no script error, on its stored Actions and Work unless it is a cut-scene.
int RunReplay(const std::vector<std::string>& arguments);
