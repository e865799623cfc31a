/*
 * Provides the storage for the global game pointer, which starts out null.
 */
#include "play/RPlayWorld.h"

cRPlayWorld* gPlayWorld = nullptr;
