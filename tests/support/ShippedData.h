#pragma once
// The build's game data in the working folder as a player's folder holds it: the shipped
// archive unpacked and opened, and the built-in level sets in Levels/.

#include "shell/RArchive.h"
#include "shell/RUnpack.h"

#include <filesystem>

inline bool OpenShippedArchive()
{
    return RShellUnpackArchive(QX_BUILD_DATA "/Quandrelix2.dam", "Quandrelix2.dat") && RShellOpenDat("Quandrelix2.dat");
}

inline void CopyBuiltSets()
{
    std::filesystem::create_directories("Levels");
    for (const auto& set : std::filesystem::directory_iterator(QX_BUILD_DATA "/Levels"))
        std::filesystem::copy_file(set.path(), std::filesystem::path("Levels") / set.path().filename());
}
