// The updater's two skin sets: which sprite files a set loads and the five colours the task
// list paints with. Set 2 is the second look; every other number is the default one.
//
// User-interface thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/geometry.h"

struct SkinColours {
  platform::ColorRef selectedRow;
  platform::ColorRef hoverRow;
  platform::ColorRef stripe;
  platform::ColorRef headerText;
  platform::ColorRef gridLine;
};

// The colours of the set in force (the default set's until a set is loaded).
const SkinColours& CurrentSkinColours();
// The colours a set has.
SkinColours SkinColoursOf(int skinSet);
// The four sprite files of a set, relative to the program folder, in loading order.
std::vector<std::string> SkinFilesOf(int skinSet);
// Loads the set's sprite files from `programFolder` into the image manager (a file that
// does not load is skipped) and makes its colours current. Returns how many files loaded.
int LoadSkinSet(const std::string& programFolder, int skinSet);
// The set "UserSet.ini" [SET] skinid in `programFolder` names (0 without the file).
int ReadSkinSetting(const std::string& programFolder);
