// Owning handles for SDL objects: unique_ptr with the library's own free
// function, so no SDL object is ever released by hand.
#pragma once

#include "platform/sdl/MixerLibrary.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <memory>

namespace sdl {

struct SdlDeleter {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
  void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
  void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
  void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
  // A chunk exists only once SDL_mixer was loaded.
  void operator()(Mix_Chunk* chunk) const {
    if (const MixerLibrary* mixer = MixerLibrary::loaded()) mixer->freeChunk(chunk);
  }
  void operator()(SDL_RWops* stream) const { SDL_RWclose(stream); }
};

using WindowPtr = std::unique_ptr<SDL_Window, SdlDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, SdlDeleter>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SdlDeleter>;
using FontPtr = std::unique_ptr<TTF_Font, SdlDeleter>;
using ChunkPtr = std::unique_ptr<Mix_Chunk, SdlDeleter>;
using StreamPtr = std::unique_ptr<SDL_RWops, SdlDeleter>;

}  // namespace sdl
