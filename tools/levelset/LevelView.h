#pragma once
// The levelset tool's viewer: the game started on the real renderer in the working folder,
// one level built as the play screen's level start builds it, and one frame of the level
// alone from its camera saved as a BMP.

#include <string>
#include <vector>

// view FILE LEVEL OUT.bmp: prints the two world meshes' face counts and the curb count.
int RunView(const std::vector<std::string>& arguments);

// The renderer's picture as a BMP; false after an error.
bool SaveToolFrame(const char* path);
