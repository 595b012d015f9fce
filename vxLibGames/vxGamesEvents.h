// Names of the custom events the games library sends and listens to: the
// application's background and foreground, the "became active" notice (sent
// by nothing here, kept for games that do) and the rotation notice that the
// host's orientation calls and the ad events send.
#pragma once

inline constexpr const char* EVENT_APP_BACKGROUND = "vxGames.applicationDidEnterBackground";
inline constexpr const char* EVENT_APP_FOREGROUND = "vxGames.applicationWillEnterForeground";
inline constexpr const char* EVENT_APP_ACTIVE = "vxGames.applicationDidBecomeActive";
inline constexpr const char* EVENT_ORIENTATION_CHANGED = "orientationchanged";
