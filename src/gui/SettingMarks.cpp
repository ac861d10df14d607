/*
 * Derives from the current search and table settings which menu item stands for them, and checks
 * that item or strips the marks. Nothing about the choice is stored here, so settings changed by
 * any route show correctly at the next call of show().
 */
#include "gui/SettingMarks.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QPointer>

#include "board/Global.h"
#include "gui/ClockMenu.h"
#include "gui/GUI.h"
#include "search/Engine.h"
#include "search/Score.h"
#include "search/SearchOptions.h"

namespace {

// The item of the menu whose setting is in force, or none.
QAction* difficultyInForce() {
    // Asked first, because an Elo level sets a search time too and must not be taken for a time
    // setting.
    if (SearchOptions::limitStrength) {
        for (size_t i = 0; i < std::size(GUI::ELO_LEVELS); i++)
            if (SearchOptions::elo == GUI::ELO_LEVELS[i]) return GUI::eloItems[i];
        return nullptr;
    }
    if (GUI::searchTime == Score::UNLIMITED_TIME) {
        QAction* depths[] = {GUI::ply4, GUI::ply5, GUI::ply6, GUI::ply7};
        // The items cover 4 to 7 plies: depth 6 gives index 2, and depth 8 gives 4, which matches
        // none.
        int i = GUI::searchDepth - 4;
        return i >= 0 && i < 4 ? depths[i] : nullptr;
    }
    if (GUI::searchDepth != Score::UNLIMITED_DEPTH) return nullptr;
    for (auto [item, seconds] : {std::pair{GUI::second1, 1}, {GUI::second2, 2}, {GUI::second5, 5}, {GUI::second10, 10}})
        if (GUI::searchTime == seconds * 1000) return item;
    return nullptr;
}

QAction* hashInForce() {
    // The table's size is kept in slots, so each item's megabytes are converted before comparing.
    for (auto [item, megabytes] : {std::pair{GUI::mb8, 8}, {GUI::mb16, 16}, {GUI::mb32, 32}, {GUI::mb64, 64},
                                   {GUI::mb128, 128}, {GUI::mb256, 256}})
        if (Global::HASHSIZE == megabytes * Engine::HASH_SLOTS_PER_MEGABYTE) return item;
    return nullptr;
}

// Marks the item in force among the menu's items, or makes them plain items again.
void markMenu(QMenu* menu, QAction* inForce, bool marking) {
    // The group belongs to its menu; the QPointer turns null when the menu is destroyed, and a new
    // group is then made.
    static QPointer<QActionGroup> groups[2];
    QPointer<QActionGroup>& group = groups[menu == GUI::difficulty ? 0 : 1];
    if (marking && group == nullptr) group = new QActionGroup(menu);
    for (QAction* item : menu->actions()) {
        if (item->isSeparator()) continue;
        if (marking) {
            item->setCheckable(true);
            group->addAction(item);
            // With no item in force every item is unchecked.
            item->setChecked(item == inForce);
        } else if (item->isCheckable()) {
            if (group != nullptr) group->removeAction(item);
            item->setChecked(false);
            item->setCheckable(false);
        }
    }
}

}  // namespace

void SettingMarks::show() {
    if (GUI::difficulty == nullptr) return;
    bool marking = GUI::isOn(GUI::markSettings);
    markMenu(GUI::difficulty, difficultyInForce(), marking);
    markMenu(GUI::transTable, hashInForce(), marking);
    ClockMenu::mark();
}
