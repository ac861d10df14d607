/*
 * Carries PGN tag pairs between a game file and an export. Reading collects the pairs at the head
 * of a file and stops where they end. Exporting starts from defaults for today's game, lets the
 * loaded pairs override them, and takes the result from the game on the board. The player names
 * also tell which side the program had, by exact match with the name exports write.
 */
#include "gui/GameTags.h"

#include <QDate>
#include <QSysInfo>
#include <fstream>

#include "board/Types.h"
#include "gui/GUI.h"

namespace {

const char* const PROGRAM_NAME = "Tolvik";

// Reads the tags of one line into tags; false when the line is not tag pairs.
bool readTagLine(const std::string& line, TagPairs& tags) {
    size_t i = 0;
    auto blanks = [&] {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) i++;
    };
    // Pairs gather here first, so a line that fails halfway adds nothing to tags.
    TagPairs found;
    for (blanks(); i < line.size(); blanks()) {
        if (line[i] != '[') return false;
        size_t nameStart = ++i;
        while (i < line.size() && line[i] != ' ' && line[i] != '"' && line[i] != ']') i++;
        std::string name = line.substr(nameStart, i - nameStart);
        blanks();
        if (name.empty() || i >= line.size() || line[i] != '"') return false;
        std::string value;
        for (i++; i < line.size() && line[i] != '"'; i++) {
            // A backslash makes the next character literal, so \" puts a quote into the value
            // instead of ending it.
            if (line[i] == '\\' && i + 1 < line.size()) i++;
            value += line[i];
        }
        if (i >= line.size()) return false;
        i++;
        blanks();
        if (i >= line.size() || line[i] != ']') return false;
        i++;
        found.emplace_back(name, value);
    }
    tags.insert(tags.end(), found.begin(), found.end());
    return !found.empty();
}

}  // namespace

TagPairs readTagPairs(const std::string& file) {
    TagPairs tags;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        bool blank = line.find_first_not_of(" \t\r") == std::string::npos;
        if (blank) {
            // Blank lines before the first tag are skipped; one after it ends the section.
            if (tags.empty()) continue;
            break;
        }
        // The first line that isn't tag pairs, such as the moves, ends reading; tags from earlier
        // lines are kept.
        if (!readTagLine(line, tags)) break;
    }
    return tags;
}

PgnTags exportTags(const TagPairs& loaded) {
    PgnTags tags;
    QString host = QSysInfo::machineHostName();
    // Without a host name the site keeps its PgnTags default.
    if (!host.isEmpty()) tags.site = host.toStdString();
    tags.date = QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd")).toStdString();
    tags.white = GUI::computerPlayer == WHITE ? PROGRAM_NAME : "Player";
    tags.black = GUI::computerPlayer == BLACK ? PROGRAM_NAME : "Player";
    // For a repeated standard tag the last value wins, while other repeated names are all kept, in
    // file order.
    for (const auto& [name, value] : loaded) {
        if (name == "Event") tags.event = value;
        else if (name == "Site") tags.site = value;
        else if (name == "Date") tags.date = value;
        else if (name == "Round") tags.round = value;
        else if (name == "White") tags.white = value;
        else if (name == "Black") tags.black = value;
        // The result and the first position are the game's on the board now.
        else if (name != "Result" && name != "SetUp" && name != "FEN") tags.extra.emplace_back(name, value);
    }
    // The window's recorded result is copied only when GameEnd::now() does not itself report the
    // game over, as can happen when the clock or a player ended it.
    if (GUI::gameOver() && !GameEnd::now().over()) tags.result = GUI::gameEnd.result;
    return tags;
}

int programSide(const TagPairs& tags) {
    bool white = false, black = false;
    for (const auto& [name, value] : tags) {
        if (name == "White") white = value == PROGRAM_NAME;
        if (name == "Black") black = value == PROGRAM_NAME;
    }
    // Equal flags mean the program is named on both sides or on neither, so no single side can be
    // given.
    if (white == black) return 0;
    return white ? WHITE : BLACK;
}
