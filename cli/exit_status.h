#pragma once

// As cmp and diff: the files agree, they differ, or there was trouble.
inline constexpr int exit_same = 0;
inline constexpr int exit_different = 1;
inline constexpr int exit_trouble = 2;
