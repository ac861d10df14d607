// The set-up mode: pieces put on its board by a click, a right click or a drop from the palette, the
// side to move and castling rights written as FEN, a position that fails the FEN checks refused in
// the dialog, and "Set Up Position..." starting a new game from what the dialog gives.

#include <QAction>
#include <QDialog>
#include <QMimeData>

#include "GuiTestSupport.h"
#include "board/Types.h"
#include "gui/FenCommands.h"
#include "gui/SetupBoard.h"
#include "gui/SetupDialog.h"

using namespace guitest;

namespace {

std::optional<std::string> setupAnswer;
std::string setupOffered;
std::optional<std::string> answerSetup(QWidget*, const std::string& offered) {
    setupOffered = offered;
    return setupAnswer;
}

QPoint centreOf(const char* name) { return SetupBoard::cellOf(square(name)).center(); }

void dropOn(SetupBoard* board, const char* name, int piece) {
    QMimeData data;
    data.setData(SetupBoard::PIECE_FORMAT, QByteArray::number(piece) + " -1");
    QDragEnterEvent enter(centreOf(name), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(board, &enter);
    QDropEvent drop(QPointF(centreOf(name)), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(board, &drop);
}

}  // namespace

class SetupTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        window();
        FenCommands::askSetup = &answerSetup;
    }

    void init() { freshWindow(); }

    void roundTrip_data() {
        QTest::addColumn<QString>("fen");
        QTest::newRow("the start") << "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
        QTest::newRow("black to move, some rights") << "r3k2r/pp3ppp/8/8/8/8/PP3PPP/R3K2R b Kq - 0 1";
        QTest::newRow("no rights, gaps everywhere") << "7k/1p6/8/3Q4/8/8/6P1/K7 w - - 0 1";
    }

    // What the dialog is given it shows, and gives back as the same FEN.
    void roundTrip() {
        QFETCH(QString, fen);
        SetupDialog dialog(nullptr, fen.toStdString());
        QCOMPARE(QString::fromStdString(dialog.fen()), fen);
        if (QString folder = qEnvironmentVariable("TOLVIK_SHOTS"); !folder.isEmpty())
            dialog.grab().save(folder + "/setup-" + QTest::currentDataTag() + ".png");
    }

    void putting() {
        SetupDialog dialog(nullptr, "8/8/8/8/8/8/8/8 w - - 0 1");
        SetupBoard* board = dialog.boardWidget();
        dialog.choosePiece(W_QUEEN);
        QTest::mouseClick(board, Qt::LeftButton, Qt::NoModifier, centreOf("d4"));
        QCOMPARE(dialog.pieceOn(square("d4")), static_cast<int>(W_QUEEN));
        // A click puts the chosen piece in place of the one there; the palette's "Empty" clears.
        dialog.choosePiece(B_KNIGHT);
        QTest::mouseClick(board, Qt::LeftButton, Qt::NoModifier, centreOf("d4"));
        QCOMPARE(dialog.pieceOn(square("d4")), static_cast<int>(B_KNIGHT));
        dialog.choosePiece(NO_PIECE);
        QTest::mouseClick(board, Qt::LeftButton, Qt::NoModifier, centreOf("d4"));
        QCOMPARE(dialog.pieceOn(square("d4")), static_cast<int>(NO_PIECE));
        // A drop from the palette puts its piece; a right click empties the square.
        dropOn(board, "h8", B_KING);
        dropOn(board, "a1", W_KING);
        QCOMPARE(dialog.pieceOn(square("h8")), static_cast<int>(B_KING));
        QCOMPARE(QString::fromStdString(dialog.fen()), QString("7k/8/8/8/8/8/8/K7 w - - 0 1"));
        QTest::mouseClick(board, Qt::RightButton, Qt::NoModifier, centreOf("h8"));
        QCOMPARE(dialog.pieceOn(square("h8")), static_cast<int>(NO_PIECE));
        dialog.setWhiteToMove(false);
        QCOMPARE(QString::fromStdString(dialog.fen()), QString("8/8/8/8/8/8/8/K7 b - - 0 1"));
    }

    void refusedInTheDialog_data() {
        QTest::addColumn<QString>("fen");
        QTest::addColumn<QString>("reason");   // empty: taken
        QTest::newRow("no kings") << "8/8/8/8/8/8/8/8 w - - 0 1" << "FEN needs exactly one king per side";
        QTest::newRow("a pawn on the first rank") << "4k3/8/8/8/8/8/8/P3K3 w - - 0 1"
                                                  << "FEN has a pawn on the first or last rank";
        QTest::newRow("Black in check, White to move") << "4k3/8/8/8/8/8/8/4R1K1 w - - 0 1"
                                                       << "FEN leaves the side not to move in check";
        QTest::newRow("a playable position") << "4k3/8/8/8/8/8/8/4R1K1 b - - 0 1" << "";
    }

    void refusedInTheDialog() {
        QFETCH(QString, fen);
        QFETCH(QString, reason);
        SetupDialog dialog(nullptr, fen.toStdString());
        Board::Snapshot before = Board::snapshot();
        dialog.accept();
        QVERIFY(Board::snapshot() == before);
        QCOMPARE(dialog.result() == QDialog::Accepted, reason.isEmpty());
        QCOMPARE(dialog.refusal(), reason.isEmpty() ? QString() : "Not a position to play from: " + reason);
    }

    // The command starts a new game from the dialog's position; cancelled, nothing changes.
    void theCommand() {
        QVERIFY(drag("e2", "e4"));
        setupAnswer = std::nullopt;
        Board::Snapshot before = Board::snapshot();
        GUI::setUpPosition->trigger();
        QCOMPARE(setupOffered, std::string("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"));
        QVERIFY(Board::snapshot() == before);
        setupAnswer = "r3k3/8/8/8/8/8/8/4K2R w Kq - 0 1";
        GUI::theText->clear();
        GUI::setUpPosition->trigger();
        QCOMPARE(status(), std::string("Position set up: r3k3/8/8/8/8/8/8/4K2R w Kq - 0 1\n"));
        QCOMPARE(Board::wCastle, static_cast<int>(KING_SIDE_ONLY));
        QCOMPARE(Board::bCastle, static_cast<int>(QUEEN_SIDE_ONLY));
        QVERIFY(HistoryWriter::history.empty());
        QVERIFY(labelsMatchBoard());
        QVERIFY(drag("e1", "g1"));
        QCOMPARE(HistoryWriter::history.front(), std::string("O-O "));
    }
};

QTEST_MAIN(SetupTest)
#include "SetupTest.moc"
