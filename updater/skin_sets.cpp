/*
 * Maps a skin set number to its sprite files and list colours, and switches the updater to a set
 * by loading the files through CImageManager and then replacing the shared g_colours.
 */
#include "updater/skin_sets.h"

#include "updater/skin_image.h"
#include "utility/files/ini_file.h"

namespace {

constexpr SkinColours kDefaultColours{0x43290C, 0x43290C, 0x43290C, 0xE79A0A, 0x6E6E53};
constexpr SkinColours kSecondColours{0xFBD485, 0xEFC560, 0xF9F0DB, 0x876D0E, 0xEFC560};

SkinColours g_colours = kDefaultColours;

}  // namespace

const SkinColours& CurrentSkinColours() {
  return g_colours;
}

SkinColours SkinColoursOf(int skinSet) {
  return skinSet == 2 ? kSecondColours : kDefaultColours;
}

// Set 2 yields "skin/listctrl_bkg2.xml" first, any other number "skin/listctrl_bkg.xml".
std::vector<std::string> SkinFilesOf(int skinSet) {
  const std::string suffix = skinSet == 2 ? "2" : "";
  std::vector<std::string> files;
  for (const char* name : {"listctrl_bkg", "scrollbar", "mainframe", "install"})
    files.push_back(std::string("skin/") + name + suffix + ".xml");
  return files;
}

int LoadSkinSet(const std::string& programFolder, int skinSet) {
  int loaded = 0;
  // The paths are simply joined, so programFolder must end with a separator.
  for (const std::string& file : SkinFilesOf(skinSet))
    loaded += CImageManager::GetInstance().LoadSkinXml(programFolder + file) ? 1 : 0;
  // The colours change even when no file loaded.
  g_colours = SkinColoursOf(skinSet);
  return loaded;
}

int ReadSkinSetting(const std::string& programFolder) {
  CIniFile settings(programFolder + "UserSet.ini");
  if (!settings.ReadFile())
    return 0;
  return settings.GetValueI("SET", "skinid", 0);
}
