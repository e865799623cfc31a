#pragma once
// A process that drew with the software GL library ends with the library's raster and
// shader-compile threads still waiting, and on some machines the leak checker crashed while
// stopping them at exit, after the tests had passed. A test that opens the GL device calls
// SkipExitLeakCheck(): its process skips the checker's exit pass, and every other test of
// the suite keeps the check. The game's memory on the same paths is checked by the tests on
// the fake device, which keep it.

inline bool gExitLeakCheckOff = false;

// The leak checker asks the program this at exit; made in every suite that includes this
// file, whether or not a test of it calls the function.
extern "C" __attribute__((used)) inline int __lsan_is_turned_off()
{
    return gExitLeakCheckOff ? 1 : 0;
}

inline void SkipExitLeakCheck()
{
    gExitLeakCheckOff = true;
}
