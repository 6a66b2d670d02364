// The stream codec on its own: counted strings at the edges of their length forms, short
// reads and writes, the swap flag.
#include "protocol/bin_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/protocol/peer.h"
#include "tests/support/command_output.h"

namespace {

template <typename F>
int BiosCode(F&& f) {
  try {
    f();
  } catch (const biosexception& e) {
    return e.code;
  } catch (const agproexception&) {
    return -2;
  }
  return 0;
}

template <typename F>
bool ThrowsAgpro(F&& f) {
  try {
    f();
  } catch (const agproexception& e) {
    return e.code == 2;
  } catch (const biosexception&) {
    return false;
  }
  return false;
}

std::vector<uint8_t> WriteText(size_t n) {
  std::string text(n, 'x');
  std::vector<uint8_t> buf(n + 16);
  BinStream s;
  s.Attach(buf.data(), buf.size());
  s.WriteString(text.c_str());
  buf.resize(s.Written());
  return buf;
}

// The prefix of every length form, at both sides of each boundary, matches the test centre's
// encoding, and the text reads back whole into a field one byte larger.
TEST(BinStreamText, LengthFormsMatchThePeerAndReadBack) {
  const std::vector<size_t> lengths = {0, 1, 254, 255, 256, 65533, 65534, 70000};
  std::string args = "text-prefix";
  for (size_t n : lengths)
    args += " " + std::to_string(n);
  int status = -1;
  const std::string out = testsupport::CommandOutput(
      "python3 " TEST_SOURCE_DIR "/tests/peers/gamecentre/cli.py " + args, {}, &status);
  ASSERT_EQ(status, 0);
  std::istringstream lines(out);

  for (size_t n : lengths) {
    SCOPED_TRACE(n);
    std::string word, hex;
    size_t peerLen = 0;
    lines >> word >> peerLen >> hex;
    ASSERT_EQ(peerLen, n);
    std::vector<uint8_t> wire = WriteText(n);
    std::vector<uint8_t> prefix = testing_records::FromHex(hex);
    ASSERT_EQ(wire.size(), prefix.size() + n);
    EXPECT_TRUE(std::equal(prefix.begin(), prefix.end(), wire.begin()));

    std::vector<char> field(n + 1, 0);
    BinStream r(wire.data(), wire.size());
    r.ReadString(field.data(), field.size());
    EXPECT_EQ(r.Remaining(), 0u);
    EXPECT_EQ(std::string(field.data()), std::string(n, 'x'));
  }
}

// A field of N bytes takes texts of at most N-1 bytes; one more is refused, and the stream
// steps back over the last length field it read.
TEST(BinStreamText, FieldBoundRefusesAndStepsBack) {
  struct Case {
    size_t textLen, field;
    bool fits;
    size_t consumedOnRefusal;  // bytes of the prefix left consumed
  };
  const Case cases[] = {
      {0, 21, true, 0},     {20, 21, true, 0},   {21, 21, false, 0},       {254, 255, true, 0},
      {255, 255, false, 1}, {255, 256, true, 0}, {65534, 65534, false, 3}, {65534, 65535, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.textLen) + " into " + std::to_string(c.field));
    std::vector<uint8_t> wire = WriteText(c.textLen);
    std::vector<char> field(c.field, 0);
    BinStream r(wire.data(), wire.size());
    if (c.fits) {
      r.ReadString(field.data(), field.size());
      EXPECT_EQ(std::strlen(field.data()), c.textLen);
    } else {
      EXPECT_TRUE(ThrowsAgpro([&] { r.ReadString(field.data(), field.size()); }));
      EXPECT_EQ(r.Remaining(), wire.size() - c.consumedOnRefusal);
      EXPECT_EQ(field[0], 0) << "nothing of the text is copied";
    }
  }
}

TEST(BinStreamText, ZeroFieldAndHugeLengthsAreRefused) {
  uint8_t one[] = {3, 'a', 'b', 'c'};
  BinStream r(one, sizeof one);
  char dummy[1] = {0};
  EXPECT_TRUE(ThrowsAgpro([&] { r.ReadString(dummy, 0); }));
  EXPECT_EQ(r.Remaining(), sizeof one) << "nothing is read before the refusal";

  // An int32 length that is negative is a huge unsigned length: it never fits.
  uint8_t huge[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a'};
  BinStream h(huge, sizeof huge);
  char field[64] = {};
  EXPECT_TRUE(ThrowsAgpro([&] { h.ReadString(field, sizeof field); }));
}

TEST(BinStreamText, UnterminatedFieldIsCutToItsWidth) {
  char field[4] = {'a', 'b', 'c', 'd'};  // no terminator
  uint8_t buf[16] = {};
  BinStream s;
  s.Attach(buf, sizeof buf);
  s.WriteString(field, sizeof field);
  EXPECT_EQ(s.Written(), 5u);
  EXPECT_EQ(buf[0], 4);
}

// Every short read and write throws the code its kind of item calls for, and a failed write
// writes nothing of its item.
TEST(BinStreamShort, ReadsAndWritesOutOfBytes) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    std::function<void(BinStream&)> op;
    int code;
  };
  char field[32] = {};
  uint8_t raw[8];
  const std::vector<Case> cases = {
      {"int32 of 3", {1, 2, 3}, [](BinStream& s) { s.ReadInt32(); }, 2},
      {"int16 of 1", {1}, [](BinStream& s) { s.ReadInt16(); }, 2},
      {"byte of 0", {}, [](BinStream& s) { s.ReadByte(); }, 1},
      {"raw 8 of 7", {1, 2, 3, 4, 5, 6, 7}, [&](BinStream& s) { s.ReadRaw(raw, 8); }, 1},
      {"swapped raw 8 of 7",
       {1, 2, 3, 4, 5, 6, 7},
       [&](BinStream& s) { s.ReadRawSwapped(raw, 8); },
       1},
      {"string of 0", {}, [&](BinStream& s) { s.ReadString(field, 32); }, 1},
      {"text short", {5, 'a', 'b'}, [&](BinStream& s) { s.ReadString(field, 32); }, 1},
      {"uint16 length short", {0xFF, 1}, [&](BinStream& s) { s.ReadString(field, 32); }, 2},
      {"int32 length short",
       {0xFF, 0xFF, 0xFF, 1, 0},
       [&](BinStream& s) { s.ReadString(field, 32); },
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BinStream s(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(BiosCode([&] { c.op(s); }), c.code);
  }

  const std::vector<std::pair<const char*, std::function<void(BinStream&)>>> writes = {
      {"int32", [](BinStream& s) { s.WriteInt32(0x01020304); }},
      {"int16 after 2", [](BinStream& s) { s.WriteInt16(7); }},
      {"raw 4", [](BinStream& s) { s.WriteRaw("abcd", 4); }},
      {"string of 3", [](BinStream& s) { s.WriteString("abc"); }},
  };
  for (const auto& [what, op] : writes) {
    SCOPED_TRACE(what);
    uint8_t buf[3] = {0xEE, 0xEE, 0xEE};
    BinStream s;
    s.Attach(buf, std::string(what) == "int16 after 2" ? 1 : 3);
    EXPECT_EQ(BiosCode([&] { op(s); }), 2);
    if (std::string(what) != "string of 3") {
      EXPECT_EQ(s.Written(), 0u);
      EXPECT_EQ(buf[0], 0xEE) << "nothing of the item is written";
    }
  }

  // A stream over a received body is never written through.
  const uint8_t body[8] = {};
  BinStream r(body, sizeof body);
  EXPECT_EQ(BiosCode([&] { r.WriteByte(1); }), 2);
  BinStream none;
  EXPECT_EQ(BiosCode([&] { none.WriteByte(1); }), 2);
}

TEST(BinStreamOrder, LittleEndianAndSwapped) {
  uint8_t buf[16] = {};
  BinStream s;
  s.Attach(buf, sizeof buf);
  s.WriteInt32(0x01020304);
  s.WriteInt16(0x0506);
  s.SetSwap(true);
  s.WriteInt32(0x0708090A);
  s.WriteRaw("xyz", 3);
  const uint8_t want[] = {4, 3, 2, 1, 6, 5, 7, 8, 9, 10, 'z', 'y', 'x'};
  ASSERT_EQ(s.Written(), sizeof want);
  EXPECT_EQ(0, std::memcmp(buf, want, sizeof want));

  BinStream r(buf, sizeof want);
  EXPECT_EQ(r.ReadInt32(), 0x01020304);
  EXPECT_EQ(r.ReadInt16(), 0x0506);
  r.SetSwap(true);
  EXPECT_EQ(r.ReadInt32(), 0x0708090A);
  char plain[3], swapped[3];
  BinStream r2 = r;
  r.ReadRaw(plain, 3);
  r2.ReadRawSwapped(swapped, 3);
  EXPECT_EQ(std::string(plain, 3), "zyx");
  EXPECT_EQ(std::string(swapped, 3), "xyz");

  // Negative values keep their sign through both widths.
  uint8_t nb[6];
  BinStream w;
  w.Attach(nb, sizeof nb);
  w.WriteInt32(-2);
  w.WriteInt16(-3);
  BinStream rn(nb, sizeof nb);
  EXPECT_EQ(rn.ReadInt32(), -2);
  EXPECT_EQ(rn.ReadInt16(), -3);
}

TEST(BinStreamState, DefaultsAndModes) {
  BinStream w;
  EXPECT_EQ(w.Mode(), BinStream::kModeWrite);
  EXPECT_FALSE(w.Swap());
  EXPECT_EQ(w.Remaining(), 0u);
  uint8_t body[5] = {};
  BinStream r(body, sizeof body);
  EXPECT_EQ(r.Mode(), BinStream::kModeRead);
  EXPECT_EQ(r.Remaining(), 5u);
  r.ReadByte();
  EXPECT_EQ(r.Remaining(), 4u);
  EXPECT_EQ(r.Written(), 1u);
}

}  // namespace
