// The program's entry point.

#include "game/RProgram.h"

int main(int argc, char** argv)
{
    cRProgramHooks game;
    return RunProgram(argc, argv, game);
}
