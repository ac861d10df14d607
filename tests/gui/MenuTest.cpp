// The menus and their commands: texts, settings, the computer's moves, take-backs and game files.

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMainWindow>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>
#include <fstream>

#include "GuiTestSupport.h"
#include "search/Engine.h"

using namespace guitest;

namespace {

// Reads in binary so that the comparison sees the exact bytes, line ends included. A file that
// cannot be opened gives an empty string.
std::string fileText(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The table is built afresh on each call, so it takes the GUI pointers as they are now and not
// those of an earlier window.
QAction* item(const char* name) {
    const std::pair<const char*, QAction*> items[] = {
        {"newGame", GUI::newGame}, {"save", GUI::save},       {"load", GUI::load},         {"exit", GUI::exit},
        {"undo", GUI::undo},       {"white", GUI::white},     {"black", GUI::black},       {"ply4", GUI::ply4},
        {"ply5", GUI::ply5},       {"ply6", GUI::ply6},       {"ply7", GUI::ply7},         {"second1", GUI::second1},
        {"second2", GUI::second2}, {"second5", GUI::second5}, {"second10", GUI::second10}, {"mb8", GUI::mb8},
        {"mb16", GUI::mb16},       {"mb32", GUI::mb32},       {"mb64", GUI::mb64},         {"mb128", GUI::mb128},
        {"mb256", GUI::mb256}};
    for (const auto& [n, action] : items)
        if (std::string(n) == name) return action;
    // An unknown name gives null, which choose() reports as a failure.
    return nullptr;
}

// Chooses the items named in the list, one after the other, as a person would.
void choose(const QString& names) {
    for (const QString& name : names.split(' ', Qt::SkipEmptyParts)) {
        QAction* action = item(name.toLatin1().constData());
        // On a bad name QVERIFY2 returns from choose() alone: the remaining names are skipped,
        // while the calling test goes on with its failure recorded.
        QVERIFY2(action != nullptr, qPrintable(name));
        action->trigger();
    }
}

}  // namespace

// The test runner calls each private slot as a test of its own; a slot ending in _data fills the
// table of rows for the test of that name. The game, the settings and the window are static
// members of GUI, Board and HistoryWriter, so the tests share them and depend on init() for a
// known start.
class MenuTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test and before every row of a table, not once per class.
    void init() { freshWindow(); }

    void menusAndItemsInOrder() {
        // The Megabytes texts pad the number to three places before the last space, so "8" is
        // followed by three spaces and "128" by one.
        const std::vector<std::pair<QString, QStringList>> expected = {
            {"File", {"New Game", "Save Game", "Load Game", "Exit"}},
            {"Options", {"Undo", "Comp plays white", "Comp plays black"}},
            {"Difficulty",
             {"4 Ply", "5 Ply", "6 Ply", "7 Ply", "1 Second", "2 Seconds", "5 Seconds", "10 Seconds"}},
            {"TransTable",
             {"8   Megabytes", "16  Megabytes", "32  Megabytes", "64  Megabytes", "128 Megabytes", "256 Megabytes"}},
        };
        // The four menus come first, as they always were; the View menu follows them.
        QList<QAction*> menus = GUI::menu->actions();
        QCOMPARE(menus.size(), 5);
        QCOMPARE(menus[4]->menu(), GUI::view);
        for (int m = 0; m < 4; m++) {
            QCOMPARE(menus[m]->text(), expected[m].first);
            // mid() stops at the end of the list, so a menu with too few items fails in the
            // comparison of texts below and is not read past its end.
            QList<QAction*> items = menus[m]->menu()->actions().mid(0, expected[m].second.size());
            QStringList texts;
            for (QAction* a : items) {
                texts << a->text();
                QVERIFY(!a->isCheckable());
            }
            QCOMPARE(texts, expected[m].second);
            // After the items above, only the Difficulty menu has more: the engine's weaker levels.
            QStringList more;
            for (QAction* a : menus[m]->menu()->actions().mid(expected[m].second.size())) {
                more << (a->isSeparator() ? QString("-") : a->text());
                QVERIFY(!a->isCheckable());
            }
            const QStringList levels = {"-", "Elo 1200", "Elo 1400", "Elo 1600", "Elo 1800", "Elo 2000", "Elo 2200"};
            // Index 2 is the Difficulty menu; the other three must end with the items already
            // compared.
            QCOMPARE(more, m == 2 ? levels : QStringList());
        }
        // Compares the action objects themselves, which ties the texts checked above to the
        // pointers that item() hands out.
        QCOMPARE(GUI::file->actions(), (QList<QAction*>{GUI::newGame, GUI::save, GUI::load, GUI::exit}));
        QCOMPARE(GUI::options->actions(), (QList<QAction*>{GUI::undo, GUI::white, GUI::black}));
        QCOMPARE(GUI::transTable->actions().last(), GUI::mb256);
        QCOMPARE(GUI::label->text(), QString("GAME STATUS"));
        QCOMPARE(GUI::label2->text(), QString("MOVE HISTORY"));
    }

    void theWindowOpensAsDescribed() {
        QCOMPARE(GUI::theFrame->geometry(), QRect(300, 100, 800, 800));
        QCOMPARE(GUI::theFrame->windowTitle(), QString());
        QVERIFY(GUI::theFrame->isVisible());
        QCOMPARE(GUI::searchDepth, 4);
        // The time is in milliseconds, as "1 Second" sets 1000. This value is over two and a half
        // hours, so in practice the depth ends the search.
        QCOMPARE(GUI::searchTime, 9999999);
        // Sides are numbered as in Board::getTurn(): -1 is white and 1 is black.
        QCOMPARE(GUI::computerPlayer, 1);
        // "New Game" with the computer on black: white to move, no search.
        Stdout out;
        choose("newGame");
        QCOMPARE(Board::getCount(), 0);
        QCOMPARE(Board::getTurn(), -1);
        QCOMPARE(out.str(), std::string());
        QCOMPARE(status(), std::string());
    }

    // A choice sets both values. A ply item pairs its depth with the very long time, and a seconds
    // item pairs its time with depth 49, so that the clock decides. The last two rows show that
    // the later choice wins completely, while the status area keeps both messages.
    void searchSettings_data() {
        QTest::addColumn<QString>("items");
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("time");
        QTest::addColumn<QString>("said");
        QTest::newRow("4 ply") << "ply4" << 4 << 9999999 << "Search Depth is 4 ply\n";
        QTest::newRow("5 ply") << "ply5" << 5 << 9999999 << "Search Depth is 5 ply\n";
        QTest::newRow("6 ply") << "ply6" << 6 << 9999999 << "Search Depth is 6 ply\n";
        QTest::newRow("7 ply") << "ply7" << 7 << 9999999 << "Search Depth is 7 ply\n";
        QTest::newRow("1 second") << "second1" << 49 << 1000 << "Search Time is 1 second\n";
        QTest::newRow("2 seconds") << "second2" << 49 << 2000 << "Search Time is 2 seconds\n";
        QTest::newRow("5 seconds") << "second5" << 49 << 5000 << "Search Time is 5 seconds\n";
        QTest::newRow("10 seconds") << "second10" << 49 << 10000 << "Search Time is 10 seconds\n";
        QTest::newRow("time then depth") << "second2 ply6" << 6 << 9999999
                                         << "Search Time is 2 seconds\nSearch Depth is 6 ply\n";
        QTest::newRow("depth then time") << "ply6 second2" << 49 << 2000
                                         << "Search Depth is 6 ply\nSearch Time is 2 seconds\n";
    }

    void searchSettings() {
        QFETCH(QString, items);
        QFETCH(int, depth);
        QFETCH(int, time);
        QFETCH(QString, said);
        Stdout out;
        choose(items);
        QCOMPARE(GUI::searchDepth, depth);
        QCOMPARE(GUI::searchTime, time);
        QCOMPARE(status(), said.toStdString());
        QCOMPARE(Board::getCount(), 0);  // no setting starts a search
        QCOMPARE(out.str(), std::string());
        // The settings outlive new games.
        choose("newGame");
        // "New Game" must not put back the starting values of 4 and 9999999.
        QCOMPARE(GUI::searchDepth, depth);
        QCOMPARE(GUI::searchTime, time);
    }

    // The entry counts follow from 32 bytes an entry: 8 * 1048576 / 32 = 262144. Each row doubles
    // the one before.
    void hashSizes_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("entries");
        QTest::addColumn<QString>("said");
        QTest::newRow("8") << "mb8" << 262144 << "hashsize is 8 megabytes\n";
        QTest::newRow("16") << "mb16" << 524288 << "hashsize is 16 megabytes\n";
        QTest::newRow("32") << "mb32" << 1048576 << "hashsize is 32 megabytes\n";
        QTest::newRow("64") << "mb64" << 2097152 << "hashsize is 64 megabytes\n";
        QTest::newRow("128") << "mb128" << 4194304 << "hashsize is 128 megabytes\n";
        QTest::newRow("256") << "mb256" << 8388608 << "hashsize is 256 megabytes\n";
    }

    // Each size replaces the table with an empty one, even the size already in force.
    void hashSizes() {
        QFETCH(QString, name);
        QFETCH(int, entries);
        QFETCH(QString, said);
        // Plants an entry to look for later. hasHash() answers 0 while the entry is there and 1
        // once it is gone, the reverse of what its name suggests.
        Engine::HashTable->addHash(5, 12345, 67890, 777, 10, 3, 1, 0, 0);
        QCOMPARE(Engine::HashTable->hasHash(5, 12345, 67890), 0);
        choose(name);
        QCOMPARE(Global::HASHSIZE, entries);
        QCOMPARE(Engine::HashTable->size, entries);
        QCOMPARE(Engine::HashTable->hasHash(5, 12345, 67890), 1);
        QCOMPARE(status(), said.toStdString());
        // The table is global, so the size goes back to 8 and a row such as 256 does not pass its
        // large table on.
        choose("mb8");
    }

    void theComputerPlaysWhite() {
        Stdout out;
        choose("white");
        QCOMPARE(status(), std::string("Computer plays white\n"));
        QCOMPARE(GUI::computerPlayer, -1);
        // The move is already on the board when choose() returns, because the search runs inside
        // the triggered command.
        QCOMPARE(Board::getCount(), 1);
        QCOMPARE(Board::getTurn(), 1);
        QCOMPARE(HistoryWriter::history.size(), size_t(1));
        QVERIFY(labelsMatchBoard());
        // A record entry carries its own trailing space and the area adds another, as in "f8N "
        // against "f8N  " in the promotion test.
        QCOMPARE(historyArea(), HistoryWriter::history[0] + " ");
        std::string printed = out.str();
        QVERIFY2(printed.find("info depth ") != std::string::npos, printed.c_str());
        // Takes the text from the last report to the end of the output. Only its length is
        // compared, 13 + 4 + 1 = 18 characters, so any move of four characters passes, but nothing
        // may be printed after it.
        std::string last = printed.substr(printed.rfind("best move is "));
        QCOMPARE(last.size(), std::string("best move is e2e4\n").size());

        // From now on the computer opens every new game.
        choose("newGame");
        // The count is 1 and not 0: the command both clears the board and lets the computer move.
        QCOMPARE(Board::getCount(), 1);
        QCOMPARE(Board::getTurn(), 1);
        // Back to black: it is black's turn, so the computer answers at once. The new game began
        // with an empty status area.
        choose("black");
        QCOMPARE(Board::getCount(), 2);
        QCOMPARE(status(), std::string("Computer plays black\n"));
    }

    // The computer's promotions keep their piece: here only a knight mates.
    void theComputerUnderPromotes() {
        // Black's king on h7 is shut in by its own men on g8, h8, g7 and h6. A knight on f8 gives
        // check and also covers g6, the one free square.
        Board::acceptFen("6br/5Ppk/7p/8/8/8/8/K7 w - - 0 1");
        // The position was set on the board directly and not through a command, so the window is
        // brought into line before the computer moves.
        GUI::updateBoard();
        choose("white");
        QCOMPARE(recordText(), std::string("f8N "));
        QCOMPARE(historyArea(), std::string("f8N  "));
        // 1 is the code for the knight, so a pawn promoted to another piece fails here even if the
        // text were right.
        QCOMPARE(Board::piece_in_square[square("f8")], 1);
        QVERIFY(labelsMatchBoard());
    }

    void theComputerWaitsForItsTurn() {
        Stdout out;
        choose("black");
        QCOMPARE(status(), std::string("Computer plays black\n"));
        // Black is the computer's side but white is to move, so the choice is stored and no search
        // starts.
        QCOMPARE(Board::getCount(), 0);
        QCOMPARE(out.str(), std::string());
    }

    void undoTakesBackBothMoves() {
        QVERIFY(drag("e2", "e4"));
        choose("black");
        // One half move from the drag and one from the computer, which answers as soon as it is
        // given the side to move.
        QCOMPARE(Board::getCount(), 2);
        QVERIFY(labelsMatchBoard());
        // Copied now, because "Undo" shortens the record.
        std::string afterFirst = HistoryWriter::history[0];
        Stdout out;
        choose("undo");
        // One choice takes back one half move: the count goes from 2 to 1 and then to 0.
        QCOMPARE(Board::getCount(), 1);
        QCOMPARE(recordText(), afterFirst);
        QCOMPARE(historyArea(), afterFirst + " ");
        QVERIFY(labelsMatchBoard());
        choose("undo");
        QCOMPARE(Board::getCount(), 0);
        QCOMPARE(historyArea(), std::string());
        QVERIFY(labelsMatchBoard());
        // Checks the pieces square by square against the starting position, since a count of 0
        // alone would not show that they went back.
        for (int s = 0; s < 64; s++) QCOMPARE(Board::piece_in_square[s], Board::init[s]);
        QCOMPARE(out.str(), std::string("undo\nundo\n"));
    }

    // With nothing to take back "Undo" does nothing at all.
    void undoWithNoMove() {
        Board::Snapshot before = Board::snapshot();
        Stdout out;
        choose("undo");
        QCOMPARE(out.str(), std::string());
        QVERIFY(Board::snapshot() == before);
        QCOMPARE(status(), std::string());
    }

    void saveThenLoadGivesTheSameGame() {
        QTemporaryDir dir;
        // This path is the answer the file dialog gives in the tests; an empty one stands for a
        // cancelled dialog.
        nextFile = dir.filePath("game");
        // Five half moves leave black to move, so the saved text ends in the middle of a move
        // pair.
        for (auto [from, to] : {std::pair{"e2", "e4"}, {"e7", "e5"}, {"g1", "f3"}, {"b8", "c6"}, {"f1", "b5"}})
            QVERIFY(drag(from, to));
        std::vector<std::string> record = HistoryWriter::history;
        std::string area = historyArea();
        Board::Snapshot played = Board::snapshot();
        choose("save");
        // A line holds white's move and black's move, each followed by a space. The last line has
        // no line end because black has not answered Bb5.
        QCOMPARE(fileText(nextFile), std::string(HistoryWriter::HEADER) + "e4 e5 \nNf3 Nc6 \nBb5 ");

        // Empties the game first, so that what is compared below can only have come from the file.
        choose("newGame");
        QCOMPARE(historyArea(), std::string());
        // Removes earlier messages, so the empty status checked below shows that a successful load
        // says nothing.
        GUI::theText->clear();
        Stdout out;
        choose("load");
        QCOMPARE(out.str(), std::string());
        QCOMPARE(HistoryWriter::history, record);
        QCOMPARE(historyArea(), area);
        QVERIFY(Board::snapshot() == played);
        QVERIFY(labelsMatchBoard());
        QCOMPARE(status(), std::string());
        // The name is used as given, with no suffix added, and no second file is left beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"game"});
    }

    // A save that cannot write says so in one line; a cancelled dialog writes nothing and says nothing.
    void saveFailures() {
        QTemporaryDir dir;
        QVERIFY(drag("e2", "e4"));
        GUI::theText->clear();
        // The folder "missing" is not created, so opening the file fails and the system's reason
        // ends up in the message.
        nextFile = dir.filePath("missing/game");
        choose("save");
        QCOMPARE(status(), "Could not save " + nextFile.toStdString() + ": No such file or directory\n");
        GUI::theText->clear();
        nextFile.clear();
        Stdout out;
        choose("save");
        QCOMPARE(status(), std::string());
        QCOMPARE(out.str(), std::string());
        // Neither the failed save nor the cancelled one may leave a file behind or create the
        // folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        QCOMPARE(Board::getCount(), 1);
    }

    // Only a load that succeeds replaces the game in progress: a cancelled dialog changes nothing, and
    // a load that fails says why and leaves the game as it was.
    void loadFailures_data() {
        QTest::addColumn<QString>("contents");  // empty: the dialog is cancelled
        QTest::addColumn<QString>("reason");
        QTest::newRow("cancelled") << "" << "";
        QTest::newRow("header only") << QString(HistoryWriter::HEADER) << "no move in the file";
        // The first two moves can be played and the third cannot, as no white knight reaches f6
        // from its starting square. The load therefore fails partway, the case in which a half
        // replaced game would show.
        QTest::newRow("impossible move") << "1. e4 e5 2. Nf6\n" << "cannot play move Nf6";
        // The word is a marker for the test: the path is set but no file is written.
        QTest::newRow("missing file") << "missing" << "No such file or directory";
    }

    void loadFailures() {
        QFETCH(QString, contents);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        // Without contents nextFile stays as init() left it, and it has to be empty for the dialog
        // to count as cancelled.
        if (!contents.isEmpty()) {
            nextFile = dir.filePath("game");
            if (contents != "missing") std::ofstream(nextFile.toStdString(), std::ios::binary) << contents.toStdString();
        }
        // These moves differ from the e4 e5 in the bad file, so any move leaking from the file
        // changes the comparisons below.
        for (auto [from, to] : {std::pair{"c2", "c4"}, {"e7", "e5"}, {"b1", "c3"}}) QVERIFY(drag(from, to));
        std::vector<std::string> record = HistoryWriter::history;
        std::string area = historyArea();
        Board::Snapshot played = Board::snapshot();
        // Only the first getCount() entries of the array belong to the game. They are copied
        // because a load could overwrite them in place.
        std::vector<int> moves(Board::boardMoves, Board::boardMoves + Board::getCount());
        GUI::theText->clear();
        Stdout out;
        choose("load");
        QCOMPARE(out.str(), std::string(reason.isEmpty() ? "" : "File Initialization Failed\n"));
        QVERIFY(Board::snapshot() == played);
        QCOMPARE(std::vector<int>(Board::boardMoves, Board::boardMoves + Board::getCount()), moves);
        QCOMPARE(HistoryWriter::history, record);
        QCOMPARE(historyArea(), area);
        QVERIFY(labelsMatchBoard());
        if (reason.isEmpty()) {
            QCOMPARE(status(), std::string());
        } else {
            std::string expected = "Could not load " + nextFile.toStdString() + ": " + reason.toStdString();
            std::string said = status();
            // rfind() from position 0 tests for a prefix, so the message may carry more detail
            // after the reason, as long as it stays on one line.
            QVERIFY2(said.rfind(expected, 0) == 0, said.c_str());
            QCOMPARE(std::count(said.begin(), said.end(), '\n'), 1);
        }
        // The game goes on from where it was, repetitions counted as before.
        QVERIFY(drag("g8", "f6"));
        // The status area keeps older reports, so the last one is cut out.
        QCOMPARE(status().substr(status().rfind("3 move")), std::string("3 move draw count is 1\n"));
        QVERIFY(drag("c3", "b1"));
        QVERIFY(drag("f6", "g8"));
        QVERIFY(drag("b1", "c3"));
        // The position after Nc3 first arose before the load and now arises again, both times with
        // black to move. A count of 2 shows that the failed load did not lose the earlier
        // positions.
        QCOMPARE(status().substr(status().rfind("3 move")), std::string("3 move draw count is 2\n"));
    }

    void exitEndsWithStatusZero() {
        choose("exit");
        QCOMPARE(exitStatus, 0);
    }

    // While the computer thinks the window repaints, and no command reaches the board.
    void theWindowPaintsWhileTheComputerThinks() {
        bool paintedWhileThinking = false;
        // A value the record cannot have here, so the 0 expected below proves that the timer's
        // code ran.
        size_t recordMidSearch = 99;
        struct PaintWatch : QObject {
            bool* seen;
            explicit PaintWatch(bool* s) : seen(s) {}
            bool eventFilter(QObject*, QEvent* e) override {
                // A paint before or after the search does not count. Returning false lets the
                // event go on, so the area is still painted.
                if (e->type() == QEvent::Paint && GUI::searching) *seen = true;
                return false;
            }
        } watch(&paintedWhileThinking);
        // A scroll area paints on its viewport, so a filter on the text area itself would miss
        // these events.
        GUI::theText->viewport()->installEventFilter(&watch);
        // A zero timer waits for events to be processed. The search starts in the same call chain
        // as the test, so its poll is what lets the timer fire. The lambda uses locals by
        // reference and must run before this method ends.
        QTimer::singleShot(0, [&] {
            // Runs inside the search, from its poll.
            GUI::theText->viewport()->update();
            recordMidSearch = HistoryWriter::history.size();
            GUI::undo->trigger();
            GUI::newGame->trigger();
        });
        // Five ply in place of the default four gives the search more time to reach its poll.
        choose("ply5");
        choose("white");
        GUI::theText->viewport()->removeEventFilter(&watch);
        QVERIFY(paintedWhileThinking);
        QCOMPARE(recordMidSearch, size_t(0));
        QCOMPARE(Board::getCount(), 1);  // the commands chosen mid-search did nothing
        // The flag and the hook must both be back to rest once the move is made, or the window
        // would still count as searching.
        QVERIFY(!GUI::searching);
        QVERIFY(Engine::pollHook == nullptr);
    }
};

// Supplies main() with a QApplication. The moc file is included below because the Q_OBJECT class
// is defined in this source file and not in a header.
QTEST_MAIN(MenuTest)
#include "MenuTest.moc"
