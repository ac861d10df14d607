#pragma once

class MenuAction;
class QMenuBar;

// The View menu: check items that change what the window shows and does, all off when the window
// opens, then "Move Now" and "Export PGN...". Its items are GUI's fields; their commands are here.
namespace ViewMenu {

// Builds the menu at the end of the bar and registers its commands with the handler.
void build(QMenuBar* bar, MenuAction* handler);

// The commands of its items.
void replyAutomatically();
void exportGame();

}  // namespace ViewMenu
