#pragma once

#include <QString>
#include <optional>
#include <string>

class MenuAction;
class QMenu;
class QWidget;

// The Clock submenu of the View menu: "No Clock" (in force when the window opens), a few usual time
// controls, and "Clock..." for any other. The one in force is checked.
namespace ClockMenu {

// Adds the submenu to the menu and registers its commands with the handler.
void build(QMenu* into, MenuAction* handler);
// Sets the time control, minutes per side and seconds added per move (0 minutes: no clock), for the
// game on the board: both clocks start full. Says so in the status area.
void setControl(int minutes, int incrementSeconds);
// Reads a time control as "minutes+seconds", "minutes", or "none"; false when the text is none of these.
bool parseControl(const std::string& text, int& minutes, int& incrementSeconds);
// Checks the item of the control in force.
void mark();

// What the "Clock..." dialog answers: the control typed, or nothing when it is cancelled.
// Tests answer in place of the dialog.
extern std::optional<QString> (*askControl)(QWidget* parent, const QString& current);

}  // namespace ClockMenu
