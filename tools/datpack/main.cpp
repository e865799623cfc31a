/*
 * Hands the command line to DatPackMain and returns its result as the exit code.
 */
#include "tools/datpack/DatPack.h"

int main(int argc, char** argv)
{
    return DatPackMain(argc, argv);
}
