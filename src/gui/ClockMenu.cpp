/*
 * Offers the time controls as menu items and turns a choice, preset or typed, into minutes and
 * seconds. Typed text goes through parseControl, and both ways meet in setControl, which passes
 * milliseconds to the clock view. The check marks are worked out from the clock's state in mark,
 * which relies on the presets being the first menu items, in table order, and the dialog's item
 * being the last. Since build ends with mark, the clock view has to exist before the menu is
 * built.
 */
#include "gui/ClockMenu.h"

#include <QAction>
#include <QActionGroup>
#include <QInputDialog>
#include <QMainWindow>
#include <QMenu>
#include <cctype>

#include "gui/ClockView.h"
#include "gui/GUI.h"
#include "gui/MenuAction.h"

namespace {

struct Preset {
    const char* text;
    int minutes, increment;
};
// The order is shared with the menu: mark pairs row i of this table with menu item i.
const Preset PRESETS[] = {{"No Clock", 0, 0}, {"1+0", 1, 0}, {"3+2", 3, 2}, {"5+3", 5, 3}, {"15+10", 15, 10}};
constexpr int MAX_MINUTES = 600;
constexpr int MAX_INCREMENT = 600;

// Gives text that parseControl reads back: 5 and 3 become "5+3", and 0 minutes becomes "none".
QString controlText(int minutes, int increment) {
    if (minutes == 0) return QStringLiteral("none");
    return QString("%1+%2").arg(minutes).arg(increment);
}

std::optional<QString> dialogControl(QWidget* parent, const QString& current) {
    bool ok = false;
    QString text = QInputDialog::getText(parent, QStringLiteral("Clock"),
                                         QStringLiteral("Minutes per side + seconds added per move (5+3), or none:"),
                                         QLineEdit::Normal, current, &ok);
    // Back to the board for the keyboard, also where no window manager hands it back.
    if (parent != nullptr) parent->activateWindow();
    if (!ok) return std::nullopt;
    return text;
}

void askOther() {
    const GameClock& clock = GUI::clockView->clock();
    // From milliseconds to whole units: a base of 300000 gives 5 minutes, an increment of 3000
    // gives 3 seconds.
    int minutes = static_cast<int>(clock.baseTime() / 60000), increment = static_cast<int>(clock.incrementTime() / 1000);
    std::optional<QString> answer = ClockMenu::askControl(GUI::theFrame, controlText(minutes, increment));
    if (!answer) return;
    if (!ClockMenu::parseControl(answer->toStdString(), minutes, increment)) {
        GUI::printText("The clock stays as it was: \"" + answer->toStdString() +
                       "\" is not minutes+seconds such as 5+3, nor none");
        return;
    }
    ClockMenu::setControl(minutes, increment);
}

}  // namespace

std::optional<QString> (*ClockMenu::askControl)(QWidget*, const QString&) = &dialogControl;

void ClockMenu::build(QMenu* into, MenuAction* handler) {
    GUI::clockMenu = into->addMenu("Clock");
    auto* group = new QActionGroup(GUI::clockMenu);
    for (const Preset& preset : PRESETS) {
        QAction* item = GUI::clockMenu->addAction(preset.text);
        item->setCheckable(true);
        group->addAction(item);
        // The preset is captured by value, so the command does not depend on the loop variable.
        handler->add(item, [preset] { setControl(preset.minutes, preset.increment); });
    }
    // Checked for a control that no preset gives.
    QAction* otherItem = GUI::clockMenu->addAction("Clock...");
    otherItem->setCheckable(true);
    otherItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    group->addAction(otherItem);
    handler->add(otherItem, &askOther);
    mark();
}

void ClockMenu::setControl(int minutes, int incrementSeconds) {
    GUI::clockView->setControl(int64_t(minutes) * 60000, int64_t(incrementSeconds) * 1000);
    if (minutes == 0) GUI::printText("No clock");
    else GUI::printText("Clock is " + std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes") + " + " +
                        std::to_string(incrementSeconds) + (incrementSeconds == 1 ? " second" : " seconds") +
                        " per move");
}

// Blanks and letter case are dropped first, so " 5 + 3 " reads as 5+3. The two outputs are written
// only on success; after a failure the caller's values stand.
bool ClockMenu::parseControl(const std::string& text, int& minutes, int& incrementSeconds) {
    std::string t;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c))) t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (t == "none" || t == "0") {
        minutes = incrementSeconds = 0;
        return true;
    }
    auto number = [](const std::string& digits, int limit, int& value) {
        // Four digits at most keep the number well inside stoi's range: "0600" passes, "12345" is
        // refused before it is converted.
        if (digits.empty() || digits.size() > 4) return false;
        for (char c : digits)
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        value = std::stoi(digits);
        return value <= limit;
    };
    size_t plus = t.find('+');
    int m = 0, inc = 0;
    // Without a plus, find gives npos and substr takes the whole text, so "15" means 15 minutes
    // with no increment. "0+5" is refused here, as a control with an increment needs at least one
    // minute.
    if (!number(t.substr(0, plus), MAX_MINUTES, m) || m == 0) return false;
    // A plus with nothing after it, as in "5+", fails because the digits are empty.
    if (plus != std::string::npos && !number(t.substr(plus + 1), MAX_INCREMENT, inc)) return false;
    minutes = m;
    incrementSeconds = inc;
    return true;
}

void ClockMenu::mark() {
    if (GUI::clockMenu == nullptr) return;
    const GameClock& clock = GUI::clockView->clock();
    QList<QAction*> items = GUI::clockMenu->actions();
    bool found = false;
    for (size_t i = 0; i < std::size(PRESETS); i++) {
        // With the clock off the increment is taken as 0, so "No Clock" matches whatever increment
        // the clock still holds.
        bool inForce = int64_t(PRESETS[i].minutes) * 60000 == clock.baseTime() &&
                       int64_t(PRESETS[i].increment) * 1000 == (clock.on() ? clock.incrementTime() : 0);
        items[static_cast<int>(i)]->setChecked(inForce);
        found = found || inForce;
    }
    // A control such as 10+5 matches no row of the table and is shown as the dialog's item.
    items.last()->setChecked(!found);
}
