// What the host sees of the game library: the entry that creates the
// application object, the four native methods of LibActivity under their JNI
// names, and the plain functions the scenes use to call the host. All are
// exported C symbols of libpyramidgame and run on the engine's main thread.
#pragma once

#include <cstdint>

#define VX_EXPORT __attribute__((visibility("default")))

extern "C" {

// Creates the application object (a PyramidApplication) and keeps it for the
// whole process; a second call replaces the first object.
VX_EXPORT void pyramidLibraryEntry();
// Destroys the application object (a host that ends cleanly, tests).
VX_EXPORT void pyramidLibraryShutdown();

// Native methods of com/velkor/vklib/LibActivity. The first two arguments
// stand for the JNI environment and class; they are not used and may be null.
VX_EXPORT void Java_com_velkor_vklib_LibActivity_mscSetMenuGamesClosed(void* env, void* clazz);
VX_EXPORT void Java_com_velkor_vklib_LibActivity_msMetricsSet(void* env, void* clazz, int32_t width,
                                                               int32_t height);
VX_EXPORT void Java_com_velkor_vklib_LibActivity_msEventOrientation(void* env, void* clazz, int32_t orientation);
VX_EXPORT void Java_com_velkor_vklib_LibActivity_msEventOrientationUpdate(void* env, void* clazz,
                                                                           int32_t orientation);
// A desktop host's word that a command had nowhere to go (a vxHostNotice
// code): the running scene shows it to the player for a moment.
VX_EXPORT void auxShowHostNotice(int32_t code);

// Calls into the host activity (skipped when the host lacks the method).
VX_EXPORT void onNativeFinishLoading();
VX_EXPORT void onFinishLoading();
VX_EXPORT void onNativeFinish();
VX_EXPORT void caCloseGamesView();
VX_EXPORT void auxOpenHelpSite();
VX_EXPORT void auxOpenGamesSite();
VX_EXPORT void auxSendEmail();
VX_EXPORT void setOrientationLockPortrait();
VX_EXPORT void setOrientationLockLandscape();
VX_EXPORT void setOrientationLockFree();
VX_EXPORT void onLeaderboardCliked();
VX_EXPORT void SetRecord(int64_t value, int32_t board);
VX_EXPORT void SetAchiv(int32_t index);
// False when the host lacks the method.
VX_EXPORT bool isRecordEnabled();
// The host's real screen width and height in pixels; 0 when it lacks the method.
VX_EXPORT int32_t caGetRealW();
VX_EXPORT int32_t caGetRealH();

}  // extern "C"
