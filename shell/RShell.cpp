#include "shell/RShell.h"

bool RShellInit()
{
    gMemoryStack.m_Count = 0;
    RShellSetMemoryMark();
    RShellOpenDat("Quandrelix2.dat");
    gSoundSlotCount = 0;
    RShellResetInputSlots();
    return true;
}

void RShellUnInit()
{
    // The archive frees its own blocks first, so the sweep below does not meet them again.
    RShellCloseDat();
    RShellFreeToMark();
}
