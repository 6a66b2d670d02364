// Settings files: the in-memory INI document and the profile reader and writer.
#include "tests/fuzz/fuzz_target.h"
#include "utility/files/ini_file.h"
#include "utility/files/ini_profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::WriteScratchFile("settings.ini", data, size);
  CIniFile ini(path);
  ini.ReadFile();
  // The limits of 8 sections and 8 entries bound the work one input can cause.
  for (int s = 0; s < ini.GetSectionCount() && s < 8; ++s) {
    const std::string section = ini.GetSectionName(s);
    for (int e = 0; e < ini.GetEntryCount(s) && e < 8; ++e)
      ini.GetValueI(section, ini.GetEntryName(s, e));
    ini.DeleteValue(section, ini.GetEntryName(s, 0));
  }
  // Writes the document to a second file, so the profile functions below still read the raw input
  // from settings.ini. IniWriteString comes last because it changes that file.
  ini.SetPath(fuzz::ScratchFolder() + "written.ini");
  ini.WriteFile();
  IniGetString("config", "port", path);
  IniGetRect("main", "rect", path);
  IniWriteString("config", "port", "8000", path);
  return 0;
}
