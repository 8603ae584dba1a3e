#pragma once
// The few SDL2 functions the SDL window uses, found in the shared library at run
// time. The program never links SDL2: it is loaded only when a window is
// wanted, so the other displays do not pay for it at start-up and the
// program still runs on a machine without it. The declarations (and so the
// exact function types) come from the SDL2 headers.
#include <SDL.h>

#include <memory>
#include <string>

namespace pairplot {

// The library's file name as the SDL2 runtime package installs it.
inline constexpr const char* sdlLibraryName = "libSDL2-2.0.so.0";

struct SdlApi {
  decltype(&SDL_GetError) getError = nullptr;
  decltype(&SDL_SetHint) setHint = nullptr;
  decltype(&SDL_Init) init = nullptr;
  decltype(&SDL_Quit) quit = nullptr;
  decltype(&SDL_GetCurrentVideoDriver) currentVideoDriver = nullptr;
  decltype(&SDL_GetDisplayUsableBounds) displayUsableBounds = nullptr;
  decltype(&SDL_CreateWindow) createWindow = nullptr;
  decltype(&SDL_DestroyWindow) destroyWindow = nullptr;
  decltype(&SDL_RaiseWindow) raiseWindow = nullptr;
  decltype(&SDL_CreateRenderer) createRenderer = nullptr;
  decltype(&SDL_DestroyRenderer) destroyRenderer = nullptr;
  decltype(&SDL_GetRendererOutputSize) rendererOutputSize = nullptr;
  decltype(&SDL_CreateTexture) createTexture = nullptr;
  decltype(&SDL_DestroyTexture) destroyTexture = nullptr;
  decltype(&SDL_UpdateTexture) updateTexture = nullptr;
  decltype(&SDL_SetRenderDrawColor) setRenderDrawColor = nullptr;
  decltype(&SDL_RenderClear) renderClear = nullptr;
  decltype(&SDL_RenderCopy) renderCopy = nullptr;
  decltype(&SDL_RenderPresent) renderPresent = nullptr;
  decltype(&SDL_PollEvent) pollEvent = nullptr;
  decltype(&SDL_WaitEventTimeout) waitEventTimeout = nullptr;
  decltype(&SDL_StartTextInput) startTextInput = nullptr;
};

// Loads the library and resolves every function of SdlApi. Null (with a
// one-line reason) when the library is missing or lacks one of them. The
// library stays loaded until the process ends: SDL and the display libraries
// it pulls in register exit-time work, and unloading them early is not safe.
std::unique_ptr<SdlApi> loadSdl(const char* libraryName, std::string& whyNot);

}  // namespace pairplot
