#pragma once
// What hostile editor titles need: a step that might block forever run under
// a deadline, and a long path whose cut prefix names another file.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

// True when `steps` return within `seconds` in a forked copy of the test
// process; the copy is killed at the deadline. Steps that would block (a read
// of a FIFO, say) then fail the test instead of holding it up.
inline bool ReturnsInAChildWithin(const std::function<void()>& steps, int seconds) {
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    steps();
    _exit(0);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Two existing files inside `folder`: `whole`, a path of `length` characters,
// and `cut`, its first `cut` characters (what a title cut there would load).
// Folders of up to 200 characters make the length; both hold `text`.
struct CutPath {
  std::string whole;
  std::string cut;
};

inline CutPath MakeCutPath(const std::filesystem::path& folder, size_t length, size_t cut, const std::string& text) {
  std::string dir = folder.string();
  // A file name holds at most 255 bytes.
  while (length - dir.size() - 1 > 250) {
    dir += "/" + std::string(std::min<size_t>(200, cut - dir.size() - 10), 'd');
    std::filesystem::create_directory(dir);
  }
  const size_t nameStart = dir.size() + 1;
  CutPath path;
  path.cut = dir + "/" + std::string(cut - nameStart - 4, 'n') + ".asm";
  path.whole = path.cut + std::string(length - cut - 4, 'x') + ".asm";
  std::ofstream(path.cut, std::ios::binary) << text;
  std::ofstream(path.whole, std::ios::binary) << text;
  return path;
}
