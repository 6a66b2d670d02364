// Writes the default skin: every picture and INI file the programs read from their skin
// folders, drawn in flat colours with clear state changes and Chinese labels in the bundled
// font. Run by the build with the program folder as its argument:
//   SkinGen <program folder>
// Each window family draws its pictures from one table in a file of its own (families.h
// names them). To add a picture, add a row to its family's table (and, for a new shape, a
// Draw function: in shapes.cpp when more than one family draws it).
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "skin/gen/families.h"
#include "skin/gen/shapes.h"
#include "skin/gen/writers.h"

namespace {

namespace fs = std::filesystem;
using skin_gen::Family;
using skin_gen::Row;
using skin_gen::Surface;

// Every family with a table of pictures.
Family (*const kFamilies[])() = {
    skin_gen::SharedSkin, skin_gen::LoginSkin, skin_gen::MainWindowSkin,  skin_gen::RoomSkin,
    skin_gen::GameSkin,   skin_gen::BankSkin,  skin_gen::ShopSkin,        skin_gen::MailSkin,
    skin_gen::TaskSkin,   skin_gen::MatchSkin, skin_gen::SaveManagerSkin,
};

// The skin sets of the lobby: the blue one ("resource/") and the red one the skin switch goes
// to ("res/").
const char* const kSkinFolders[] = {"resource/", "res/"};

// A picture is written as its file's name says: a bitmap, an icon, or else a PNG file.
bool (*WriterFor(const std::string& path))(const Surface&, const fs::path&) {
  if (path.ends_with(".bmp"))
    return skin_gen::WriteBmp;
  if (path.ends_with(".ico"))
    return skin_gen::WriteIcon;
  return skin_gen::WritePng;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: SkinGen <program folder>\n");
    return 2;
  }
  const fs::path root = argv[1];
  int failures = 0;
  std::vector<const skin_gen::IniRow*> ini;
  for (Family (*family)() : kFamilies) {
    const Family skin = family();
    for (const Row& row : skin.pictures) {
      Surface surface(row.cellWidth * row.columns, row.cellHeight * row.rows);
      skin_gen::DeviceContext dc(surface);
      row.draw(dc, row);
      if (!WriterFor(row.path)(surface, root / row.path)) {
        std::fprintf(stderr, "SkinGen: cannot write %s\n", row.path);
        ++failures;
      }
    }
    for (const skin_gen::IniRow& row : skin.ini)
      ini.push_back(&row);
  }
  if (!skin_gen::WriteWheelConfig(root)) {
    std::fprintf(stderr, "SkinGen: cannot write bigwheel/config.lua\n");
    ++failures;
  }
  for (const char* folder : kSkinFolders)
    if (!skin_gen::WriteArrowCursor(root / folder / "common/arrow.cur")) {
      std::fprintf(stderr, "SkinGen: cannot write %scommon/arrow.cur\n", folder);
      ++failures;
    }
  if (!skin_gen::WriteFaces(root)) {
    std::fprintf(stderr, "SkinGen: cannot write the faces\n");
    ++failures;
  }
  if (!skin_gen::WriteUpdaterSkin(root)) {
    std::fprintf(stderr, "SkinGen: cannot write the updater's skin\n");
    ++failures;
  }
  if (!skin_gen::WriteMailEmptyPage(root)) {
    std::fprintf(stderr, "SkinGen: cannot write mail/0.html\n");
    ++failures;
  }
  if (!skin_gen::WriteIniFiles(root, ini)) {
    std::fprintf(stderr, "SkinGen: cannot write the INI files\n");
    ++failures;
  }
  return failures == 0 ? 0 : 1;
}
