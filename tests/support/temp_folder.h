// A private folder under /tmp for one test, removed with everything in it when the object goes;
// it can also be made the current folder until then.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace vexa::test_support {

struct TempFolder {
  std::filesystem::path path;  // empty when the folder could not be made

  explicit TempFolder(const std::string& prefix) {
    std::string pattern = "/tmp/" + prefix + "_XXXXXX";
    if (::mkdtemp(pattern.data())) path = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!old_cwd_.empty()) std::filesystem::current_path(old_cwd_, ec);
    if (path.empty()) return;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, ec);  // tests may lock it
    std::filesystem::remove_all(path, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  bool made() const { return !path.empty(); }
  std::string file(const std::string& name) const { return (path / name).string(); }
  // Makes the folder the current one; the previous one comes back when the object goes.
  void enter() {
    if (old_cwd_.empty()) old_cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(path);
  }

 private:
  std::filesystem::path old_cwd_;
};

}  // namespace vexa::test_support
