#pragma once
// The window layer: the game's windows, their messages, the display modes, the system
// cursor, message boxes, the clipboard and the second-copy check, over SDL2.
// Everything the game needs of the desktop crosses here and nowhere else.
//
// Coordinates are desktop pixels, rectangles are {left, top, right, bottom} with right
// and bottom outside. A window's outer rectangle includes the frame the window manager
// draws (nothing without one); its client rectangle is {0, 0, width, height}.
// Main thread only.

#include <cstddef>
#include <cstdint>

#define WIN_WINDOW_MAX 4        // windows alive at once
#define WIN_POSTED_MAX 32       // posted messages waiting at once
#define WIN_MODE_MAX 128        // display modes the enumeration reports

struct cWinRect
{
    int m_Left, m_Top, m_Right, m_Bottom;
};

struct cWinDisplayMode
{
    int m_Width, m_Height;
    int m_RefreshRate;   // Hz, 0 when the system does not say
    int m_Bits;          // colour depth
};

// The messages a window procedure receives.
enum eWinMessage
{
    WINMSG_SIZE = 1,       // m_Value: WINSIZE_...
    WINMSG_CLOSE,          // the player asked the window to close
    WINMSG_ACTIVATE,       // m_Value: 1 became the foreground window, 0 lost it
    WINMSG_MOUSEACTIVATE,  // a click is about to bring the window forward
    WINMSG_BUTTONDOWN,     // m_Value: WINBUTTON_...
    WINMSG_BUTTONUP,
    WINMSG_WHEEL,          // m_Value: wheel clicks, positive away from the player
    WINMSG_QUIT,           // the process is asked to end (no window; never dispatched); m_Value: WINQUIT_*
};
// Who asked for the end: the game itself (WinPostQuitMessage) or a signal (SIGTERM, SIGINT).
enum { WINQUIT_GAME = 0, WINQUIT_SIGNAL = 1 };
enum { WINSIZE_RESTORED = 0, WINSIZE_MINIMISED = 1, WINSIZE_MAXIMISED = 2 };
enum { WINBUTTON_LEFT = 0, WINBUTTON_RIGHT = 1, WINBUTTON_MIDDLE = 2 };
enum eWinBoxIcon { WINBOX_INFORMATION, WINBOX_WARNING, WINBOX_ERROR };

struct cWinWindow;

struct cWinMessage
{
    cWinWindow* m_Window;   // null for WINMSG_QUIT
    int m_Type;             // eWinMessage
    int m_Value;
};

typedef void (*tWinProc)(cWinWindow* window, const cWinMessage& message);

// --- start and stop ---------------------------------------------------------------------
// Starts the video and event parts of SDL. False when there is no display; windows can
// then not be made, while message boxes, the second-copy check and the queue still work.
bool WinInit();
// Destroys what is left and stops SDL video. Safe to call without WinInit.
void WinUnInit();
bool WinHasDisplay();
// Headless runs (tests, CI, no display, QUANDRELIX_HEADLESS set in the environment)
// answer every message box at once with its default and only print it.
void WinSetHeadless(bool headless);
bool WinIsHeadless();

// --- windows ----------------------------------------------------------------------------
// A window with that client size whose outer rectangle starts at (x, y); shown unless
// visible is false. proc receives the window's messages (may be null). Null on failure.
cWinWindow* WinCreateWindow(const char* title, int x, int y, int clientWidth, int clientHeight,
                            bool visible, tWinProc proc);
void WinDestroyWindow(cWinWindow* window);
void WinShowWindow(cWinWindow* window, bool show);
bool WinIsVisible(cWinWindow* window);
// Raises the window and asks for the keyboard focus; the window manager may refuse.
void WinSetForeground(cWinWindow* window);
// True while the window holds the keyboard focus: it is the foreground and active window.
bool WinIsForeground(cWinWindow* window);
// How often the window has taken the keyboard focus; a focus that came and went between two
// looks at WinIsForeground still counts.
int WinFocusGains(cWinWindow* window);
// Asks the window manager to draw the player's eye to the window.
void WinFlashWindow(cWinWindow* window);
void WinMinimise(cWinWindow* window);
void WinRestore(cWinWindow* window);
bool WinIsMinimised(cWinWindow* window);
// The outer rectangle in desktop pixels; false (and all 0) when it cannot be read.
bool WinGetWindowRect(cWinWindow* window, cWinRect* rect);
// {0, 0, client width, client height}; false (and all 0) when it cannot be read.
bool WinGetClientRect(cWinWindow* window, cWinRect* rect);
// Where a picture of width × height stands whole in an area of areaWidth × areaHeight at its
// own proportions, centred, with black bars beside or above and below it: {0, 0, areaWidth,
// areaHeight} when the proportions agree (within a pixel).
cWinRect WinFitPicture(int width, int height, int areaWidth, int areaHeight);
// Grows a client rectangle by the frame the window has (or would have) around it.
void WinAdjustRect(cWinWindow* window, cWinRect* rect);
// Moves the outer rectangle to (x, y) with that outer size; in full screen the size picks
// the display mode and the place is ignored. False on failure.
bool WinSetWindowPos(cWinWindow* window, int x, int y, int outerWidth, int outerHeight);
// Full screen at the display mode nearest width × height, or back to a window.
bool WinSetFullScreen(cWinWindow* window, bool fullScreen, int width, int height);
bool WinIsFullScreen(cWinWindow* window);
// The first window still alive: the main window of the game.
cWinWindow* WinMainWindow();

// --- the window's OpenGL context (for the graphics device layer) -------------------------
// A 3.3 core context on the window, current on return; null on failure.
void* WinCreateGLContext(cWinWindow* window);
void WinDeleteGLContext(void* context);
bool WinMakeGLCurrent(cWinWindow* window, void* context);
// Shows what was drawn into the window's own back buffer.
void WinSwapGLWindow(cWinWindow* window);
// Asks that the current context's window keep its back buffer's picture across a swap;
// true when the window system promises it.
bool WinKeepGLBackBuffer();
// 1: Swap waits for the display's refresh; 0: it does not. False when refused.
bool WinSetGLSwapInterval(int interval);
// The window's drawable size in pixels (may differ from the client size on scaled displays).
void WinGetGLDrawableSize(cWinWindow* window, int* width, int* height);

// --- messages ---------------------------------------------------------------------------
// Takes the next message, posted ones first; false when none is waiting.
bool WinPeekMessage(cWinMessage* message);
// Hands the message to its window's procedure. WINMSG_QUIT and messages of destroyed
// windows go nowhere.
void WinDispatchMessage(const cWinMessage& message);
// Waits at most milliseconds for a message to arrive; true when one is waiting.
bool WinWaitMessage(int milliseconds);
// Queues a message for the window, to be taken before the system's. False when full.
bool WinPostMessage(cWinWindow* window, int type, int value);
// Queues WINMSG_QUIT.
void WinPostQuitMessage();

// --- display ----------------------------------------------------------------------------
// Mode number index of the main display; false past the last one.
bool WinEnumDisplayMode(int index, cWinDisplayMode* mode);
// The mode the desktop uses now.
bool WinGetDesktopMode(cWinDisplayMode* mode);
// The main display's rectangle.
bool WinGetDesktopRect(cWinRect* rect);
// The part of it windows may use: without the panels and docks the desktop keeps for itself.
bool WinGetUsableRect(cWinRect* rect);
// Returns every full-screen window to a window, so the desktop gets its own mode back.
void WinRestoreDesktopMode();

// --- system cursor ----------------------------------------------------------------------
// Raises (show) or lowers the cursor's display count and returns the new count; the
// cursor shows while the count is 0 or more. Starts at 0.
int WinShowCursor(bool show);
// The cursor in desktop pixels; false (and 0, 0) when it cannot be read.
bool WinGetCursorPos(int* x, int* y);
// Moves the cursor to desktop pixels (x, y). False on failure.
bool WinSetCursorPos(int x, int y);
// Keeps the cursor inside a desktop rectangle over the main window; null releases it.
bool WinClipCursor(const cWinRect* rect);
// The cursor's shape over the game's windows: the arrow, or nothing while the game draws
// its own pointer. Independent of the display count.
void WinSetArrow(bool shown);

// --- message boxes and the clipboard ------------------------------------------------------
#define WIN_BOX_COLUMNS 60
#define WIN_BOX_TEXT_MAX 4096
// Shows text with a caption and an OK button and waits for the answer, unless the run is
// headless: then the box is printed to standard error and answered at once. SIGTERM and
// SIGINT end the game while the box is up, and the box with it. Lines longer than
// WIN_BOX_COLUMNS characters are broken at their last space, so the box fits an 800 x 600
// screen.
void WinMessageBox(cWinWindow* owner, const char* text, const char* caption, eWinBoxIcon icon);
// The text with every line longer than columns broken at its last space (a longer word
// stays whole), cut to size - 1 bytes.
void WinWrapBoxText(const char* text, char* out, size_t size, int columns);
bool WinSetClipboardText(const char* text);
// Copies the clipboard's text (cut to size - 1 bytes); false and "" when there is none.
bool WinGetClipboardText(char* buffer, int size);
// Tests: the clipboard becomes one of the process's own (emptied), holding up to
// WIN_CLIPBOARD_MAX - 1 bytes, or the desktop's again.
#define WIN_CLIPBOARD_MAX 16384
void WinUseOwnClipboard(bool own);

// --- second copy --------------------------------------------------------------------------
// Takes the advisory lock named name for the rest of the process; false when another
// process (or an earlier call of this one) holds it.
bool WinClaimSingleInstance(const char* name);
// The same lock on the file at path (created when missing), such as one in the working folder.
// The holder writes its process number into the file, for WinRaiseLockHolder, and from then
// on takes a raise request from another copy as a restore message of its main window.
bool WinClaimLockFile(const char* path);
// Asks the copy of this program that holds the lock file at path to bring its main window
// back; nothing when the file names no running copy of this program. False when nothing
// was asked.
bool WinRaiseLockHolder(const char* path);
