/*
 * Holds the scene-host pointer, null until a game installs its host.
 */
#include "screen/RSceneHost.h"

cRSceneHost* gSceneHost = nullptr;
