#pragma once
// What the two script panels share: the borders they are made of, placed by their
// top-left on the 640 × 480 screen wherever the panel was dragged, and their clicks.

class cRBorder;
class cRBorderManager;

#define RSCRIPTPANEL_SCREEN_WIDTH 640.0f
#define RSCRIPTPANEL_SCREEN_HEIGHT 480.0f
#define RSCRIPTPANEL_STYLE 3              // the labels' and buttons' look

// The panel's background: width × height, no clicks.
void ScriptPanelBorder(cRBorderManager& borders, cRBorder** owner, float width, float height);
// A label, or a button clicked at once with either button; a plain one has no frame and
// only lights up under the pointer.
void ScriptPanelLabel(cRBorderManager& borders, cRBorder** owner, const char* caption, bool button,
                      bool plain = false);
// The border's top-left to (x, y).
void ScriptPanelPlace(cRBorder* border, float x, float y);
// The caption changed in place.
void ScriptPanelCaption(cRBorder* border, const char* caption);
// A left or right click waiting on the border, taken.
bool ScriptPanelClicked(cRBorder* border);
bool ScriptPanelRightClicked(cRBorder* border);
bool ScriptPanelOver(const cRBorder* border, float x, float y);
// The panel's buttons are packed closer than their style's frames: each one's frame, and with
// it the reach of the pointer that lights and clicks it, is narrowed to half the space
// between it and its nearest neighbour, so no point of the panel clicks two at once.
// Null entries are skipped.
void ScriptPanelSeparate(cRBorder* const* buttons, int count);
