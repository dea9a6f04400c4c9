#pragma once
// The folders a fuzzing process works in: a fresh one under the system's
// temp folder, removed when the process ends, filled from files committed
// beside the targets (include files, a guest's run folder).
#include <string>

// A new empty folder, removed with everything in it at exit. Aborts when it
// cannot be made: a target without its folder would test nothing.
std::string MakeFuzzFolder();

// Makes `folder` a copy of `from` and its folders again, whatever a run left
// there (read-only entries included).
void RefillFolder(const std::string& folder, const std::string& from);

// The names directly inside `folder`, sorted.
std::string FolderListing(const std::string& folder);
