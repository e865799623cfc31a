#pragma once
// The authoring path of the built-in sets: published texts compiled through the game's
// importer into "_N.qzt" files, each level checked for what can be checked before play
// exists; and a set of a working folder published as text.

#include "level/RLevelFile.h"

#include <string>
#include <vector>

// levelset build TEXT... DIR: every text into DIR/<stem>.qzt; 1 when a text is refused.
int RunBuildCommand(const std::vector<std::string>& arguments);
// levelset publish NAME: the set NAME of the working folder published; 1 when it is not.
int RunPublishCommand(const std::vector<std::string>& arguments);

// The checks a built-in level passes: at most one Gold Leader, a Gold, a goal, paths
// that meet, a stored solution whose first action is legal by the play rules, and its
// Work. False with the rule broken in error.
bool CheckAuthoredLevel(const cRLevelFile& level, std::string& error);
