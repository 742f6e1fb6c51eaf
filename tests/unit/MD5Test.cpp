#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "digest/MD5.h"
#include "platform/RtlExceptions.h"
#include "support/MemoryStream.h"
#include "support/Md5Reference.h"

namespace {

// The RFC suite and the agreement with libcrypto are checked for every
// kernel, the one in use among them, in MD5KernelsTest.cpp; the streams
// here are checked against the digest of the same bytes in one piece.

TEST(MD5, ContextIsAllZerosAfterFinal) {
  TDigestContext context;
  DigestInit(context);
  DigestUpdate(context, "abc", 3);
  DigestFinal(context);
  const TDigestContext zeros{};
  EXPECT_EQ(std::memcmp(&context, &zeros, sizeof context), 0);
}

TEST(MD5, EncodeIsLowByteFirst) {
  const std::uint32_t words[2] = {0x04030201, 0x08070605};
  std::uint8_t bytes[8];
  DigestEncode(bytes, words, 8);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 8),
            (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(DigestOfStream, ReadsInBlocksAndStopsAtTheSizeWithoutAFurtherRead) {
  constexpr auto kBlock = static_cast<std::int32_t>(kStreamBlock);
  struct TCase {
    std::size_t Size;
    std::vector<std::int32_t> Reads;
  };
  const TCase cases[] = {
      {0, {0}},
      {1, {1}},
      {kBlock, {kBlock}},
      {2 * kBlock, {kBlock, kBlock}},
      {2 * kBlock + 1, {kBlock, kBlock, 1}},
  };
  for (const TCase& c : cases) {
    std::vector<std::uint8_t> bytes(c.Size, 0x5A);
    TMemoryStream stream(bytes);
    EXPECT_EQ(DigestToHex(DigestOfStream(stream)), HexOf(bytes.data(), bytes.size())) << c.Size;
    EXPECT_EQ(stream.Reads(), c.Reads) << c.Size;
  }
}

TEST(DigestOfStream, DigestsFromTheStartAndKeepsThePosition) {
  std::vector<std::uint8_t> bytes(10000);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
  TMemoryStream stream(bytes);
  stream.Seek(1234, rtl::TSeekOrigin::soBeginning);
  EXPECT_EQ(DigestToHex(DigestOfStream(stream)), HexOf(bytes.data(), bytes.size()));
  EXPECT_EQ(stream.Position(), 1234);
}

TEST(DigestOfStream, AFailedReadRaisesAndStillRestoresThePosition) {
  std::vector<std::uint8_t> bytes(2 * kStreamBlock + 1000, 1);
  TMemoryStream stream(bytes);
  stream.FailReadNumber(2);
  stream.Seek(77, rtl::TSeekOrigin::soBeginning);
  EXPECT_THROW(DigestOfStream(stream), rtl::EReadError);
  EXPECT_EQ(stream.Position(), 77);
}

// A stream that grows while it is read goes on to its first empty read; one
// that shrank ends there too.
TEST(DigestOfStream, AChangingStreamDigestsExactlyWhatWasRead) {
  std::vector<std::uint8_t> bytes(kStreamBlock + 904, 7);
  TMemoryStream grows(bytes);
  grows.ResizeAfterFirstRead(2 * kStreamBlock + 808);
  std::vector<std::uint8_t> grown(2 * kStreamBlock + 808, 7);
  EXPECT_EQ(DigestToHex(DigestOfStream(grows)), HexOf(grown.data(), grown.size()));

  TMemoryStream shrinks(bytes);
  shrinks.ResizeAfterFirstRead(kStreamBlock);
  std::vector<std::uint8_t> shrunk(kStreamBlock, 7);
  EXPECT_EQ(DigestToHex(DigestOfStream(shrinks)), HexOf(shrunk.data(), shrunk.size()));
}

// The low 32 bits of a size past 4 GiB can meet the running total long
// before the end; the reading must still go on to the end.
TEST(DigestOfStream, ASizePast4GiBDoesNotEndTheReadingEarly) {
  std::vector<std::uint8_t> bytes(3 * kStreamBlock, 9);
  TMemoryStream stream(bytes);
  stream.ClaimSize(0x100000000ULL + kStreamBlock);
  EXPECT_EQ(DigestToHex(DigestOfStream(stream)), HexOf(bytes.data(), bytes.size()));
}

}  // namespace
