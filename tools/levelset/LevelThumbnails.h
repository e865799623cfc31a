#pragma once

#include <string>
#include <vector>

// levelset thumbnails DIR [SET]: in a scratch working folder holding only the data archive of
// the folder it is run in and DIR's 36 built-in sets, the game on its renderer captures
// every level's two pictures (screen state 50), reduces them to 256 colours as the
// developer batch does, and the sets are copied back into DIR. With SET only that set's
// pictures are captured, as the level-sets screen captures one set.
int RunThumbnails(const std::vector<std::string>& arguments);
