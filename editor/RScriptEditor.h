#pragma once
// The script editor dialog, as far as the rest of the game asks about it.

// True while the script editor dialog exists. While it is open the mouse update leaves the
// system cursor free for the dialog.
bool IsScriptEditorOpen();
