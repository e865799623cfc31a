// The program's entry point: the game, or a recorded run of it when the environment names one.

#include "game/RProgram.h"
#include "game/RRecordedRun.h"

int main(int argc, char** argv)
{
    cRGameRunHooks game;
    if (!game.Prepare())
        return 1;
    return RunProgram(argc, argv, game);
}
