// "Copy FEN" and "Paste FEN...": the board's position to the clipboard, a pasted position set up as a
// new game, and a FEN that cannot be played from refused with its reason and nothing changed.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <sstream>

#include "GuiTestSupport.h"
#include "board/Types.h"
#include "gui/FenCommands.h"
#include "record/FenText.h"

using namespace guitest;

namespace {

// An empty optional stands for a cancelled dialog. init() does not reset it, so a test sets it
// before triggering pasteFen.
std::optional<QString> pastedText;   // what the dialog answers
QString offeredText;                  // what it was offered
// Records the offer before answering, so paste() can check what the clipboard contributed apart
// from what was typed.
std::optional<QString> answerFen(QWidget*, const QString& offered) {
    offeredText = offered;
    return pastedText;
}

}  // namespace

// Drives the real window through its menu actions. The state lives in statics of GUI, Board and
// HistoryWriter that outlast a test function, so init() puts them back before each data row.
class FenTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        window();
        FenCommands::askFen = &answerFen;
    }

    void init() {
        freshWindow();
        // freshWindow() leaves this setting alone. Switched on, the computer would answer the
        // drags and upset the expected positions; a copyThenPaste() that fails halfway can also
        // leave it on.
        GUI::replyAutomatically->setChecked(false);
    }

    void copy_data() {
        QTest::addColumn<QString>("moves");
        QTest::addColumn<QString>("fen");
        QTest::newRow("the start") << "" << "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
        // The e3 square is written although no black pawn can capture there. The move number stays
        // 1 because it rises only after Black's move.
        QTest::newRow("after e4") << "e2e4" << "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";
        // Three knight moves give a halfmove clock of 3, and Black's single move brings the move
        // number to 2.
        QTest::newRow("two moves in") << "g1f3 g8f6 b1c3"
                                      << "rnbqkb1r/pppppppp/5n2/8/8/2N2N2/PPPPPPPP/R1BQKB1R b KQkq - 3 2";
    }

    void copy() {
        QFETCH(QString, moves);
        QFETCH(QString, fen);
        QVERIFY(dragMoves(moves.toStdString()));
        // The drags write status lines of their own, which would spoil the comparison of the whole
        // text below.
        GUI::theText->clear();
        GUI::copyFen->trigger();
        QCOMPARE(QApplication::clipboard()->text(), fen);
        QCOMPARE(QString::fromStdString(status()), "FEN copied: " + fen + "\n");
    }

    void paste_data() {
        QTest::addColumn<QString>("fen");
        QTest::addColumn<QString>("line");
        QTest::newRow("a middle game") << "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4"
                                       << "Position set up: r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";
        QTest::newRow("black to move, en passant") << "4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 12"
                                                   << "Position set up: 4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 12";
        // The two missing counters are filled in as 0 and 1.
        QTest::newRow("four fields, blanks round it") << "  4k3/8/8/8/8/8/8/R3K3 w Q -  "
                                                      << "Position set up: 4k3/8/8/8/8/8/8/R3K3 w Q - 0 1";
        // The end of the game takes the place of the set-up line as the last line, and paste()
        // derives the expected gameOver() from it.
        QTest::newRow("mated") << "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1" << "Game over: White mates (1-0)";
    }

    // A pasted position is a new game from it: the board shows it, the record is empty, moves go on.
    void paste() {
        QFETCH(QString, fen);
        QFETCH(QString, line);
        QVERIFY(dragMoves("e2e4 e7e5"));
        // The clipboard gets extra blanks and a newline that the offer must lose, while the
        // dialog's answer keeps the row's own blanks.
        QApplication::clipboard()->setText("  " + fen + "\n");
        pastedText = fen;
        GUI::theText->clear();
        GUI::pasteFen->trigger();
        QCOMPARE(offeredText, fen.trimmed());
        QCOMPARE(QString::fromStdString(lastLine()), line);
        QVERIFY(HistoryWriter::history.empty());
        // No ply has been played since the set-up position.
        QCOMPARE(Board::getCount(), Board::setupIndex);
        QVERIFY(labelsMatchBoard());
        QCOMPARE(historyArea(), std::string());
        // The board holds the position as the FEN gives it: written back, the same text.
        std::istringstream words(fen.toStdString());
        std::string placement, side, castling, ep;
        words >> placement >> side >> castling >> ep;
        std::string back = fenText(FenCommands::fullMoveNumber());
        // Each find starts one past the previous space, so the outermost gives the fourth space
        // and substr drops both counters. They are left out because a row may have only four
        // fields: "4k3/8/8/8/8/8/8/R3K3 w Q - 0 1" is compared up to the dash.
        QCOMPARE(back.substr(0, back.find(' ', back.find(' ', back.find(' ', back.find(' ') + 1) + 1) + 1)),
                 placement + " " + side + " " + castling + " " + ep);
        QCOMPARE(GUI::gameOver(), line.startsWith("Game over"));
    }

    void refused_data() {
        QTest::addColumn<QString>("fen");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty") << "   " << "no FEN given";
        QTest::newRow("no black king") << "8/8/8/8/8/8/8/4K3 w - - 0 1" << "FEN needs exactly one king per side";
        QTest::newRow("pawn on the last rank") << "P3k3/8/8/8/8/8/8/4K3 w - - 0 1" << "FEN has a pawn on the first or last rank";
        QTest::newRow("side to move") << "4k3/8/8/8/8/8/8/4K3 x - - 0 1" << "FEN side to move is \"x\", not w or b";
        // The rook on e1 attacks the king on e8 along the open file while White is to move.
        QTest::newRow("the side not to move in check") << "4k3/8/8/8/8/8/8/4R1K1 w - - 0 1"
                                                       << "FEN leaves the side not to move in check";
        // With White to move, e6 would need a black pawn on e5 that has just come from e7, and
        // there is none.
        QTest::newRow("bad en passant") << "4k3/8/8/8/8/8/8/4K3 w - e6 0 1"
                                        << "FEN en passant square e6 does not follow a double pawn step";
    }

    // Refused with its reason; the game on the board goes on as it was.
    void refused() {
        QFETCH(QString, fen);
        QFETCH(QString, reason);
        QVERIFY(dragMoves("e2e4 e7e5"));
        Board::Snapshot before = Board::snapshot();
        std::vector<std::string> record = HistoryWriter::history;
        pastedText = fen;
        GUI::theText->clear();
        GUI::pasteFen->trigger();
        QCOMPARE(QString::fromStdString(status()), "Not a position to play from: " + reason + "\n");
        QVERIFY(Board::snapshot() == before);
        QCOMPARE(HistoryWriter::history, record);
        // White is still to move after e4 e5, so an accepted knight move shows the old game is
        // playable.
        QVERIFY(drag("g1", "f3"));
    }

    void cancelledChangesNothing() {
        QVERIFY(dragMoves("d2d4"));
        Board::Snapshot before = Board::snapshot();
        pastedText = std::nullopt;
        GUI::pasteFen->trigger();
        QVERIFY(Board::snapshot() == before);
        // The status is not cleared before the paste, so the line from the d4 drag must be all
        // there is.
        QCOMPARE(status(), std::string("3 move draw count is 1\n"));
    }

    // Copied, then pasted: the same position, and the computer answers it when it plays that side.
    void copyThenPaste() {
        QVERIFY(dragMoves("e2e4 c7c5 g1f3"));
        GUI::copyFen->trigger();
        // Taken before newGame replaces the position.
        Board::Snapshot played = Board::snapshot();
        GUI::newGame->trigger();
        pastedText = QApplication::clipboard()->text();
        GUI::replyAutomatically->setChecked(true);
        GUI::pasteFen->trigger();
        // Black to move and the computer plays black: it answers at once.
        QCOMPARE(Board::getCount(), Board::setupIndex + 1);
        // Switched off first so that undo takes back one ply, the computer's reply, leaving the
        // pasted position with Black to move.
        GUI::replyAutomatically->setChecked(false);
        GUI::undo->trigger();
        Board::Snapshot pasted = Board::snapshot();
        // Vectors make the comparison cover the contents of all 64 squares.
        QCOMPARE(std::vector<int>(pasted.piece_in_square, pasted.piece_in_square + 64),
                 std::vector<int>(played.piece_in_square, played.piece_in_square + 64));
        QCOMPARE(pasted.turn, played.turn);
        QCOMPARE(pasted.wCastle, played.wCastle);
        QCOMPARE(pasted.bCastle, played.bCastle);
        QCOMPARE(pasted.drawCount, played.drawCount);
        QCOMPARE(pasted.hashValue, played.hashValue);
    }
};

// The Q_OBJECT class is defined in this source file, so its moc output is included after it.
QTEST_MAIN(FenTest)
#include "FenTest.moc"
