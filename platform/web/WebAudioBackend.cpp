/*
 * Plays sound files through the page's Web Audio context. Preloading copies a file's bytes from
 * Emscripten's file system into a table on Module, keyed by path; decoding waits for a play that
 * finds an AudioContext. Plays before the buffer is ready make no sound but still report success,
 * so false means that the file could not be read.
 */
#include "platform/web/WebAudioBackend.h"

#include <emscripten/emscripten.h>

namespace web {

// Sounds by path: a promise of the decoded buffer, made once the page has
// its AudioContext (Module.pyramidAudio, from the first gesture).
EM_JS(int, pyramidPreloadSound, (const char* path), {
  const name = UTF8ToString(path);
  const sounds = Module.pyramidSounds || (Module.pyramidSounds = {});
  if (sounds[name]) return 1;
  let bytes;
  try {
    bytes = FS.readFile(name);
  } catch (error) {
    // Nothing is stored on failure, so a later call tries the file again.
    return 0;
  }
  sounds[name] = {bytes: bytes, buffer: null, decoding: false};
  return 1;
});

EM_JS(int, pyramidPlaySound, (const char* path, float pitch, float pan, float gain), {
  const name = UTF8ToString(path);
  const sound = Module.pyramidSounds && Module.pyramidSounds[name];
  const audio = Module.pyramidAudio;
  if (!sound || !audio) return sound ? 1 : 0;
  if (!sound.buffer) {
    // Further plays during decoding must not start a second decode of the same sound.
    if (!sound.decoding) {
      sound.decoding = true;
      // decodeAudioData detaches the buffer it is given, so it gets a copy and the stored bytes
      // stay intact.
      const copy = sound.bytes.slice().buffer;
      audio.decodeAudioData(copy).then(function(buffer) { sound.buffer = buffer; },
                                       function() { console.warn('pyramid: cannot decode ' + name); });
    }
    return 1;
  }
  const source = audio.createBufferSource();
  source.buffer = sound.buffer;
  source.playbackRate.value = pitch > 0 ? pitch : 1;
  const volume = audio.createGain();
  volume.gain.value = Math.max(0, Math.min(1, gain));
  let last = volume;
  if (audio.createStereoPanner) {
    // Without panner support the gain node connects straight to the output and pan is ignored.
    const panner = audio.createStereoPanner();
    panner.pan.value = Math.max(-1, Math.min(1, pan));
    volume.connect(panner);
    last = panner;
  }
  source.connect(volume);
  last.connect(audio.destination);
  source.start();
  return 1;
});

bool WebAudioBackend::preloadEffect(const std::string& fullPath) { return pyramidPreloadSound(fullPath.c_str()) != 0; }

bool WebAudioBackend::playEffect(const std::string& fullPath, float pitch, float pan, float gain) {
  // Loads a sound that was never preloaded; for a known path this is just a table lookup.
  if (pyramidPreloadSound(fullPath.c_str()) == 0) return false;
  return pyramidPlaySound(fullPath.c_str(), pitch, pan, gain) != 0;
}

}  // namespace web
