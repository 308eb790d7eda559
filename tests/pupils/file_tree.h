// A folder's content as one comparable value: each entry's path under the folder, with the
// bytes of a file or "<dir>" for a folder.
#pragma once

#include <QByteArray>
#include <QString>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace testsupport {

using FileTree = std::map<std::string, std::string>;

inline FileTree fileTree(const std::filesystem::path& root) {
  FileTree tree;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const std::string name = std::filesystem::relative(entry.path(), root).string();
    if (entry.is_directory()) {
      tree[name] = "<dir>";
    } else {
      std::ifstream in(entry.path(), std::ios::binary);
      tree[name] = std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  return tree;
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline QString qpath(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

}  // namespace testsupport
