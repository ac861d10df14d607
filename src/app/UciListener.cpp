#include "app/UciListener.h"

#include "record/HistoryWriter.h"
#include "search/Say.h"
#include "search/SearchOptions.h"

void UciListener::bestMove(int move, int ponder) {
    std::string line = "bestmove " + (move != 0 ? HistoryWriter::moveText(move) : std::string("(none)"));
    // The reply is named only when the GUI asked for pondering.
    if (SearchOptions::ponder && move != 0 && ponder != 0) line += " ponder " + HistoryWriter::moveText(ponder);
    say(out, line);
}

SearchInput UciListener::input(bool wait) { return source != nullptr ? source(wait) : SearchInput::Ended; }
