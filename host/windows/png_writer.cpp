// PNG files through the system's own codec, the Windows Imaging Component:
// a palette image of four bits a pixel in the standard 16 colours. The bytes
// are WIC's (its compression and chunks are its own); the pixels and the
// palette are the same as the Linux build's. A call that fails ends the
// encoding with its HRESULT as the reason, memory refused as the system's
// words for that.
#include "host/picture/png_writer.hpp"

#include <objbase.h>
#include <wincodec.h>
#include <windows.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace pairplot {

namespace {

// Holds one COM interface and releases it.
template <class Interface>
class Com {
 public:
  Com() = default;
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
  ~Com() {
    // Interfaces left null by a failed or skipped call are passed over, so callers can return
    // early at any step.
    if (pointer_ != nullptr) pointer_->Release();
  }
  Interface* operator->() const { return pointer_; }
  Interface* get() const { return pointer_; }
  // For calls that store a new interface. What is already held is not released first, so each
  // object is to be filled only once.
  Interface** out() { return &pointer_; }
  void** outVoid() { return reinterpret_cast<void**>(&pointer_); }

 private:
  Interface* pointer_ = nullptr;
};

// COM for this thread for as long as the codec is used.
class ComScope {
 public:
  // CoInitializeEx also succeeds when the thread already has COM in this mode, and that call too
  // must be balanced. It fails when the thread runs in another mode; then COM was not entered here
  // and the destructor must not leave it.
  ComScope() : result_(::CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  ~ComScope() {
    if (SUCCEEDED(result_)) ::CoUninitialize();
  }

 private:
  HRESULT result_;
};

// The rows as the encoder takes them: two pixels a byte, the left one in
// the high half.
std::vector<BYTE> packedRows(std::span<const std::uint8_t> indices, int width, int height,
                             UINT& stride) {
  // Rounded up, so an odd width leaves the last low half at zero: 5 pixels take 3 bytes, 640 take
  // 320.
  stride = static_cast<UINT>(width + 1) / 2;
  std::vector<BYTE> rows(static_cast<std::size_t>(height) * stride, 0);
  for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
    for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
      // Masked to four bits so that a larger value cannot spill into the neighbouring pixel's
      // half.
      const auto index = static_cast<BYTE>(indices[y * static_cast<std::size_t>(width) + x] & 15u);
      BYTE& pair = rows[y * stride + x / 2];
      // Pixels 9 and 4 side by side become 0x94: the even column is shifted up, the odd one joined
      // below it.
      pair = static_cast<BYTE>(pair | (x % 2 == 0 ? index << 4 : index));
    }
  }
  return rows;
}

HRESULT setPalette(IWICImagingFactory* factory, IWICBitmapFrameEncode* frame) {
  std::array<WICColor, 16> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    colours[i] = 0xFF000000u | (WICColor{standardPalette[i].red} << 16) |
                 (WICColor{standardPalette[i].green} << 8) | WICColor{standardPalette[i].blue};
  }
  Com<IWICPalette> palette;
  HRESULT result = factory->CreatePalette(palette.out());
  if (SUCCEEDED(result)) {
    result = palette->InitializeCustom(colours.data(), static_cast<UINT>(colours.size()));
  }
  return SUCCEEDED(result) ? frame->SetPalette(palette.get()) : result;
}

HRESULT describeFrame(IWICImagingFactory* factory, IWICBitmapFrameEncode* frame,
                      IPropertyBag2* options, int width, int height) {
  HRESULT result = frame->Initialize(options);
  if (SUCCEEDED(result))
    result = frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height));
  WICPixelFormatGUID format = GUID_WICPixelFormat4bppIndexed;
  if (SUCCEEDED(result)) result = frame->SetPixelFormat(&format);
  if (SUCCEEDED(result) && format != GUID_WICPixelFormat4bppIndexed)
    result = WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
  return SUCCEEDED(result) ? setPalette(factory, frame) : result;
}

HRESULT writeFrame(IWICImagingFactory* factory, IWICBitmapEncoder* encoder,
                   std::span<const std::uint8_t> indices, int width, int height) {
  Com<IWICBitmapFrameEncode> frame;
  Com<IPropertyBag2> options;
  HRESULT result = encoder->CreateNewFrame(frame.out(), options.out());
  if (SUCCEEDED(result)) result = describeFrame(factory, frame.get(), options.get(), width, height);
  if (FAILED(result)) return result;
  UINT stride = 0;
  std::vector<BYTE> rows = packedRows(indices, width, height, stride);
  result = frame->WritePixels(static_cast<UINT>(height), stride, static_cast<UINT>(rows.size()),
                              rows.data());
  if (SUCCEEDED(result)) result = frame->Commit();
  return SUCCEEDED(result) ? encoder->Commit() : result;
}

HRESULT streamBytes(IStream* stream, std::vector<std::uint8_t>& out) {
  HGLOBAL memory = nullptr;
  STATSTG facts{};
  HRESULT result = ::GetHGlobalFromStream(stream, &memory);
  if (SUCCEEDED(result)) result = stream->Stat(&facts, STATFLAG_NONAME);
  if (FAILED(result)) return result;
  const auto* bytes = static_cast<const std::uint8_t*>(::GlobalLock(memory));
  if (bytes == nullptr) return HRESULT_FROM_WIN32(::GetLastError());
  try {
    out.assign(bytes, bytes + facts.cbSize.QuadPart);
  } catch (const std::bad_alloc&) {
    result = E_OUTOFMEMORY;
  }
  ::GlobalUnlock(memory);
  return result;
}

// The reason of a failed call, in the system's words where it refused
// memory.
std::string reasonOf(HRESULT result) {
  if (result == E_OUTOFMEMORY || result == HRESULT_FROM_WIN32(ERROR_NOT_ENOUGH_MEMORY) ||
      result == HRESULT_FROM_WIN32(ERROR_OUTOFMEMORY)) {
    return std::strerror(ENOMEM);
  }
  char text[64];
  std::snprintf(text, sizeof text, "the PNG encoder failed (HRESULT 0x%08lX)",
                static_cast<unsigned long>(result));
  return text;
}

HRESULT encodeInto(std::span<const std::uint8_t> indices, int width, int height,
                   std::vector<std::uint8_t>& out) {
  ComScope com;
  Com<IWICImagingFactory> factory;
  Com<IStream> stream;
  Com<IWICBitmapEncoder> encoder;
  HRESULT result = ::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IWICImagingFactory, factory.outVoid());
  if (SUCCEEDED(result)) result = ::CreateStreamOnHGlobal(nullptr, TRUE, stream.out());
  if (SUCCEEDED(result))
    result = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.out());
  if (SUCCEEDED(result)) result = encoder->Initialize(stream.get(), WICBitmapEncoderNoCache);
  if (SUCCEEDED(result)) result = writeFrame(factory.get(), encoder.get(), indices, width, height);
  return SUCCEEDED(result) ? streamBytes(stream.get(), out) : result;
}

}  // namespace

EncodedPng encodeCheckedIndexedPng(std::span<const std::uint8_t> indices, int width, int height) {
  EncodedPng png;
  if (const HRESULT result = encodeInto(indices, width, height, png.bytes); FAILED(result)) {
    return {{}, reasonOf(result)};
  }
  return png;
}

}  // namespace pairplot
