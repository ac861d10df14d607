// The View menu: the automatic reply, the flipped board, the marked squares, the computer's progress and
// the end of the game in the status area, coordinates, the promotion choice, "Move Now" and PGN export.

#include <QAction>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>
#include <fstream>
#include <map>
#include <sstream>

#include "GuiTestSupport.h"
#include "board/MoveFunctions.h"
#include "eval/NeuralEval.h"
#include "record/GameEnd.h"
#include "record/StandardMove.h"
#include "search/Engine.h"
#include "support/Showcase.h"

using namespace guitest;

namespace {

int promotionAnswer = 5;   // what the promotion dialog answers
int promotionAsked = 0;    // how often it was asked
int answerPromotion(QWidget*, bool) {
    promotionAsked++;
    return promotionAnswer;
}

QAction* viewItem(const QString& name) {
    const std::map<QString, QAction*> items = {
        {"reply", GUI::replyAutomatically}, {"flip", GUI::flipBoard},           {"moves", GUI::showMoves},
        {"thinking", GUI::showThinking},    {"coordinates", GUI::showCoordinates}, {"promotion", GUI::choosePromotion},
        {"selective", GUI::selectiveSearch}, {"neural", GUI::neuralEvaluation},
        {"moveNow", GUI::moveNow},          {"export", GUI::exportPgn},         {"white", GUI::white},
        {"black", GUI::black},              {"undo", GUI::undo},                {"newGame", GUI::newGame},
        {"load", GUI::load},                {"save", GUI::save},                {"ply4", GUI::ply4},
        {"ply5", GUI::ply5}};
    auto at = items.find(name);
    return at == items.end() ? nullptr : at->second;
}

// Chooses the items named in the list, one after the other, as a person would.
void choose(const QString& names) {
    for (const QString& name : names.split(' ', Qt::SkipEmptyParts)) {
        QAction* action = viewItem(name);
        QVERIFY2(action != nullptr, qPrintable(name));
        action->trigger();
    }
}

// Every View item back off.
void viewOff() {
    for (QAction* a : GUI::view->actions())
        if (a->isCheckable()) a->setChecked(false);
    GUI::placeSquares();
    GUI::showMarks();
}

void setUp(const QString& fen) {
    if (!fen.isEmpty()) Board::acceptFen(fen.toStdString());
    GUI::updateBoard();
}

// Drags along the coordinate moves; a promotion's piece is answered to the dialog.
bool dragAnswering(const std::string& moves) {
    std::istringstream in(moves);
    for (std::string m; in >> m;) {
        if (m.size() == 5) promotionAnswer = m[4] == 'n' ? 1 : m[4] == 'r' ? 6 : m[4] == 'b' ? 7 : 5;
        if (!drag(m.substr(0, 2).c_str(), m.substr(2, 2).c_str())) return false;
    }
    return true;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) all.push_back(line);
    return all;
}

std::string fileText(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Where the board's squares are in the board panel, whichever way it is turned.
QRect squaresArea() {
    QRect area;
    for (int s = 0; s < 64; s++) area = area.united(GUI::Pos[s]->geometry());
    return area;
}

// The centre of the board cell at the screen row (0 at the top) and column (0 at the left).
QPoint cellCentre(int row, int column) {
    QRect area = squaresArea();
    int cell = area.width() / 8;
    return area.topLeft() + QPoint(column * cell + cell / 2, row * cell + cell / 2);
}

// The square whose label is under the point of the board panel.
int squareAt(QPoint point) {
    QWidget* under = GUI::thePanel->childAt(point);
    for (int s = 0; s < 64; s++)
        if (under == GUI::theLabel[s] || under == GUI::Pos[s]) return s;
    return -1;
}

// A drag from one screen cell to another, as the pointer would pick the squares.
bool dragCells(QPoint from, QPoint to) {
    int a = squareAt(from), b = squareAt(to);
    if (a < 0 || b < 0) return false;
    std::string names = HistoryWriter::boardString[a] + " " + HistoryWriter::boardString[b];
    return drag(names.substr(0, 2).c_str(), names.substr(3, 2).c_str());
}

// Squares whose mark is the given one.
std::string marked(cPanel::Mark mark) {
    std::string names;
    for (int s = 0; s < 64; s++)
        if (GUI::Pos[s]->mark() == mark) names += (names.empty() ? "" : " ") + HistoryWriter::boardString[s];
    return names;
}

// Every unmarked square shows its own colour; marked ones the tint of their mark.
bool coloursFollowMarks() {
    for (int s = 0; s < 64; s++) {
        cPanel* p = GUI::Pos[s];
        bool dark = (s % 8 + s / 8) % 2 == 0;
        QColor expected = p->colour();
        if (p->mark() == cPanel::Mark::LastMove) expected = dark ? cPanel::LAST_MOVE_DARK : cPanel::LAST_MOVE_LIGHT;
        if (p->mark() == cPanel::Mark::Target) expected = dark ? cPanel::TARGET_DARK : cPanel::TARGET_LIGHT;
        if (p->shownColour() != expected || p->colour() != (dark ? cPanel::DARK : cPanel::LIGHT)) return false;
    }
    return true;
}

// The score of an info line as the status area shows it, from White's side.
std::string whiteScore(const std::string& info, int mover) {
    std::istringstream in(info);
    std::string word, kind;
    int value = 0;
    while (in >> word && word != "score") {
    }
    in >> kind >> value;
    if (kind == "mate") {
        bool whiteMates = (value > 0) == (mover == -1);
        return std::string(whiteMates ? "+M" : "-M") + std::to_string(std::abs(value));
    }
    int white = mover == -1 ? value : -value;
    char text[32];
    std::snprintf(text, sizeof text, "%c%d.%02d", white < 0 ? '-' : '+', std::abs(white) / 100, std::abs(white) % 100);
    return text;
}

}  // namespace

class ViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        window();
        GUI::askPromotion = &answerPromotion;
    }

    void init() {
        freshWindow();
        viewOff();
        promotionAnswer = 5;
        promotionAsked = 0;
    }

    void theMenuOpensWithEverythingOff() {
        QList<QAction*> menus = GUI::menu->actions();
        QCOMPARE(menus.size(), 5);
        QCOMPARE(menus[4]->text(), QString("View"));
        QStringList texts;
        for (QAction* a : GUI::view->actions())
            if (!a->isSeparator()) texts << a->text();
        QCOMPARE(texts, (QStringList{"Reply Automatically", "Flip Board", "Show Moves", "Show Thinking",
                                     "Show Coordinates", "Choose Promotion", "Selective Search", "Neural Evaluation",
                                     "Mark Settings",
                                     "Move Now", "Hint", "Resign", "Offer Draw", "Clock", "Copy FEN",
                                     "Paste FEN...", "Set Up Position...", "Export PGN..."}));
        for (QAction* a : {GUI::replyAutomatically, GUI::flipBoard, GUI::showMoves, GUI::showThinking,
                           GUI::showCoordinates, GUI::choosePromotion, GUI::selectiveSearch, GUI::neuralEvaluation, GUI::markSettings}) {
            QVERIFY(a->isCheckable());
            QVERIFY(!a->isChecked());
        }
        QVERIFY(!GUI::moveNow->isCheckable());
        QVERIFY(!GUI::moveNow->isEnabled());
        QVERIFY(!GUI::exportPgn->isCheckable());
        QVERIFY(GUI::exportPgn->isEnabled());
    }

    void automaticReply_data() {
        QTest::addColumn<QString>("items");
        QTest::addColumn<int>("computer");
        QTest::addColumn<QString>("fen");
        QTest::addColumn<QString>("move");
        QTest::addColumn<int>("plies");  // plies in the game afterwards
        QTest::newRow("black answers white") << "reply" << 1 << "" << "e2e4" << 2;
        QTest::newRow("white answers black") << "reply" << -1 << "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"
                                             << "e7e5" << 2;
        QTest::newRow("the computer's colour is not to move") << "reply" << -1 << "" << "e2e4" << 1;
        QTest::newRow("black's move, the computer on black") << "reply" << 1
                                                             << "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"
                                                             << "e7e5" << 1;
        QTest::newRow("unchecked, no answer") << "" << 1 << "" << "e2e4" << 1;
        QTest::newRow("no answer after mate") << "reply" << 1 << "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1" << "a1a8" << 1;
    }

    void automaticReply() {
        QFETCH(QString, items);
        QFETCH(int, computer);
        QFETCH(QString, fen);
        QFETCH(QString, move);
        QFETCH(int, plies);
        setUp(fen);
        GUI::computerPlayer = -Board::getTurn();  // no search starts while the items are chosen
        choose(items);
        GUI::computerPlayer = computer;
        QCOMPARE(Board::getCount() - Board::setupIndex, 0);
        Stdout out;
        QVERIFY(dragAnswering(move.toStdString()));
        QCOMPARE(Board::getCount() - Board::setupIndex, plies);
        QCOMPARE(HistoryWriter::history.size(), size_t(plies));
        QVERIFY(labelsMatchBoard());
        // The reply is the computer's move of "Comp plays", at the depth of the Difficulty menu.
        std::string printed = out.str();
        bool replied = plies == 2;
        QCOMPARE(printed.find("best move is ") != std::string::npos, replied);
        QCOMPARE(printed.find("info depth 4 ") != std::string::npos, replied);
        QCOMPARE(printed.find("info depth 5 "), std::string::npos);
        QVERIFY(!GUI::searching);
    }

    // Turning the automatic reply on while the computer's colour is to move starts its search.
    void checkingTheReplyStartsTheSearch() {
        QVERIFY(drag("e2", "e4"));
        QCOMPARE(Board::getCount(), 1);
        choose("reply");
        QCOMPARE(Board::getCount(), 2);
        QCOMPARE(Board::getTurn(), -1);
        choose("reply reply");  // off and on again, white to move: nothing
        QCOMPARE(Board::getCount(), 2);
        QVERIFY(GUI::replyAutomatically->isChecked());
        QVERIFY(drag("d2", "d4"));
        QCOMPARE(Board::getCount(), 4);
    }

    void flippedBoard_data() {
        QTest::addColumn<bool>("flipped");
        QTest::addColumn<QPoint>("e2");   // screen cell: column, row from the top left
        QTest::addColumn<QPoint>("e4");
        QTest::newRow("white at the bottom") << false << QPoint(4, 6) << QPoint(4, 4);
        QTest::newRow("black at the bottom") << true << QPoint(3, 1) << QPoint(3, 3);
    }

    // The cells on the screen show the squares of the view, and a drag between two cells plays their move.
    void flippedBoard() {
        QFETCH(bool, flipped);
        QFETCH(QPoint, e2);
        QFETCH(QPoint, e4);
        if (flipped) choose("flip");
        QCOMPARE(GUI::flipBoard->isChecked(), flipped);
        QCOMPARE(squareAt(cellCentre(0, 0)), flipped ? square("h1") : square("a8"));
        QCOMPARE(squareAt(cellCentre(7, 7)), flipped ? square("a8") : square("h1"));
        QCOMPARE(squareAt(cellCentre(e2.y(), e2.x())), square("e2"));
        for (int r = 0; r < 8; r++)
            for (int c = 0; c < 8; c++) QCOMPARE(squareAt(cellCentre(r, c)), GUI::screenSquare(r, c));
        QVERIFY(dragCells(cellCentre(e2.y(), e2.x()), cellCentre(e4.y(), e4.x())));
        QCOMPARE(recordText(), std::string("e4 "));
        QVERIFY(labelsMatchBoard());
        // The squares keep their own colours, a1 dark, however the board is turned.
        QCOMPARE(GUI::Pos[square("a1")]->colour(), cPanel::DARK);
        QCOMPARE(GUI::Pos[square("h1")]->colour(), cPanel::LIGHT);
        // Turned back, the eighth rank is on top again.
        if (flipped) choose("flip");
        QCOMPARE(squareAt(cellCentre(0, 0)), square("a8"));
        QCOMPARE(GUI::Pos[square("a8")]->pos(), QPoint(0, 0));
    }

    // The last move's squares are tinted; "Undo" and "New Game" move or clear the tint.
    void lastMoveMarks() {
        QVERIFY(drag("e2", "e4"));
        QCOMPARE(marked(cPanel::Mark::LastMove), std::string());  // off: nothing marked
        QVERIFY(coloursFollowMarks());
        choose("moves");
        QCOMPARE(marked(cPanel::Mark::LastMove), std::string("e2 e4"));
        QVERIFY(coloursFollowMarks());
        QCOMPARE(GUI::Pos[square("e2")]->shownColour(), cPanel::LAST_MOVE_LIGHT);
        QCOMPARE(GUI::Pos[square("e4")]->shownColour(), cPanel::LAST_MOVE_LIGHT);
        QVERIFY(drag("g8", "f6"));
        QCOMPARE(marked(cPanel::Mark::LastMove), std::string("f6 g8"));
        QCOMPARE(GUI::Pos[square("f6")]->shownColour(), cPanel::LAST_MOVE_DARK);
        QVERIFY(coloursFollowMarks());
        choose("undo");
        QCOMPARE(marked(cPanel::Mark::LastMove), std::string("e2 e4"));
        choose("undo");
        QCOMPARE(marked(cPanel::Mark::LastMove), std::string());
        QVERIFY(drag("d2", "d4"));
        QCOMPARE(marked(cPanel::Mark::LastMove), std::string("d2 d4"));
        choose("newGame");
        QCOMPARE(marked(cPanel::Mark::LastMove), std::string());
        QVERIFY(coloursFollowMarks());
        // The computer's move is marked like the person's.
        QVERIFY(drag("e2", "e4"));
        choose("black");
        int last = Board::boardMoves[1];
        std::string expected = HistoryWriter::boardString[std::min(MoveFunctions::getFrom(last), MoveFunctions::getTo(last))] +
                               " " + HistoryWriter::boardString[std::max(MoveFunctions::getFrom(last), MoveFunctions::getTo(last))];
        QCOMPARE(marked(cPanel::Mark::LastMove), expected);
        choose("moves");
        QCOMPARE(marked(cPanel::Mark::LastMove), std::string());
        QVERIFY(coloursFollowMarks());
    }

    void dragTargets_data() {
        QTest::addColumn<QString>("fen");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("targets");
        QTest::newRow("knight") << "" << "g1" << "f3 h3";
        QTest::newRow("pawn") << "" << "e2" << "e3 e4";
        QTest::newRow("shut in") << "" << "a1" << "";
        QTest::newRow("pinned bishop") << "4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1" << "e2" << "";
        QTest::newRow("king in check") << "4k3/4r3/8/8/8/8/8/R3K2R w KQ - 0 1" << "e1" << "d1 f1 d2 f2";
        QTest::newRow("castling") << "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1" << "e1" << "c1 d1 f1 g1 d2 e2 f2";
        QTest::newRow("en passant") << "4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 1" << "d5" << "d6 e6";
    }

    // While a piece is dragged its legal targets are marked; the drag's end takes the marks away.
    void dragTargets() {
        QFETCH(QString, fen);
        QFETCH(QString, from);
        QFETCH(QString, targets);
        setUp(fen);
        choose("moves");
        QVERIFY(window().dragGestureRecognized(GUI::theLabel[square(from.toLatin1().constData())]));
        QCOMPARE(QString::fromStdString(marked(cPanel::Mark::Target)), targets);
        QVERIFY(coloursFollowMarks());
        window().dragDropEnd(false);
        QCOMPARE(marked(cPanel::Mark::Target), std::string());
        QVERIFY(coloursFollowMarks());
        // Unchecked, nothing is marked.
        choose("moves");
        QVERIFY(window().dragGestureRecognized(GUI::theLabel[square(from.toLatin1().constData())]));
        QCOMPARE(marked(cPanel::Mark::Target), std::string());
        window().dragDropEnd(false);
    }

    void progressLines_data() {
        QTest::addColumn<QString>("fen");
        QTest::addColumn<QString>("before");   // moves dragged first
        QTest::addColumn<QString>("item");     // the computer's colour
        QTest::newRow("white at the start") << "" << "" << "white";
        QTest::newRow("black answers e4") << "" << "e2e4" << "black";
        QTest::newRow("white mates") << "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1" << "" << "white";
        QTest::newRow("black mates") << "1r4k1/8/8/8/8/8/5PPP/7K b - - 0 1" << "" << "black";
    }

    // One status line per iteration, as the search's info lines have it: depth, the score from White's
    // side, the best move in standard notation; nothing more on standard output.
    void progressLines() {
        QFETCH(QString, fen);
        QFETCH(QString, before);
        QFETCH(QString, item);
        setUp(fen);
        QVERIFY(dragAnswering(before.toStdString()));
        choose("thinking");
        GUI::theText->clear();
        Stdout out;
        choose(item);
        std::vector<std::string> printed = lines(out.str());
        std::vector<std::string> shown = lines(status());
        // The computer's move taken back: the position its search reported on.
        int mover = -Board::getTurn();
        choose("undo");
        QVERIFY(!printed.empty() && !shown.empty());
        QCOMPARE(printed.back().rfind("best move is ", 0), size_t(0));
        printed.pop_back();
        QCOMPARE(shown.front(), std::string(item == "white" ? "Computer plays white" : "Computer plays black"));
        shown.erase(shown.begin());
        if (!shown.empty() && shown.back().rfind("Game over: ", 0) == 0) shown.pop_back();
        QCOMPARE(shown.size(), printed.size());
        for (size_t i = 0; i < printed.size(); i++) {
            const std::string& info = printed[i];
            QVERIFY2(info.rfind("info depth ", 0) == 0, info.c_str());
            std::string depth = info.substr(11, info.find(' ', 11) - 11);
            std::string pv = info.substr(info.rfind(' ') + 1);
            std::string san = standardMove(coordinateMoveFor(pv));
            std::string expected = "depth " + depth + "  score " + whiteScore(info, mover) + "  " + san + "  ";
            QVERIFY2(shown[i].rfind(expected, 0) == 0, (shown[i] + " / " + expected).c_str());
            QVERIFY2(shown[i].size() > expected.size() + 8 && shown[i].substr(shown[i].size() - 8) == " nodes/s",
                     shown[i].c_str());
        }
    }

    // Without "Show Thinking" the status area gets no progress.
    void noProgressUnchecked() {
        choose("white");
        QCOMPARE(status(), std::string("Computer plays white\n"));
    }

    void endOfGame_data() {
        QTest::addColumn<QString>("fen");
        QTest::addColumn<QString>("moves");
        QTest::addColumn<QString>("line");
        QTest::newRow("checkmate") << "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1" << "a1a8" << "Game over: White mates (1-0)";
        QTest::newRow("fool's mate") << "" << "f2f3 e7e5 g2g4 d8h4" << "Game over: Black mates (0-1)";
        QTest::newRow("stalemate") << "7k/4Q3/6K1/8/8/8/8/8 w - - 0 1" << "e7f7"
                                   << "Game over: stalemate, Black has no move and is not in check (1/2-1/2)";
        QTest::newRow("threefold repetition") << "" << "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8"
                                              << "Game over: draw by threefold repetition of the position (1/2-1/2)";
        QTest::newRow("fifty moves") << "4k3/8/8/8/8/8/8/R3K3 w - - 99 80" << "a1a2"
                                     << "Game over: draw by the fifty-move rule, fifty moves each without a capture or a "
                                        "pawn move (1/2-1/2)";
        QTest::newRow("bare kings") << "4k3/8/8/8/8/8/3p4/4K3 w - - 0 1" << "e1d2"
                                    << "Game over: draw by insufficient material, neither side can mate (1/2-1/2)";
    }

    // The move that ends the game is followed by one line saying so and why, whatever the View menu says.
    void endOfGame() {
        QFETCH(QString, fen);
        QFETCH(QString, moves);
        QFETCH(QString, line);
        setUp(fen);
        choose("thinking");
        QVERIFY(dragAnswering(moves.toStdString()));
        std::vector<std::string> shown = lines(status());
        QCOMPARE(QString::fromStdString(shown.back()), line);
        QCOMPARE(std::count_if(shown.begin(), shown.end(), [](const std::string& l) { return l.rfind("Game over", 0) == 0; }),
                 1);
        QCOMPARE(shown[shown.size() - 2].rfind("3 move draw count is ", 0), size_t(0));
        // Unchecked, the same game says the same of its end.
        choose("thinking");
        choose("undo");
        GUI::theText->clear();
        std::string last = moves.toStdString().substr(moves.size() - 4);
        QVERIFY(drag(last.substr(0, 2).c_str(), last.substr(2, 2).c_str()));
        QCOMPARE(QString::fromStdString(lines(status()).back()), line);
    }

    // The computer's mate is announced as well.
    void theComputerMates() {
        setUp("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
        choose("thinking white");
        QCOMPARE(QString::fromStdString(lines(status()).back()), QString("Game over: White mates (1-0)"));
        QCOMPARE(recordText(), std::string("Ra8 "));
    }

    void promotionChoice_data() {
        QTest::addColumn<bool>("choosing");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("record");   // empty: the move is taken back
        QTest::addColumn<int>("piece");
        QTest::newRow("knight") << true << 1 << "a8N " << 1;
        QTest::newRow("rook") << true << 6 << "a8R " << 0;
        QTest::newRow("bishop") << true << 7 << "a8B " << 2;
        QTest::newRow("queen") << true << 5 << "a8Q " << 3;
        QTest::newRow("dialog closed") << true << 0 << "" << 5;
        QTest::newRow("unchecked: a queen, no question") << false << 1 << "a8Q " << 3;
    }

    void promotionChoice() {
        QFETCH(bool, choosing);
        QFETCH(int, answer);
        QFETCH(QString, record);
        QFETCH(int, piece);
        setUp("4k3/P7/8/8/8/8/8/4K3 w - - 0 1");
        if (choosing) choose("promotion");
        promotionAnswer = answer;
        Board::Snapshot before = Board::snapshot();
        QCOMPARE(drag("a7", "a8"), !record.isEmpty());
        QCOMPARE(promotionAsked, choosing ? 1 : 0);
        QCOMPARE(recordText(), record.toStdString());
        QCOMPARE(Board::piece_in_square[square(record.isEmpty() ? "a7" : "a8")], piece);
        if (record.isEmpty()) QVERIFY(Board::snapshot() == before);
        QVERIFY(labelsMatchBoard());
        // Black's pawns ask too, and only on the last rank.
        promotionAsked = 0;
        setUp("4k3/8/8/8/8/8/p7/4K3 b - - 0 1");
        QVERIFY(drag("e8", "e7"));
        QCOMPARE(promotionAsked, 0);
    }

    // During a long search "Move Now" is the one command taken: it ends the search, whose best move is played.
    void moveNowEndsALongSearch() {
        GUI::searchDepth = 49;
        GUI::searchTime = 9999999;
        bool enabledDuring = false, flipRefused = false;
        size_t recordDuring = 99;
        QTimer::singleShot(200, [&] {
            enabledDuring = GUI::moveNow->isEnabled();
            recordDuring = HistoryWriter::history.size();
            choose("undo newGame flip");
            flipRefused = !GUI::flipBoard->isChecked();
            choose("moveNow");
        });
        QVERIFY(!GUI::moveNow->isEnabled());
        Stdout out;
        choose("white");
        QVERIFY(enabledDuring);
        QVERIFY(flipRefused);
        QCOMPARE(recordDuring, size_t(0));
        QVERIFY(!GUI::moveNow->isEnabled());
        QVERIFY(!GUI::searching);
        QCOMPARE(Board::getCount(), 1);
        QVERIFY(labelsMatchBoard());
        std::string printed = out.str();
        QVERIFY2(printed.find("best move is ") != std::string::npos, printed.c_str());
        // The move played is the last iteration's best.
        std::string lastInfo = printed.substr(printed.rfind("info depth "));
        lastInfo = lastInfo.substr(0, lastInfo.find('\n'));
        std::string best = printed.substr(printed.rfind("best move is ") + 13);
        QCOMPARE(lastInfo.substr(lastInfo.rfind(' ') + 1), best.substr(0, best.find('\n')));
        // Not thinking, the item does nothing.
        choose("moveNow");
        QCOMPARE(Board::getCount(), 1);
    }

    void coordinates_data() {
        QTest::addColumn<bool>("flipped");
        QTest::addColumn<QString>("ranks");   // top to bottom
        QTest::addColumn<QString>("files");   // left to right
        QTest::newRow("white at the bottom") << false << "87654321" << "abcdefgh";
        QTest::newRow("black at the bottom") << true << "12345678" << "hgfedcba";
    }

    // The rank numbers beside the rows and the file letters under the columns follow the view.
    void coordinates() {
        QFETCH(bool, flipped);
        QFETCH(QString, ranks);
        QFETCH(QString, files);
        QPoint topLeft = GUI::Pos[square("a8")]->pos();
        for (int i = 0; i < 8; i++) {
            QVERIFY(!GUI::rankLabels[i]->isVisible());
            QVERIFY(!GUI::fileLabels[i]->isVisible());
        }
        choose(flipped ? "flip coordinates" : "coordinates");
        for (int i = 0; i < 8; i++) {
            QVERIFY(GUI::rankLabels[i]->isVisible());
            QVERIFY(GUI::fileLabels[i]->isVisible());
            QCOMPARE(GUI::rankLabels[i]->text(), ranks.mid(i, 1));
            QCOMPARE(GUI::fileLabels[i]->text(), files.mid(i, 1));
            // Beside its row and under its column, left of and below the squares.
            QRect rowSquare = GUI::Pos[GUI::screenSquare(i, 0)]->geometry();
            QRect columnSquare = GUI::Pos[GUI::screenSquare(7, i)]->geometry();
            QCOMPARE(GUI::rankLabels[i]->geometry().center().y(), rowSquare.center().y());
            QVERIFY(GUI::rankLabels[i]->geometry().right() < rowSquare.left());
            QCOMPARE(GUI::fileLabels[i]->geometry().center().x(), columnSquare.center().x());
            QVERIFY(GUI::fileLabels[i]->geometry().top() > columnSquare.bottom());
        }
        // Hidden again, they take no room: the squares are back where they were.
        choose("coordinates");
        if (flipped) choose("flip");
        QCOMPARE(GUI::Pos[square("a8")]->pos(), topLeft);
        QCOMPARE(topLeft, QPoint(0, 0));
    }

    // The game played in the window, exported as PGN and loaded back by "Load Game", move for move.
    void exportedGameLoadsBack() {
        QTemporaryDir dir;
        choose("promotion");
        QVERIFY(dragAnswering(SHOWCASE));
        std::vector<int> moves(Board::boardMoves, Board::boardMoves + Board::getCount());
        std::vector<std::string> record = HistoryWriter::history;
        Board::Snapshot played = Board::snapshot();
        QCOMPARE(record[8], std::string("cxd8N "));

        nextFile = dir.filePath("game.pgn");
        GUI::theText->clear();
        Stdout out;
        choose("export");
        QCOMPARE(status(), std::string());
        QCOMPARE(out.str(), std::string());
        std::string text = fileText(nextFile);
        std::string date = QDate::currentDate().toString("yyyy.MM.dd").toStdString();
        std::string site = text.substr(text.find("[Site \""));
        site = site.substr(0, site.find('\n') + 1);
        QCOMPARE(text, "[Event \"Casual game\"]\n" + site + "[Date \"" + date + "\"]\n[Round \"-\"]\n"
                       "[White \"Player\"]\n[Black \"Tolvik\"]\n[Result \"1-0\"]\n\n" + SHOWCASE_MOVETEXT + "\n");
        QVERIFY(site.size() > 11);
        for (const std::string& line : lines(text)) QVERIFY2(line.size() < 80, line.c_str());
        QVERIFY(Board::snapshot() == played);

        // Loaded back from a new game: the same moves, record and position, and the same end.
        choose("newGame load");
        QCOMPARE(status(), std::string("Game over: White mates (1-0)\n"));
        QCOMPARE(std::vector<int>(Board::boardMoves, Board::boardMoves + Board::getCount()), moves);
        QCOMPARE(HistoryWriter::history, record);
        QVERIFY(Board::snapshot() == played);
        QVERIFY(labelsMatchBoard());

        // For the independent reader's test: the file and the moves it must find in it.
        QString keep = qEnvironmentVariable("TOLVIK_EXPORT_DIR");
        if (!keep.isEmpty()) {
            QDir().mkpath(keep);
            QFile::remove(keep + "/showcase.pgn");
            QVERIFY(QFile::copy(nextFile, keep + "/showcase.pgn"));
            std::ofstream(QString(keep + "/showcase.moves").toStdString(), std::ios::binary) << SHOWCASE << "\n";
        }
    }

    // The computer's side is named after the program; a failed export says why, a cancelled one nothing.
    // The item switches the engine's mode for the computer's next moves, and back.
    void selectiveSearchItem() {
        QVERIFY(!Engine::selective);
        choose("selective");
        QVERIFY(Engine::selective);
        choose("selective");
        QVERIFY(!Engine::selective);
    }

    // The network stands in for the hand-written evaluation while the item is checked.
    void neuralEvaluationItem() {
        QVERIFY(!NeuralEval::isEnabled());
        choose("neural");
        QVERIFY(NeuralEval::isEnabled());
        choose("neural");
        QVERIFY(!NeuralEval::isEnabled());
    }

    void exportTagsAndFailures() {
        QTemporaryDir dir;
        choose("white");
        nextFile = dir.filePath("game.pgn");
        choose("export");
        std::string text = fileText(nextFile);
        QVERIFY2(text.find("[White \"Tolvik\"]\n[Black \"Player\"]\n[Result \"*\"]\n\n1. ") != std::string::npos,
                 text.c_str());
        GUI::theText->clear();
        nextFile = dir.filePath("missing/game.pgn");
        choose("export");
        QCOMPARE(status(), "Could not export " + nextFile.toStdString() + ": No such file or directory\n");
        GUI::theText->clear();
        nextFile.clear();
        choose("export");
        QCOMPARE(status(), std::string());
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"game.pgn"});
    }

private:
    static int coordinateMoveFor(const std::string& text) { return HistoryWriter::coordinateToMove(text); }
};

QTEST_MAIN(ViewTest)
#include "ViewTest.moc"
