#pragma once

#include <ostream>
#include <string>

// One line for a GUI. GUIs read a pipe: every line goes out at once.
inline void say(std::ostream& out, const std::string& line) { out << line << '\n' << std::flush; }
