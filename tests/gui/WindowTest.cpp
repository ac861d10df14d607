// The program on a real X server: "launch" opens the window, whose board is drawn with its colours and
// pieces, and a drag with the real pointer plays e2-e4. Reports the start-up time, from "launch" to the
// board drawn, and saves the screenshot taken after the move. Then "Reply Automatically" and "Show Moves"
// (and "Show Thinking") are turned on from the keyboard, d2-d4 is dragged, the computer answers, and the screenshot with its
// move tinted is saved as a second one. A second run plays a short game to mate on a clock in a
// 1200x950 window, from a position pasted from the keyboard, and saves its last screen as a third.

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include "PointerDrag.h"

namespace {

const QRgb DARK = qRgb(179, 204, 255);
const QRgb LIGHT = qRgb(242, 242, 255);
constexpr int DEADLINE_MS = 30000;  // only keeps a broken run from hanging the suite

// Where the board is on the screen: the squares' colours give it away.
struct BoardPlace {
    QRect squares;  // the area the square colours cover
    int cell = 0;
    bool found() const { return cell > 0; }
    // The inside of a square, clear of its border, by file and rank (0..7).
    QRect square(int file, int rank) const {
        int x = squares.left() - 1 + file * cell, y = squares.top() - 1 + (7 - rank) * cell;
        return QRect(x + 2, y + 2, cell - 4, cell - 4);
    }
};

BoardPlace findBoard(const QImage& image) {
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); y++) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); x++) {
            QRgb c = row[x] | 0xFF000000u;
            if (c != DARK && c != LIGHT) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    BoardPlace place;
    if (right < 0) return place;
    place.squares = QRect(QPoint(left, top), QPoint(right, bottom));
    int width = right - left + 3, height = bottom - top + 3;
    if (width == height && width % 8 == 0) place.cell = width / 8;
    return place;
}

// Pixels in the rectangle close to the colour.
int count(const QImage& image, const QRect& rect, QRgb colour, int tolerance) {
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); y++)
        for (int x = rect.left(); x <= rect.right(); x++) {
            QRgb c = image.pixel(x, y);
            if (std::abs(qRed(c) - qRed(colour)) <= tolerance && std::abs(qGreen(c) - qGreen(colour)) <= tolerance &&
                std::abs(qBlue(c) - qBlue(colour)) <= tolerance)
                n++;
        }
    return n;
}

// White's pawn is drawn on the square: its fill and its outline.
bool whitePawnOn(const QImage& image, const BoardPlace& board, int file, int rank) {
    QRect r = board.square(file, rank);
    return count(image, r, qRgb(255, 255, 255), 8) > 50 && count(image, r, qRgb(0, 0, 0), 40) > 50;
}

// The square shows the tint of the last move's squares (dark or light) round its piece.
bool lastMoveTint(const QImage& image, const BoardPlace& board, int file, int rank) {
    QColor tint = (file + rank) % 2 == 0 ? QColor(196, 204, 120) : QColor(238, 240, 160);
    return count(image, board.square(file, rank), tint.rgb(), 2) > 100;
}

// The kings are drawn: the white king's fill and outline on e1, the black king's body on e8.
bool kingsDrawn(const QImage& image, const BoardPlace& board) {
    QRect e1 = board.square(4, 0), e8 = board.square(4, 7);
    return count(image, e1, qRgb(255, 255, 255), 8) > 100 && count(image, e1, qRgb(0, 0, 0), 40) > 100 &&
           count(image, e8, qRgb(40, 40, 48), 24) > 300;
}

// The smallest rectangle holding everything that is not the black screen behind the window.
QRect windowArea(const QImage& image) {
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); y++)
        for (int x = 0; x < image.width(); x++)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Pixels of the screen in the colour of the running clock's face.
int runningClockPixels(const QImage& image) { return count(image, image.rect(), qRgb(255, 244, 176), 2); }

// The screen once it has stayed the same for a moment and the condition holds of it, or a null image.
template <typename Condition>
QImage settledScreen(QScreen* screen, Condition holds, int deadlineMs) {
    QElapsedTimer clock;
    clock.start();
    QImage previous;
    while (clock.elapsed() < deadlineMs) {
        QThread::msleep(100);
        QImage shot = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        if (shot == previous && holds(shot)) return shot;
        previous = shot;
    }
    return QImage();
}

// Keeps the screen beside the screenshots, to see what went wrong.
void keepScreen(QScreen* screen, const char* name) {
    QString first = qEnvironmentVariable("TOLVIK_SCREENSHOT");
    if (!first.isEmpty()) screen->grabWindow(0).save(QFileInfo(first).dir().filePath(name), "PNG");
}

}  // namespace

class WindowTest : public QObject {
    Q_OBJECT

private slots:
    void launchDrawsTheBoard() {
        QString program = qEnvironmentVariable("TOLVIK_BIN");
        QVERIFY2(!program.isEmpty(), "TOLVIK_BIN names the program");
        QScreen* screen = QGuiApplication::primaryScreen();
        QVERIFY(screen != nullptr);

        // Started where there are no piece images, so it must find those beside itself.
        QTemporaryDir elsewhere;
        QProcess tolvik;
        tolvik.setWorkingDirectory(elsewhere.path());
        tolvik.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        tolvik.start(program, {});
        QVERIFY(tolvik.waitForStarted());
        QByteArray banner;
        while (!banner.contains("to launch GUI type") && tolvik.waitForReadyRead(DEADLINE_MS)) banner += tolvik.readAll();
        QVERIFY2(banner.contains("to launch GUI type"), banner.constData());

        QElapsedTimer clock;
        clock.start();
        tolvik.write("launch\n");
        tolvik.waitForBytesWritten();
        QImage shot;
        BoardPlace board;
        qint64 drawnAfter = -1;
        while (clock.elapsed() < DEADLINE_MS && tolvik.state() == QProcess::Running) {
            shot = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
            board = findBoard(shot);
            if (board.found() && kingsDrawn(shot, board)) {
                drawnAfter = clock.elapsed();
                break;
            }
            QThread::msleep(5);
        }
        QVERIFY2(drawnAfter >= 0, tolvik.readAll().constData());
        qInfo("start-up from \"launch\" to the board drawn: %lld ms", drawnAfter);

        // d4 is dark and e4 light, both empty, so their middles show the bare colours.
        QCOMPARE(shot.pixel(board.square(3, 3).center()) | 0xFF000000u, DARK);
        QCOMPARE(shot.pixel(board.square(4, 3).center()) | 0xFF000000u, LIGHT);
        QCOMPARE(board.cell, 56);
        QVERIFY(whitePawnOn(shot, board, 4, 1));
        QVERIFY(!whitePawnOn(shot, board, 4, 3));

        // The pawn dragged from e2 to e4 with the pointer: the program plays the move and redraws.
        QPoint e2 = board.square(4, 1).center(), e4 = board.square(4, 3).center();
        QVERIFY(dragPointer(e2.x(), e2.y(), e4.x(), e4.y()));
        // The move is played once the drop's diagnostics are out; the screen then settles on the new board.
        QByteArray output;
        while (!output.contains("Number of black pieces is 16") && tolvik.waitForReadyRead(5000)) output += tolvik.readAll();
        bool moved = false;
        QImage previous;
        while (!moved && clock.elapsed() < DEADLINE_MS) {
            QThread::msleep(50);
            shot = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
            moved = shot == previous && whitePawnOn(shot, board, 4, 3) && !whitePawnOn(shot, board, 4, 1);
            previous = shot;
        }
        if (!moved) tolvik.kill();
        QVERIFY2(moved, output.constData());
        QVERIFY2(output.contains("plus 7 is 4328785920\neval2 black is "), output.constData());

        QString target = qEnvironmentVariable("TOLVIK_SCREENSHOT");
        if (!target.isEmpty()) QVERIFY(shot.copy(windowArea(shot)).save(target, "PNG"));

        // "Reply Automatically" on, with black (the computer's colour) to move: black answers at once.
        QVERIFY(typeControlKey("r"));
        QByteArray replies = output;
        auto waitForReply = [&](int count) {
            while (replies.count("best move is ") < count && tolvik.waitForReadyRead(DEADLINE_MS)) replies += tolvik.readAll();
            return replies.count("best move is ") >= count;
        };
        QVERIFY2(waitForReply(1), replies.constData());
        // "Show Moves" on (and "Show Thinking", for the picture), then d2-d4 dragged: the computer answers
        // that too, and its move is tinted.
        QVERIFY(typeControlKey("m"));
        QVERIFY(typeControlKey("t"));
        QPoint d2 = board.square(3, 1).center(), d4 = board.square(3, 3).center();
        QVERIFY(dragPointer(d2.x(), d2.y(), d4.x(), d4.y()));
        QVERIFY2(waitForReply(2), replies.constData());
        QByteArray answer = replies.mid(replies.lastIndexOf("best move is ") + 13, 4);
        int fromFile = answer[0] - 'a', fromRank = answer[1] - '1', toFile = answer[2] - 'a', toRank = answer[3] - '1';
        bool tinted = false;
        previous = QImage();
        while (!tinted && clock.elapsed() < 2 * DEADLINE_MS) {
            QThread::msleep(50);
            shot = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
            tinted = shot == previous && lastMoveTint(shot, board, fromFile, fromRank) &&
                     lastMoveTint(shot, board, toFile, toRank) && whitePawnOn(shot, board, 3, 3);
            previous = shot;
        }
        tolvik.kill();
        tolvik.waitForFinished();
        QVERIFY2(tinted, replies.constData());
        // The person's move is no longer the last one: its squares show their own colours again.
        QVERIFY(!lastMoveTint(shot, board, 3, 1) && !lastMoveTint(shot, board, 3, 3));
        QCOMPARE(shot.pixel(board.square(3, 1).topLeft()) | 0xFF000000u, DARK);  // d2
        qInfo("the computer answered d2-d4 with %s", answer.constData());

        QString viewTarget = qEnvironmentVariable("TOLVIK_SCREENSHOT_VIEW");
        if (!viewTarget.isEmpty()) QVERIFY(shot.copy(windowArea(shot)).save(viewTarget, "PNG"));
    }

    // A game on a 5+3 clock in a window made 1200x950: the position pasted as FEN and the clock set
    // from the keyboard, the person's moves dragged with the pointer, the computer answering, and
    // the mate ending the game, after which no drag is taken.
    void aGameToMateOnAClock() {
        QString program = qEnvironmentVariable("TOLVIK_BIN");
        QVERIFY2(!program.isEmpty(), "TOLVIK_BIN names the program");
        QScreen* screen = QGuiApplication::primaryScreen();
        QTemporaryDir elsewhere;
        QProcess tolvik;
        tolvik.setWorkingDirectory(elsewhere.path());
        tolvik.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        tolvik.start(program, {});
        QVERIFY(tolvik.waitForStarted());
        QByteArray output;
        auto waitFor = [&](const QByteArray& text, int times) {
            while (output.count(text) < times && tolvik.waitForReadyRead(DEADLINE_MS)) output += tolvik.readAll();
            return output.count(text) >= times;
        };
        QVERIFY(waitFor("to launch GUI type", 1));
        tolvik.write("launch\n");
        tolvik.waitForBytesWritten();
        QImage shot = settledScreen(screen, [](const QImage& s) { return findBoard(s).found(); }, DEADLINE_MS);
        QVERIFY(!shot.isNull());

        // The window made larger, as a person would: the board grows with it.
        QVERIFY(resizeTopWindow(1200, 950));
        BoardPlace board;
        shot = settledScreen(screen, [&board](const QImage& s) {
            board = findBoard(s);
            return board.found() && board.cell > 90;
        }, DEADLINE_MS);
        QVERIFY2(!shot.isNull(), "the board did not grow with the window");
        qInfo("in a 1200x950 window the squares are %d pixels", board.cell);

        // The position, typed into "Paste FEN..." (Ctrl+Shift+V): mate in two, Black's one reply forced.
        // A click on an empty square first gives the window the keyboard.
        QPoint empty = board.square(4, 3).center();
        QVERIFY(dragPointer(empty.x(), empty.y(), empty.x(), empty.y()));
        auto grab = [screen] { return screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32); };
        // A dialog is open once the screen has changed and settled.
        auto dialogOpened = [&](const QImage& before) {
            return !settledScreen(screen, [&before](const QImage& s) { return s != before; }, DEADLINE_MS).isNull();
        };
        QImage before = grab();
        QVERIFY(typeKey("v", true, true));
        QVERIFY2(dialogOpened(before), "no Paste FEN dialog");
        QVERIFY(typeKey("a", true, false));
        QVERIFY(typeText("r6k/ppp1b1pp/7N/3Q4/8/8/PPP2PPP/4R1K1 w - - 0 1"));
        QVERIFY(typeKey("Return", false, false));
        shot = settledScreen(screen, [&](const QImage& s) {
            return count(s, board.square(3, 4), qRgb(255, 255, 255), 8) > 200 && s != before;
        }, DEADLINE_MS);
        if (shot.isNull()) keepScreen(screen, "window-failed.png");
        QVERIFY2(!shot.isNull(), "the pasted position is not on the board");
        // The clock, typed into "Clock..." (Ctrl+L); the computer answering (Ctrl+R).
        before = shot;
        QVERIFY(typeKey("l", true, false));
        QVERIFY2(dialogOpened(before), "no Clock dialog");
        QVERIFY(typeKey("a", true, false));
        QVERIFY(typeText("5+3"));
        QVERIFY(typeKey("Return", false, false));
        shot = settledScreen(screen, [&](const QImage& s) { return runningClockPixels(s) > 200; }, DEADLINE_MS);
        if (shot.isNull()) keepScreen(screen, "window-failed.png");
        QVERIFY2(!shot.isNull(), "no running clock on the screen");
        QVERIFY(typeControlKey("r"));
        QVERIFY(typeControlKey("m"));

        // 1. Qg8+ Rxg8 2. Nf7#.
        auto dragSquares = [&](int fromFile, int fromRank, int toFile, int toRank) {
            QPoint a = board.square(fromFile, fromRank).center(), b = board.square(toFile, toRank).center();
            return dragPointer(a.x(), a.y(), b.x(), b.y());
        };
        QVERIFY(dragSquares(3, 4, 6, 7));
        QVERIFY2(waitFor("best move is a8g8", 1), output.constData());
        QThread::msleep(300);
        QVERIFY(dragSquares(7, 5, 5, 6));
        QVERIFY2(waitFor("Number of black pieces is ", 2), output.constData());
        // The end: no clock runs, and the next drag is not taken.
        shot = settledScreen(screen, [](const QImage& s) { return runningClockPixels(s) == 0; }, DEADLINE_MS);
        QVERIFY2(!shot.isNull(), "a clock still runs after the mate");
        QVERIFY(dragSquares(4, 0, 3, 0));
        QThread::msleep(500);
        output += tolvik.readAll();
        QCOMPARE(output.count("Number of black pieces is "), 2);
        QCOMPARE(output.count("best move is "), 1);
        shot = settledScreen(screen, [](const QImage&) { return true; }, DEADLINE_MS);
        tolvik.kill();
        tolvik.waitForFinished();
        QRect area = windowArea(shot);
        QCOMPARE(area.size(), QSize(1200, 950));
        QString first = qEnvironmentVariable("TOLVIK_SCREENSHOT");
        if (!first.isEmpty())
            QVERIFY(shot.copy(area).save(QFileInfo(first).dir().filePath("window-game.png"), "PNG"));
    }
};

QTEST_MAIN(WindowTest)
#include "WindowTest.moc"
