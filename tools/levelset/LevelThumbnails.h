#pragma once

#include <string>
#include <vector>

// levelset thumbnails DIR [FIRST LAST]: in a scratch working folder holding only the data archive of
// the folder it is run in and DIR's 36 built-in sets, the game on its renderer captures
// every level's two pictures (screen state 50), reduces them to 256 colours as the
// developer batch does, and the sets are copied back into DIR. With FIRST and LAST only
// those sets are captured and converted; without, the sets are shared out over a few runs
// of the tool side by side.
int RunThumbnails(const std::vector<std::string>& arguments);
