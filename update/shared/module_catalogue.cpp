/*
 * Unpacks an XML catalogue from a zip, turns it into module records and tracks the update state of
 * each module and its required modules. Load passes the unpacked text to LoadText, which checks
 * its shape, reads and vets each module and files it by key. On a record, CompareWith marks the
 * parts to update, RecordResult stores what came of them, and PendingParts tells how many are
 * still open. The record methods compare keys through KeyMatches, so prefixes and letter case
 * follow one rule.
 */
#include "update/shared/module_catalogue.h"

#include <tinyxml.h>

#include <cstring>

#include "base/log_thread.h"
#include "update/shared/versions_file.h"
#include "utility/files/file_system.h"
#include "utility/files/unzipper.h"
#include "utility/text/gbk_text.h"
#include "utility/text/xml_shape.h"

namespace {

constexpr char kEntryName[] = "versioncombine.xml";
constexpr unsigned kReadPiece = 2048;
// Far above any real catalogue; a larger entry is not one.
constexpr size_t kMaxCatalogueBytes = 16u << 20;

// An absent attribute reads as an empty text, since a null pointer must not reach std::string.
std::string Attribute(const TiXmlElement* e, const char* name) {
  const char* value = e->Attribute(name);
  return value ? value : "";
}

const TiXmlElement* FirstChild(const TiXmlElement* e, const char* name) {
  return e->FirstChildElement(name);
}

// The attributes and the "versions" element of a module or required module.
ModuleInfo ReadPart(const TiXmlElement* e) {
  ModuleInfo m;
  m.key = Attribute(e, "key");
  m.name = Attribute(e, "name");
  m.type = Attribute(e, "type");
  m.desc = Attribute(e, "desc");
  m.localpath = Attribute(e, "localpath");
  m.netpath = Attribute(e, "netpath");
  m.temppath = Attribute(e, "temppath");
  if (const TiXmlElement* versions = FirstChild(e, "versions")) {
    m.version = Attribute(versions, "version");
    m.checksum = Attribute(versions, "checksum");
    for (const TiXmlElement* c = FirstChild(versions, "compatible"); c;
         c = c->NextSiblingElement("compatible"))
      m.compatible.push_back({Attribute(c, "version"), Attribute(c, "checksum")});
  }
  return m;
}

// Required modules go through ReadPart, so a "reqmodules" element inside one of them is ignored
// and records nest one level at most.
ModuleInfo ReadModule(const TiXmlElement* e) {
  ModuleInfo m = ReadPart(e);
  if (const TiXmlElement* req = FirstChild(e, "reqmodules")) {
    for (const TiXmlElement* r = FirstChild(req, "module"); r; r = r->NextSiblingElement("module"))
      m.required.push_back(ReadPart(r));
  }
  return m;
}

bool SafeFolder(const std::string& folder) {
  return folder.empty() || CUnzipper::IsSafeEntryName(folder);
}

bool SafePart(const ModuleInfo& m) {
  return Utility::IsPlainPathComponent(m.key) && SafeFolder(m.localpath) && SafeFolder(m.netpath) &&
         SafeFolder(m.temppath);
}

// One bad required part rejects the whole module, so no module is kept with a part missing.
bool SafeModule(const ModuleInfo& m) {
  if (!SafePart(m))
    return false;
  for (const ModuleInfo& r : m.required) {
    if (!SafePart(r))
      return false;
  }
  return true;
}

bool ReadEntry(const std::string& zipPath, std::string* text) {
  CUnzipper zip;
  if (!zip.OpenZip(zipPath) || !zip.LocateEntry(kEntryName, false) || !zip.OpenCurrentFile())
    return false;
  char piece[kReadPiece];
  bool ok = true;
  for (;;) {
    const int n = zip.ReadCurrentFile(piece, kReadPiece);
    // Zero marks the end of the entry; a negative count is a read error and fails the whole read.
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    // Tested before the append, on bytes really unpacked, so the text never grows past 16 << 20 =
    // 16777216 bytes.
    if (text->size() + size_t(n) > kMaxCatalogueBytes) {
      ok = false;
      break;
    }
    text->append(piece, size_t(n));
  }
  // The close stands first because && would otherwise skip it after a failed read.
  ok = zip.CloseCurrentFile() && ok;
  return ok && !text->empty();
}

}  // namespace

// Text "ddz2" matches key "ddz", but "ddz" does not match "ddz2", being shorter. An empty b
// matches every non-empty a.
bool KeyMatches(const std::string& a, const std::string& b, bool ignoreCase) {
  if (a.empty() || a.size() < b.size())
    return false;
  if (!ignoreCase)
    return a.compare(0, b.size(), b) == 0;
  return LowerAscii(a.substr(0, b.size())) == LowerAscii(b);
}

void ModuleInfo::CompareWith(const VersionsFile& installed, bool force) {
  auto compare = [&](ModuleInfo& part) {
    if (force) {
      part.needsUpdate = true;
      return;
    }
    // Only the checksum decides. A part that was never installed reads as an empty checksum and so
    // differs from any non-empty one in the catalogue.
    std::string version, checksum;
    installed.GetVersion(part.key, &version, &checksum);
    part.needsUpdate = checksum != part.checksum;
  };
  compare(*this);
  for (ModuleInfo& r : required)
    compare(r);
}

// The direction of the prefix test differs by part: with module "ddz" and required part "ddz2",
// "ddz2x" answers through the module, while "dd" can only match the part.
bool ModuleInfo::Contains(const std::string& k) const {
  if (needsUpdate && KeyMatches(k, key, lowerCaseKeys))
    return true;
  for (const ModuleInfo& r : required) {
    if (r.needsUpdate && KeyMatches(r.key, k, lowerCaseKeys))
      return true;
  }
  return false;
}

ModuleInfo* ModuleInfo::RecordResult(const std::string& k, int value, const std::string& text) {
  ModuleInfo* part = nullptr;
  // The module is tried first: "ddz" lands on module "ddz", while "ddz2" is longer than that key
  // and goes on to the required part "ddz2".
  if (KeyMatches(key, k, lowerCaseKeys)) {
    part = this;
  } else {
    for (ModuleInfo& r : required) {
      if (KeyMatches(r.key, k, lowerCaseKeys)) {
        part = &r;
        break;
      }
    }
  }
  if (part) {
    part->result = value;
    part->resultText = text;
    part->resultReceived = true;
  }
  return part;
}

const ModuleInfo* ModuleInfo::PartForVersion(const std::string& k) const {
  // The whole key: a required part "ddz2" of module "ddz" records its own version, not the
  // module's (a prefix would mark the module current and leave the part to update again).
  auto same = [&](const std::string& partKey) {
    // A prefix match with equal lengths is equality, with the case rule kept.
    return KeyMatches(k, partKey, lowerCaseKeys) && k.size() == partKey.size();
  };
  if (same(key))
    return this;
  for (const ModuleInfo& r : required) {
    if (same(r.key))
      return &r;
  }
  return nullptr;
}

int ModuleInfo::PartsNeedingUpdate() const {
  int n = needsUpdate ? 1 : 0;
  for (const ModuleInfo& r : required)
    n += r.needsUpdate ? 1 : 0;
  return n;
}

int ModuleInfo::PendingParts() const {
  int n = needsUpdate && !resultReceived ? 1 : 0;
  for (const ModuleInfo& r : required)
    n += r.needsUpdate && !r.resultReceived ? 1 : 0;
  return n;
}

bool ModuleCatalogue::Load(const std::string& zipPath) {
  if (zipPath.empty() || !Utility::FileExists(zipPath))
    return false;
  std::string text;
  if (!ReadEntry(zipPath, &text))
    return false;
  return LoadText(text);
}

bool ModuleCatalogue::LoadText(const std::string& xml) {
  // Cleared before any check, so refused text leaves the catalogue empty; Load returns before this
  // point when the zip cannot be read.
  modules_.clear();
  // A package may write the catalogue: nesting that would run the parser's recursion off
  // the stack is refused before it parses.
  const Utility::XmlShape shape = Utility::MeasureXml(xml);
  if (shape.zeroByte || shape.depth > Utility::kMaxXmlDepth) {
    Base::CLogThread::Writef(
        Base::CLogThread::kWarning,
        "ModuleCatalogue: catalogue nested too deeply or holding a zero byte, not read");
    return false;
  }
  TiXmlDocument doc;
  // The legacy encoding keeps the bytes as they are; GBK text must not be taken for UTF-8.
  doc.Parse(xml.c_str(), nullptr, TIXML_ENCODING_LEGACY);
  const TiXmlElement* root = doc.RootElement();
  if (doc.Error() || !root)
    return false;
  for (const TiXmlNode* node = root->FirstChild("module"); node; node = node->NextSibling()) {
    const TiXmlElement* element = node->ToElement();
    if (!element)
      return false;
    ModuleInfo m = ReadModule(element);
    if (!SafeModule(m)) {
      Base::CLogThread::Writef(Base::CLogThread::kWarning,
                               "ModuleCatalogue: module with an unsafe key or folder left out");
      continue;
    }
    // Set on the module alone: its methods apply this flag to the required parts too.
    m.lowerCaseKeys = lowerCaseKeys_;
    // Taken before the move below empties m. With lower-cased keys "DDZ" and "ddz" share one
    // entry.
    const std::string key = lowerCaseKeys_ ? LowerAscii(m.key) : m.key;
    modules_.emplace(key, std::move(m));  // the first of a key stays
  }
  return true;
}

const ModuleInfo* ModuleCatalogue::Find(const std::string& key) const {
  // The flag must be the same as during loading, or the lookup uses another form of the key than
  // the map does.
  auto it = modules_.find(lowerCaseKeys_ ? LowerAscii(key) : key);
  return it == modules_.end() ? nullptr : &it->second;
}
