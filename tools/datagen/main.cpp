/*
 * Hands the command line to DataGenMain and returns its exit code.
 */
#include "DataGen.h"

int main(int argc, char** argv)
{
    return DataGenMain(argc, argv);
}
