/*
 * Turns setoption lines into changes to engine settings and prints the option list a GUI reads at
 * start-up. A table row carries an option's type, bounds and a function that applies its value, so
 * announcing, looking up, checking and applying all work from the same data. A line is split into
 * name and value text, the text becomes an int, and the row's function passes it on to the search
 * or evaluation settings. The network file takes a text value and so is handled beside the table.
 * Bad input is thrown as std::invalid_argument, which Main::handleCommand prints as an info
 * string.
 */
#include "app/Options.h"

#include <algorithm>
#include <ostream>
#include <stdexcept>

#include "app/Main.h"
#include "app/Words.h"
#include "board/Decimal.h"
#include "board/Global.h"
#include "eval/NeuralEval.h"
#include "search/Engine.h"
#include "search/Say.h"
#include "search/SearchOptions.h"
#include "search/SearchThreads.h"

namespace {

// A table that cannot be allocated leaves the old size in force.
void applyHash(int size, std::ostream& out) {
    Engine::setHashMegabytes(size);
    // Stays after the resize, so an exception thrown there skips this line and no size is reported
    // that is not in force.
    say(out, "info string hashsize is " + std::to_string(size));
}

// As a new game leaves them, with the position kept.
void clearHash(int, std::ostream&) {
    Engine::clearTables();
    Engine::clearHistory();
    SearchThreads::clearHelperTables();
}

// The default is only announced, not applied from here, so it has to agree with the value the
// setting starts with. A name must not contain the word "value", because find ends the name there.
const std::vector<Options::Option> OPTIONS = {
    {"Hash", Options::SPIN, Main::HASH_MIN, Main::HASH_MIN, Main::HASH_MAX, &applyHash},
    {"Threads", Options::SPIN, 1, 1, SearchThreads::MAX_THREADS, [](int v, std::ostream&) { SearchThreads::resize(v); }},
    {"Ponder", Options::CHECK, 0, 0, 1, [](int v, std::ostream&) { SearchOptions::ponder = v != 0; }},
    {"MultiPV", Options::SPIN, 1, 1, SearchOptions::MULTI_PV_MAX, [](int v, std::ostream&) { SearchOptions::multiPv = v; }},
    {"UCI_AnalyseMode", Options::CHECK, 0, 0, 1, [](int v, std::ostream&) { SearchOptions::analyseMode = v != 0; }},
    {"Clear Hash", Options::BUTTON, 0, 0, 0, &clearHash},
    {"Move Overhead", Options::SPIN, SearchOptions::MOVE_OVERHEAD_DEFAULT, 0, 5000,
     [](int v, std::ostream&) { SearchOptions::moveOverhead = v; }},
    {"Selective Search", Options::CHECK, 0, 0, 1, [](int v, std::ostream&) { Engine::selective = v != 0; }},
    {"UCI_LimitStrength", Options::CHECK, 0, 0, 1, [](int v, std::ostream&) { SearchOptions::limitStrength = v != 0; }},
    {"UCI_Elo", Options::SPIN, SearchOptions::ELO_DEFAULT, SearchOptions::ELO_MIN, SearchOptions::ELO_MAX,
     [](int v, std::ostream&) { SearchOptions::elo = v; }},
    {"Neural Evaluation", Options::CHECK, 0, 0, 1, [](int v, std::ostream&) { NeuralEval::setEnabled(v != 0); }},
};

// ---- the one text option, the network file: announced after the table
constexpr const char* EVAL_FILE = "EvalFile";

void setEvalFile(const std::string& path, std::ostream& out) {
    // An empty result means the file was taken; any other text is the reason for refusing it.
    std::string why = path.empty() ? "no file named" : NeuralEval::useFile(path);
    if (!why.empty())
        say(out, "info string EvalFile " + path + " refused (" + why + "); the network in use stays " + NeuralEval::fileInUse());
}

std::string announcement(const Options::Option& o) {
    std::string text = std::string("option name ") + o.name;
    switch (o.type) {
    case Options::CHECK: return text + " type check default " + (o.defaultValue != 0 ? "true" : "false");
    case Options::SPIN:
        return text + " type spin default " + std::to_string(o.defaultValue) + " min " + std::to_string(o.min) +
               " max " + std::to_string(o.max);
    case Options::BUTTON: return text + " type button";
    }
    return text;
}

}  // namespace

// Changes no setting itself, which lets Main::hashOption use it just to read a size.
int Options::valueOf(const Option& o, const std::string& text) {
    std::string name = o.name;
    // Comes before the empty check because a button is sent without a value.
    if (o.type == Options::BUTTON) return 0;
    if (text.empty()) throw std::invalid_argument("setoption " + name + " has no value");
    if (o.type == Options::CHECK) {
        if (Words::sameIgnoringCase(text, "true")) return 1;
        if (Words::sameIgnoringCase(text, "false")) return 0;
        throw std::invalid_argument("setoption " + name + " value is neither true nor false: \"" + text + "\"");
    }
    try {
        // Numbers out of range are moved to the nearest bound, not refused: for Hash, 4 becomes 8
        // and 1000 becomes 512.
        return std::clamp(parseDecimalIntSaturated(text), o.min, o.max);
    } catch (const std::invalid_argument&) {
        throw std::invalid_argument(name + " value is not a number: \"" + text + "\"");
    }
}

const std::vector<Options::Option>& Options::table() { return OPTIONS; }

void Options::announce(std::ostream& out) {
    for (const Option& o : OPTIONS) say(out, announcement(o));
    say(out, std::string("option name ") + EVAL_FILE + " type string default " + NeuralEval::EMBEDDED);
}

const Options::Option* Options::find(const std::string& line, std::string& value, std::string* written) {
    std::vector<std::string> words = Words::split(line);
    auto isWord = [](const char* word) {
        return [word](const std::string& w) { return Words::sameIgnoringCase(w, word); };
    };
    auto nameAt = std::find_if(words.begin(), words.end(), isWord("name"));
    if (nameAt == words.end()) throw std::invalid_argument("setoption has no name");
    // In "setoption name Move Overhead value 50" name is word 1 and value is word 4, so words 2
    // and 3 form the name and word 5 the value. Without a value word the name runs to the end of
    // the line.
    auto valueAt = std::find_if(nameAt, words.end(), isWord("value"));
    std::string name = Words::join(words, static_cast<size_t>(nameAt - words.begin()) + 1,
                                   static_cast<size_t>(valueAt - words.begin()));
    value = valueAt == words.end() ? "" : Words::join(words, static_cast<size_t>(valueAt - words.begin()) + 1);
    // Filled in before the lookup, since set needs the name most when no row matches.
    if (written != nullptr) *written = name;
    for (const Option& o : OPTIONS)
        if (Words::sameIgnoringCase(name, o.name)) return &o;
    return nullptr;
}

void Options::set(const std::string& line, std::ostream& out) {
    std::string value, name;
    const Option* option = find(line, value, &name);
    if (option == nullptr && Words::sameIgnoringCase(name, EVAL_FILE)) return setEvalFile(value, out);
    if (option == nullptr) {
        say(out, "info string unknown option: " + name);
        return;
    }
    // The text is converted first, so a value that throws leaves the setting as it was.
    option->apply(valueOf(*option, value), out);
}

