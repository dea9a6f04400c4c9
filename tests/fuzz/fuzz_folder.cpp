/*
 * Gives fuzz targets temp folders that can be put back to a known content and are deleted at exit.
 * Made paths collect in gMade for the exit handler; a refill unlocks, deletes and copies, and
 * aborts on failure.
 */
#include "fuzz_folder.h"

#include <cstdlib>
#include <filesystem>
#include <set>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> gMade;

void RemoveMade() {
  std::error_code ignored;
  for (const fs::path& path : gMade) fs::remove_all(path, ignored);
}

// A run may leave a folder without write or search permission; removing
// what is inside needs both back.
void Unlock(const fs::path& path) {
  std::error_code ignored;
  // symlink_status does not follow links, so a link left by a run is passed over and the
  // permissions of its target stay as they were.
  if (!fs::is_directory(fs::symlink_status(path, ignored))) return;
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (const fs::directory_entry& entry : fs::directory_iterator(path, ignored)) Unlock(entry.path());
}

}  // namespace

std::string MakeFuzzFolder() {
  std::string pattern = (fs::temp_directory_path() / "morvek-fuzz-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  if (gMade.empty()) std::atexit(RemoveMade);
  gMade.push_back(pattern);
  return pattern;
}

void RefillFolder(const std::string& folder, const std::string& from) {
  std::error_code error;
  Unlock(folder);
  // A folder that does not exist yet is no error here, so the first refill works too: the copy
  // creates it.
  fs::remove_all(folder, error);
  if (!error) fs::copy(from, folder, fs::copy_options::recursive, error);
  if (error) std::abort();
}

std::string FolderListing(const std::string& folder) {
  std::set<std::string> names;
  std::error_code ignored;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ignored)) {
    names.insert(entry.path().filename().string());
  }
  std::string listing;
  for (const std::string& name : names) listing += name + "\n";
  return listing;
}
