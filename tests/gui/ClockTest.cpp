// The clocks: the times kept through moves, take-backs and a stopped game, the faces, the time
// controls typed, the Clock items, a flag fall in the window (a loss, or a draw when the other side
// cannot mate), and the computer searching on its clock.

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QTimer>
#include <sstream>

#include <QMainWindow>

#include "GuiTestSupport.h"
#include "board/Types.h"
#include "gui/ClockMenu.h"
#include "gui/ClockView.h"
#include "search/Engine.h"

using namespace guitest;

namespace {

// Only the tests change this, so the times expected can be exact however long a test really takes.
int64_t fakeTime = 0;   // the clocks' time in the window tests, moved on by hand
int64_t fakeNow() { return fakeTime; }

// Finds a Clock item by its exact text. The tests use the result without a check, so the text must
// be that of an existing item.
QAction* clockItem(const QString& text) {
    for (QAction* a : GUI::clockMenu->actions())
        if (a->text() == text) return a;
    return nullptr;
}

// An empty optional is the answer of a cancelled dialog, which differs from an empty text.
std::optional<QString> typedControl;   // what the "Clock..." dialog answers
std::optional<QString> answerControl(QWidget*, const QString&) { return typedControl; }

// The clock's tick has run at least once.
void letTheClockTick() { QTest::qWait(250); }

}  // namespace

// Qt Test calls initTestCase once and init before each test function and each data row, so no row
// starts from the clocks or the position of the one before. A function ending in _data supplies
// the rows for the function named without that ending.
class ClockTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        window();
        // From here on the "Clock..." item gets its answer from typedControl, with nobody needed
        // at a dialog.
        ClockMenu::askControl = &answerControl;
    }

    void init() {
        freshWindow();
        // With automatic replies on, the computer would answer the moves dragged here and turn the
        // clocks once more.
        GUI::replyAutomatically->setChecked(false);
        // The window's clock is replaced by one that reads fakeTime, before a control is chosen on
        // it.
        GUI::clockView->clock() = GameClock(&fakeNow);
        fakeTime = 1000000;
        clockItem("No Clock")->trigger();
        // Choosing "No Clock" writes a line of its own; it is cleared so that the tests see only
        // what their own actions say.
        GUI::theText->clear();
    }

    void times_data() {
        // The times are in ms for a control of 300000 plus 3000 a move. running is the side whose
        // clock runs, -1 for White and 1 for Black, or 0 when neither does.
        QTest::addColumn<QString>("steps");   // r reset (White to move), w<ms> wait, m move, u take back, s stop
        QTest::addColumn<int>("white");
        QTest::addColumn<int>("black");
        QTest::addColumn<int>("running");
        QTest::newRow("full at the start") << "r" << 300000 << 300000 << -1;
        QTest::newRow("White's clock runs") << "r w10000" << 290000 << 300000 << -1;
        // 300000 - 10000 + 3000 = 293000: the increment is added when the move is made, and
        // Black's clock starts.
        QTest::newRow("a move earns the increment") << "r w10000 m" << 293000 << 300000 << 1;
        QTest::newRow("then Black's runs") << "r w10000 m w20000 m" << 293000 << 283000 << -1;
        QTest::newRow("a take-back to the start") << "r w10000 m w20000 u" << 300000 << 300000 << -1;
        // Going back to ply 1 restores both clocks as they stood when Black's turn began, so Black
        // gets the 20000 back while White keeps 293000.
        QTest::newRow("a take-back to Black's move") << "r w10000 m w20000 m w5000 u" << 293000 << 300000 << 1;
        // Both moves are undone, so White starts again from 300000; the new first move gives
        // 300000 - 4000 + 3000 = 299000, and nothing of the earlier 1000 remains.
        QTest::newRow("two back, one forward") << "r w1000 m w2000 m w3000 u u w4000 m" << 299000 << 300000 << 1;
        // The clock does not stop itself at zero: White's still counts as running, and this is how
        // flagFell can tell whose time is up.
        QTest::newRow("a flag falls at zero") << "r w300000" << 0 << 300000 << -1;
        QTest::newRow("never below zero") << "r w400000" << 0 << 300000 << -1;
        QTest::newRow("a stopped clock keeps its time") << "r w10000 s w50000" << 290000 << 300000 << 0;
        // A stopped clock takes neither the waiting time nor the increment, and the move does not
        // start the other side's clock.
        QTest::newRow("a move after the stop changes nothing") << "r w10000 s w50000 m" << 290000 << 300000 << 0;
    }

    void times() {
        QFETCH(QString, steps);
        QFETCH(int, white);
        QFETCH(int, black);
        QFETCH(int, running);
        int64_t t = 0;
        // The clock holds a reference to t and reads it when asked, so a wait step only has to add
        // to t.
        GameClock clock([&t] { return t; });
        clock.setControl(300000, 3000);
        int ply = 0, side = WHITE;
        for (const QString& step : steps.split(' ')) {
            // moved is given the ply just reached. takenBack is given the ply returned to and the
            // side to move there, which is why side is turned before that call but after moved.
            if (step == "r") clock.reset(side, ply);
            else if (step.startsWith('w')) t += step.mid(1).toLongLong();
            else if (step == "m") clock.moved(++ply), side = -side;
            else if (step == "u") side = -side, clock.takenBack(--ply, side);
            else if (step == "s") clock.stop();
        }
        QCOMPARE(clock.left(WHITE), int64_t(white));
        QCOMPARE(clock.left(BLACK), int64_t(black));
        QCOMPARE(clock.running(), running);
        // The flag belongs to the running clock alone; with running at 0 the check stops before
        // left would be asked for a side that does not exist.
        QCOMPARE(clock.flagFell(), running != 0 && clock.left(running) == 0);
    }

    void faces_data() {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("face");
        QTest::newRow("five minutes") << qint64(300000) << "5:00";
        // Seconds are cut off, not rounded: 59999 ms shows 0:59 where rounding would show 1:00.
        // Tenths appear only below 20000 ms and are cut in the same way.
        QTest::newRow("under a minute") << qint64(59999) << "0:59";
        QTest::newRow("twenty seconds") << qint64(20000) << "0:20";
        QTest::newRow("tenths below twenty") << qint64(19999) << "0:19.9";
        QTest::newRow("nothing left") << qint64(0) << "0:00.0";
        QTest::newRow("an hour") << qint64(3600000) << "1:00:00";
        // 5461 seconds are 3600 + 31 * 60 + 1, hence 1:31:01; with an hour shown the minutes take
        // two digits.
        QTest::newRow("ninety minutes and a bit") << qint64(5461000) << "1:31:01";
    }

    void faces() {
        QFETCH(qint64, ms);
        QFETCH(QString, face);
        QCOMPARE(QString::fromStdString(GameClock::face(ms)), face);
    }

    // Minutes may stand alone, but a plus sign needs a number on both sides. Either number goes up
    // to 600, and zero minutes mean no clock, so they cannot carry an increment.
    void controls_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("increment");
        QTest::newRow("minutes and seconds") << "5+3" << true << 5 << 3;
        QTest::newRow("with blanks") << " 15 + 10 " << true << 15 << 10;
        QTest::newRow("minutes alone") << "10" << true << 10 << 0;
        QTest::newRow("none") << "none" << true << 0 << 0;
        QTest::newRow("None in capitals") << "NONE" << true << 0 << 0;
        QTest::newRow("zero") << "0" << true << 0 << 0;
        QTest::newRow("the longest") << "600+600" << true << 600 << 600;
        QTest::newRow("empty") << "" << false << 0 << 0;
        QTest::newRow("no increment after the plus") << "5+" << false << 0 << 0;
        QTest::newRow("no minutes") << "+3" << false << 0 << 0;
        QTest::newRow("words") << "five+three" << false << 0 << 0;
        QTest::newRow("two plus signs") << "5+3+1" << false << 0 << 0;
        QTest::newRow("no time, an increment") << "0+5" << false << 0 << 0;
        QTest::newRow("too long") << "601+0" << false << 0 << 0;
        QTest::newRow("negative") << "-5+3" << false << 0 << 0;
        // The length is judged as well as the value: 00005 is refused although it equals 5.
        QTest::newRow("too many digits") << "00005+3" << false << 0 << 0;
    }

    void controls() {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, minutes);
        QFETCH(int, increment);
        // Values no valid text can give, so the checks below show that a refused text leaves both
        // outputs untouched.
        int m = -1, inc = -1;
        QCOMPARE(ClockMenu::parseControl(text.toStdString(), m, inc), ok);
        if (ok) {
            QCOMPARE(m, minutes);
            QCOMPARE(inc, increment);
        } else {
            QCOMPARE(m, -1);
            QCOMPARE(inc, -1);
        }
    }

    void items_data() {
        QTest::addColumn<QString>("chosen");
        // A "-" here stands for a cancelled dialog; for the preset items the column is not used.
        QTest::addColumn<QString>("typed");      // the dialog's answer for "Clock..."
        QTest::addColumn<QString>("checked");
        QTest::addColumn<QString>("said");
        QTest::addColumn<int>("base");           // ms
        QTest::newRow("no clock") << "No Clock" << "" << "No Clock" << "No clock" << 0;
        QTest::newRow("bullet") << "1+0" << "" << "1+0" << "Clock is 1 minute + 0 seconds per move" << 60000;
        QTest::newRow("blitz") << "5+3" << "" << "5+3" << "Clock is 5 minutes + 3 seconds per move" << 300000;
        QTest::newRow("rapid") << "15+10" << "" << "15+10" << "Clock is 15 minutes + 10 seconds per move" << 900000;
        QTest::newRow("typed, its own") << "Clock..." << "7+1" << "Clock..." << "Clock is 7 minutes + 1 second per move"
                                        << 420000;
        // A typed control that equals a preset checks the preset's item, not "Clock...".
        QTest::newRow("typed, a preset's") << "Clock..." << "3+2" << "3+2" << "Clock is 3 minutes + 2 seconds per move"
                                           << 180000;
        // A text that cannot be read keeps the control in force, here the "No Clock" chosen by
        // init.
        QTest::newRow("typed wrong") << "Clock..." << "soon" << "No Clock"
                                     << "The clock stays as it was: \"soon\" is not minutes+seconds such as 5+3, nor none"
                                     << 0;
        QTest::newRow("cancelled") << "Clock..." << "-" << "No Clock" << "" << 0;
    }

    // One exclusive checked item for the control in force; the clocks show only when there is one.
    void items() {
        QFETCH(QString, chosen);
        QFETCH(QString, typed);
        QFETCH(QString, checked);
        QFETCH(QString, said);
        QFETCH(int, base);
        typedControl = typed == "-" ? std::nullopt : std::optional<QString>(typed);
        clockItem(chosen)->trigger();
        QCOMPARE(QString::fromStdString(lastLine()), said);
        QCOMPARE(GUI::clockView->clock().baseTime(), int64_t(base));
        // isVisibleTo asks whether the clocks would show if the frame did, so the answer does not
        // depend on the window being on the screen.
        QCOMPARE(GUI::clockView->isVisibleTo(GUI::theFrame), base > 0);
        for (QAction* a : GUI::clockMenu->actions()) {
            QVERIFY(a->isCheckable());
            QVERIFY(a->actionGroup()->isExclusive());
            // Triggering a checkable item checks it, so after a wrong or cancelled answer the
            // check has to return from "Clock..." to the item in force.
            QCOMPARE(a->isChecked(), a->text() == checked);
        }
    }

    // Moves turn the clocks, take-backs put them back, a new game fills them again.
    void theClocksFollowTheGame() {
        clockItem("5+3")->trigger();
        QCOMPARE(GUI::clockView->clock().running(), static_cast<int>(WHITE));
        fakeTime += 10000;
        QVERIFY(drag("e2", "e4"));
        QCOMPARE(GUI::clockView->clock().left(WHITE), int64_t(293000));
        QCOMPARE(GUI::clockView->clock().running(), static_cast<int>(BLACK));
        fakeTime += 4000;
        QVERIFY(drag("e7", "e5"));
        // 300000 - 4000 + 3000 = 299000. The undo below takes back this one move, and with it both
        // the time used and the increment.
        QCOMPARE(GUI::clockView->clock().left(BLACK), int64_t(299000));
        GUI::undo->trigger();
        QCOMPARE(GUI::clockView->clock().left(BLACK), int64_t(300000));
        QCOMPARE(GUI::clockView->clock().left(WHITE), int64_t(293000));
        QCOMPARE(GUI::clockView->clock().running(), static_cast<int>(BLACK));
        // Black's clock has run down by 50 seconds when the new game starts, so a refill that
        // missed it would show.
        fakeTime += 50000;
        GUI::newGame->trigger();
        QCOMPARE(GUI::clockView->clock().left(WHITE), int64_t(300000));
        QCOMPARE(GUI::clockView->clock().left(BLACK), int64_t(300000));
    }

    // The side to move is the one that runs out of time, and the other side's pieces decide
    // between a loss and a draw. An empty fen keeps the starting position.
    void flagFalls_data() {
        QTest::addColumn<QString>("fen");
        QTest::addColumn<QString>("line");
        QTest::newRow("White loses on time") << "" << "Game over: White's time is up (0-1)";
        QTest::newRow("Black loses on time") << "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"
                                             << "Game over: Black's time is up (1-0)";
        QTest::newRow("a bare king cannot mate") << "4k3/8/8/8/8/8/8/Q3K3 w - - 0 1"
                                                 << "Game over: draw, White's time is up and Black cannot mate (1/2-1/2)";
        QTest::newRow("nor a king and a knight") << "4k3/8/8/8/5n2/8/8/Q3K3 w - - 0 1"
                                                 << "Game over: draw, White's time is up and Black cannot mate (1/2-1/2)";
        QTest::newRow("a pawn can") << "4k3/8/8/8/5p2/8/8/Q3K3 w - - 0 1" << "Game over: White's time is up (0-1)";
        // Two knights count as able to mate, unlike the single one above.
        QTest::newRow("two knights can") << "4k3/8/8/8/4nn2/8/8/Q3K3 w - - 0 1" << "Game over: White's time is up (0-1)";
    }

    // The running flag falls: the game ends, no clock runs, no drag is taken.
    void flagFalls() {
        QFETCH(QString, fen);
        QFETCH(QString, line);
        if (!fen.isEmpty()) Board::acceptFen(fen.toStdString());
        GUI::updateBoard();
        // The position is set up first, because choosing a control starts the clock of the side to
        // move at that moment.
        clockItem("1+0")->trigger();
        fakeTime += 60001;
        // Moving fakeTime changes nothing by itself: the window notices the fallen flag at its
        // next tick, which needs real time and a running event loop.
        letTheClockTick();
        QCOMPARE(QString::fromStdString(lastLine()), line);
        QVERIFY(GUI::gameOver());
        QCOMPARE(GUI::clockView->clock().running(), 0);
        // The king of the side to move stands on e1 or e8 in each row, so the drag tries a piece
        // that side owns.
        QVERIFY(!drag(Board::getTurn() == WHITE ? "e1" : "e8", Board::getTurn() == WHITE ? "f1" : "f8"));
        // Said once.
        letTheClockTick();
        std::string said = status();
        // The message is the only text here with a capital G, so counting that letter counts the
        // messages.
        QCOMPARE(std::count(said.begin(), said.end(), 'G'), 1);
    }

    // After a flag fall a take-back lets the game go on from the clocks of that position.
    void aTakeBackAfterTheFlag() {
        clockItem("5+3")->trigger();
        fakeTime += 10000;
        QVERIFY(drag("e2", "e4"));
        fakeTime += 2000;
        QVERIFY(drag("e7", "e5"));
        // White has 293000 left after the first move, so 400000 more is enough to bring the flag
        // down.
        fakeTime += 400000;
        letTheClockTick();
        QCOMPARE(QString::fromStdString(lastLine()), QString("Game over: White's time is up (0-1)"));
        GUI::undo->trigger();
        QVERIFY(!GUI::gameOver());
        QCOMPARE(GUI::clockView->clock().running(), static_cast<int>(BLACK));
        QCOMPARE(GUI::clockView->clock().left(WHITE), int64_t(293000));
        QCOMPARE(GUI::clockView->clock().left(BLACK), int64_t(300000));
        // One more tick, to see that the restored times do not end the game a second time.
        letTheClockTick();
        QVERIFY(!GUI::gameOver());
        QVERIFY(drag("d7", "d5"));
    }

    void searchBudget_data() {
        QTest::addColumn<bool>("selective");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("increment");
        QTest::newRow("plain, 5+3") << false << 5 << 3;
        QTest::newRow("plain, 1+0") << false << 1 << 0;
        QTest::newRow("selective, 15+10") << true << 15 << 10;
    }

    // The computer's search gets the engine's own plan for its clock.
    void searchBudget() {
        QFETCH(bool, selective);
        QFETCH(int, minutes);
        QFETCH(int, increment);
        // The flag is static and outlives the row, so it is put back to false at the end.
        Engine::selective = selective;
        ClockMenu::setControl(minutes, increment);
        fakeTime += 7000;   // White's clock runs
        int time = -1, soft = -1;
        GUI::clockView->searchBudget(WHITE, time, soft);
        // For 5+3 this is 300000 - 7000 = 293000 left with an increment of 3000.
        int left = minutes * 60000 - 7000, inc = increment * 1000;
        QCOMPARE(time, selective ? Engine::hardBudget(left, inc) : Engine::clockBudget(left, inc));
        // Only the selective search has a soft limit beside the hard one; the plain search reports
        // 0.
        QCOMPARE(soft, selective ? Engine::softBudget(left, inc) : 0);
        GUI::clockView->searchBudget(BLACK, time, soft);
        // Black's clock has not run, so its plan is made from the full base time.
        QCOMPARE(time, selective ? Engine::hardBudget(minutes * 60000, inc) : Engine::clockBudget(minutes * 60000, inc));
        Engine::selective = false;
    }

    // On its clock the computer is not held to the Difficulty's depth, and its move turns the clocks.
    void theComputerPlaysOnItsClock() {
        GUI::ply7->trigger();
        clockItem("1+0")->trigger();
        // 60000 - 59700 leaves 300 ms, too little for the depth 7 just chosen, so a search that
        // ignored the clock would print that depth.
        fakeTime += 59700;   // little left: the plan is short
        Stdout out;
        GUI::white->trigger();
        std::string printed = out.str();
        QCOMPARE(Board::getCount(), 1);
        QVERIFY2(printed.find("info depth 7 ") == std::string::npos, printed.c_str());
        QCOMPARE(GUI::clockView->clock().running(), static_cast<int>(BLACK));
        // fakeTime stands still during the search and 1+0 has no increment, so White keeps exactly
        // 300.
        QCOMPARE(GUI::clockView->clock().left(WHITE), int64_t(300));
        GUI::ply4->trigger();
    }

    // A hint searches at the Difficulty, not on the clock's plan, and leaves the clocks as they run.
    void aHintOnTheClock() {
        GUI::ply4->trigger();
        clockItem("5+3")->trigger();
        fakeTime += 1000;
        Stdout out;
        GUI::hint->trigger();
        QVERIFY2(out.str().find("info depth 4 ") != std::string::npos, out.str().c_str());
        // Depth 4 printed and depth 5 absent show that the Difficulty alone ended the search,
        // though the clock had minutes left.
        QCOMPARE(out.str().find("info depth 5 "), std::string::npos);
        QCOMPARE(GUI::clockView->clock().running(), static_cast<int>(WHITE));
        QCOMPARE(GUI::clockView->clock().left(WHITE), int64_t(299000));
        QCOMPARE(Board::getCount(), 0);
    }

    // The computer's flag falls while it thinks: its move does not count and the game is over.
    void theComputersFlagFallsWhileItThinks() {
        clockItem("1+0")->trigger();
        // The timer is only queued here; it fires when the search lets events through, and 120000
        // is more than the whole minute White has.
        QTimer::singleShot(0, [] { fakeTime += 120000; });   // runs inside the search
        Stdout out;
        GUI::white->trigger();
        // The trigger returns when the search is over, and by then the move found must have been
        // dropped: none is on the board and none is announced.
        QCOMPARE(Board::getCount(), 0);
        QCOMPARE(QString::fromStdString(lastLine()), QString("Game over: White's time is up (0-1)"));
        QCOMPARE(out.str().find("best move is "), std::string::npos);
        QVERIFY(!GUI::searching);
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the moc output is included below for its slots
// to be found.
QTEST_MAIN(ClockTest)
#include "ClockTest.moc"
