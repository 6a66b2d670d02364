// The updater's skin pictures: PNG loading with its own premultiplication, the sprite files
// (damaged ones included), and the nine-cell drawing against reference pixels.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gfx/device_context.h"
#include "tests/updater/skin_test_support.h"
#include "updater/mem_paint_dc.h"
#include "updater/skin_image.h"

namespace {

using namespace updatertest;

class SkinImageTest : public ::testing::Test {
 protected:
  // CImageManager is one instance for the whole process, so sprites and pictures loaded by one
  // test would still be there in the next. Emptying it here lets tests reuse names and compare
  // PictureCount and SpriteCount with exact figures.
  void TearDown() override { CImageManager::GetInstance().Clear(); }
  ScratchFolder dir_;
};

TEST_F(SkinImageTest, PngPixelsArePremultipliedByAShiftSoOpaqueWhiteIs254) {
  struct Case {
    uint8_t r, g, b, a;
    // Stored as 0xAARRGGBB, each colour being colour x alpha >> 8 with alpha kept as it is. For
    // the third case 200 x 128 >> 8 = 100 (0x64), 100 gives 50 (0x32) and 50 gives 25 (0x19).
    // White at alpha 1 gives 255 >> 8 = 0, so only the alpha byte is left.
    uint32_t stored;
  } cases[] = {
      {255, 255, 255, 255, 0xFFFEFEFE},  // divided by 256, not 255
      {0, 0, 0, 255, 0xFF000000},       {200, 100, 50, 128, 0x80643219},
      {255, 10, 20, 0, 0x00000000},  // transparent is 0 whatever its colour
      {255, 255, 255, 1, 0x01000000},
  };
  std::vector<uint8_t> rgba;
  for (const Case& c : cases)
    rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
  const std::string path = dir_ / "row.png";
  WriteRgba(path, int(std::size(cases)), 1, rgba);
  std::unique_ptr<CDIBitmap> bitmap = CImageManager::LoadPng(path);
  ASSERT_NE(bitmap, nullptr);
  ASSERT_EQ(bitmap->Width(), int(std::size(cases)));
  // Stride counts bytes while Bits() is indexed by whole 32-bit pixels, so the five-pixel row has
  // a stride of 20 and no padding.
  EXPECT_EQ(bitmap->Stride(), bitmap->Width() * 4);
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(bitmap->Bits()[i], cases[i].stored) << "pixel " << i;

  // Rows stay in order, top first.
  WriteRgba(dir_ / "column.png", 1, 2, {255, 0, 0, 255, 0, 0, 255, 255});
  bitmap = CImageManager::LoadPng(dir_ / "column.png");
  ASSERT_NE(bitmap, nullptr);
  // Red was written first and must be at y = 0; its full channel reads 0xFE because of the shift
  // by 8.
  EXPECT_EQ(bitmap->Surface().PixelAt(0, 0), 0xFFFE0000u);
  EXPECT_EQ(bitmap->Surface().PixelAt(0, 1), 0xFF0000FEu);
}

TEST_F(SkinImageTest, PicturesThatAreNot32BitRgbaAreRefused) {
  // These four are well-formed PNGs that each miss the accepted layout in one way: no alpha, grey
  // instead of colour, palette indexes, or 16 bits a channel. They must be refused, not converted.
  WritePngRaw(dir_ / "rgb.png", 2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6});
  WritePngRaw(dir_ / "grey_alpha.png", 1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {9, 255});
  WritePngRaw(dir_ / "palette.png", 2, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1});
  WritePngRaw(dir_ / "deep.png", 1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16, {0, 1, 0, 2, 0, 3, 0, 4});
  WriteRgba(dir_ / "whole.png", 4, 4, std::vector<uint8_t>(64, 200));
  std::string whole = ReadFile(dir_ / "whole.png");
  WriteFile(dir_ / "cut.png", whole.substr(0, whole.size() / 2));
  // 33 bytes are the 8-byte PNG signature and the 25-byte IHDR chunk, so size and format can be
  // read but no pixel data follows.
  WriteFile(dir_ / "header_only.png", whole.substr(0, 33));
  WriteFile(dir_ / "text.png", "not a picture");
  for (const char* name : {"rgb.png", "grey_alpha.png", "palette.png", "deep.png", "cut.png",
                           "header_only.png", "text.png", "missing.png"})
    EXPECT_EQ(CImageManager::LoadPng(dir_ / name), nullptr) << name;
  // The uncut picture loads, which shows that cut.png and header_only.png fail for their missing
  // bytes and not for their format.
  EXPECT_NE(CImageManager::LoadPng(dir_ / "whole.png"), nullptr);
}

TEST_F(SkinImageTest, SpriteFilesNameRectanglesOfTheirPicture) {
  WriteRgba(dir_ / "panel.png", 4, 2, std::vector<uint8_t>(32, 255));
  const std::string picture = dir_ / "panel.png";
  CImageManager& images = CImageManager::GetInstance();
  WriteFile(dir_ / "a.xml",
            "<Skin Imagefile=\"" + picture +
                "\" Name=\"mainframe\">"
                "<Sprite Name=\"bkg\" XPos=\"1\" YPos=\"0\" Width=\"3\" Height=\"2\"/>"
                "<Any Name=\"btn\" Width=\"2\"/>"
                "<Sprite Name=\"bkg\" XPos=\"3\" Width=\"1\"/>"
                "</Skin>");
  // A sprite is filed under the root's Name, a dot and its own Name. The element's tag does not
  // matter: Sprite, Any and S are all taken.
  ASSERT_TRUE(images.LoadSkinXml(dir_ / "a.xml"));
  SkinSprite* bkg = images.GetSprite("mainframe.bkg");
  ASSERT_NE(bkg, nullptr);
  EXPECT_EQ((std::vector<int>{bkg->x, bkg->y, bkg->width, bkg->height}),
            (std::vector<int>{1, 0, 3, 2}));  // the first definition stays
  SkinSprite* btn = images.GetSprite("mainframe.btn");
  ASSERT_NE(btn, nullptr);
  EXPECT_EQ((std::vector<int>{btn->x, btn->y, btn->width, btn->height}),
            (std::vector<int>{0, 0, 2, 0}));  // missing attributes are 0
  EXPECT_EQ(images.GetSprite("mainframe.none"), nullptr);
  EXPECT_EQ(images.GetSprite("MainFrame.bkg"), nullptr);  // names keep their case

  // A second file of the same picture shares it; a root without children is still a file.
  WriteFile(dir_ / "b.xml",
            "<Skin Imagefile=\"" + picture +
                "\" Name=\"other\"><S Name=\"x\" Width=\"1\" Height=\"1\"/></Skin>");
  WriteFile(dir_ / "empty.xml", "<Skin Imagefile=\"" + picture + "\" Name=\"empty\"/>");
  EXPECT_TRUE(images.LoadSkinXml(dir_ / "b.xml"));
  EXPECT_TRUE(images.LoadSkinXml(dir_ / "empty.xml"));
  // Three sprite files name the same path, yet one picture is counted; the equal bitmap pointers
  // below show that sprites of different files share it. Reading bkg there also relies on the
  // sprite staying at its address while further files are loaded.
  EXPECT_EQ(images.PictureCount(), 1u);
  EXPECT_EQ(images.GetSprite("other.x")->bitmap, bkg->bitmap);

  // Clear has to empty the sprites and the pictures alike. The sprite pointers fetched above are
  // not used after it.
  images.Clear();
  EXPECT_EQ(images.GetSprite("mainframe.bkg"), nullptr);
  EXPECT_EQ(images.PictureCount(), 0u);
}

// A package may write the sprite files: a rectangle reaching outside its picture (whose
// sums would also overflow when drawn) is refused and the file's other sprites are kept.
TEST_F(SkinImageTest, SpritesOutsideTheirPictureAreRefused) {
  WriteRgba(dir_ / "panel.png", 4, 2, std::vector<uint8_t>(32, 255));
  const struct {
    const char* xywh;  // XPos, YPos, Width, Height attributes
    // The picture is 4 x 2, and a rectangle may touch its far edge: 3 + 1 = 4 is kept, as is an
    // empty one at (4, 2), while 3 + 2 = 5 is refused. 2147483600 + 100 exceeds the largest 32-bit
    // int, so a check that simply added the two as ints could wrap to a negative sum and accept
    // it.
    bool kept;
  } cases[] = {
      {"XPos=\"0\" YPos=\"0\" Width=\"4\" Height=\"2\"", true},
      {"XPos=\"3\" YPos=\"1\" Width=\"1\" Height=\"1\"", true},
      {"XPos=\"4\" YPos=\"2\" Width=\"0\" Height=\"0\"", true},
      {"XPos=\"2147483600\" YPos=\"0\" Width=\"100\" Height=\"1\"", false},
      {"XPos=\"0\" YPos=\"2147483600\" Width=\"1\" Height=\"100\"", false},
      {"XPos=\"1\" YPos=\"0\" Width=\"2147483647\" Height=\"1\"", false},
      {"XPos=\"-1\" YPos=\"0\" Width=\"1\" Height=\"1\"", false},
      {"XPos=\"0\" YPos=\"-1\" Width=\"1\" Height=\"1\"", false},
      {"XPos=\"0\" YPos=\"0\" Width=\"-1\" Height=\"1\"", false},
      {"XPos=\"0\" YPos=\"0\" Width=\"1\" Height=\"-2147483648\"", false},
      {"XPos=\"3\" YPos=\"0\" Width=\"2\" Height=\"1\"", false},
      {"XPos=\"0\" YPos=\"1\" Width=\"1\" Height=\"2\"", false},
  };
  CImageManager& images = CImageManager::GetInstance();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xywh);
    // Needed in each round because the first definition of a name stays: without it the m.probe
    // kept by the first case would still be found in the cases that expect none.
    images.Clear();
    WriteFile(dir_ / "s.xml", "<Skin Imagefile=\"" + std::string(dir_ / "panel.png") +
                                  "\" Name=\"m\"><S Name=\"probe\" " + c.xywh +
                                  "/><S Name=\"good\" Width=\"1\" Height=\"1\"/></Skin>");
    // One refused sprite does not fail the file. The good sprite stands after the probe, so
    // finding it shows that reading went on past the refusal.
    EXPECT_TRUE(images.LoadSkinXml(dir_ / "s.xml"));
    EXPECT_EQ(images.GetSprite("m.probe") != nullptr, c.kept);
    EXPECT_NE(images.GetSprite("m.good"), nullptr);
  }
}

TEST_F(SkinImageTest, RelativePathTakesThePictureBesideTheSpriteFile) {
  fs::create_directories(dir_.Path() + "/skin");
  WriteRgba(dir_ / "skin/panel.png", 1, 1, {1, 2, 3, 255});
  // The file names img\panel.png, but the picture lies directly in skin and no img folder exists.
  // Loading succeeds only if the folder part, written with a backslash, is dropped and the bare
  // file name is looked up beside the XML.
  WriteFile(dir_ / "skin/mainframe.xml",
            "<Skin Imagefile=\"img\\panel.png\" Name=\"m\" RelativePath=\"1\">"
            "<Sprite Name=\"bkg\" Width=\"1\" Height=\"1\"/></Skin>");
  ASSERT_TRUE(CImageManager::GetInstance().LoadSkinXml(dir_ / "skin/mainframe.xml"));
  EXPECT_NE(CImageManager::GetInstance().GetSprite("m.bkg"), nullptr);
}

// Reserves the full length first, so a million copies of a three-byte tag, 3,000,000 bytes, are
// appended without the string growing step by step.
std::string Repeat(const std::string& piece, size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i)
    out += piece;
  return out;
}

TEST_F(SkinImageTest, DamagedSpriteFilesContributeNothing) {
  WriteRgba(dir_ / "p.png", 1, 1, {1, 2, 3, 255});
  WritePngRaw(dir_ / "rgb.png", 1, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3});
  const std::string good = dir_ / "p.png";
  struct Case {
    const char* what;
    // A std::string and not a char pointer, because one case holds a zero byte that must reach the
    // file; that is also why its two bytes are built with an explicit length.
    std::string xml;
  } cases[] = {
      {"not XML", "this is no XML <<"},
      {"cut short", "<Skin Imagefile=\"" + good + "\" Name=\"d\"><Sprite Name=\"a\""},
      {"empty", ""},
      {"picture missing", "<Skin Imagefile=\"" + std::string(dir_ / "none.png") +
                              "\" Name=\"d\"><S Name=\"a\"/></Skin>"},
      {"picture without alpha", "<Skin Imagefile=\"" + std::string(dir_ / "rgb.png") +
                                    "\" Name=\"d\"><S Name=\"a\"/></Skin>"},
      {"no picture named", "<Skin Name=\"d\"><S Name=\"a\"/></Skin>"},
      // A package may write these: a deep nesting once ran the parser off the stack.
      {"a million levels",
       "<Skin Imagefile=\"" + good + "\" Name=\"d\"><S Name=\"a\"/>" + Repeat("<S>", 1000000)},
      {"levels behind a lead byte", "\xEF\xBB\xBF<Skin Imagefile=\"" + good +
                                        "\" Name=\"d\"><S Name=\"a\"/>\xE0<!--" +
                                        Repeat("<S>", 1000000) + "-->"},
      // Read as UTF-8, a lead byte takes a zero byte after it along and the parser reads
      // on past the text's end as a C string.
      {"levels behind a lead byte and a zero byte",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Skin Imagefile=\"" + good +
           "\" Name=\"d\"><S Name=\"a\"/><S>" + std::string("\xCE\0", 2) + Repeat("<S>", 300000)},
  };
  CImageManager& images = CImageManager::GetInstance();
  for (const Case& c : cases) {
    WriteFile(dir_ / "bad.xml", c.xml);
    EXPECT_FALSE(images.LoadSkinXml(dir_ / "bad.xml")) << c.what;
    // Several cases define d.a before the damage begins, so a loader that filed sprites while
    // still reading would leave it behind.
    EXPECT_EQ(images.GetSprite("d.a"), nullptr) << c.what;
  }
  EXPECT_FALSE(images.LoadSkinXml(dir_ / "no_such.xml"));
  // Nothing is cleared between the cases, so this one count covers them all and would also show a
  // sprite filed under some other name.
  EXPECT_EQ(images.SpriteCount(), 0u);
}

// A 30 x 30 sprite of nine 10 x 10 cells, each its own opaque colour, at (5, 5) of its picture.
class NineGridTest : public ::testing::Test {
 protected:
  // Row by row, with red, green and blue for the top, middle and bottom row: column 2, row 1 is
  // entry 1 x 3 + 2 = 5, 0xFF003000. A wrong probe therefore tells which cell was drawn instead.
  static uint32_t CellColour(int column, int row) {
    static const uint32_t kColours[9] = {0xFF100000, 0xFF200000, 0xFF300000, 0xFF001000, 0xFF002000,
                                         0xFF003000, 0xFF000010, 0xFF000020, 0xFF000030};
    return kColours[row * 3 + column];
  }
  void SetUp() override {
    ASSERT_TRUE(bitmap_.Create(40, 40));
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 30; ++x)
        bitmap_.Surface().SetPixel(5 + x, 5 + y, CellColour(x / 10, y / 10));
    // The grid covers 5..34 of a 40-pixel picture, leaving 5 unpainted pixels on every side, so a
    // draw that ignored the sprite's offset would pick wrong pixels. The sprite only points at
    // bitmap_, which must live as long as it does.
    sprite_ = {"t.grid", 5, 5, 30, 30, &bitmap_};
  }
  CDIBitmap bitmap_;
  SkinSprite sprite_;
};

TEST_F(NineGridTest, CornersKeepTheirSizeWhileEdgesAndCentreStretch) {
  // From the sprite's own size to stretched ones, down to 21 x 21, where the two 10-pixel margins
  // leave a middle just one pixel wide.
  for (platform::Size size : {platform::Size{30, 30}, {50, 40}, {100, 60}, {21, 21}}) {
    platform::Surface target(size.width + 4, size.height + 4);
    {
      platform::DeviceContext dc(target);
      // mem and then dc end with this block, before any pixel is probed, so drawing held back
      // until release has reached the target by then.
      CMemPaintDC mem(dc, target.Bounds());
      ASSERT_TRUE(mem.DrawNineGrid(
          &sprite_, platform::Rect::FromXYWH(2, 2, size.width, size.height), {10, 10, 10, 10}));
    }
    const int x0 = 2, y0 = 2, x1 = 2 + size.width, y1 = 2 + size.height;
    // One probe inside each cell's target area: corners 10 x 10, the rest stretched.
    const int xs[3] = {x0 + 5, (x0 + 10 + x1 - 10) / 2, x1 - 5};
    // x1 and y1 lie one past the rectangle. At 50 x 40, y1 is 42 and the probes are at 7, (12 +
    // 32) / 2 = 22 and 37.
    const int ys[3] = {y0 + 5, (y0 + 10 + y1 - 10) / 2, y1 - 5};
    for (int row = 0; row < 3; ++row)
      for (int column = 0; column < 3; ++column)
        EXPECT_EQ(target.PixelAt(xs[column], ys[row]), CellColour(column, row))
            << size.width << "x" << size.height << " cell " << column << "," << row;
    // The corners end exactly at their margins; nothing is drawn outside the rectangle.
    EXPECT_EQ(target.PixelAt(x0 + 9, y0 + 9), CellColour(0, 0));
    // x1 - 10 is the first column of the right-hand corners, just as x0 + 9 is the last of the
    // left-hand ones; a margin off by one pixel would show here.
    EXPECT_EQ(target.PixelAt(x1 - 10, y1 - 10), CellColour(2, 2));
    EXPECT_EQ(target.PixelAt(x0 - 1, y0), 0u);
    EXPECT_EQ(target.PixelAt(x1, y1 - 1), 0u);
  }
}

TEST_F(NineGridTest, ARectangleSmallerThanTheMarginsOverlapsTheCornersAndDrawsNoEdges) {
  // With 15 pixels and margins of 10, the corners cover 0..9 and 5..14 on each axis, and 15 - 20
  // leaves nothing for edges or centre.
  platform::Surface target(15, 15);
  {
    platform::DeviceContext dc(target);
    CMemPaintDC mem(dc, target.Bounds());
    ASSERT_TRUE(mem.DrawNineGrid(&sprite_, target.Bounds(), {10, 10, 10, 10}));
  }
  // The later corners lie over the earlier ones where they overlap.
  EXPECT_EQ(target.PixelAt(2, 2), CellColour(0, 0));
  EXPECT_EQ(target.PixelAt(12, 2), CellColour(2, 0));
  EXPECT_EQ(target.PixelAt(2, 12), CellColour(0, 2));
  // All four corners cover (7, 7), and the bottom right one shows because it is drawn last.
  EXPECT_EQ(target.PixelAt(7, 7), CellColour(2, 2));
}

TEST_F(NineGridTest, MissingSpritesDrawNothing) {
  platform::Surface target(10, 10);
  platform::DeviceContext dc(target);
  CMemPaintDC mem(dc, false);
  EXPECT_FALSE(mem.DrawNineGrid(nullptr, target.Bounds(), {1, 1, 1, 1}));
  EXPECT_FALSE(mem.DrawSprite(nullptr, 0, 0));
  const platform::Rect all = target.Bounds();
  // The return values differ: stretching a null sprite reports true though nothing is drawn, while
  // a missing rectangle reports false.
  EXPECT_TRUE(mem.DrawSpriteStretched(nullptr, &all));
  EXPECT_FALSE(mem.DrawSpriteStretched(&sprite_, nullptr));
  // A sprite with a valid size but no bitmap must be refused like a null one.
  SkinSprite orphan{"t.orphan", 0, 0, 5, 5, nullptr};
  EXPECT_FALSE(mem.DrawSprite(&orphan, 0, 0, 5, 5));
  EXPECT_EQ(target.PixelAt(5, 5), 0u);
}

}  // namespace
