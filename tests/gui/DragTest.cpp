// The board view: which pieces can be picked up, where they may be dropped, and what an accepted
// drop plays, prints and shows.

#include "GuiTestSupport.h"
#include "board/MoveFunctions.h"

using namespace guitest;

// The tests drive the window's drag handlers directly: a gesture on a label picks the piece up and
// fills GUI::legal, a drop on a square plays the move, and dragDropEnd closes the drag. A gesture
// begun by hand is closed by hand before the next one.
class DragTest : public QObject {
    Q_OBJECT

private slots:
    void init() { freshWindow(); }

    void theStartIsDrawn() {
        QVERIFY(labelsMatchBoard());
        QCOMPARE(historyArea(), std::string());
        QCOMPARE(status(), std::string());
        // a1 and h8 lie on one diagonal and share the darker colour; b1, next to a1, has the
        // lighter one.
        QCOMPARE(GUI::Pos[square("a1")]->colour(), QColor(179, 204, 255));
        QCOMPARE(GUI::Pos[square("b1")]->colour(), QColor(242, 242, 255));
        QCOMPARE(GUI::Pos[square("h8")]->colour(), QColor(179, 204, 255));
    }

    void dropsAtTheStart_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("accepted");
        // record is the move as written in the game record, with its trailing blank; it stays
        // empty for a refused drop.
        QTest::addColumn<QString>("record");
        QTest::newRow("pawn two steps") << "e2" << "e4" << true << "e4 ";
        QTest::newRow("pawn one step") << "e2" << "e3" << true << "e3 ";
        QTest::newRow("pawn three steps") << "e2" << "e5" << false << "";
        QTest::newRow("knight to c3") << "b1" << "c3" << true << "Nc3 ";
        QTest::newRow("knight to a3") << "b1" << "a3" << true << "Na3 ";
        QTest::newRow("knight onto its own pawn") << "b1" << "d2" << false << "";
        QTest::newRow("rook shut in") << "a1" << "a3" << false << "";
        QTest::newRow("bishop shut in") << "c1" << "e3" << false << "";
        // Putting a piece back where it came from is a refused drop, not a move.
        QTest::newRow("back on its own square") << "e2" << "e2" << false << "";
    }

    void dropsAtTheStart() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, accepted);
        QFETCH(QString, record);
        // Taken before the drag, so that a refused drop can be shown to leave the whole position
        // as it was.
        Board::Snapshot before = Board::snapshot();
        Stdout out;
        // The byte arrays from toLatin1 live until the end of this statement, long enough for drag
        // to read the pointers.
        QCOMPARE(drag(from.toLatin1().constData(), to.toLatin1().constData()), accepted);
        QCOMPARE(recordText(), record.toStdString());
        QVERIFY(labelsMatchBoard());
        if (!accepted) {
            // Nothing printed, nothing said, nothing moved.
            QCOMPARE(out.str(), std::string());
            QCOMPARE(status(), std::string());
            QVERIFY(Board::snapshot() == before);
            return;
        }
        // The move is played and shown; the computer does not answer.
        QCOMPARE(Board::getCount(), 1);
        QCOMPARE(Board::getTurn(), 1);
        // The history area adds a blank of its own after the one in the record.
        QCOMPARE(historyArea(), record.toStdString() + " ");
        QCOMPARE(status(), std::string("3 move draw count is 1\n"));
        // Built after the drop, so the numbers are those of the new position. The hash kept by the
        // board and the generated one are both compared with the same value, so the two ways of
        // getting it must agree. No first move captures, hence 16 pieces on each side.
        std::string expected = "plus 7 is 4328785920\n"
                               "eval2 black is " + std::to_string(Evaluation2::getEval(1)) + "\n"
                               "hash is " + std::to_string(Board::hashValue) + "\n"
                               "generated hash is " + std::to_string(Board::hashValue) + "\n"
                               "hash 2 is " + std::to_string(Board::hashValue2) + "\n"
                               "genereated hash2 is " + std::to_string(Board::hashValue2) + "\n"
                               "number of white pieces is 16\n"
                               "Number of black pieces is 16\n";
        QCOMPARE(out.str(), expected);
    }

    void theRookAndBishopHaveNoTargets() {
        for (const char* name : {"a1", "c1", "f1", "h1"}) {
            QVERIFY(window().dragGestureRecognized(GUI::theLabel[square(name)]));
            // A piece that is shut in can still be picked up; it only has no square to go to.
            QVERIFY(GUI::legal.none());
            window().dragDropEnd(false);
        }
    }

    // Only a piece of the side to move starts a drag; what the last drag knew stays as it was.
    void whatCanBePickedUp() {
        // Picking up the knight first gives GUI::legal and GUI::theInt known contents to compare
        // with after the refused gestures.
        QVERIFY(window().dragGestureRecognized(GUI::theLabel[square("g1")]));
        window().dragDropEnd(false);
        std::bitset<64> knightTargets = GUI::legal;
        // Two black pieces while White is to move, and an empty square.
        for (const char* name : {"e7", "g8", "e4"}) {
            QVERIFY2(!window().dragGestureRecognized(GUI::theLabel[square(name)]), name);
            QCOMPARE(GUI::legal, knightTargets);
            QCOMPARE(GUI::theInt, square("g1"));
        }
        QVERIFY(drag("e2", "e4"));
        QVERIFY(!window().dragGestureRecognized(GUI::theLabel[square("d2")]));
        QVERIFY(drag("e7", "e5"));
        // The line break comes after Black's move, when the pair is complete.
        QCOMPARE(recordText(), std::string("e4 e5 \n"));
    }

    // Text dragged in from another program, or a drop with no drag under way, plays nothing.
    void onlyDragsFromTheBoardDrop() {
        // The drag under way makes e4 a proper target, so the foreign text can only be refused for
        // its kind of data.
        QVERIFY(window().dragGestureRecognized(GUI::theLabel[square("e2")]));
        QMimeData foreign;
        foreign.setText("5");
        QVERIFY(!dropData(square("e4"), &foreign));
        window().dragDropEnd(false);
        // The reverse case: data of the board's own making, but the drag has ended. No QDrag takes
        // this object over, so the test has to delete it.
        std::unique_ptr<QMimeData> stale(GUI::dragData(5));
        QVERIFY(!dropData(square("e4"), stale.get()));
        QCOMPARE(Board::getCount(), 0);
    }

    // The engine judges every drop: no move may leave the mover's own king in check.
    void dropsInSetUpPositions_data() {
        QTest::addColumn<QString>("fen");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("record");
        // Kings and rooks on their home squares with nothing between them; each row adds its
        // castling rights and the remaining fields.
        const QString corners = "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w ";
        QTest::newRow("short castling") << corners + "KQkq - 0 1" << "e1" << "g1" << true << "O-O ";
        QTest::newRow("long castling") << corners + "KQkq - 0 1" << "e1" << "c1" << true << "O-O-O ";
        QTest::newRow("short castling, king side right only") << corners + "K - 0 1" << "e1" << "g1" << true << "O-O ";
        QTest::newRow("long castling, king side right only") << corners + "K - 0 1" << "e1" << "c1" << false << "";
        QTest::newRow("castling without a right") << corners + "- - 0 1" << "e1" << "g1" << false << "";
        QTest::newRow("castling out of check") << "4k3/4r3/8/8/8/8/8/R3K2R w KQ - 0 1" << "e1" << "g1" << false << "";
        QTest::newRow("stepping out of check") << "4k3/4r3/8/8/8/8/8/R3K2R w KQ - 0 1" << "e1" << "f1" << true << "Kf1 ";
        QTest::newRow("castling across an attacked square")
            << "4k3/5r2/8/8/8/8/8/R3K2R w KQ - 0 1" << "e1" << "g1" << false << "";
        // The rook on b7 attacks b1, which only the castling rook passes. The king goes over d1 to
        // c1, and neither is attacked.
        QTest::newRow("castling past an attacked rook square")
            << "4k3/1r6/8/8/8/8/8/R3K2R w KQ - 0 1" << "e1" << "c1" << true << "O-O-O ";
        // The bishop stands between its king and the rook on e7, and d3 is off that file.
        QTest::newRow("a pinned bishop") << "4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1" << "e2" << "d3" << false << "";
        QTest::newRow("the king into check") << "4k3/3r4/8/8/8/8/8/4K3 w - - 0 1" << "e1" << "d1" << false << "";
        QTest::newRow("promotion") << "4k3/P7/8/8/8/8/8/4K3 w - - 0 1" << "a7" << "a8" << true << "a8Q ";
        QTest::newRow("capturing promotion") << "1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1" << "a7" << "b8" << true << "axb8Q ";
        QTest::newRow("black promotes") << "4k3/8/8/8/8/8/p7/4K3 b - - 0 1" << "a2" << "a1" << true << "a1Q ";
        QTest::newRow("en passant") << "4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 1" << "d5" << "e6" << true << "dxe6 ";
    }

    void dropsInSetUpPositions() {
        QFETCH(QString, fen);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, accepted);
        QFETCH(QString, record);
        Board::acceptFen(fen.toStdString());
        // acceptFen changes only the board, so the labels are redrawn before a piece is picked up
        // from them.
        GUI::updateBoard();
        Stdout out;
        QCOMPARE(drag(from.toLatin1().constData(), to.toLatin1().constData()), accepted);
        QCOMPARE(recordText(), record.toStdString());
        QVERIFY(labelsMatchBoard());
        // The checks below look at what a played move leaves behind; a refused one has an empty
        // record and nothing more to show.
        if (!accepted) return;
        int moved = Board::piece_in_square[square(to.toLatin1().constData())];
        // White and Black use the same order of piece codes six apart, so the remainder 3 is a
        // queen of either colour.
        if (record.contains("Q")) QCOMPARE(moved % 6, 3);  // a pawn on the last rank becomes a queen
        // Piece 0 is a white rook. The blank in "O-O " keeps long castling, which starts with the
        // same letters, out of this check.
        if (record.startsWith("O-O ")) QCOMPARE(Board::piece_in_square[square("f1")], 0);
        if (record.startsWith("O-O-O")) QCOMPARE(Board::piece_in_square[square("d1")], 0);
        // The captured pawn stood on e5, beside the mover and not on the square it lands on, so
        // its removal is checked separately.
        if (record.startsWith("dxe6")) QCOMPARE(Board::piece_in_square[square("e5")], -1);
    }

    // Nothing can be picked up while the computer thinks.
    void noDragWhileSearching() {
        GUI::searching = true;
        bool started = window().dragGestureRecognized(GUI::theLabel[square("e2")]);
        // Reset before the check, because a failing QVERIFY returns at once and would leave the
        // flag set for later tests.
        GUI::searching = false;
        QVERIFY(!started);
    }
};

QTEST_MAIN(DragTest)
#include "DragTest.moc"
