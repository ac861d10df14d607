/*
 * Shows both clocks and drives them with a timer, while the time itself is kept by the GameClock
 * it owns. The calls for a restart, a move and a take-back read the move count from the board, so
 * they belong after the board has changed. Each tick redraws the faces and looks for a fallen
 * flag. Outside a search the tick ends the game itself; during one it records the flag and stops
 * the engine, and whoever started the search collects it with takeFlagInSearch.
 */
#include "gui/ClockView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <limits>

#include "board/Board.h"
#include "board/Types.h"
#include "gui/GUI.h"
#include "search/Engine.h"

namespace {

constexpr int TICK_MS = 100;

QLabel* face() {
    auto* label = new QLabel();
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setMargin(2);
    label->setTextFormat(Qt::RichText);
    return label;
}

// The side cannot mate, however the other plays: a bare king, or a king and one minor piece.
bool cannotMate(int side) {
    int minors = 0;
    for (int s = 0; s < 64; s++) {
        int p = Board::piece_in_square[s];
        if (p == NO_PIECE || sideOf(p) != side) continue;
        Kind kind = kindOf(p);
        // A pawn counts as mating material because it can promote.
        if (kind == PAWN || kind == ROOK || kind == QUEEN) return false;
        if (kind == KNIGHT || kind == BISHOP) minors++;
    }
    // King and knight give 1 and cannot mate; two minor pieces count as able to, even two knights.
    return minors <= 1;
}

}  // namespace

ClockView::ClockView() : white(face()), black(face()), timer(new QTimer(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(white);
    row->addWidget(black);
    timer->setInterval(TICK_MS);
    QObject::connect(timer, &QTimer::timeout, this, [this] { tick(); });
    setVisible(false);
}

void ClockView::setControl(int64_t baseMs, int64_t incrementMs) {
    times.setControl(baseMs, incrementMs);
    restart();
}

void ClockView::restart() {
    // A flag noted in a search before the restart must not end the game that starts now.
    flaggedInSearch = false;
    times.reset(Board::getTurn(), Board::getCount());
    setVisible(times.on());
    if (times.on()) timer->start();
    else timer->stop();
    refresh();
}

void ClockView::moveMade() {
    times.moved(Board::getCount());
    refresh();
}

void ClockView::takenBack() {
    flaggedInSearch = false;
    times.takenBack(Board::getCount(), Board::getTurn());
    if (times.on() && !timer->isActive()) timer->start();
    refresh();
}

void ClockView::stop() {
    times.stop();
    refresh();
}

void ClockView::refresh() {
    if (!times.on()) return;
    auto show = [this](QLabel* label, int side, const char* name) {
        // The side's name over its time, large: two faces fit the status column's width.
        label->setText(QString("%1<br><span style=\"font-size: x-large; font-weight: bold;\">%2</span>")
                           .arg(name, QString::fromStdString(GameClock::face(times.left(side)))));
        bool running = times.running() == side;
        label->setStyleSheet(running ? "background: #fff4b0; color: black;" : "color: #606060;");
    };
    show(white, WHITE, "White");
    show(black, BLACK, "Black");
}

void ClockView::tick() {
    refresh();
    // The search may run on for some ticks after it was told to stop; with the flag noted, those
    // ticks just redraw.
    if (!times.flagFell() || flaggedInSearch) return;
    // A search cannot be left half way: it is stopped, and whoever started it ends the game after it.
    if (GUI::searching) {
        flaggedInSearch = true;
        Engine::stop = true;
        return;
    }
    // Read before endGame, which stops the clocks: the running side is the one whose time is up.
    int side = times.running();
    auto [result, reason] = flagFallEnd(side);
    GUI::endGame(GameEnd{result, reason});
}

bool ClockView::takeFlagInSearch() {
    bool flagged = flaggedInSearch;
    flaggedInSearch = false;
    return flagged;
}

void ClockView::searchBudget(int side, int& time, int& soft) const {
    // The 64-bit time is capped at the largest int before it is narrowed, so a very long control
    // cannot wrap round.
    int left = static_cast<int>(std::min<int64_t>(times.left(side), std::numeric_limits<int>::max()));
    int inc = static_cast<int>(times.incrementTime());
    // Stays 0 without the selective search, whose other branch gives a single limit.
    soft = 0;
    if (Engine::selective) {
        time = Engine::hardBudget(left, inc);
        soft = Engine::softBudget(left, inc);
    } else {
        time = Engine::clockBudget(left, inc);
    }
}

std::pair<std::string, std::string> ClockView::flagFallEnd(int side) {
    const char* loser = side == WHITE ? "White" : "Black";
    const char* winner = side == WHITE ? "Black" : "White";
    // The colours are each other's negative, so -side is the player who would win. If White's time
    // is up and Black has king and bishop, the game is drawn.
    if (cannotMate(-side))
        return {"1/2-1/2", std::string("draw, ") + loser + "'s time is up and " + winner + " cannot mate"};
    return {side == WHITE ? "0-1" : "1-0", std::string(loser) + "'s time is up"};
}
