#pragma once

#include <QString>
#include <optional>
#include <string>

class QWidget;

// The position on the board as FEN text, to the clipboard and back: "Copy FEN" and "Paste FEN...".
namespace FenCommands {

// Puts the board's position on the clipboard as FEN text and says so.
void copyFen();
// Asks for a FEN (the clipboard's text offered) and starts a new game from it; a FEN that cannot be
// played from says why and changes nothing.
void pasteFen();
// Asks for a position in the set-up mode (the board's position offered) and starts a new game from it.
void setUpPosition();
// Why the FEN is no position to play from, or the empty string; the board is left as it was.
std::string refusal(const std::string& fen);
// Starts a new game from the FEN; the empty string when it did, else why not, with nothing changed.
std::string setUpFen(const std::string& fen);
// The full-move number of the position on the board.
int fullMoveNumber();

// What the "Paste FEN..." dialog answers: the text, or nothing when it is cancelled. Tests answer in
// place of the dialog.
extern std::optional<QString> (*askFen)(QWidget* parent, const QString& offered);
// What the set-up mode answers: the position as FEN, or nothing when it is cancelled.
extern std::optional<std::string> (*askSetup)(QWidget* parent, const std::string& offered);

}  // namespace FenCommands
