#pragma once

class MenuAction;
class QMenuBar;

// The View menu: check items that change what the window shows and does, all off when the window
// opens; "Move Now", the hint, resigning and the draw offer; the Clock submenu; the position as FEN
// and the set-up mode; "Export PGN...". Its items are GUI's fields; the commands of the check items
// and of the export are here, the others in the files of their subjects.
namespace ViewMenu {

// Builds the menu at the end of the bar and registers its commands with the handler.
void build(QMenuBar* bar, MenuAction* handler);

// The commands of its items.
void replyAutomatically();
void exportGame();

}  // namespace ViewMenu
