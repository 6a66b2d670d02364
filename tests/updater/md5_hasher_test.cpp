#include "updater/md5_hasher.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/updater/updater_test_support.h"

namespace {

using namespace updatertest;

// Python's hashlib as the independent oracle.
std::string OracleMd5(const std::string& path) {
  std::string out = testsupport::CommandOutput(
      "python3 -c \"import hashlib,sys; print(hashlib.md5(open(sys.argv[1],'rb').read())"
      ".hexdigest())\" '" +
      path + "'");
  return out.substr(0, 32);
}

TEST(Md5HasherTest, DigestsMatchRfc1321ForEveryLength) {
  ScratchFolder folder;
  // Around the block boundaries of the reads and of MD5 itself.
  const size_t lengths[] = {0, 1, 55, 56, 63, 64, 1023, 1024, 1025, 65535, 65536, 65537, 300000};
  Md5Hasher hasher;
  for (size_t length : lengths) {
    std::string data(length, '\0');
    for (size_t i = 0; i < length; ++i)
      data[i] = char((i * 131 + length) & 0xff);
    std::string path = folder / ("f" + std::to_string(length));
    WriteFile(path, data);
    std::string digest = hasher.MD5File(path);
    EXPECT_EQ(digest, OracleMd5(path)) << "length " << length;
  }
}

TEST(Md5HasherTest, KnownDigestsAreLowerCase) {
  ScratchFolder folder;
  struct Case {
    std::string data;
    std::string digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
  };
  Md5Hasher hasher;
  for (const Case& c : cases) {
    WriteFile(folder / "f", c.data);
    EXPECT_EQ(hasher.MD5File(folder / "f"), c.digest) << c.data;
  }
}

// Bytes hashed as they pass, in pieces as a transfer or an unpacking hands them over, give
// the digest of the whole file whatever the pieces' sizes; a finished stream starts over.
TEST(Md5HasherTest, AStreamInPiecesGivesTheDigestOfTheWholeFile) {
  ScratchFolder folder;
  std::string data(200001, '\0');
  for (size_t i = 0; i < data.size(); ++i)
    data[i] = char((i * 197 + 7) & 0xff);
  WriteFile(folder / "f", data);
  const std::string whole = OracleMd5(folder / "f");
  const size_t pieces[] = {1, 63, 64, 65, 4096, 16384, 65537, data.size()};
  Md5Stream stream;
  for (size_t piece : pieces) {
    for (size_t at = 0; at < data.size(); at += piece)
      stream.Update(data.data() + at, std::min(piece, data.size() - at));
    EXPECT_EQ(stream.Finish(), whole) << "pieces of " << piece;
  }
  EXPECT_EQ(stream.Finish(), "d41d8cd98f00b204e9800998ecf8427e") << "nothing given since";
}

TEST(Md5HasherTest, UnreadableFileGivesEmptyText) {
  ScratchFolder folder;
  Md5Hasher hasher;
  EXPECT_EQ(hasher.MD5File(folder / "missing"), "");
  EXPECT_EQ(hasher.MD5File(""), "");
}

}  // namespace
