// The graphics screen in a plain Win32 window: 640 x 480 at the largest
// whole-number scale that fits the desktop's work area, drawn with
// StretchDIBits from an 8-bit picture in the standard palette; a window
// resized by the user shows the picture as large as fits it, centred,
// reduced without losing a lit pixel when 1:1 does not fit. Keys typed into
// the window and closing it reach the PC's keyboard.
#include "host/window/window_view.hpp"

#include <windows.h>

#include <algorithm>
#include <array>
#include <vector>

#include "host/picture/fitted_picture.hpp"
#include "host/windows/interrupt.hpp"
#include "host/windows/window_keys.hpp"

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

class Win32WindowView : public GraphicsView {
 public:
  explicit Win32WindowView(HWND window) : window_(window) {
    ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  Win32WindowView(const Win32WindowView&) = delete;
  Win32WindowView& operator=(const Win32WindowView&) = delete;
  ~Win32WindowView() override {
    if (window_ != nullptr) ::DestroyWindow(window_);
  }

  bool open() override {
    ::ShowWindow(window_, SW_SHOWNORMAL);
    ::SetForegroundWindow(window_);
    pumpPending();
    return true;
  }
  void draw(const Vga& vga) override {
    picture_ = vga;
    ::InvalidateRect(window_, nullptr, FALSE);
    ::UpdateWindow(window_);
    pumpPending();
  }
  void close() override {
    ::ShowWindow(window_, SW_HIDE);
    pumpPending();
  }
  void pumpEvents(Keyboard& keyboard, int timeoutMs) override {
    if (typed_.empty()) {
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::max(timeoutMs, 0)),
                                  QS_ALLINPUT);
    }
    pumpPending();
    for (const std::uint8_t code : typed_) keyboard.push(code);
    typed_.clear();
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
  Vga picture_{};
  std::vector<std::uint8_t> typed_;
};

void Win32WindowView::paint() {
  PAINTSTRUCT paint{};
  const HDC dc = ::BeginPaint(window_, &paint);
  RECT client{};
  ::GetClientRect(window_, &client);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  const PictureSize size = fittedSize(width, height);
  const int left = (width - size.width) / 2;
  const int top = (height - size.height) / 2;
  // Black around the picture; the picture itself drawn over, not erased first.
  const HBRUSH black = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
  const RECT bands[] = {{0, 0, width, top},
                        {0, top + size.height, width, height},
                        {0, top, left, top + size.height},
                        {left + size.width, top, width, top + size.height}};
  for (const RECT& band : bands) ::FillRect(dc, &band, black);
  // Enlarged by a whole factor, GDI repeats each pixel exactly; reduced, the
  // picture is made here so that no lit pixel is lost, and drawn 1:1.
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(Vga::width * Vga::height));
  PictureSize source{Vga::width, Vga::height};
  if (size.width >= Vga::width) {
    picture_.copyIndices(std::span<std::uint8_t, Vga::width * Vga::height>(indices));
  } else {
    IndexedPicture reduced = fittedPicture(picture_, size);
    indices = std::move(reduced.indices);
    source = size;
  }
  const std::vector<std::uint8_t> rows = paddedRows(indices, source.width, source.height);
  const PaletteBitmap bitmap = paletteBitmap(source.width, source.height);
  ::StretchDIBits(dc, left, top, size.width, size.height, 0, 0, source.width, source.height,
                  rows.data(), reinterpret_cast<const BITMAPINFO*>(&bitmap), DIB_RGB_COLORS,
                  SRCCOPY);
  ::EndPaint(window_, &paint);
}

LRESULT Win32WindowView::handleMessage(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_PAINT:
      paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // paint() covers every pixel
    case WM_CHAR:
      // Ctrl-C is the interrupt here too, as at the console.
      if (w == interruptCharacter) interruptRun();
      if (const auto code = codeOfTypedCharacter(static_cast<wchar_t>(w))) typed_.push_back(*code);
      return 0;
    case WM_KEYDOWN: {
      // Ctrl-Break, which types no character.
      if (w == VK_CANCEL) interruptRun();
      const bool typesCharacter = ::MapVirtualKeyW(static_cast<UINT>(w), MAPVK_VK_TO_CHAR) != 0;
      if (isKeyWithoutCharacter(static_cast<unsigned>(w), typesCharacter)) typed_.push_back(0);
      return 0;
    }
    case WM_CLOSE:
      // Closing the window is the key that ends the wait; the presenter
      // takes the window away when the graph ends.
      typed_.push_back(windowClosedKey);
      return 0;
    default:
      return ::DefWindowProcW(window_, message, w, l);
  }
}

LRESULT CALLBACK Win32WindowView::handle(HWND window, UINT message, WPARAM w, LPARAM l) {
  auto* view = reinterpret_cast<Win32WindowView*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (view == nullptr) return ::DefWindowProcW(window, message, w, l);
  return view->handleMessage(message, w, l);
}

bool registerWindowClass() {
  WNDCLASSEXW windowClassInfo{};
  windowClassInfo.cbSize = sizeof windowClassInfo;
  windowClassInfo.lpfnWndProc = Win32WindowView::handle;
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
  return ::CreateWindowExW(0, windowClass, L"Pairplotter version 1.0", style, CW_USEDEFAULT,
                           CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top,
                           nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

WindowEnvironment WindowEnvironment::from(const Environment& /*environment*/) { return {}; }

std::string displayServerProblem(const WindowEnvironment& /*environment*/) { return {}; }

std::string videoDriverProblem(std::string_view /*driver*/,
                               const WindowEnvironment& /*environment*/) {
  return {};
}

int windowScaleFor(int usableWidth, int usableHeight) {
  return std::max(1, std::min(usableWidth / Vga::width, usableHeight / Vga::height));
}

std::unique_ptr<GraphicsView> makeWindowView(std::string& whyNot,
                                             const WindowEnvironment& environment) {
  return makeWindowView(whyNot, nullptr, environment);
}

std::unique_ptr<GraphicsView> makeWindowView(std::string& whyNot, const char* /*libraryName*/,
                                             const WindowEnvironment& /*environment*/) {
  if (!registerWindowClass()) {
    whyNot = "the window class cannot be registered";
    return nullptr;
  }
  const HWND window = createWindow();
  if (window == nullptr) {
    whyNot = "no desktop to show a window on";
    return nullptr;
  }
  return std::make_unique<Win32WindowView>(window);
}

}  // namespace pairplot
