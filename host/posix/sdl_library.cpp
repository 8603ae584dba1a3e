/*
 * Opens the SDL2 shared library and fills an SdlApi with the addresses of its functions, looked up
 * by name. loadSdl returns either a complete table or null, and whyNot is written only by the step
 * that failed, either the loading or one resolve call.
 */
#include "host/posix/sdl_library.hpp"

#include <dlfcn.h>

namespace pairplot {
namespace {

// Function is deduced from the SdlApi field passed in, so the cast takes its type from there;
// nothing checks that the name belongs to that field.
template <typename Function>
bool resolve(void* library, const char* name, Function& function, std::string& whyNot) {
  void* address = ::dlsym(library, name);
  if (address == nullptr) {
    whyNot = std::string("the SDL2 library has no ") + name + " (too old)";
    return false;
  }
  function = reinterpret_cast<Function>(address);
  return true;
}

}  // namespace

std::unique_ptr<SdlApi> loadSdl(const char* libraryName, std::string& whyNot) {
  // RTLD_NOW makes unresolved function references fail here, not at a later call; RTLD_LOCAL keeps
  // SDL's symbols out of the lookups of libraries loaded afterwards.
  void* library = ::dlopen(libraryName, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    whyNot = std::string("SDL2 is not installed (") + libraryName + " cannot be loaded)";
    return nullptr;
  }
  auto api = std::make_unique<SdlApi>();
  // The chain stops at the first missing function, so whyNot names that one.
  const bool complete =
      resolve(library, "SDL_GetError", api->getError, whyNot) &&
      resolve(library, "SDL_SetHint", api->setHint, whyNot) &&
      resolve(library, "SDL_Init", api->init, whyNot) &&
      resolve(library, "SDL_Quit", api->quit, whyNot) &&
      resolve(library, "SDL_GetCurrentVideoDriver", api->currentVideoDriver, whyNot) &&
      resolve(library, "SDL_GetDisplayUsableBounds", api->displayUsableBounds, whyNot) &&
      resolve(library, "SDL_CreateWindow", api->createWindow, whyNot) &&
      resolve(library, "SDL_DestroyWindow", api->destroyWindow, whyNot) &&
      resolve(library, "SDL_RaiseWindow", api->raiseWindow, whyNot) &&
      resolve(library, "SDL_CreateRenderer", api->createRenderer, whyNot) &&
      resolve(library, "SDL_DestroyRenderer", api->destroyRenderer, whyNot) &&
      resolve(library, "SDL_GetRendererOutputSize", api->rendererOutputSize, whyNot) &&
      resolve(library, "SDL_CreateTexture", api->createTexture, whyNot) &&
      resolve(library, "SDL_DestroyTexture", api->destroyTexture, whyNot) &&
      resolve(library, "SDL_UpdateTexture", api->updateTexture, whyNot) &&
      resolve(library, "SDL_SetRenderDrawColor", api->setRenderDrawColor, whyNot) &&
      resolve(library, "SDL_RenderClear", api->renderClear, whyNot) &&
      resolve(library, "SDL_RenderCopy", api->renderCopy, whyNot) &&
      resolve(library, "SDL_RenderPresent", api->renderPresent, whyNot) &&
      resolve(library, "SDL_PollEvent", api->pollEvent, whyNot) &&
      resolve(library, "SDL_WaitEventTimeout", api->waitEventTimeout, whyNot) &&
      resolve(library, "SDL_StartTextInput", api->startTextInput, whyNot);
  if (!complete) {
    ::dlclose(library);
    return nullptr;
  }
  // The handle is dropped without dlclose, which keeps the table's pointers valid after this
  // returns.
  return api;
}

}  // namespace pairplot
