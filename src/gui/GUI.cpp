#include "gui/GUI.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDrag>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>
#include <iostream>

#include "eval/Evaluation2.h"
#include "gui/FlowLayout.h"
#include "gui/DragTargets.h"
#include "gui/MenuAction.h"
#include "gui/TextDropListener.h"
#include "gui/aLabel.h"
#include "gui/cPanel.h"
#include "record/HistoryWriter.h"
#include "search/Engine.h"

const char* const GUI::PIECE_FORMAT = "application/x-tolvik-piece";

int GUI::searchDepth = 4;
int GUI::searchTime = 9999999;
int GUI::computerPlayer = 1;
Board* GUI::Tolvik = nullptr;
Engine* GUI::theSearch = nullptr;
bool GUI::searching = false;

QMainWindow* GUI::theFrame = nullptr;
QWidget* GUI::thePanel = nullptr;
QWidget* GUI::thePanel2 = nullptr;
QWidget* GUI::thePanel3 = nullptr;
QLabel* GUI::label = nullptr;
QLabel* GUI::label2 = nullptr;
QPlainTextEdit* GUI::theText = nullptr;
QPlainTextEdit* GUI::theText2 = nullptr;
QMenuBar* GUI::menu = nullptr;
QMenu* GUI::file = nullptr;
QMenu* GUI::options = nullptr;
QMenu* GUI::difficulty = nullptr;
QMenu* GUI::transTable = nullptr;
QAction *GUI::newGame, *GUI::save, *GUI::load, *GUI::exit, *GUI::undo, *GUI::white, *GUI::black;
QAction *GUI::ply4, *GUI::ply5, *GUI::ply6, *GUI::ply7, *GUI::second1, *GUI::second2, *GUI::second5, *GUI::second10;
QAction *GUI::mb8, *GUI::mb16, *GUI::mb32, *GUI::mb64, *GUI::mb128, *GUI::mb256;
MenuAction* GUI::menuListener = nullptr;

cPanel* GUI::Pos[64];
aLabel* GUI::theLabel[64];
std::vector<QPixmap> GUI::Pieces;
aLabel* GUI::moveLabel = nullptr;
int GUI::theInt = 0;
std::bitset<64> GUI::legal;
bool GUI::dragging = false;

namespace {

QString dialogFile(QWidget* parent, bool forSaving) {
    if (forSaving) return QFileDialog::getSaveFileName(parent, QString(), QDir::currentPath());
    return QFileDialog::getOpenFileName(parent, QString(), QDir::currentPath());
}

void quitEventLoop(int status) { QCoreApplication::exit(status); }

const char* const IMAGE_FILES[12] = {"rook_white.gif",   "knight_white.gif", "bishop_white.gif", "queen_white.gif",
                                     "king_white.gif",   "pawn_white.gif",   "rook_black.gif",   "knight_black.gif",
                                     "bishop_black.gif", "queen_black.gif",  "king_black.gif",   "pawn_black.gif"};

// A text area of the given rows and columns that only the program writes to.
QPlainTextEdit* textArea(int rows, int columns) {
    auto* area = new QPlainTextEdit();
    area->setReadOnly(true);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFontMetrics metrics(area->font());
    int frame = 2 * area->frameWidth() + 2 * static_cast<int>(area->document()->documentMargin());
    area->setFixedSize(columns * metrics.averageCharWidth() + frame + area->verticalScrollBar()->sizeHint().width(),
                       rows * metrics.lineSpacing() + frame);
    return area;
}

void appendTo(QPlainTextEdit* area, const QString& text) {
    area->moveCursor(QTextCursor::End);
    area->insertPlainText(text);
    area->ensureCursorVisible();
}

}  // namespace

QString (*GUI::chooseFile)(QWidget*, bool) = &dialogFile;
void (*GUI::exitProcess)(int) = &quitEventLoop;

GUI::GUI() {
    for (int s = 0; s < 64; s++) {
        Pos[s] = nullptr;
        theLabel[s] = nullptr;
    }
    Pieces.assign(64, QPixmap());
    moveLabel = nullptr;
    dragging = false;
    legal.reset();
    buildWindow();
    buildMenus();
    buildSquares();

    auto* content = theFrame->centralWidget();
    content->layout()->addWidget(thePanel);
    content->layout()->addWidget(thePanel2);
    thePanel->setVisible(true);
    theFrame->setVisible(true);

    Tolvik = new Board();
    Tolvik->addObserver(this);
    Tolvik->newGame();
    theSearch = new Engine(Tolvik);
}

GUI::~GUI() {
    if (Tolvik != nullptr) Tolvik->deleteObserver(this);
    // The window takes its widgets and the command handler with it.
    delete theFrame;
    theFrame = nullptr;
    thePanel = thePanel2 = thePanel3 = nullptr;
    label = label2 = nullptr;
    theText = theText2 = nullptr;
    menu = nullptr;
    menuListener = nullptr;
    moveLabel = nullptr;
    for (int s = 0; s < 64; s++) {
        Pos[s] = nullptr;
        theLabel[s] = nullptr;
    }
    Pieces.clear();
}

void GUI::buildWindow() {
    theFrame = new QMainWindow();
    theFrame->setWindowTitle(QString());
    theFrame->setAttribute(Qt::WA_DeleteOnClose, false);
    theFrame->setGeometry(300, 100, 800, 800);

    thePanel = new QWidget();
    auto* grid = new QGridLayout(thePanel);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    thePanel->setMaximumSize(700, 700);

    // The board and the column beside it side by side, centred, wrapping when the window is narrow.
    auto* content = new QWidget();
    new FlowLayout(content, 50, 50, 25);
    theFrame->setCentralWidget(content);

    theText = textArea(10, 30);
    theText2 = textArea(10, 30);

    thePanel2 = new QWidget();
    auto* column = new QVBoxLayout(thePanel2);
    column->setContentsMargins(0, 0, 0, 0);
    label = new QLabel("GAME STATUS");
    column->addWidget(label);
    column->addWidget(theText);
    thePanel3 = new QWidget();
    auto* lower = new QVBoxLayout(thePanel3);
    lower->setContentsMargins(0, 0, 0, 0);
    label2 = new QLabel("MOVE HISTORY");
    lower->addWidget(label2);
    lower->addWidget(theText2);
    column->addWidget(thePanel3);
}

void GUI::buildMenus() {
    menuListener = new MenuAction();
    menuListener->setParent(theFrame);
    menu = theFrame->menuBar();
    file = new QMenu("File", menu);
    options = new QMenu("Options", menu);
    difficulty = new QMenu("Difficulty", menu);
    transTable = new QMenu("TransTable", menu);

    auto item = [](QMenu* into, const char* text) {
        QAction* action = into->addAction(text);
        QObject::connect(action, &QAction::triggered, menuListener, &MenuAction::triggered);
        return action;
    };
    newGame = item(file, "New Game");
    save = item(file, "Save Game");
    load = item(file, "Load Game");
    exit = item(file, "Exit");
    undo = item(options, "Undo");
    white = item(options, "Comp plays white");
    black = item(options, "Comp plays black");
    ply4 = item(difficulty, "4 Ply");
    ply5 = item(difficulty, "5 Ply");
    ply6 = item(difficulty, "6 Ply");
    ply7 = item(difficulty, "7 Ply");
    second1 = item(difficulty, "1 Second");
    second2 = item(difficulty, "2 Seconds");
    second5 = item(difficulty, "5 Seconds");
    second10 = item(difficulty, "10 Seconds");
    mb8 = item(transTable, "8   Megabytes");
    mb16 = item(transTable, "16  Megabytes");
    mb32 = item(transTable, "32  Megabytes");
    mb64 = item(transTable, "64  Megabytes");
    mb128 = item(transTable, "128 Megabytes");
    mb256 = item(transTable, "256 Megabytes");
    for (QMenu* m : {file, options, difficulty, transTable}) menu->addMenu(m);
}

void GUI::buildSquares() {
    getImages();
    for (int s = 0; s < 64; s++) {
        Pos[s] = new cPanel(new QGridLayout(), s);
        Pos[s]->setFixedSize(SQUARE_SIZE, SQUARE_SIZE);
        theLabel[s] = new aLabel();
        theLabel[s]->setDropTarget(std::make_unique<TextDropListener>(s));
        Pos[s]->layout()->addWidget(theLabel[s]);
        theLabel[s]->addDragGestureListener(this);
    }
    // The eighth rank on top: white plays up the board, which is never turned.
    auto* grid = static_cast<QGridLayout*>(thePanel->layout());
    for (int r = 0; r < 8; r++)
        for (int f = 0; f < 8; f++) grid->addWidget(Pos[56 - 8 * r + f], r, f);
}

// ---------------------------------------------------------------- images

QString GUI::piecesFolder() {
    if (QFileInfo(QStringLiteral("./pieces")).isDir()) return QStringLiteral("./pieces/");
    return QCoreApplication::applicationDirPath() + QStringLiteral("/pieces/");
}

void GUI::getImages() {
    // A missing or unreadable image leaves its squares blank.
    QString folder = piecesFolder();
    for (int code = 0; code < 12; code++) Pieces[code] = QPixmap(folder + IMAGE_FILES[code]);
}

// ---------------------------------------------------------------- drawing

void GUI::printText(const std::string& text) {
    if (theText != nullptr) appendTo(theText, QString::fromStdString(text + "\n"));
}

void GUI::printText2(const std::string& text) {
    if (theText2 != nullptr) appendTo(theText2, QString::fromStdString(text));
}

void GUI::removeText2() {
    if (theText2 != nullptr) theText2->clear();
}

void GUI::updateBoard() {
    for (int s = 0; s < 64; s++) {
        if (theLabel[s] == nullptr) continue;
        int p = Board::piece_in_square[s];
        if (p < 0) {
            theLabel[s]->clear();
            theLabel[s]->setPiece(-1);
        } else {
            theLabel[s]->setPixmap(Pieces[p]);
            theLabel[s]->setPiece(p);
        }
    }
}

std::bitset<64> GUI::convertToBSet(Bitboard bits) { return std::bitset<64>(bits); }

void GUI::update(Board*) {
    removeText2();
    printText2(Board::writer->writeHistory());
    updateBoard();
}

// ---------------------------------------------------------------- drag and drop

bool GUI::dragGestureRecognized(aLabel* source) {
    int p = source->getPiece();
    // Only a piece of the side to move is picked up, and never while the computer thinks.
    if (p < 0 || searching) return false;
    if ((p < 6) != (Board::turn == -1)) return false;
    for (int s = 0; s < 64; s++)
        if (theLabel[s] == source) theInt = Pos[s]->getIndex();
    moveLabel = source;
    legal = convertToBSet(dragTargets(theInt));
    dragging = true;
    return true;
}

QMimeData* GUI::dragData(int piece) {
    auto* data = new QMimeData();
    QByteArray code = QByteArray::number(piece);
    data->setText(QString::fromLatin1(code));
    data->setData(PIECE_FORMAT, code);
    return data;
}

void GUI::runDrag(aLabel* source) {
    auto* drag = new QDrag(source);
    drag->setMimeData(dragData(source->getPiece()));
    QPixmap image = source->pixmap();
    if (!image.isNull()) {
        drag->setPixmap(image);
        drag->setHotSpot(QPoint(image.width() / 2, image.height() / 2));
    }
    // The piece travels with the pointer; its square looks empty meanwhile.
    source->clear();
    Qt::DropAction result = drag->exec(Qt::CopyAction | Qt::MoveAction);
    updateBoard();
    dragDropEnd(result != Qt::IgnoreAction);
}

void GUI::dragDropEnd(bool dropSuccess) {
    dragging = false;
    if (!dropSuccess) return;
    std::cout << "eval2 black is " << Evaluation2::getEval(1) << '\n'
              << "hash is " << Board::hashValue << '\n'
              << "generated hash is " << Board::generateHash() << '\n'
              << "hash 2 is " << Board::hashValue2 << '\n'
              << "genereated hash2 is " << Board::generateHash2() << '\n'
              << "number of white pieces is " << Board::wPieceNo << '\n'
              << "Number of black pieces is " << Board::bPieceNo << std::endl;
}
