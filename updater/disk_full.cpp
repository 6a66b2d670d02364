/*
 * Tells a full disk or used-up quota from other write errors and words the messages.
 */
#include "updater/disk_full.h"

#include <cerrno>

bool IsDiskFull(int error) {
  return error == ENOSPC || error == EDQUOT;
}

std::string DiskFullLog(const std::string& localPath) {
  return "磁盘空间不足, 无法写入本地文件" + localPath;
}

std::string DiskFullStatus(const std::string& folder) {
  return "磁盘空间不足!(" + folder + ")";
}
