#pragma once
// The authoring path of the built-in sets: published texts compiled through the game's
// importer into "_N.qzt" files, each level checked for what can be checked before play
// exists; a set of a working folder published as text and mailed; and the download.

#include <string>
#include <vector>

// levelset build TEXT... DIR: every text into DIR/<stem>.qzt; 1 when a text is refused.
int RunBuildCommand(const std::vector<std::string>& arguments);
// levelset publish NAME: the set NAME of the working folder published and mailed, then
// "mail sent" or "mail failed"; 1 when it is not published.
int RunPublishCommand(const std::vector<std::string>& arguments);
// levelset fetch: the game's download into the working folder's Levels, the chooser's
// answers given, the fetched sets imported; each state and "new sets N". 1 on a failure.
int RunFetchCommand(const std::vector<std::string>& arguments);

// The checks of a built-in level's board alone, before it has a solution: at most one Gold
// Leader, a Gold, a goal (but for a cut-scene), scripts that read and paths that meet. The
// level is left laid out in the check grid.
// False with the rule broken in error.
bool CheckAuthoredBoard(int level, std::string& error);
// The checks a built-in level of the loaded set passes: at most one Gold Leader, a Gold,
// a goal, scripts that read, paths that meet, a stored solution whose first action is legal
// by the play rules on the board as the start leaves it, and its Work. A cut-scene needs no goal and no solution, but a
// `Complete` in its scripts. False with the rule broken in error.
bool CheckAuthoredLevel(int level, std::string& error);
