#pragma once

#include <iosfwd>

// Commands for a person at the console, which GUIs never send: what the engine sees.
namespace ConsoleCommands {

// "d": the board as text (white at the bottom), its FEN and its keys.
void showBoard(std::ostream& out);
// "eval": the static evaluation term by term and its total.
void showEval(std::ostream& out);
// "help": the commands the console takes.
void showHelp(std::ostream& out);

}  // namespace ConsoleCommands
