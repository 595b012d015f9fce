/*
 * Starts the shared state with no scene, a closed menu and no metrics.
 */
#include "vxLibGames/vxGlobals.h"

vxGamesMainScene* globalScene = nullptr;
bool globalFlagGamesMenuOpen = false;
bool globalScreenMetricsAvailable = false;
int32_t sizeW = 0;
int32_t sizeH = 0;
const std::string globalUtilJavaClassPath = "com/velkor/vklib/vwUtilJava";
