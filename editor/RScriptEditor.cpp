#include "editor/RScriptEditor.h"

bool IsScriptEditorOpen()
{
    // The dialog is not part of the game yet, so it is never open.
    return false;
}
