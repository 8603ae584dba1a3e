/*
 * Turns the bytes of a PNG into colour indices and a palette, or into nothing at the first thing
 * out of place. decodePalettePng walks the chunks once, gathering the header, the palette and the
 * joined IDAT bytes; only after IEND are those bytes inflated, unfiltered in place and unpacked.
 * Each step leans on the checks before it: the header's limits bound the buffer that inflated
 * allocates, and that buffer's exact size lets unfilter and indicesOf index the rows without
 * bounds checks of their own.
 */
#include "tests/support/png_decoder.hpp"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <utility>

namespace pairplot::testing {

namespace {

constexpr std::array<std::uint8_t, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// More than any picture of the program, and little enough to allocate.
constexpr std::uint32_t largestSide = 1u << 14;

std::uint32_t bigEndian32(const std::uint8_t* bytes) {
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
         (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

struct Chunk {
  std::string_view type;
  std::span<const std::uint8_t> data;
};

// The chunk at offset, its length and CRC checked; offset moves past it.
std::optional<Chunk> nextChunk(std::span<const std::uint8_t> bytes, std::size_t& offset) {
  // Length, type and CRC take 12 bytes even when a chunk has no data. The subtraction cannot wrap,
  // because offset moves only past chunks that were found to fit.
  if (bytes.size() - offset < 12) return std::nullopt;
  const std::uint32_t length = bigEndian32(&bytes[offset]);
  if (length > bytes.size() - offset - 12) return std::nullopt;
  const std::uint8_t* type = &bytes[offset + 4];
  // The CRC covers the type and the data but not the length, hence length + 4 bytes starting at
  // the type.
  const uLong crc = ::crc32(::crc32(0, nullptr, 0), type, length + 4);
  if (crc != bigEndian32(type + 4 + length)) return std::nullopt;
  // Both members are views into bytes, so a chunk is usable only while the caller's buffer lives.
  const Chunk chunk{{reinterpret_cast<const char*>(type), 4}, bytes.subspan(offset + 8, length)};
  offset += std::size_t{length} + 12;
  return chunk;
}

struct Header {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  unsigned bitDepth = 0;
  // Bytes of one packed row without its filter byte, rounded up: 5 pixels of 2 bits are 10 bits,
  // and (10 + 7) / 8 gives 2 bytes.
  std::size_t stride() const { return (std::size_t{width} * bitDepth + 7) / 8; }
};

// A palette image, deflated, with the adaptive filters, not interlaced.
std::optional<Header> paletteHeader(std::span<const std::uint8_t> data) {
  if (data.size() != 13) return std::nullopt;
  const Header header{bigEndian32(&data[0]), bigEndian32(&data[4]), data[8]};
  const bool depthKnown =
      header.bitDepth == 1 || header.bitDepth == 2 || header.bitDepth == 4 || header.bitDepth == 8;
  const bool sized = header.width > 0 && header.height > 0 && header.width <= largestSide &&
                     header.height <= largestSide;
  // Byte 9 is the colour type, 3 for a palette; bytes 10 to 12 are the compression, filter and
  // interlace methods.
  if (!depthKnown || !sized || data[9] != 3 || data[10] != 0 || data[11] != 0 || data[12] != 0) {
    return std::nullopt;
  }
  return header;
}

std::optional<std::vector<std::array<std::uint8_t, 3>>> paletteOf(
    std::span<const std::uint8_t> data) {
  if (data.empty() || data.size() % 3 != 0 || data.size() > 3 * 256) return std::nullopt;
  std::vector<std::array<std::uint8_t, 3>> palette;
  for (std::size_t i = 0; i < data.size(); i += 3)
    palette.push_back({data[i], data[i + 1], data[i + 2]});
  return palette;
}

// The neighbour whose value is nearest left + above - above-left, the left
// one first on a tie, then the one above.
int paethPredictor(int left, int above, int aboveLeft) {
  // Worked in int, as the estimate can fall below 0 or pass 255. With left 3, above 9 and
  // above-left 7 it is 5, the distances are 2, 4 and 2, and the tie goes to left.
  const int estimate = left + above - aboveLeft;
  const int toLeft = std::abs(estimate - left);
  const int toAbove = std::abs(estimate - above);
  const int toAboveLeft = std::abs(estimate - aboveLeft);
  if (toLeft <= toAbove && toLeft <= toAboveLeft) return left;
  return toAbove <= toAboveLeft ? above : aboveLeft;
}

// Undoes each row's filter in place: the rows follow each other, each with
// its filter byte first. Every pixel of a palette image is within one byte,
// so "left" is the byte before.
bool unfilter(std::vector<std::uint8_t>& rows, const Header& header) {
  const std::size_t stride = header.stride();
  // The first row has no row above it, and PNG counts the missing one as zeros.
  const std::vector<std::uint8_t> none(stride, 0);
  const std::uint8_t* above = none.data();
  for (std::size_t y = 0; y < header.height; ++y) {
    const std::uint8_t filter = rows[y * (stride + 1)];
    std::uint8_t* row = &rows[y * (stride + 1) + 1];
    for (std::size_t i = 0; i < stride; ++i) {
      // Both neighbours must be decoded values already, which is why the rows run top to bottom
      // and the bytes left to right.
      const int left = i > 0 ? row[i - 1] : 0;
      const int aboveLeft = i > 0 ? above[i - 1] : 0;
      int predicted = 0;
      switch (filter) {
        case 0:
          break;
        case 1:
          predicted = left;
          break;
        case 2:
          predicted = above[i];
          break;
        case 3:
          predicted = (left + above[i]) / 2;
          break;
        case 4:
          predicted = paethPredictor(left, above[i], aboveLeft);
          break;
        default:
          return false;
      }
      // The sum wraps modulo 256, as the filters require: 250 + 7 is stored as 1.
      row[i] = static_cast<std::uint8_t>(row[i] + predicted);
    }
    above = row;
  }
  return true;
}

std::vector<std::uint8_t> indicesOf(const std::vector<std::uint8_t>& rows, const Header& header) {
  const std::size_t stride = header.stride();
  const unsigned mask = (1u << header.bitDepth) - 1;
  std::vector<std::uint8_t> indices;
  indices.reserve(std::size_t{header.width} * header.height);
  for (std::size_t y = 0; y < header.height; ++y) {
    const std::uint8_t* row = &rows[y * (stride + 1) + 1];
    for (std::size_t x = 0; x < header.width; ++x) {
      const std::size_t bit = x * header.bitDepth;
      // The first pixel sits in the highest bits. At 2 bits a pixel, x = 2 starts at bit 4, so the
      // shift is 8 - 2 - 4 = 2, and 0xC6 gives (0xC6 >> 2) & 3 = 1.
      const unsigned shift = 8 - header.bitDepth - static_cast<unsigned>(bit % 8);
      indices.push_back(static_cast<std::uint8_t>((row[bit / 8] >> shift) & mask));
    }
  }
  return indices;
}

// The picture's bytes from the joined IDAT chunks: exactly the filtered
// rows, neither fewer nor more.
std::optional<std::vector<std::uint8_t>> inflated(const std::vector<std::uint8_t>& deflated,
                                                  const Header& header) {
  std::vector<std::uint8_t> rows(header.height * (header.stride() + 1));
  // zlib counts in its own long, of 32 bits on Windows; the rows always fit.
  if (deflated.size() > std::numeric_limits<uLong>::max()) return std::nullopt;
  // Holds the room available on the way in and the bytes written on the way out. Data too long for
  // the room makes uncompress fail; data too short shows as a smaller count.
  uLongf produced = static_cast<uLongf>(rows.size());
  if (::uncompress(rows.data(), &produced, deflated.data(), static_cast<uLong>(deflated.size())) !=
          Z_OK ||
      produced != rows.size()) {
    return std::nullopt;
  }
  return rows;
}

}  // namespace

std::optional<PalettePng> decodePalettePng(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < signature.size() ||
      !std::equal(signature.begin(), signature.end(), bytes.begin())) {
    return std::nullopt;
  }
  std::size_t offset = signature.size();
  std::optional<Header> header;
  std::optional<std::vector<std::array<std::uint8_t, 3>>> palette;
  std::vector<std::uint8_t> deflated;
  // Each turn uses up at least 12 bytes or returns, so the loop ends; a file that runs out before
  // IEND is refused.
  for (;;) {
    const std::optional<Chunk> chunk = nextChunk(bytes, offset);
    if (!chunk) return std::nullopt;
    // Until a header is held, only IHDR is accepted, which forces it to come first. A second IHDR
    // falls through to the last branch and is refused as a critical chunk.
    if (!header) {
      if (chunk->type != "IHDR") return std::nullopt;
      header = paletteHeader(chunk->data);
      if (!header) return std::nullopt;
    } else if (chunk->type == "PLTE") {
      palette = paletteOf(chunk->data);
      if (!palette) return std::nullopt;
    } else if (chunk->type == "IDAT") {
      // The palette has to come before the picture data.
      if (!palette) return std::nullopt;
      deflated.insert(deflated.end(), chunk->data.begin(), chunk->data.end());
    } else if (chunk->type == "IEND") {
      break;
    } else if (chunk->type[0] >= 'A' && chunk->type[0] <= 'Z') {
      // PNG marks a chunk as critical by a capital first letter; chunks with a small one, such as
      // tEXt, are passed over.
      return std::nullopt;  // a critical chunk this reader does not know
    }
  }
  if (!palette || deflated.empty()) return std::nullopt;
  std::optional<std::vector<std::uint8_t>> rows = inflated(deflated, *header);
  if (!rows || !unfilter(*rows, *header)) return std::nullopt;
  // The sides fit an int because paletteHeader capped them at largestSide.
  return PalettePng{static_cast<int>(header->width), static_cast<int>(header->height),
                    indicesOf(*rows, *header), std::move(*palette)};
}

std::vector<std::uint8_t> decodePngIndices(const std::vector<std::uint8_t>& png, int& width,
                                           int& height) {
  std::optional<PalettePng> decoded = decodePalettePng(png);
  width = decoded ? decoded->width : 0;
  height = decoded ? decoded->height : 0;
  return decoded ? std::move(decoded->indices) : std::vector<std::uint8_t>{};
}

}  // namespace pairplot::testing
