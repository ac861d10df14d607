// The board that follows the window's size: the squares' side for a size, the window at its start
// size, at 640x480 and at 1200x950 with nothing cut off, and the pieces drawn sharp at every size.

#include <QAction>
#include <QDir>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>

#include "GuiTestSupport.h"
#include "gui/BoardScaler.h"
#include "gui/ClockMenu.h"
#include "gui/ClockView.h"
#include "gui/PieceImages.h"

using namespace guitest;

namespace {

// The window resized as a person would drag its corner, laid out again.
void resizeWindow(QSize size) {
    GUI::theFrame->resize(size);
    for (int i = 0; i < 5; i++) QCoreApplication::processEvents();
}

QRect inContent(QWidget* w) {
    QWidget* content = GUI::theFrame->centralWidget();
    return QRect(w->mapTo(content, QPoint(0, 0)), w->size());
}

// Pixels of the image that are mostly opaque.
QBitArray opaque(const QImage& image) {
    QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QBitArray bits(argb.width() * argb.height());
    for (int y = 0; y < argb.height(); y++)
        for (int x = 0; x < argb.width(); x++) bits.setBit(y * argb.width() + x, qAlpha(argb.pixel(x, y)) >= 128);
    return bits;
}

int near(const QImage& image, QRgb colour, int tolerance) {
    int n = 0;
    QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); y++)
        for (int x = 0; x < argb.width(); x++) {
            QRgb c = argb.pixel(x, y);
            if (qAlpha(c) > 200 && std::abs(qRed(c) - qRed(colour)) <= tolerance &&
                std::abs(qGreen(c) - qGreen(colour)) <= tolerance && std::abs(qBlue(c) - qBlue(colour)) <= tolerance)
                n++;
        }
    return n;
}

QColor meanColour(const QImage& image, const QBitArray& where) {
    QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int64_t r = 0, g = 0, b = 0, n = 0;
    for (int y = 0; y < argb.height(); y++)
        for (int x = 0; x < argb.width(); x++) {
            if (!where.testBit(y * argb.width() + x)) continue;
            QRgb c = argb.pixel(x, y);
            r += qRed(c), g += qGreen(c), b += qBlue(c), n++;
        }
    return n == 0 ? QColor() : QColor(int(r / n), int(g / n), int(b / n));
}

void saveShot(const QString& name) {
    QString folder = qEnvironmentVariable("TOLVIK_SHOTS");
    if (!folder.isEmpty()) GUI::theFrame->grab().save(QDir(folder).filePath(name + ".png"));
}

}  // namespace

class ScalingTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        freshWindow();
        resizeWindow(QSize(800, 800));
    }

    void squareFor_data() {
        QTest::addColumn<QSize>("content");
        QTest::addColumn<int>("square");
        QTest::newRow("start size") << QSize(800, 778) << 56;
        QTest::newRow("start width, any height with room") << QSize(800, 2000) << 56;
        QTest::newRow("wider and taller") << QSize(1200, 928) << 106;
        QTest::newRow("wide, height decides") << QSize(1600, 600) << 66;
        QTest::newRow("640 wide") << QSize(640, 458) << 36;
        QTest::newRow("eight pixels narrower, one less") << QSize(792, 778) << 55;
        QTest::newRow("very small") << QSize(200, 200) << BoardScaler::MIN_SQUARE;
    }

    void squareFor() {
        QFETCH(QSize, content);
        QFETCH(int, square);
        QCOMPARE(BoardScaler::squareFor(content), square);
    }

    void windowSizes_data() {
        QTest::addColumn<QSize>("window");
        QTest::newRow("start") << QSize(800, 800);
        QTest::newRow("640x480") << QSize(640, 480);
        QTest::newRow("1200x950") << QSize(1200, 950);
        QTest::newRow("wide and low") << QSize(1400, 600);
        QTest::newRow("the smallest it takes") << QSize();
    }

    // The squares are square at the side the size gives, the board and the status column sit side by
    // side within the window, and the longest status line fits its area's width.
    void windowSizes() {
        QFETCH(QSize, window);
        if (!window.isValid()) {
            window = GUI::theFrame->minimumSize();
            QVERIFY(window.width() < 640 && window.height() < 480);
        }
        GUI::clockView->setControl(5 * 60000, 3000);   // the clocks take room too
        GUI::showCoordinates->setChecked(true);
        GUI::placeSquares();
        resizeWindow(window);
        QWidget* content = GUI::theFrame->centralWidget();
        QCOMPARE(GUI::theFrame->size(), window);
        int side = BoardScaler::squareFor(content->size());
        QCOMPARE(GUI::squareSize, side);
        for (int s = 0; s < 64; s++) QCOMPARE(GUI::Pos[s]->size(), QSize(side, side));
        QRect board = inContent(GUI::thePanel), column = inContent(GUI::thePanel2);
        QVERIFY2(content->rect().contains(board), qPrintable(QString("board %1,%2 %3x%4").arg(board.x()).arg(board.y()).arg(board.width()).arg(board.height())));
        QVERIFY2(content->rect().contains(column), qPrintable(QString("column %1,%2 %3x%4").arg(column.x()).arg(column.y()).arg(column.width()).arg(column.height())));
        QVERIFY(!board.intersects(column));
        for (QWidget* w : {static_cast<QWidget*>(GUI::theText), static_cast<QWidget*>(GUI::theText2),
                           static_cast<QWidget*>(GUI::label), static_cast<QWidget*>(GUI::clockView)}) {
            QVERIFY(w->isVisible());
            QVERIFY(content->rect().contains(inContent(w)));
        }
        QFontMetrics metrics(GUI::theText->font());
        for (const char* text : {"Search Time is 10 seconds", "hashsize is 256 megabytes", "Computer plays white"})
            QVERIFY2(metrics.horizontalAdvance(text) < GUI::theText->viewport()->width(), text);
        // The areas grow with the board, never below their start size.
        QVERIFY(GUI::theText->height() >= 10 * metrics.lineSpacing());
        QVERIFY(labelsMatchBoard());
        saveShot(QString("window-%1x%2").arg(window.width()).arg(window.height()));
        GUI::showCoordinates->setChecked(false);
        GUI::placeSquares();
        GUI::clockView->setControl(0, 0);
    }

    // At the start size the shipped images; at any other the glyphs drawn at the square's size.
    void piecesAtEverySize() {
        int e1 = square("e1");
        QCOMPARE(GUI::theLabel[e1]->pixmap().cacheKey(), GUI::Pieces[4].cacheKey());
        resizeWindow(QSize(1200, 950));
        QPixmap king = GUI::theLabel[e1]->pixmap();
        QCOMPARE(king.size(), QSize(GUI::squareSize - 4, GUI::squareSize - 4));
        QVERIFY(near(king.toImage(), qRgb(255, 255, 255), 8) > 500);
        QVERIFY(near(king.toImage(), qRgb(0, 0, 0), 40) > 200);
        resizeWindow(QSize(800, 800));
        QCOMPARE(GUI::theLabel[e1]->pixmap().cacheKey(), GUI::Pieces[4].cacheKey());
    }

    void drawnLikeTheShippedImages_data() {
        QTest::addColumn<int>("piece");
        for (int p = 0; p < 12; p++) QTest::newRow(qPrintable(QString("piece %1").arg(p))) << p;
    }

    // Drawn at the shipped size, each piece covers the squares the shipped image covers, in the same colours.
    void drawnLikeTheShippedImages() {
        QFETCH(int, piece);
        QImage shipped = GUI::Pieces[piece].toImage();
        QImage drawn = PieceImages::draw(piece, GUI::IMAGE_SIZE);
        QCOMPARE(drawn.size(), shipped.size());
        QBitArray a = opaque(shipped), b = opaque(drawn);
        int both = (a & b).count(true), either = (a | b).count(true);
        QVERIFY2(both * 100 >= either * 93, qPrintable(QString("overlap %1 of %2").arg(both).arg(either)));
        // Where both are opaque, the colours agree on average (the shipped ones went through a palette).
        QColor shippedMean = meanColour(shipped, a & b), drawnMean = meanColour(drawn, a & b);
        for (auto [x, y] : {std::pair{shippedMean.red(), drawnMean.red()}, {shippedMean.green(), drawnMean.green()},
                            {shippedMean.blue(), drawnMean.blue()}})
            QVERIFY2(std::abs(x - y) <= 16, qPrintable(QString("channel %1 against %2").arg(y).arg(x)));
        // Larger, the same shape: the mask shrunk back matches.
        QImage large = PieceImages::draw(piece, 3 * GUI::IMAGE_SIZE);
        QCOMPARE(large.size(), QSize(3 * GUI::IMAGE_SIZE, 3 * GUI::IMAGE_SIZE));
        QBitArray c = opaque(large.scaled(shipped.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        QVERIFY((a & c).count(true) * 100 >= (a | c).count(true) * 90);
    }
};

QTEST_MAIN(ScalingTest)
#include "ScalingTest.moc"
