// Process-wide values shared by the native bridge and the scenes. Written and
// read on the engine's main thread only.
#pragma once

#include <cstdint>
#include <string>

class vxGamesMainScene;

// The games base scene once its loading has finished; null before that and
// after that scene is destroyed.
extern vxGamesMainScene* globalScene;
// The host's games view is open (the bridge only ever clears it).
extern bool globalFlagGamesMenuOpen;
// The host has reported the real screen size (sizeW x sizeH pixels).
extern bool globalScreenMetricsAvailable;
extern int32_t sizeW;
extern int32_t sizeH;
// Class path of the host's utility class.
extern const std::string globalUtilJavaClassPath;
