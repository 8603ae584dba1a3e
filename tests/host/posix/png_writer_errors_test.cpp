// libpng's own error, in the POSIX room's encoder: a failure with libpng's
// words as the reason, no bytes, and nothing of libpng's on standard error.
// (Memory refused on the way is the address-space sweep's, in
// tests/hardening/memory_limits_test.cpp.)
#include <gtest/gtest.h>

#include <vector>

#include "host/picture/png_writer.hpp"

namespace pairplot {
namespace {

TEST(PosixPngWriter, LibpngsErrorIsAFailureAndNoneOfItsLines) {
  // Wider than libpng writes by default (a million pixels): its IHDR check
  // refuses it with an error.
  constexpr int width = 1'000'001;
  const std::vector<std::uint8_t> indices(width, 3);
  ::testing::internal::CaptureStderr();
  const EncodedPng png = encodeIndexedPng(indices, width, 1);
  const std::string written = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(png.made());
  EXPECT_TRUE(png.bytes.empty());
  EXPECT_TRUE(png.failure.starts_with("the PNG encoder failed: ")) << png.failure;
  EXPECT_GT(png.failure.size(), std::string("the PNG encoder failed: ").size());
  EXPECT_EQ(written, "");
  // The same encoder draws a picture it may.
  const EncodedPng small = encodeIndexedPng(std::vector<std::uint8_t>(6, 1), 3, 2);
  EXPECT_TRUE(small.made()) << small.failure;
  EXPECT_FALSE(small.bytes.empty());
}

}  // namespace
}  // namespace pairplot
