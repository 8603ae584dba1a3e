// The Windows room's desktop window: a plain Win32 window, made hidden when
// the window is asked for (so that a desktop that cannot have one is known
// at once), its client area painted with StretchDIBits from an 8-bit picture
// in the standard palette. Its calls fill the table of the shared window
// (host/window/window_driver.hpp); makeDesktopWindow is this room's.
#include <windows.h>

#include <algorithm>
#include <array>
#include <vector>

#include "host/window/desktop_window.hpp"
#include "host/window/window_driver.hpp"
#include "host/windows/interrupt.hpp"
#include "host/windows/wide_text.hpp"
#include "host/windows/win32_keys.hpp"

namespace pairplot {

namespace {

constexpr const wchar_t* windowClass = L"PairplotterGraphicsScreen";
constexpr WPARAM interruptCharacter = 3;  // Ctrl-C

// An 8-bit top-down picture in the 16 colours.
struct PaletteBitmap {
  BITMAPINFOHEADER header;
  std::array<RGBQUAD, 16> colours;
};

PaletteBitmap paletteBitmap(int width, int height) {
  PaletteBitmap bitmap{};
  bitmap.header.biSize = sizeof(BITMAPINFOHEADER);
  bitmap.header.biWidth = width;
  bitmap.header.biHeight = -height;
  bitmap.header.biPlanes = 1;
  bitmap.header.biBitCount = 8;
  bitmap.header.biCompression = BI_RGB;
  bitmap.header.biClrUsed = 16;
  for (std::size_t i = 0; i < bitmap.colours.size(); ++i) {
    bitmap.colours[i] = {standardPalette[i].blue, standardPalette[i].green, standardPalette[i].red,
                         0};
  }
  return bitmap;
}

// DIB rows are padded to four bytes.
std::vector<std::uint8_t> paddedRows(const std::vector<std::uint8_t>& indices, int width,
                                     int height) {
  const auto stride = static_cast<std::size_t>((width + 3) & ~3);
  std::vector<std::uint8_t> rows(stride * static_cast<std::size_t>(height), 0);
  for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
    std::copy_n(indices.begin() + static_cast<std::ptrdiff_t>(y * static_cast<std::size_t>(width)),
                width, rows.begin() + static_cast<std::ptrdiff_t>(y * stride));
  }
  return rows;
}

class Win32Window {
 public:
  explicit Win32Window(HWND window) : window_(window) {
    ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;
  ~Win32Window() {
    ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    ::DestroyWindow(window_);
  }

  bool show() {
    ::ShowWindow(window_, SW_SHOWNORMAL);
    return true;
  }
  void hide() {
    ::ShowWindow(window_, SW_HIDE);
    pumpPending();
    // What was typed into a window that goes is not kept for the next.
    pending_ = {};
  }
  void raise() {
    ::SetForegroundWindow(window_);
    pumpPending();
  }
  PictureSize clientSize() const {
    RECT client{};
    ::GetClientRect(window_, &client);
    return {client.right - client.left, client.bottom - client.top};
  }
  // The picture is painted from what is kept here whenever the window asks.
  void present(const ShownPicture& shown) {
    shown_ = shown;
    ::InvalidateRect(window_, nullptr, FALSE);
    ::UpdateWindow(window_);
  }
  void takeEvents(int timeoutMs, WindowInput& input) {
    if (timeoutMs > 0 && pending_.keys.empty() && !pending_.closeAsked) {
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(timeoutMs), QS_ALLINPUT);
    }
    pumpPending();
    input = std::move(pending_);
    pending_ = {};
  }

  static LRESULT CALLBACK handle(HWND window, UINT message, WPARAM w, LPARAM l);

 private:
  void pumpPending() {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
  }
  void paint();
  LRESULT handleMessage(UINT message, WPARAM w, LPARAM l);

  HWND window_;
  ShownPicture shown_;   // the picture last presented
  WindowInput pending_;  // what the messages dispatched so far came to
};

void Win32Window::paint() {
  PAINTSTRUCT paint{};
  const HDC dc = ::BeginPaint(window_, &paint);
  const PictureSize client = clientSize();
  const int left = shown_.left;
  const int top = shown_.top;
  const int bottom = top + shown_.size.height;
  // Black around the picture; the picture itself drawn over, not erased first.
  const HBRUSH black = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
  const RECT bands[] = {{0, 0, client.width, top},
                        {0, bottom, client.width, client.height},
                        {0, top, left, bottom},
                        {left + shown_.size.width, top, client.width, bottom}};
  for (const RECT& band : bands) ::FillRect(dc, &band, black);
  // Enlarged by a whole factor, GDI repeats each pixel exactly; reduced, the
  // pixels are those of the shown size, drawn 1:1.
  if (!shown_.indices.empty()) {
    const std::vector<std::uint8_t> rows =
        paddedRows(shown_.indices, shown_.source.width, shown_.source.height);
    const PaletteBitmap bitmap = paletteBitmap(shown_.source.width, shown_.source.height);
    ::StretchDIBits(dc, left, top, shown_.size.width, shown_.size.height, 0, 0, shown_.source.width,
                    shown_.source.height, rows.data(), reinterpret_cast<const BITMAPINFO*>(&bitmap),
                    DIB_RGB_COLORS, SRCCOPY);
  }
  ::EndPaint(window_, &paint);
}

LRESULT Win32Window::handleMessage(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_PAINT:
      paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // paint() covers every pixel
    case WM_SIZE:
      // Resized, minimised or restored: the picture is placed anew.
      pending_.exposed = true;
      return 0;
    case WM_CHAR:
      // Ctrl-C is the interrupt here too, as at the console.
      if (w == interruptCharacter) interruptRun();
      if (const auto code = codeOfTypedCharacter(static_cast<wchar_t>(w))) {
        pending_.keys.push_back(*code);
      }
      return 0;
    case WM_KEYDOWN: {
      // Ctrl-Break, which types no character.
      if (w == VK_CANCEL) interruptRun();
      const bool typesCharacter = ::MapVirtualKeyW(static_cast<UINT>(w), MAPVK_VK_TO_CHAR) != 0;
      if (isKeyWithoutCharacter(static_cast<unsigned>(w), typesCharacter)) {
        pending_.keys.push_back(0);
      }
      return 0;
    }
    case WM_CLOSE:
      // The shared window makes the request its key and hides the window.
      pending_.closeAsked = true;
      return 0;
    default:
      return ::DefWindowProcW(window_, message, w, l);
  }
}

LRESULT CALLBACK Win32Window::handle(HWND window, UINT message, WPARAM w, LPARAM l) {
  auto* native = reinterpret_cast<Win32Window*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (native == nullptr) return ::DefWindowProcW(window, message, w, l);
  return native->handleMessage(message, w, l);
}

bool registerWindowClass() {
  WNDCLASSEXW windowClassInfo{};
  windowClassInfo.cbSize = sizeof windowClassInfo;
  windowClassInfo.lpfnWndProc = Win32Window::handle;
  windowClassInfo.hInstance = ::GetModuleHandleW(nullptr);
  windowClassInfo.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClassInfo.hIcon = ::LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
  windowClassInfo.lpszClassName = windowClass;
  return ::RegisterClassExW(&windowClassInfo) != 0 ||
         ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// The window, hidden until the graphics mode comes, its client area the
// picture at the scale that fits the work area.
HWND createWindow() {
  RECT work{0, 0, Vga::width, Vga::height};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int scale = windowScaleFor(work.right - work.left, work.bottom - work.top);
  constexpr DWORD style = WS_OVERLAPPEDWINDOW;
  RECT frame{0, 0, Vga::width * scale, Vga::height * scale};
  ::AdjustWindowRectEx(&frame, style, FALSE, 0);
  return ::CreateWindowExW(0, windowClass, wideText(windowTitle, CP_UTF8).c_str(), style,
                           CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left,
                           frame.bottom - frame.top, nullptr, nullptr, ::GetModuleHandleW(nullptr),
                           nullptr);
}

}  // namespace

// Windows has its desktop or none: nothing in the environment decides.
std::unique_ptr<GraphicsView> makeDesktopWindow(const Environment& /*environment*/,
                                                std::string& whyNot) {
  if (!registerWindowClass()) {
    whyNot = "the window class cannot be registered";
    return nullptr;
  }
  const HWND handle = createWindow();
  if (handle == nullptr) {
    whyNot = "no desktop to show a window on";
    return nullptr;
  }
  return windowOnDriver(windowDriverOf(std::make_shared<Win32Window>(handle)));
}

}  // namespace pairplot
