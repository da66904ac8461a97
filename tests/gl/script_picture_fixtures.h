#pragma once
// Small deterministic picture files for the script's GL tests: a bunny silhouette and a
// strip of block letters, both drawn in code so that an upside-down picture is obvious.
#include <string>

// Writes "bunny.tga" (512 by 512) and "TEX.tga" (1024 by 1024) into dir in the accepted
// layout (18 header bytes, then BGRA rows from the bottom up). False on a write error.
bool write_picture_fixtures(const std::string& dir);

// Loads both fixtures through pictures_init, as the show loads its pictures from its
// working directory: written into a scratch folder, loaded from there, then removed.
// False when the files could not be written or the folder not entered.
bool load_picture_fixtures();
