#pragma once
// Where an installed quenvarra-capture finds the show's default data.
#include <string>

// PREFIX/share/quenvarra when this program runs as PREFIX/bin/quenvarra-capture and that
// folder exists; empty otherwise (a build folder: the working directory stays the default).
std::string installed_data_dir();
