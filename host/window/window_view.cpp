#include "host/window/window_view.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <deque>
#include <vector>

#include "host/picture/fitted_picture.hpp"
#include "host/window/window_keys.hpp"
#include "host/window/window_sdl.hpp"

namespace pairplot {
namespace {

std::optional<std::string> variable(const Environment& environment, std::string_view name) {
  const auto value = environment.get(name);
  if (!value || value->empty()) return std::nullopt;
  return std::string(*value);
}

constexpr std::uint32_t argbOf(PaletteColour colour) {
  return 0xFF000000u | (std::uint32_t{colour.red} << 16) | (std::uint32_t{colour.green} << 8) |
         std::uint32_t{colour.blue};
}

class WindowView : public GraphicsView {
 public:
  explicit WindowView(std::unique_ptr<SdlApi> sdl) : sdl_(std::move(sdl)) {}
  WindowView(const WindowView&) = delete;
  WindowView& operator=(const WindowView&) = delete;
  // SDL itself stays initialised, as its library stays loaded (see
  // loadSdl): the run ends soon after, and shutting SDL's video down would
  // only unload the display libraries it opened for itself.
  ~WindowView() override { destroyWindow(); }

  bool open() override;
  void draw(const Vga& vga) override;
  void close() override;
  void pumpEvents(Keyboard& keyboard, int timeoutMs) override;

 private:
  void destroyWindow();
  void present();
  SDL_Texture* createTexture();
  // Puts the picture into the texture at the size it is shown at.
  void upload(PictureSize size);
  // Takes what SDL has queued, waiting at most timeoutMs for the first event.
  void collectEvents(int timeoutMs);
  void handleWindowEvent(const SDL_Event& event);

  std::unique_ptr<SdlApi> sdl_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  // The picture last drawn, kept for a renderer that loses its textures and
  // for a window resized to another size.
  Vga picture_;
  std::vector<std::uint32_t> frame_ = std::vector<std::uint32_t>(Vga::width * Vga::height);
  std::optional<PictureSize> uploaded_;  // the size the texture holds the picture at
  std::deque<std::uint8_t> keys_;        // typed into the window, not yet in the store
  bool closedByUser_ = false;
  bool needsPresent_ = false;
};

bool WindowView::open() {
  if (window_ != nullptr) return true;
  closedByUser_ = false;
  SDL_Rect usable{};
  int scale = 1;
  if (sdl_->displayUsableBounds(0, &usable) == 0) scale = windowScaleFor(usable.w, usable.h);
  window_ = sdl_->createWindow(windowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               Vga::width * scale, Vga::height * scale, SDL_WINDOW_RESIZABLE);
  if (window_ != nullptr) renderer_ = sdl_->createRenderer(window_, -1, 0);
  if (renderer_ != nullptr) texture_ = createTexture();
  if (texture_ == nullptr) {
    destroyWindow();
    return false;
  }
  picture_.clear();
  uploaded_.reset();
  present();
  sdl_->raiseWindow(window_);
  sdl_->startTextInput();
  return true;
}

void WindowView::draw(const Vga& vga) {
  if (window_ == nullptr) return;
  picture_ = vga;
  uploaded_.reset();
  present();
  // Between the refreshes nobody else takes the window's events: keep the
  // window answering (exposes, the close button) and keep what is typed.
  collectEvents(0);
  if (needsPresent_) present();
}

void WindowView::close() {
  destroyWindow();
  closedByUser_ = false;
  keys_.clear();
}

void WindowView::pumpEvents(Keyboard& keyboard, int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (!keys_.empty()) {
      for (const std::uint8_t code : keys_) keyboard.push(code);
      keys_.clear();
      return;
    }
    // A window the user closed is a key that is always waiting, as the
    // in-memory display has one.
    if (closedByUser_) {
      keyboard.push(windowClosedKey);
      return;
    }
    if (window_ == nullptr) return;
    const auto remaining =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    collectEvents(static_cast<int>(std::max<decltype(remaining)>(remaining, 0)));
    if (needsPresent_) present();
    if (keys_.empty() && !closedByUser_ && Clock::now() >= deadline) return;
  }
}

void WindowView::collectEvents(int timeoutMs) {
  std::vector<SDL_Event> batch;
  SDL_Event event;
  if (timeoutMs > 0 ? sdl_->waitEventTimeout(&event, timeoutMs) != 0
                    : sdl_->pollEvent(&event) != 0) {
    batch.push_back(event);
    while (sdl_->pollEvent(&event) != 0) batch.push_back(event);
  }
  bool closed = false;
  for (const SDL_Event& e : batch) {
    if (e.type == SDL_QUIT ||
        (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
      closed = true;
    } else if (e.type == SDL_WINDOWEVENT) {
      handleWindowEvent(e);
    } else if (e.type == SDL_RENDER_DEVICE_RESET && renderer_ != nullptr) {
      // The renderer lost its textures: the kept frame fills a new one.
      if (texture_ != nullptr) sdl_->destroyTexture(texture_);
      texture_ = createTexture();
      uploaded_.reset();
      needsPresent_ = true;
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
  for (const std::uint8_t code : keyCodesOf(batch)) keys_.push_back(code);
  if (closed && window_ != nullptr) {
    keys_.push_back(windowClosedKey);
    closedByUser_ = true;
    // The user asked the window to go: it goes now, not when the run ends.
    destroyWindow();
  }
}

void WindowView::handleWindowEvent(const SDL_Event& event) {
  switch (event.window.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      needsPresent_ = true;
      break;
    default:
      break;
  }
}

SDL_Texture* WindowView::createTexture() {
  return sdl_->createTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                             Vga::width, Vga::height);
}

void WindowView::upload(PictureSize size) {
  uploaded_ = size;
  if (texture_ == nullptr) return;
  if (size.width >= Vga::width) {
    // Enlarged by a whole factor: the renderer repeats each pixel exactly.
    paletteFrame(picture_, std::span<std::uint32_t, Vga::width * Vga::height>(frame_));
    sdl_->updateTexture(texture_, nullptr, frame_.data(),
                        static_cast<int>(Vga::width * sizeof(std::uint32_t)));
    return;
  }
  // Reduced: made here, so that no lit pixel is lost, and shown 1:1 from
  // the texture's top-left corner.
  const IndexedPicture reduced = fittedPicture(picture_, size);
  std::array<std::uint32_t, 16> argb{};
  for (std::size_t i = 0; i < argb.size(); ++i) argb[i] = argbOf(standardPalette[i]);
  std::transform(reduced.indices.begin(), reduced.indices.end(), frame_.begin(),
                 [&](std::uint8_t index) { return argb[index & 15u]; });
  const SDL_Rect area{0, 0, size.width, size.height};
  sdl_->updateTexture(
      texture_, &area, frame_.data(),
      static_cast<int>(static_cast<std::size_t>(size.width) * sizeof(std::uint32_t)));
}

void WindowView::present() {
  needsPresent_ = false;
  if (renderer_ == nullptr) return;
  // The picture as large as the window allows, centred, black around it.
  int width = Vga::width;
  int height = Vga::height;
  if (sdl_->rendererOutputSize(renderer_, &width, &height) != 0) {
    width = Vga::width;
    height = Vga::height;
  }
  const PictureSize size = fittedSize(width, height);
  if (uploaded_ != size) upload(size);
  const SDL_Rect source{0, 0, std::min(size.width, Vga::width), std::min(size.height, Vga::height)};
  const SDL_Rect shown{(width - size.width) / 2, (height - size.height) / 2, size.width,
                       size.height};
  sdl_->setRenderDrawColor(renderer_, 0, 0, 0, 255);
  sdl_->renderClear(renderer_);
  sdl_->renderCopy(renderer_, texture_, &source, &shown);
  sdl_->renderPresent(renderer_);
}

void WindowView::destroyWindow() {
  if (texture_ != nullptr) sdl_->destroyTexture(texture_);
  if (renderer_ != nullptr) sdl_->destroyRenderer(renderer_);
  if (window_ != nullptr) sdl_->destroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  needsPresent_ = false;
}

// The drivers that put a window on a desktop.
bool isDesktopDriver(std::string_view driver) { return driver == "x11" || driver == "wayland"; }

// SDL's drivers for the display servers named, in SDL's own order of preference.
const char* desktopDrivers(const WindowEnvironment& environment) {
  if (environment.display && environment.waylandDisplay) return "x11,wayland";
  return environment.display ? "x11" : "wayland";
}

}  // namespace

WindowEnvironment WindowEnvironment::from(const Environment& environment) {
  return WindowEnvironment{.display = variable(environment, "DISPLAY"),
                           .waylandDisplay = variable(environment, "WAYLAND_DISPLAY"),
                           .sdlVideoDriver = variable(environment, "SDL_VIDEODRIVER")};
}

std::string displayServerProblem(const WindowEnvironment& environment) {
  if (environment.sdlVideoDriver) return {};
  if (environment.display || environment.waylandDisplay) return {};
  return "no display server (neither DISPLAY nor WAYLAND_DISPLAY is set)";
}

std::string videoDriverProblem(std::string_view driver, const WindowEnvironment& environment) {
  if (environment.sdlVideoDriver || isDesktopDriver(driver)) return {};
  return "no desktop display can be reached (SDL chose its \"" + std::string(driver) +
         "\" video driver)";
}

int windowScaleFor(int usableWidth, int usableHeight) {
  return std::max(1, std::min(usableWidth / Vga::width, usableHeight / Vga::height));
}

void paletteFrame(const Vga& vga, std::span<std::uint32_t, Vga::width * Vga::height> out) {
  std::array<std::uint32_t, 16> argb{};
  for (std::size_t i = 0; i < argb.size(); ++i) argb[i] = argbOf(standardPalette[i]);
  std::size_t at = 0;
  for (int y = 0; y < Vga::height; ++y) {
    for (int column = 0; column < Vga::bytesPerRow; ++column) {
      const unsigned planes[Vga::planeCount] = {
          vga.planeByte(0, y, column), vga.planeByte(1, y, column), vga.planeByte(2, y, column),
          vga.planeByte(3, y, column)};
      for (unsigned bit = 8; bit-- > 0;) {
        const unsigned colour = ((planes[0] >> bit) & 1u) | (((planes[1] >> bit) & 1u) << 1) |
                                (((planes[2] >> bit) & 1u) << 2) | (((planes[3] >> bit) & 1u) << 3);
        out[at++] = argb[colour];
      }
    }
  }
}

std::unique_ptr<GraphicsView> makeWindowView(std::string& whyNot,
                                             const WindowEnvironment& environment) {
  return makeWindowView(whyNot, sdlLibraryName, environment);
}

std::unique_ptr<GraphicsView> makeWindowView(std::string& whyNot, const char* libraryName,
                                             const WindowEnvironment& environment) {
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
  return std::make_unique<WindowView>(std::move(sdl));
}

}  // namespace pairplot
