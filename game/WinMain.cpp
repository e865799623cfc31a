// The program's entry point: starts the shell, runs the game and stops the shell again.

#include "shell/RShell.h"

#include <cstdio>
#include <sys/stat.h>

static bool FileExists(const char* path)
{
    struct stat info;
    return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

int main(int argc, char** argv)
{
    (void)argc, (void)argv;

    // The debug log is switched on by the presence of its file in the working folder.
    if (FileExists("DebugLog.txt"))
        RShellOpenDebugWindow(40, 40, 0, 0, "DebugLog.txt");
    RShellProbeNatHelper();

    RShellInitMaths();
    RShellLog("RShellInit+\n");
    RShellInit();
    RShellLog("RShellInit-\n");

    RShellLog("RShellUnInit+\n");
    RShellUnInit();
    RShellLog("RShellUnInit-\n");

    fflush(nullptr);
    return 0;
}
