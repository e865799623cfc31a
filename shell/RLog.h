#pragma once
// The game's text output: the log printer and the error, warning and plain printers
// built on it. Nothing is written unless the debug log was opened at start.
// Safe to call from the download and mail workers as well as the main thread.

#define RSHELL_LOG_BUFFER 2048   // one log line after formatting, terminator included
#define RSHELL_MESSAGE_BUFFER 4096

// Opens the debug output: the console (standard error here) and, when a path is given,
// the log file, truncated. Start-up calls it with 40, 40, 0, 0, "DebugLog.txt" when that
// file exists. Calling it again replaces the previous outputs.
void RShellOpenDebugWindow(int columns, int rows, int x, int y, const char* logPath);

// Closes both outputs (the end of the process does the same); the printers then write nowhere.
void RShellCloseDebugWindow();

// Formats (cut at 2,047 characters) and writes the text to the open outputs, as data.
// Returns the length written.
int RShellLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "***** ERROR ***** " + text + "\n"; then frees the pointer (shows it, lifts the clip)
// so a player in full screen can answer whatever comes next (only on the thread that
// installed the pointer hooks; a worker's error just logs). Returns; the caller goes on.
void RShellError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "* WARNING * " + text + "\n".
void RShellWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The text as it is, no line break added.
void RShellPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The network-helper probe of the Windows build: nothing to load here, so it only logs
// the line the probe wrote when the library was absent.
void RShellProbeNatHelper();

// What the error printer does to the pointer; the pointer module installs its own
// functions once the window exists. Either may be null.
struct cRErrorPointerHooks
{
    void (*ShowCursor)(bool show);
    void (*ReleaseClip)();
};
void RShellSetErrorPointerHooks(const cRErrorPointerHooks& hooks);
