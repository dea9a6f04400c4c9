#pragma once
// How morvek-asm takes the memory for its large blocks (large_pages.cpp).
#include <cstddef>

// Chooses for a source of `size` bytes, before it is assembled: large pages
// while what their rounding costs fits the room a run may take, else small
// pages mapped whole at once. Without effect in sanitized programs.
void ChooseLargePages(size_t size);
