#pragma once
// How morvek-asm takes the memory for its large blocks (large_pages.cpp).
#include <cstddef>

// From now on blocks of 64 KiB and more come from large pages. Without effect
// in sanitized programs.
void UseLargePages();
