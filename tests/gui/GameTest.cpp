// A whole game in the window: its end said always and no move after it, a new game's empty status,
// the take-back of the computer's reply with the person's move, the loaded game's colour and tags,
// resigning, the draw offer, the hint, and the check marks of the settings in force.

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QTemporaryDir>
#include <fstream>
#include <map>
#include <sstream>

#include "GuiTestSupport.h"
#include "board/MoveFunctions.h"
#include "gui/Advice.h"
#include "gui/ClockView.h"
#include "record/GameEnd.h"
#include "record/StandardMove.h"
#include "search/Engine.h"
#include "search/SearchOptions.h"

using namespace guitest;

namespace {

QAction* item(const QString& name) {
    const std::map<QString, QAction*> items = {
        {"reply", GUI::replyAutomatically}, {"thinking", GUI::showThinking}, {"marks", GUI::markSettings},
        {"white", GUI::white},   {"black", GUI::black},     {"undo", GUI::undo},       {"newGame", GUI::newGame},
        {"load", GUI::load},     {"export", GUI::exportPgn}, {"hint", GUI::hint},     {"resign", GUI::resign},
        {"draw", GUI::offerDraw}, {"ply4", GUI::ply4},       {"ply5", GUI::ply5},       {"ply6", GUI::ply6},
        {"ply7", GUI::ply7},     {"second1", GUI::second1}, {"second2", GUI::second2}, {"second5", GUI::second5},
        {"second10", GUI::second10}, {"mb8", GUI::mb8},     {"mb16", GUI::mb16},       {"mb32", GUI::mb32},
        {"mb64", GUI::mb64},     {"mb128", GUI::mb128},     {"mb256", GUI::mb256}};
    auto at = items.find(name);
    return at == items.end() ? nullptr : at->second;
}

void choose(const QString& names) {
    for (const QString& name : names.split(' ', Qt::SkipEmptyParts)) {
        QAction* action = item(name);
        QVERIFY2(action != nullptr, qPrintable(name));
        action->trigger();
    }
}

void setUp(const QString& fen) {
    if (!fen.isEmpty()) Board::acceptFen(fen.toStdString());
    GUI::updateBoard();
}

std::string fileText(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Some legal move of the side to move, as a drag would name it; empty without one.
std::pair<std::string, std::string> someLegalMove() {
    for (int from = 0; from < 64; from++) {
        int p = Board::piece_in_square[from];
        if (p < 0 || sideOf(p) != Board::getTurn()) continue;
        for (int to = 0; to < 64; to++)
            if (to != from && Engine::isLegal(MoveFunctions::makeMove(to, from)))
                return {HistoryWriter::boardString[from], HistoryWriter::boardString[to]};
    }
    return {};
}

}  // namespace

class GameTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        freshWindow();
        for (QAction* a : GUI::view->actions())
            if (a->isCheckable()) a->setChecked(false);
        GUI::clockView->setControl(0, 0);
    }

    void gameOverAlways_data() {
        QTest::addColumn<QString>("fen");
        QTest::addColumn<QString>("moves");     // dragged by the person
        QTest::addColumn<QString>("command");   // then chosen
        QTest::addColumn<QString>("line");
        QTest::newRow("checkmate") << "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1" << "a1a8" << ""
                                   << "Game over: White mates (1-0)";
        QTest::newRow("stalemate") << "7k/4Q3/6K1/8/8/8/8/8 w - - 0 1" << "e7f7" << ""
                                   << "Game over: stalemate, Black has no move and is not in check (1/2-1/2)";
        QTest::newRow("threefold repetition") << "" << "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8" << ""
                                              << "Game over: draw by threefold repetition of the position (1/2-1/2)";
        QTest::newRow("fifty moves") << "4k3/8/8/8/8/8/8/R3K3 w - - 99 80" << "a1a2" << ""
                                     << "Game over: draw by the fifty-move rule, fifty moves each without a capture or a "
                                        "pawn move (1/2-1/2)";
        QTest::newRow("insufficient material") << "4k3/8/8/8/8/8/3p4/4K3 w - - 0 1" << "e1d2" << ""
                                               << "Game over: draw by insufficient material, neither side can mate (1/2-1/2)";
        QTest::newRow("white resigns") << "" << "e2e4" << "resign" << "Game over: White resigns (0-1)";
        QTest::newRow("draw agreed") << "4k3/8/8/8/8/8/4P3/4K3 b - - 0 40" << "e8d7" << "draw"
                                     << "Game over: draw by agreement (1/2-1/2)";
    }

    // Whatever View says, the end is one status line, the next drag is refused and the computer makes
    // no move; a take-back lets the game go on.
    void gameOverAlways() {
        QFETCH(QString, fen);
        QFETCH(QString, moves);
        QFETCH(QString, command);
        QFETCH(QString, line);
        setUp(fen);
        QVERIFY(dragMoves(moves.toStdString()));
        choose(command);
        QCOMPARE(QString::fromStdString(lastLine()), line);
        QVERIFY(GUI::gameOver());
        std::string said = status();
        auto [from, to] = someLegalMove();
        if (!from.empty()) QVERIFY(!drag(from.c_str(), to.c_str()));
        Stdout out;
        GUI::computerPlayer = Board::getTurn();
        choose("black white resign draw hint");
        QCOMPARE(out.str(), std::string());
        std::string after = status();
        QCOMPARE(std::count(after.begin(), after.end(), '\n'),
                 std::count(said.begin(), said.end(), '\n') + 2);   // only the two colour lines
        // Taken back, the game goes on: the person moves again.
        GUI::computerPlayer = BLACK;
        choose("undo");
        QVERIFY(!GUI::gameOver());
        auto [again, there] = someLegalMove();
        QVERIFY(drag(again.c_str(), there.c_str()));
    }

    void newGameEmptiesTheStatus() {
        QVERIFY(dragMoves("f2f3 e7e5 g2g4 d8h4"));
        choose("ply5 mb16");
        QVERIFY(!status().empty());
        choose("newGame");
        QCOMPARE(status(), std::string());
        QVERIFY(!GUI::gameOver());
        QVERIFY(drag("e2", "e4"));
        choose("mb8");
    }

    void undo_data() {
        QTest::addColumn<bool>("answering");   // "Reply Automatically"
        QTest::addColumn<QString>("fen");
        QTest::addColumn<QString>("first");    // chosen before the person's moves
        QTest::addColumn<QString>("moves");
        QTest::addColumn<int>("undos");
        QTest::addColumn<int>("plies");        // left in the game
        QTest::addColumn<int>("printed");      // "undo" lines
        QTest::newRow("one ply while the computer waits") << false << "" << "" << "e2e4 e7e5" << 1 << 1 << 1;
        QTest::newRow("the reply goes back with the move") << true << "" << "" << "e2e4" << 1 << 0 << 2;
        QTest::newRow("two moves, two undos") << true << "" << "" << "e2e4 d2d4" << 2 << 0 << 4;
        QTest::newRow("the computer on white") << true << "" << "white" << "e7e5" << 1 << 1 << 2;
        QTest::newRow("its first move stays") << true << "" << "white" << "e7e5" << 2 << 0 << 3;
        QTest::newRow("a mate gets no reply, one ply back") << true << "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1" << ""
                                                            << "a1a8" << 1 << 0 << 1;
    }

    // While the computer answers each move, a take-back leaves the person to move.
    void undo() {
        QFETCH(bool, answering);
        QFETCH(QString, fen);
        QFETCH(QString, first);
        QFETCH(QString, moves);
        QFETCH(int, undos);
        QFETCH(int, plies);
        QFETCH(int, printed);
        setUp(fen);
        if (answering) GUI::replyAutomatically->setChecked(true);
        if (!first.isEmpty()) choose(first);
        QVERIFY(dragMoves(moves.toStdString()));
        Stdout out;
        for (int i = 0; i < undos; i++) choose("undo");
        QCOMPARE(Board::getCount() - Board::setupIndex, plies);
        std::string expected;
        for (int i = 0; i < printed; i++) expected += "undo\n";
        QCOMPARE(out.str(), expected);
        QCOMPARE(HistoryWriter::history.size(), size_t(plies));
        QVERIFY(labelsMatchBoard());
    }

    // A game exported with the computer on one side comes back with the computer on that side, and
    // with "Reply Automatically" on it moves when it is to move.
    void loadKeepsTheComputersColour() {
        QTemporaryDir dir;
        nextFile = dir.filePath("game.pgn");
        choose("white");                // the computer opens as white
        QVERIFY(drag("e7", "e5"));       // white to move again
        choose("export");
        choose("black newGame");
        GUI::replyAutomatically->setChecked(true);
        GUI::theText->clear();
        Stdout out;
        choose("load");
        QCOMPARE(GUI::computerPlayer, static_cast<int>(WHITE));
        QCOMPARE(status(), std::string("Computer plays white\n"));
        QCOMPARE(Board::getCount(), 3);
        QVERIFY(out.str().find("best move is ") != std::string::npos);
        // Without it, the colour chosen stays and the computer waits.
        GUI::replyAutomatically->setChecked(false);
        choose("black");
        GUI::theText->clear();
        choose("load");
        QCOMPARE(GUI::computerPlayer, static_cast<int>(BLACK));
        QCOMPARE(status(), std::string());
        QCOMPARE(Board::getCount(), 2);
    }

    void exportKeepsTheLoadedTags_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("tags");    // expected before the movetext
        QTest::newRow("a game with its tags")
            << "[Event \"Club \\\"final\\\"\"]\n[Site \"Oslo\"]\n[Date \"2020.01.02\"]\n[Round \"3\"]\n"
               "[White \"Carlsen\"]\n[Black \"Tal\"]\n[Result \"*\"]\n[ECO \"C20\"]\n[WhiteElo \"2850\"]\n\n1. e4 e5 *\n"
            << "[Event \"Club \\\"final\\\"\"]\n[Site \"Oslo\"]\n[Date \"2020.01.02\"]\n[Round \"3\"]\n"
               "[White \"Carlsen\"]\n[Black \"Tal\"]\n[Result \"*\"]\n[ECO \"C20\"]\n[WhiteElo \"2850\"]\n";
        QTest::newRow("names only") << "[White \"Anna\"]\n[Black \"Ben\"]\n\n1. e4 e5\n"
                                    << "[White \"Anna\"]\n[Black \"Ben\"]\n[Result \"*\"]\n";
        QTest::newRow("a game file, no tags") << "e4 e5 \n" << "[White \"Player\"]\n[Black \"Tolvik\"]\n[Result \"*\"]\n";
    }

    void exportKeepsTheLoadedTags() {
        QFETCH(QString, file);
        QFETCH(QString, tags);
        QTemporaryDir dir;
        nextFile = dir.filePath("in.pgn");
        std::ofstream(nextFile.toStdString(), std::ios::binary) << file.toStdString();
        choose("load");
        QCOMPARE(Board::getCount(), 2);
        nextFile = dir.filePath("out.pgn");
        choose("export");
        std::string text = fileText(nextFile);
        QVERIFY2(text.find(tags.toStdString() + "\n1. e4 e5 *\n") != std::string::npos, text.c_str());
        // A new game is no longer the loaded one.
        choose("newGame export");
        text = fileText(nextFile);
        QVERIFY2(text.find("[White \"Player\"]\n[Black \"Tolvik\"]\n") != std::string::npos, text.c_str());
    }

    // A result the board cannot see goes into the export's tag and movetext.
    void exportAfterResigning() {
        QTemporaryDir dir;
        nextFile = dir.filePath("game.pgn");
        QVERIFY(dragMoves("e2e4 e7e5"));
        choose("resign export");
        std::string text = fileText(nextFile);
        QVERIFY2(text.find("[Result \"0-1\"]\n\n1. e4 e5 0-1\n") != std::string::npos, text.c_str());
    }

    void drawOffers_data() {
        QTest::addColumn<QString>("fen");
        QTest::addColumn<int>("computer");
        QTest::addColumn<QString>("said");
        QTest::addColumn<bool>("searched");
        QTest::newRow("before move 30") << "" << 1 << "Draw offer declined" << false;
        QTest::newRow("move 30 is not after it") << "4k3/8/8/8/8/8/4P3/4K3 w - - 0 30" << 1 << "Draw offer declined"
                                                 << false;
        QTest::newRow("the computer stands worse") << "4k3/8/8/8/8/8/4P3/4K3 w - - 0 31" << 1 << "Draw offer accepted"
                                                   << true;
        QTest::newRow("the computer stands better") << "3qk3/8/8/8/8/8/8/4K3 w - - 0 40" << 1 << "Draw offer declined"
                                                    << true;
        QTest::newRow("better, and to move") << "3qk3/8/8/8/8/8/8/4K3 b - - 0 40" << 1 << "Draw offer declined"
                                             << true;
        QTest::newRow("worse, and to move") << "3QK3/8/8/8/8/8/8/4k3 b - - 0 40" << 1 << "Draw offer accepted" << true;
        QTest::newRow("level, the computer on white") << "4k3/8/8/8/8/8/8/R3K2r w - - 0 50" << -1
                                                      << "Draw offer accepted" << true;
    }

    // Taken after move 30 when the computer's own side stands no better than the margin, by its search.
    void drawOffers() {
        QFETCH(QString, fen);
        QFETCH(int, computer);
        QFETCH(QString, said);
        QFETCH(bool, searched);
        setUp(fen);
        GUI::computerPlayer = computer;
        Board::Snapshot before = Board::snapshot();
        Stdout out;
        choose("draw");
        QCOMPARE(QString::fromStdString(status().substr(0, status().find('\n'))), said);
        QCOMPARE(out.str().find("info depth ") != std::string::npos, searched);
        QCOMPARE(out.str().find("best move is "), std::string::npos);
        QVERIFY(Board::snapshot() == before);
        QCOMPARE(GUI::gameOver(), said.endsWith("accepted"));
    }

    void hints_data() {
        QTest::addColumn<QString>("fen");
        QTest::addColumn<QString>("best");   // the only good move, or empty for any legal one
        QTest::newRow("the start") << "" << "";
        QTest::newRow("mate in one") << "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1" << "Ra8#";
        QTest::newRow("black's only move") << "k7/8/1K6/8/8/8/8/7R b - - 0 1" << "Kb8";
    }

    // The engine's move for the person, tinted and named, not played.
    void hints() {
        QFETCH(QString, fen);
        QFETCH(QString, best);
        setUp(fen);
        choose("ply4");
        GUI::computerPlayer = -Board::getTurn();
        GUI::theText->clear();
        Board::Snapshot before = Board::snapshot();
        std::vector<std::string> record = HistoryWriter::history;
        Stdout out;
        choose("hint");
        QVERIFY(Board::snapshot() == before);
        QCOMPARE(HistoryWriter::history, record);
        QVERIFY(out.str().find("best move is ") == std::string::npos);
        std::string line = status();
        QCOMPARE(line.rfind("Hint: ", 0), size_t(0));
        QCOMPARE(std::count(line.begin(), line.end(), '\n'), 1);
        std::string named = line.substr(6, line.size() - 7);
        if (!best.isEmpty()) QCOMPARE(QString::fromStdString(named), best);
        std::string marked;
        for (int s = 0; s < 64; s++)
            if (GUI::Pos[s]->mark() == cPanel::Mark::Hint) marked += HistoryWriter::boardString[s];
        QCOMPARE(marked.size(), size_t(4));
        QCOMPARE(GUI::Pos[square(marked.substr(0, 2).c_str())]->shownColour().isValid(), true);
        // The hinted move is a legal one between the two tinted squares; once a move is made the tint goes.
        int a = square(marked.substr(0, 2).c_str()), b = square(marked.substr(2, 2).c_str());
        int from = Board::piece_in_square[a] >= 0 && sideOf(Board::piece_in_square[a]) == Board::getTurn() ? a : b;
        int to = from == a ? b : a;
        QCOMPARE(standardMove(MoveFunctions::makeMove(to, from)), named);
        QVERIFY(drag(HistoryWriter::boardString[from].c_str(), HistoryWriter::boardString[to].c_str()));
        for (int s = 0; s < 64; s++) QVERIFY(GUI::Pos[s]->mark() != cPanel::Mark::Hint);
    }

    void settingMarks_data() {
        QTest::addColumn<QString>("items");
        QTest::addColumn<QString>("difficulty");   // the item checked, or empty for none
        QTest::addColumn<QString>("table");
        QTest::newRow("as the window opens") << "" << "ply4" << "mb8";
        QTest::newRow("a depth") << "ply6" << "ply6" << "mb8";
        QTest::newRow("a time") << "ply6 second2" << "second2" << "mb8";
        QTest::newRow("a size") << "mb64" << "ply4" << "mb64";
        QTest::newRow("both, then the depth again") << "second10 mb256 ply7" << "ply7" << "mb256";
    }

    // With "Mark Settings" on the setting in force is the one checked item of its menu; off, the items
    // are plain again.
    void settingMarks() {
        QFETCH(QString, items);
        QFETCH(QString, difficulty);
        QFETCH(QString, table);
        choose("marks");
        choose(items);
        for (QMenu* menu : {GUI::difficulty, GUI::transTable}) {
            QString expected = menu == GUI::difficulty ? difficulty : table;
            for (QAction* a : menu->actions()) {
                if (a->isSeparator()) continue;
                QVERIFY(a->isCheckable());
                QCOMPARE(a->isChecked(), a == item(expected));
                QVERIFY(a->actionGroup() != nullptr && a->actionGroup()->isExclusive());
            }
        }
        choose("marks");
        for (QMenu* menu : {GUI::difficulty, GUI::transTable})
            for (QAction* a : menu->actions()) QVERIFY(!a->isCheckable() && !a->isChecked());
        choose("mb8");
    }

    void eloLevels_data() {
        QTest::addColumn<int>("level");
        for (int elo : GUI::ELO_LEVELS) QTest::newRow(qPrintable(QString("Elo %1").arg(elo))) << elo;
    }

    // A level switches the engine's weaker mode on for the computer's moves, marked as the setting in
    // force; a depth or a time switches it off again.
    void eloLevels() {
        QFETCH(int, level);
        QAction* levelItem = nullptr;
        for (QAction* a : GUI::difficulty->actions())
            if (a->text() == QString("Elo %1").arg(level)) levelItem = a;
        QVERIFY(levelItem != nullptr);
        choose("marks");
        levelItem->trigger();
        QCOMPARE(status(), "Strength is Elo " + std::to_string(level) + "\n");
        QVERIFY(SearchOptions::limitStrength);
        QCOMPARE(SearchOptions::elo, level);
        QVERIFY(levelItem->isChecked());
        QVERIFY(!GUI::ply4->isChecked());
        choose("white");
        QCOMPARE(Board::getCount(), 1);
        QCOMPARE(HistoryWriter::history.size(), size_t(1));
        choose("ply4");
        QVERIFY(!SearchOptions::limitStrength);
        QVERIFY(!levelItem->isChecked());
        choose("marks");
    }
};

QTEST_MAIN(GameTest)
#include "GameTest.moc"
