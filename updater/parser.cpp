/*
 * Turns an update list into the task's download records. Parse unpacks a zipped list, hashes and
 * measures the XML, builds the tree, then reads the root's attributes, the folders and the
 * packages. Only after that is the first installed file compared, so a refused name anywhere ends
 * the run before it adds a download. Failure and cancellation are told to the task through
 * PostStatus, while the return value only says whether downloads are waiting.
 */
#include "updater/parser.h"

#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>

#include "platform/files.h"
#include "updater/safe_paths.h"
#include "updater/update_step_host.h"
#include "updater/updater_log.h"
#include "utility/files/unzipper.h"
#include "utility/text/gbk_text.h"
#include "utility/text/path_text.h"
#include "utility/text/xml_shape.h"

namespace {

// The list's text as the tree parser's file reading hands it over (every CR LF and lone
// CR a LF), with a few blanks after it: read as UTF-8, a lead byte at the very end would
// take the parser past the text's end, and trailing blanks change nothing.
void PrepareForParser(std::string* text) {
  // Compacts in place: `out` never passes `in`, so no unread byte is overwritten. The 6 bytes
  // "a\r\nb\rc" become the 5 bytes "a\nb\nc", and the blanks make it 8.
  size_t out = 0;
  for (size_t in = 0; in < text->size(); ++in) {
    if ((*text)[in] == '\r') {
      (*text)[out++] = '\n';
      if (in + 1 < text->size() && (*text)[in + 1] == '\n')
        ++in;
    } else {
      (*text)[out++] = (*text)[in];
    }
  }
  text->resize(out);
  text->append(3, ' ');
}

const char kCannotLoad[] = "无法加载列表文件!";
const char kCancelled[] = "当前任务被取消!";

// A missing attribute and an empty one look the same to the callers.
std::string Text(const TiXmlElement* element, const char* name) {
  const char* value = element->Attribute(name);
  return value ? std::string(value) : std::string();
}

// Missing, non-numeric and negative values all become 0, so a size is never negative. "12x" reads
// as 12, since strtoll stops at the first non-digit.
int64_t Number(const TiXmlElement* element, const char* name) {
  const char* value = element->Attribute(name);
  if (!value)
    return 0;
  long long number = std::strtoll(value, nullptr, 10);
  return number > 0 ? int64_t(number) : 0;
}

bool IsNamed(const TiXmlElement* element, const char* name) {
  return element->ValueStr() == name;
}

// Unpacks only the list's XML file (named like the zip without ".zip") next to the zip.
void UnpackList(const std::string& zipPath, const std::string& xmlPath) {
  CUnzipper unzipper;
  if (!unzipper.OpenZip(zipPath))
    return;
  std::string entry = GetFileNamePart(xmlPath);
  UnzipEntryInfo info;
  // The entry's stated size is checked before unpacking, so a list that declares too much is not
  // written out. No result is returned: Parse goes on to read xmlPath either way.
  if (!unzipper.LocateEntry(entry, false) || !unzipper.GetCurrentEntryInfo(info) ||
      info.uncompressedSize > Parser::kMaxListBytes) {
    return;
  }
  unzipper.UnzipFile(GetDirectoryPart(xmlPath));
}

}  // namespace

// The task is not owned and must outlive the parser.
Parser::Parser(IUpdateStepHost* task) : task_(task) {}

// The result is false in every case, so Parse can report and leave in one statement. The warning
// goes to the log only; the posted text is the same for each cause.
bool Parser::FailList(const char* warning) {
  if (warning)
    NOVATE_LOG(WARNING) << warning;
  task_->PostStatus(kTaskFailed, kCannotLoad);
  return false;
}

// snprintf cuts an overlong name to fit the status text; the log gets it whole.
void Parser::FailUnsafe(const std::string& name) {
  NOVATE_LOG(WARNING) << "列表文件中的路径无效(" << name << ")";
  char text[1024];
  std::snprintf(text, sizeof text, "列表文件中的路径无效!(%s)", name.c_str());
  task_->PostStatus(kTaskFailed, text);
}

bool Parser::Parse(const std::string& listPath) {
  std::string xmlPath = listPath;
  // The length test keeps a bare ".zip" from turning into an empty path. "list.xml.zip" gives
  // "list.xml"; any other ending is taken to be the XML itself.
  if (listPath.size() > 4 && listPath.compare(listPath.size() - 4, 4, ".zip") == 0) {
    xmlPath = listPath.substr(0, listPath.size() - 4);
    UnpackList(listPath, xmlPath);
  }
  // Hashed from the file on disk, before PrepareForParser changes the line ends in memory. It is
  // set even when the list is refused further down.
  checksum_ = md5_.MD5File(xmlPath);

  // The list is measured before the tree parser sees it: its recursion must not meet a
  // deep nesting, and its tree takes about a kilobyte per element.
  std::string text;
  if (!platform::ReadWholeFile(xmlPath, &text, kMaxListBytes) || text.empty())
    return FailList(nullptr);
  PrepareForParser(&text);
  const Utility::XmlShape shape = Utility::MeasureXml(text, Utility::XmlEncoding::kDetect);
  // The parser gets a C string without a length, so a zero byte inside the text would be mistaken
  // for its end.
  if (shape.zeroByte)
    return FailList("列表文件含有零字节");
  if (shape.depth > Utility::kMaxXmlDepth)
    return FailList("列表文件的目录层次太深");
  if (shape.elements > kMaxListElements)
    return FailList("列表文件的条目太多");
  // Parsed from the bytes measured, never from the file again.
  TiXmlDocument document;
  document.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
  // Frees the buffer, which can hold 16 MB, before the walk; the tree has its own copies. clear()
  // would keep the memory.
  std::string().swap(text);
  if (document.Error())
    return FailList(nullptr);
  const TiXmlElement* root = document.RootElement();
  if (!root)
    return FailList(nullptr);
  name_ = Text(root, "Name");
  appKey_ = Text(root, "AppKey");
  version_ = Text(root, "Version");
  installPath_ = Text(root, "InstallPath");
  netPath_ = Text(root, "NetPath");
  tempPath_ = Text(root, "TempPath");

  const TiXmlElement* top = root->FirstChildElement("Directory");
  if (!top)
    return FailList("没有找到XML_DIRECTORY节在列表文件中");
  if (!top->FirstChild())
    return FailList("TiXmlNode* pNode = dirsElem->FirstChild()出错");

  // Records wait here, outside the task, until every folder, file and package name has passed.
  std::vector<UpdateFileRecord> listed;
  if (top->FirstChild()->ToElement()) {
    Walk walk = ReadFolders(top->FirstChild()->ToElement(), &listed);
    if (walk == Walk::kCancelled) {
      task_->PostStatus(kTaskStopped, kCancelled);
      return false;
    }
    // FailUnsafe has already posted the failure, so nothing more is posted here. The same holds
    // for ReadPackages below.
    if (walk == Walk::kUnsafe)
      return false;
  }
  if (!ReadPackages(top))
    return false;

  // Progress counts the packed size of every listed file, whether it needs an update or not, so it
  // ends at the total. Two files of 100 and 300 bytes report 100 of 400, then 400 of 400.
  int64_t total = 0;
  for (const UpdateFileRecord& record : listed)
    total += record.zipSize;
  int64_t tested = 0;
  for (UpdateFileRecord& record : listed) {
    bool needs = NeedsUpdate(record);
    // Set before the push, because the task receives a copy of the record.
    record.needsUpdate = needs ? 1 : 0;
    if (needs)
      task_->GetDownloads().push_back(record);
    // NeedsUpdate also answers false once the task is cancelled, so its answer counts only if this
    // check passes. Without it, a cancelled run could end as "nothing to update".
    if (task_->IsCancelled()) {
      task_->PostStatus(kTaskStopped, kCancelled);
      return false;
    }
    tested += record.zipSize;
    task_->PostStatus(kTaskTesting, record.name, 0, 0, 0, tested, total);
  }
  if (!task_->GetDownloads().empty())
    return true;
  task_->WriteVersionCheck();
  task_->PostStatus(kTaskCurrent, "");
  return false;
}

// The folders are walked with a stack of their own, in document order: a list nests as
// deeply as it likes without the walk recursing.
Parser::Walk Parser::ReadFolders(const TiXmlElement* first, std::vector<UpdateFileRecord>* listed) {
  // `next` is the element to read when the walk comes back to this level; `folder` is the path its
  // elements share, either empty or ending in '/'.
  struct Level {
    const TiXmlElement* next;
    std::string folder;
  };
  std::vector<Level> levels{{first, std::string()}};
  while (!levels.empty()) {
    const TiXmlElement* element = levels.back().next;
    if (!element) {
      levels.pop_back();
      continue;
    }
    // Advanced before the element is handled: the push_back below may move the levels, and the
    // walk must resume at the sibling once the subfolder is done.
    levels.back().next = element->NextSiblingElement();
    if (task_->IsCancelled())
      return Walk::kCancelled;
    // This reference dies with the push_back below, so the new path is built from it first.
    const std::string& folder = levels.back().folder;
    if (IsNamed(element, "Directory")) {
      std::string name = Text(element, "Name");
      // A folder without a name is accepted and adds no component. At the top its path stays empty
      // instead of becoming a leading '/'; a folder "x" inside "bin/" gives "bin/x/".
      if (!name.empty() && !Utility::IsPlainPathComponent(name)) {
        FailUnsafe(folder + name);
        return Walk::kUnsafe;
      }
      std::string path = folder + name;
      if (!path.empty())
        path += '/';
      const TiXmlNode* child = element->FirstChild();
      if (child && child->ToElement())
        levels.push_back({child->ToElement(), std::move(path)});
    } else if (IsNamed(element, "File")) {
      UpdateFileRecord record;
      record.folder = folder;
      record.name = Text(element, "Name");
      if (!Utility::IsPlainPathComponent(record.name)) {
        FailUnsafe(folder + record.name);
        return Walk::kUnsafe;
      }
      record.size = Number(element, "Size");
      record.zipSize = Number(element, "ZipSize");
      record.md5 = Text(element, "MD5");
      record.zipMd5 = Text(element, "ZipMD5");
      listed->push_back(std::move(record));
    }
  }
  return Walk::kDone;
}

// The ZipPackages section is optional. On a refused name the failure is already posted when this
// returns false.
bool Parser::ReadPackages(const TiXmlElement* top) {
  const TiXmlElement* packages = top->FirstChildElement("ZipPackages");
  if (!packages)
    return true;
  for (const TiXmlElement* element = packages->FirstChildElement("Package"); element;
       element = element->NextSiblingElement()) {
    ZipPackage package;
    package.name = Text(element, "Name");
    if (!Utility::IsPlainPathComponent(package.name)) {
      FailUnsafe(package.name);
      return false;
    }
    package.size = Number(element, "Size");
    package.md5 = Text(element, "MD5");
    for (const TiXmlElement* file = element->FirstChildElement("File"); file;
         file = file->NextSiblingElement()) {
      package.files.insert(Text(file, "MD5"));
    }
    task_->GetPackages().push_back(std::move(package));
  }
  return true;
}

// The cheap tests come first, so only a regular file of the listed size is hashed. The MD5 texts
// are compared exactly, letter case included. False can also mean cancelled, so callers must check
// for that themselves.
bool Parser::NeedsUpdate(const UpdateFileRecord& record) {
  if (task_->IsCancelled())
    return false;
  std::string path = task_->FullPath(task_->GetLocalPath() + record.folder + record.name);
  platform::FileStatus status = platform::StatPath(path);
  if (!status.exists || !status.isRegular)
    return true;
  if (int64_t(status.size) != record.size)
    return true;
  return md5_.MD5File(path) != record.md5;
}
