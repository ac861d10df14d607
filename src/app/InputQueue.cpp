#include "app/InputQueue.h"

#include <ostream>

#include "app/LineReader.h"
#include "app/Words.h"
#include "search/Say.h"

InputQueue* InputQueue::current = nullptr;

InputQueue::InputQueue(LineReader& reader, std::ostream& out) : reader(reader), out(out) {}

bool InputQueue::next(std::string& line) {
    if (held.empty()) return reader.readLine(line);
    line = std::move(held.front());
    held.pop_front();
    return true;
}

Engine::SearchInput InputQueue::poll(bool wait) {
    while (wait || reader.ready()) {
        std::string line;
        if (!reader.readLine(line)) return Engine::SearchInput::Ended;
        Engine::SearchInput news = take(line);
        if (news != Engine::SearchInput::None) return news;
    }
    return Engine::SearchInput::None;
}

Engine::SearchInput InputQueue::take(const std::string& line) {
    std::vector<std::string> words = Words::split(line);
    if (Words::isOnly(words, "stop")) return Engine::SearchInput::Stop;
    if (Words::isOnly(words, "ponderhit")) return Engine::SearchInput::PonderHit;
    if (Words::isOnly(words, "quit")) {
        quit = true;
        return Engine::SearchInput::Stop;
    }
    // A GUI waiting for "readyok" must not wait for the search, but "readyok" says that every
    // line before it was carried out: behind lines that wait, it waits its turn.
    if (Words::isOnly(words, "isready") && held.empty()) say(out, "readyok");
    else held.push_back(line);
    return Engine::SearchInput::None;
}

Engine::SearchInput InputQueue::pollCurrent(bool wait) {
    return current != nullptr ? current->poll(wait) : Engine::SearchInput::None;
}
