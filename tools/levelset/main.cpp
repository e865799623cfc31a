/*
 * Hands the command line to RunLevelSetTool and returns its result.
 */
#include "LevelSetTool.h"

int main(int argc, char** argv) { return RunLevelSetTool(argc, argv); }
