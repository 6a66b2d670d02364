// The module catalogue's XML (versioncombine.zip's text, which a package may write).
#include "tests/fuzz/fuzz_target.h"
#include "update/shared/module_catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ModuleCatalogue catalogue;
  catalogue.LoadText(std::string(reinterpret_cast<const char*>(data), size));
  if (const ModuleInfo* module = catalogue.Find("ddz"))
    module->PartsNeedingUpdate();
  return 0;
}
