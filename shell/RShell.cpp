#include "shell/RShell.h"

bool RShellInit()
{
    gMemoryStack.m_Count = 0;
    RShellSetMemoryMark();
    return true;
}

void RShellUnInit()
{
    RShellFreeToMark();
}
