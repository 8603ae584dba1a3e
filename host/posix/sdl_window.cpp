// The SDL window's native calls: a resizable window with a renderer and one
// streaming texture that keeps the pixels, scaled by the renderer with the
// nearest pixel; SDL's events turned into the PC's keys.
#include "host/posix/sdl_window.hpp"

#include <algorithm>
#include <csignal>
#include <vector>

#include "host/posix/sdl_keys.hpp"
#include "host/posix/sdl_library.hpp"
#include "host/window/desktop_window.hpp"
#include "host/window/window_driver.hpp"

namespace pairplot {
namespace {

std::optional<std::string> variable(const Environment& environment, std::string_view name) {
  const auto value = environment.get(name);
  if (!value || value->empty()) return std::nullopt;
  return std::string(*value);
}

class SdlWindow {
 public:
  explicit SdlWindow(std::unique_ptr<SdlApi> sdl) : sdl_(std::move(sdl)) {}
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;
  // SDL itself stays initialised, as its library stays loaded (see
  // loadSdl): the run ends soon after, and shutting SDL's video down would
  // only unload the display libraries it opened for itself.
  ~SdlWindow() { destroy(); }

  bool show();
  // The window goes: shown again, it is made anew.
  void hide() { destroy(); }
  void raise();
  PictureSize clientSize();
  void upload(const ShownPicture& shown);
  void present(const ShownPicture& shown);
  void takeEvents(int timeoutMs, WindowInput& input);

 private:
  void destroy();
  SDL_Texture* createTexture();

  std::unique_ptr<SdlApi> sdl_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::vector<std::uint32_t> frame_ = std::vector<std::uint32_t>(Vga::width * Vga::height);
};

bool SdlWindow::show() {
  SDL_Rect usable{};
  int scale = 1;
  if (sdl_->displayUsableBounds(0, &usable) == 0) scale = windowScaleFor(usable.w, usable.h);
  window_ = sdl_->createWindow(windowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               Vga::width * scale, Vga::height * scale, SDL_WINDOW_RESIZABLE);
  if (window_ != nullptr) renderer_ = sdl_->createRenderer(window_, -1, 0);
  if (renderer_ != nullptr) texture_ = createTexture();
  if (texture_ == nullptr) {
    destroy();
    return false;
  }
  return true;
}

void SdlWindow::destroy() {
  if (texture_ != nullptr) sdl_->destroyTexture(texture_);
  if (renderer_ != nullptr) sdl_->destroyRenderer(renderer_);
  if (window_ != nullptr) sdl_->destroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
}

void SdlWindow::raise() {
  sdl_->raiseWindow(window_);
  sdl_->startTextInput();
}

PictureSize SdlWindow::clientSize() {
  int width = Vga::width;
  int height = Vga::height;
  if (renderer_ == nullptr || sdl_->rendererOutputSize(renderer_, &width, &height) != 0) {
    return {Vga::width, Vga::height};
  }
  return {width, height};
}

SDL_Texture* SdlWindow::createTexture() {
  return sdl_->createTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                             Vga::width, Vga::height);
}

void SdlWindow::upload(const ShownPicture& shown) {
  if (texture_ == nullptr) return;
  argbPixels(shown.indices, frame_);
  const int pitch =
      static_cast<int>(static_cast<std::size_t>(shown.source.width) * sizeof(std::uint32_t));
  // The whole texture, or (reduced) its top-left corner.
  const SDL_Rect area{0, 0, shown.source.width, shown.source.height};
  const bool whole = shown.source == PictureSize{Vga::width, Vga::height};
  sdl_->updateTexture(texture_, whole ? nullptr : &area, frame_.data(), pitch);
}

void SdlWindow::present(const ShownPicture& shown) {
  if (renderer_ == nullptr) return;
  const SDL_Rect source{0, 0, shown.source.width, shown.source.height};
  const SDL_Rect placed{shown.left, shown.top, shown.size.width, shown.size.height};
  sdl_->setRenderDrawColor(renderer_, 0, 0, 0, 255);
  sdl_->renderClear(renderer_);
  sdl_->renderCopy(renderer_, texture_, &source, &placed);
  sdl_->renderPresent(renderer_);
}

bool needsShowingAgain(const SDL_Event& event) {
  switch (event.window.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      return true;
    default:
      return false;
  }
}

void SdlWindow::takeEvents(int timeoutMs, WindowInput& input) {
  std::vector<SDL_Event> batch;
  SDL_Event event;
  if (timeoutMs > 0 ? sdl_->waitEventTimeout(&event, timeoutMs) != 0
                    : sdl_->pollEvent(&event) != 0) {
    batch.push_back(event);
    while (sdl_->pollEvent(&event) != 0) batch.push_back(event);
  }
  for (const SDL_Event& e : batch) {
    if (e.type == SDL_QUIT ||
        (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
      input.closeAsked = true;
    } else if (e.type == SDL_WINDOWEVENT) {
      input.exposed = input.exposed || needsShowingAgain(e);
    } else if (e.type == SDL_RENDER_DEVICE_RESET && renderer_ != nullptr) {
      // The renderer lost its textures: a new one takes the pixels again.
      if (texture_ != nullptr) sdl_->destroyTexture(texture_);
      texture_ = createTexture();
      input.picturesLost = true;
    }
  }
  // The interrupt ends the run as it does at a terminal (status 130, with
  // whatever the run has changed given back by the signal's handlers);
  // where it is ignored, it is nothing, not a key.
  const auto interrupt = std::find_if(batch.begin(), batch.end(), isInterruptKey);
  if (interrupt != batch.end()) {
    batch.erase(std::remove_if(batch.begin(), batch.end(), isInterruptKey), batch.end());
    ::raise(SIGINT);
  }
  input.keys = keyCodesOf(batch);
}

// The drivers that put a window on a desktop.
bool isDesktopDriver(std::string_view driver) { return driver == "x11" || driver == "wayland"; }

// SDL's drivers for the display servers named, in SDL's own order of preference.
const char* desktopDrivers(const SdlEnvironment& environment) {
  if (environment.display && environment.waylandDisplay) return "x11,wayland";
  return environment.display ? "x11" : "wayland";
}

// SDL started on a desktop's video driver, or null with the reason.
std::unique_ptr<SdlApi> startSdl(const char* libraryName, const SdlEnvironment& environment,
                                 std::string& whyNot) {
  whyNot = displayServerProblem(environment);
  if (!whyNot.empty()) return nullptr;
  std::unique_ptr<SdlApi> sdl = loadSdl(libraryName, whyNot);
  if (!sdl) return nullptr;
  // SDL would otherwise turn Ctrl+C and SIGTERM into a quit event that the
  // program never asks for; the host's own handling of signals stands.
  sdl->setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  sdl->setHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  // A graph waiting for its key is no reason to keep the screen saver away,
  // nor to bypass the desktop's compositor as a game would.
  sdl->setHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  sdl->setHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // Unless the user chose, only the display servers the environment names are
  // tried: SDL would otherwise go on to its invisible drivers, and probing a
  // server that is not there makes its client library print on stderr.
  if (!environment.sdlVideoDriver) sdl->setHint(SDL_HINT_VIDEODRIVER, desktopDrivers(environment));
  if (sdl->init(SDL_INIT_VIDEO) != 0) {
    whyNot = std::string("the display server cannot be reached (SDL: ") + sdl->getError() + ")";
    sdl->quit();
    return nullptr;
  }
  const char* driver = sdl->currentVideoDriver();
  whyNot = videoDriverProblem(driver != nullptr ? driver : "", environment);
  if (!whyNot.empty()) {
    sdl->quit();
    return nullptr;
  }
  return sdl;
}

}  // namespace

SdlEnvironment SdlEnvironment::from(const Environment& environment) {
  return SdlEnvironment{.display = variable(environment, "DISPLAY"),
                        .waylandDisplay = variable(environment, "WAYLAND_DISPLAY"),
                        .sdlVideoDriver = variable(environment, "SDL_VIDEODRIVER")};
}

std::string displayServerProblem(const SdlEnvironment& environment) {
  if (environment.sdlVideoDriver) return {};
  if (environment.display || environment.waylandDisplay) return {};
  return "no display server (neither DISPLAY nor WAYLAND_DISPLAY is set)";
}

std::string videoDriverProblem(std::string_view driver, const SdlEnvironment& environment) {
  if (environment.sdlVideoDriver || isDesktopDriver(driver)) return {};
  return "no desktop display can be reached (SDL chose its \"" + std::string(driver) +
         "\" video driver)";
}

std::unique_ptr<GraphicsView> makeSdlWindow(const char* libraryName,
                                            const SdlEnvironment& environment,
                                            std::string& whyNot) {
  std::unique_ptr<SdlApi> sdl = startSdl(libraryName, environment, whyNot);
  if (!sdl) return nullptr;
  return windowOnDriver(windowDriverOf(std::make_shared<SdlWindow>(std::move(sdl))));
}

std::unique_ptr<GraphicsView> makeDesktopWindow(const Environment& environment,
                                                std::string& whyNot) {
  return makeSdlWindow(sdlLibraryName, SdlEnvironment::from(environment), whyNot);
}

}  // namespace pairplot
