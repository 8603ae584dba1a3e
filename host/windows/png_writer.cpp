// PNG files through the system's own codec, the Windows Imaging Component:
// a palette image of four bits a pixel in the standard 16 colours. The bytes
// are WIC's (its compression and chunks are its own); the pixels and the
// palette are the same as the Linux build's.
#include "host/picture/png_writer.hpp"

#include <objbase.h>
#include <wincodec.h>
#include <windows.h>

#include <array>
#include <cstring>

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
    if (pointer_ != nullptr) pointer_->Release();
  }
  Interface* operator->() const { return pointer_; }
  Interface* get() const { return pointer_; }
  Interface** out() { return &pointer_; }
  void** outVoid() { return reinterpret_cast<void**>(&pointer_); }

 private:
  Interface* pointer_ = nullptr;
};

// COM for this thread for as long as the codec is used.
class ComScope {
 public:
  ComScope() : result_(::CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  ~ComScope() {
    if (SUCCEEDED(result_)) ::CoUninitialize();
  }

 private:
  HRESULT result_;
};

bool makeFactory(Com<IWICImagingFactory>& factory) {
  return SUCCEEDED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IWICImagingFactory, factory.outVoid()));
}

// The rows as the encoder takes them: two pixels a byte, the left one in
// the high half.
std::vector<BYTE> packedRows(std::span<const std::uint8_t> indices, int width, int height,
                             UINT& stride) {
  stride = static_cast<UINT>(width + 1) / 2;
  std::vector<BYTE> rows(static_cast<std::size_t>(height) * stride, 0);
  for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
    for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
      const auto index = static_cast<BYTE>(indices[y * static_cast<std::size_t>(width) + x] & 15u);
      BYTE& pair = rows[y * stride + x / 2];
      pair = static_cast<BYTE>(pair | (x % 2 == 0 ? index << 4 : index));
    }
  }
  return rows;
}

bool setPalette(IWICImagingFactory* factory, IWICBitmapFrameEncode* frame) {
  std::array<WICColor, 16> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    colours[i] = 0xFF000000u | (WICColor{standardPalette[i].red} << 16) |
                 (WICColor{standardPalette[i].green} << 8) | WICColor{standardPalette[i].blue};
  }
  Com<IWICPalette> palette;
  return SUCCEEDED(factory->CreatePalette(palette.out())) &&
         SUCCEEDED(palette->InitializeCustom(colours.data(), static_cast<UINT>(colours.size()))) &&
         SUCCEEDED(frame->SetPalette(palette.get()));
}

bool writeFrame(IWICImagingFactory* factory, IWICBitmapEncoder* encoder,
                std::span<const std::uint8_t> indices, int width, int height) {
  Com<IWICBitmapFrameEncode> frame;
  Com<IPropertyBag2> options;
  if (FAILED(encoder->CreateNewFrame(frame.out(), options.out())) ||
      FAILED(frame->Initialize(options.get())) ||
      FAILED(frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height)))) {
    return false;
  }
  WICPixelFormatGUID format = GUID_WICPixelFormat4bppIndexed;
  if (FAILED(frame->SetPixelFormat(&format)) || format != GUID_WICPixelFormat4bppIndexed ||
      !setPalette(factory, frame.get())) {
    return false;
  }
  UINT stride = 0;
  std::vector<BYTE> rows = packedRows(indices, width, height, stride);
  return SUCCEEDED(frame->WritePixels(static_cast<UINT>(height), stride,
                                      static_cast<UINT>(rows.size()), rows.data())) &&
         SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
}

std::vector<std::uint8_t> streamBytes(IStream* stream) {
  HGLOBAL memory = nullptr;
  STATSTG facts{};
  if (FAILED(::GetHGlobalFromStream(stream, &memory)) ||
      FAILED(stream->Stat(&facts, STATFLAG_NONAME))) {
    return {};
  }
  const auto* bytes = static_cast<const std::uint8_t*>(::GlobalLock(memory));
  if (bytes == nullptr) return {};
  std::vector<std::uint8_t> out(bytes, bytes + facts.cbSize.QuadPart);
  ::GlobalUnlock(memory);
  return out;
}

}  // namespace

std::vector<std::uint8_t> encodePng(const Vga& vga) {
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(Vga::width * Vga::height));
  vga.copyIndices(std::span<std::uint8_t, Vga::width * Vga::height>(indices));
  return encodeIndexedPng(indices, Vga::width, Vga::height);
}

std::vector<std::uint8_t> encodeIndexedPng(std::span<const std::uint8_t> indices, int width,
                                           int height) {
  if (width <= 0 || height <= 0 ||
      indices.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    return {};
  }
  ComScope com;
  Com<IWICImagingFactory> factory;
  Com<IStream> stream;
  Com<IWICBitmapEncoder> encoder;
  if (!makeFactory(factory) || FAILED(::CreateStreamOnHGlobal(nullptr, TRUE, stream.out())) ||
      FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.out())) ||
      FAILED(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache)) ||
      !writeFrame(factory.get(), encoder.get(), indices, width, height)) {
    return {};
  }
  return streamBytes(stream.get());
}

}  // namespace pairplot
