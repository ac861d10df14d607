#pragma once

// The check marks of the settings in force. With the View menu's "Mark Settings" on, the Difficulty
// and TransTable items are exclusive check items and the setting in force is checked; off (as the
// window opens) they are the plain command items they always were. The Clock items always mark theirs.
namespace SettingMarks {

// Brings every mark in line with the settings; run after every command.
void show();

}  // namespace SettingMarks
