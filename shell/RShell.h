#pragma once
// The platform shell: everything the game asks of the machine goes through here.
// This header starts and stops the shell and gathers the shell's parts.

#include "shell/RArchive.h"
#include "shell/RFile.h"
#include "shell/RHsv.h"
#include "shell/RInput.h"
#include "shell/RLog.h"
#include "shell/RMaths.h"
#include "shell/RMathsTables.h"
#include "shell/RMemory.h"
#include "shell/RMusic.h"
#include "shell/RPictureFilters.h"
#include "shell/RPictureReaders.h"
#include "shell/RPointer.h"
#include "shell/RRandom.h"
#include "shell/RScramble.h"
#include "shell/RSfx.h"
#include "shell/RSound.h"
#include "shell/RString.h"
#include "shell/RTga.h"
#include "shell/RTimer.h"

// Empties the memory stack and sets the mark at 0, opens the working data archive and
// resets the sound slots and input slots. Call after the archive is unpacked and the
// maths tables are built, before any allocation. Always true.
bool RShellInit();

// Frees every tracked block above the mark and closes the archive. The caller logs
// "RShellUnInit+" before and "RShellUnInit-" after.
void RShellUnInit();
