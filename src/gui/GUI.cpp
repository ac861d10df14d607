/*
 * Builds the main window and holds, in static members, the state that the rest of the interface
 * shares. Changes of the game's board arrive in update, which reopens the game, rewrites the
 * history and redraws the squares. A drag passes from dragGestureRecognized through runDrag to
 * dragDropEnd, where the computer may answer. An end of the game goes through endGame, which ties
 * the result to the position on the board. The widgets are built before the board and the engine,
 * because the board's notices draw into them.
 */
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
#include <QMessageBox>
#include <QPushButton>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>
#include <iostream>

#include "eval/Evaluation2.h"
#include "gui/BoardScaler.h"
#include "gui/ClockView.h"
#include "gui/FlowLayout.h"
#include "gui/DragTargets.h"
#include "gui/MenuAction.h"
#include "gui/PieceImages.h"
#include "gui/ProgressLine.h"
#include "gui/TextDropListener.h"
#include "gui/ViewMenu.h"
#include "gui/aLabel.h"
#include "gui/cPanel.h"
#include "board/MoveFunctions.h"
#include "board/Types.h"
#include "record/GameEnd.h"
#include "record/HistoryWriter.h"
#include "record/StandardMove.h"
#include "search/Engine.h"
#include "search/Score.h"

// The drag's own data format, which dragData fills beside the plain text.
const char* const GUI::PIECE_FORMAT = "application/x-tolvik-piece";

int GUI::searchDepth = 4;
int GUI::searchTime = Score::UNLIMITED_TIME;
int GUI::computerPlayer = BLACK;
Board* GUI::Tolvik = nullptr;
Engine* GUI::theSearch = nullptr;
bool GUI::searching = false;
// The asterisk is PGN's result for a game still in progress.
GameEnd GUI::gameEnd{"*", ""};
std::vector<std::pair<std::string, std::string>> GUI::loadedTags;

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
QAction* GUI::eloItems[std::size(GUI::ELO_LEVELS)];
QMenu* GUI::view = nullptr;
QAction *GUI::replyAutomatically, *GUI::flipBoard, *GUI::showMoves, *GUI::showThinking, *GUI::showCoordinates,
    *GUI::choosePromotion;
QAction* GUI::selectiveSearch = nullptr;
QAction* GUI::markSettings = nullptr;
QAction *GUI::moveNow, *GUI::hint, *GUI::resign, *GUI::offerDraw;
QMenu* GUI::clockMenu = nullptr;
QAction *GUI::copyFen, *GUI::pasteFen, *GUI::setUpPosition, *GUI::exportPgn;
bool GUI::moveNowChosen = false;
MenuAction* GUI::menuListener = nullptr;

// Indexed by board square, from 0 for a1 to 63 for h8, whichever way round the board is shown;
// screenSquare translates from places on the screen.
cPanel* GUI::Pos[64];
aLabel* GUI::theLabel[64];
std::vector<QPixmap> GUI::Pieces;
aLabel* GUI::moveLabel = nullptr;
// The square the present drag started from.
int GUI::theInt = 0;
// Where the dragged piece may go by movement alone; shownTargets holds those of them that the
// engine also finds legal.
std::bitset<64> GUI::legal;
bool GUI::dragging = false;
// Cleared as a drag starts and read as it ends: the computer answers only if a move was marked as
// played in between.
bool GUI::movePlayed = false;
std::bitset<64> GUI::shownTargets;
QLabel* GUI::rankLabels[8];
QLabel* GUI::fileLabels[8];
int GUI::squareSize = GUI::SQUARE_SIZE;
ClockView* GUI::clockView = nullptr;
std::bitset<64> GUI::hintSquares;

namespace {

// Qt's file dialogs give an empty name when they are cancelled, and that is passed on to the
// caller.
QString dialogFile(QWidget* parent, bool forSaving) {
    if (forSaving) return QFileDialog::getSaveFileName(parent, QString(), QDir::currentPath());
    return QFileDialog::getOpenFileName(parent, QString(), QDir::currentPath());
}

// This asks the event loop to end and then returns, so code after the call still runs.
void quitEventLoop(int status) { QCoreApplication::exit(status); }

// Gives the type of the button clicked, or 0 when the dialog is cancelled or closed, as no button
// of the list matches then.
int promotionDialog(QWidget* parent, bool) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Promotion"), QStringLiteral("Promote the pawn to:"),
                    QMessageBox::Cancel, parent);
    const std::pair<const char*, int> pieces[] = {{"Queen", PROMOTE_QUEEN}, {"Rook", PROMOTE_ROOK}, {"Bishop", PROMOTE_BISHOP}, {"Knight", PROMOTE_KNIGHT}};
    std::vector<std::pair<QAbstractButton*, int>> buttons;
    for (auto [name, type] : pieces) buttons.emplace_back(box.addButton(name, QMessageBox::AcceptRole), type);
    // The queen comes first in the list, so the Enter key promotes to a queen. The cast holds
    // because addButton with a text creates a QPushButton.
    box.setDefaultButton(static_cast<QPushButton*>(buttons.front().first));
    box.exec();
    for (auto [button, type] : buttons)
        if (box.clickedButton() == button) return type;
    return 0;
}

// The order is that of the piece codes: getImages loads entry i as the picture of piece i.
const char* const IMAGE_FILES[12] = {"rook_white.gif",   "knight_white.gif", "bishop_white.gif", "queen_white.gif",
                                     "king_white.gif",   "pawn_white.gif",   "rook_black.gif",   "knight_black.gif",
                                     "bishop_black.gif", "queen_black.gif",  "king_black.gif",   "pawn_black.gif"};

// A text area of the given rows and columns that only the program writes to.
QPlainTextEdit* textArea(int rows, int columns) {
    auto* area = new QPlainTextEdit();
    area->setReadOnly(true);
    // Only a click gives it the keyboard: the window's shortcuts and dialogs keep it otherwise.
    area->setFocusPolicy(Qt::ClickFocus);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFontMetrics metrics(area->font());
    // The frame and the document's margin lie on both sides of the text and add to its size. With
    // characters 7 pixels wide on average, 30 columns take 210 pixels, plus this and the scroll
    // bar.
    int frame = 2 * area->frameWidth() + 2 * static_cast<int>(area->document()->documentMargin());
    area->setFixedSize(columns * metrics.averageCharWidth() + frame + area->verticalScrollBar()->sizeHint().width(),
                       rows * metrics.lineSpacing() + frame);
    return area;
}

// Where the game ended: an end holds only while the board stands there.
struct Position {
    // The count alone would not do: when the last move is taken back and another is played, the
    // count is the same again, and the hashes tell the two positions apart.
    int count;
    int hash, hash2;
    bool operator==(const Position&) const = default;
};
Position endedAt{-1, 0, 0};
Position boardNow() { return {Board::getCount(), Board::hashValue, Board::hashValue2}; }

// The text areas' heights at the start size; they grow with the board.
int statusHeight = 0, historyHeight = 0;

// The piece images drawn for the square size in force when it is not the start size.
std::vector<QPixmap> drawnPieces;
// Compared by pieceImage with the size it needs; 0 means that nothing has been drawn yet.
int drawnSize = 0;

// Text is inserted at the cursor, which a click may have put anywhere, so the cursor goes to the
// end first. No line break is added here.
void appendTo(QPlainTextEdit* area, const QString& text) {
    area->moveCursor(QTextCursor::End);
    area->insertPlainText(text);
    area->ensureCursorVisible();
}

}  // namespace

// The dialogs and the exit are called through pointers, so another function can take their place
// without a change to the callers.
QString (*GUI::chooseFile)(QWidget*, bool) = &dialogFile;
void (*GUI::exitProcess)(int) = &quitEventLoop;
int (*GUI::askPromotion)(QWidget*, bool) = &promotionDialog;

// The members are static and outlive a window, so a new one first puts the state of the last one
// back to its start values.
GUI::GUI() {
    for (int s = 0; s < 64; s++) {
        Pos[s] = nullptr;
        theLabel[s] = nullptr;
    }
    // The vector needs its size before buildSquares, since getImages assigns to its entries by
    // index.
    Pieces.assign(64, QPixmap());
    moveLabel = nullptr;
    dragging = false;
    movePlayed = false;
    moveNowChosen = false;
    legal.reset();
    shownTargets.reset();
    hintSquares.reset();
    gameEnd = GameEnd{"*", ""};
    loadedTags.clear();
    squareSize = SQUARE_SIZE;
    // The order matters: the menus take their menu bar from the frame, and placeSquares needs both
    // the squares and the coordinate labels.
    buildWindow();
    buildMenus();
    buildSquares();
    buildCoordinates();
    placeSquares();

    auto* content = theFrame->centralWidget();
    content->layout()->addWidget(thePanel);
    content->layout()->addWidget(thePanel2);
    thePanel->setVisible(true);
    // Small enough for any screen, never so small that the status column is cut off, clocks shown.
    int column = thePanel2->sizeHint().height() + clockView->sizeHint().height() + thePanel2->layout()->spacing();
    theFrame->setMinimumSize(BoardScaler::minimumWindow(column, menu->sizeHint().height()));
    theFrame->setVisible(true);

    Tolvik = new Board();
    // Registered before newGame, so that the notice of the first game reaches update and the start
    // position is drawn.
    Tolvik->addObserver(this);
    Tolvik->newGame();
    theSearch = new Engine(Tolvik);
    // Comes after newGame, because the clocks take the side to move and the move count from the
    // board.
    clockView->restart();
}

GUI::~GUI() {
    // First of all, so that no later change of the board calls an observer that is gone.
    if (Tolvik != nullptr) Tolvik->deleteObserver(this);
    // The window takes its widgets and the command handler with it.
    delete theFrame;
    // The pointers are cleared because the widgets behind them are deleted. The text, drawing and
    // size methods test for null and then do nothing, so a late call does no harm.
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
    for (int i = 0; i < 8; i++) rankLabels[i] = fileLabels[i] = nullptr;
    view = nullptr;
    clockMenu = nullptr;
    clockView = nullptr;
    Pieces.clear();
}

void GUI::buildWindow() {
    theFrame = new QMainWindow();
    theFrame->setWindowTitle(QString());
    // The destructor deletes the window, so closing it must not.
    theFrame->setAttribute(Qt::WA_DeleteOnClose, false);
    theFrame->setGeometry(300, 100, 800, 800);

    thePanel = new QWidget();
    auto* grid = new QGridLayout(thePanel);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    thePanel->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);   // it grows with the window

    // The board and the column beside it side by side, centred, wrapping when the window is narrow.
    auto* content = new QWidget();
    // The margin of 25 has to agree with EDGE in BoardScaler, which takes it off the height when
    // it fits the board in. Given a parent widget, the layout installs itself there.
    new FlowLayout(content, 50, 50, 25);
    theFrame->setCentralWidget(content);
    auto* scaler = new BoardScaler();
    // Installing an event filter does not hand over ownership; the parent is what gets the scaler
    // deleted.
    scaler->setParent(content);
    content->installEventFilter(scaler);

    theText = textArea(10, 30);
    theText2 = textArea(10, 30);
    statusHeight = theText->height();
    historyHeight = theText2->height();

    thePanel2 = new QWidget();
    auto* column = new QVBoxLayout(thePanel2);
    column->setContentsMargins(0, 0, 0, 0);
    clockView = new ClockView();
    // As wide as the text area, so that showing the clocks does not widen the column.
    clockView->setFixedWidth(theText->width());
    column->addWidget(clockView);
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
    // The handler becomes a child of the window and is deleted with it, which is why the
    // destructor just clears the pointer.
    menuListener->setParent(theFrame);
    menu = theFrame->menuBar();
    file = new QMenu("File", menu);
    options = new QMenu("Options", menu);
    difficulty = new QMenu("Difficulty", menu);
    transTable = new QMenu("TransTable", menu);

    // The items in menu order, each with the command it runs.
    struct Item {
        QMenu* into;
        const char* text;
        // The address of the static member that receives the action, so the table can be written
        // before the actions exist.
        QAction** field;
        MenuAction::Command command;
    };
    const Item items[] = {
        {file, "New Game", &newGame, &MenuAction::newGame},
        {file, "Save Game", &save, &MenuAction::saveGame},
        {file, "Load Game", &load, &MenuAction::loadGame},
        {file, "Exit", &exit, [] { exitProcess(0); }},
        {options, "Undo", &undo, &MenuAction::takeBack},
        {options, "Comp plays white", &white, [] { MenuAction::setComputer(WHITE, "Computer plays white"); }},
        {options, "Comp plays black", &black, [] { MenuAction::setComputer(BLACK, "Computer plays black"); }},
        {difficulty, "4 Ply", &ply4, [] { MenuAction::setDepth(4); }},
        {difficulty, "5 Ply", &ply5, [] { MenuAction::setDepth(5); }},
        {difficulty, "6 Ply", &ply6, [] { MenuAction::setDepth(6); }},
        {difficulty, "7 Ply", &ply7, [] { MenuAction::setDepth(7); }},
        {difficulty, "1 Second", &second1, [] { MenuAction::setTime(1); }},
        {difficulty, "2 Seconds", &second2, [] { MenuAction::setTime(2); }},
        {difficulty, "5 Seconds", &second5, [] { MenuAction::setTime(5); }},
        {difficulty, "10 Seconds", &second10, [] { MenuAction::setTime(10); }},
        {transTable, "8   Megabytes", &mb8, [] { MenuAction::setHashSize(8); }},
        {transTable, "16  Megabytes", &mb16, [] { MenuAction::setHashSize(16); }},
        {transTable, "32  Megabytes", &mb32, [] { MenuAction::setHashSize(32); }},
        {transTable, "64  Megabytes", &mb64, [] { MenuAction::setHashSize(64); }},
        {transTable, "128 Megabytes", &mb128, [] { MenuAction::setHashSize(128); }},
        {transTable, "256 Megabytes", &mb256, [] { MenuAction::setHashSize(256); }},
    };
    for (const Item& item : items) {
        *item.field = item.into->addAction(item.text);
        menuListener->add(*item.field, item.command);
    }
    difficulty->addSeparator();
    for (size_t i = 0; i < std::size(ELO_LEVELS); i++) {
        // A copy for the lambda to capture, so that each item keeps its own level.
        int elo = ELO_LEVELS[i];
        eloItems[i] = difficulty->addAction(QString("Elo %1").arg(elo));
        menuListener->add(eloItems[i], [elo] { MenuAction::setElo(elo); });
    }
    for (QMenu* m : {file, options, difficulty, transTable}) menu->addMenu(m);
    ViewMenu::build(menu, menuListener);
}

void GUI::buildSquares() {
    getImages();
    for (int s = 0; s < 64; s++) {
        // The panel is given its board square, which dragGestureRecognized later reads back as the
        // start of the drag.
        Pos[s] = new cPanel(new QGridLayout(), s);
        Pos[s]->setFixedSize(SQUARE_SIZE, SQUARE_SIZE);
        theLabel[s] = new aLabel();
        // Each label has a drop listener of its own that knows the square it stands for.
        theLabel[s]->setDropTarget(std::make_unique<TextDropListener>(s));
        Pos[s]->layout()->addWidget(theLabel[s]);
        theLabel[s]->addDragGestureListener(this);
    }
}

void GUI::buildCoordinates() {
    for (int i = 0; i < 8; i++) {
        rankLabels[i] = new QLabel();
        rankLabels[i]->setAlignment(Qt::AlignCenter);
        rankLabels[i]->setMinimumWidth(COORDINATE_SIZE);
        fileLabels[i] = new QLabel();
        fileLabels[i]->setAlignment(Qt::AlignCenter);
        // BoardScaler keeps this height free below the board when it works out the size of a
        // square.
        fileLabels[i]->setMinimumHeight(COORDINATE_SIZE);
    }
}

// Rows count from the top. The top left corner, row 0 and column 0, is 56 (a8), or 7 (h1) when
// flipped; the bottom left, row 7, is 0 (a1), or 63 (h8) when flipped.
int GUI::screenSquare(int row, int column) {
    // The eighth rank on top, white playing up the board; flipped, black plays up it.
    return isOn(flipBoard) ? 8 * row + 7 - column : 56 - 8 * row + column;
}

void GUI::placeSquares() {
    // Rank numbers in the first column and file letters under the board; hidden, they take no room.
    auto* grid = static_cast<QGridLayout*>(thePanel->layout());
    bool coordinates = isOn(showCoordinates);
    for (int r = 0; r < 8; r++)
        for (int c = 0; c < 8; c++) {
            QWidget* square = Pos[screenSquare(r, c)];
            // The method can run again on a board already laid out, so a square leaves its old
            // cell before it gets the new one.
            grid->removeWidget(square);
            grid->addWidget(square, r, c + 1);
        }
    for (int i = 0; i < 8; i++) {
        grid->removeWidget(rankLabels[i]);
        grid->addWidget(rankLabels[i], i, 0);
        // Read off the square at the row's left end: 56 / 8 = 7 makes the top row '8', and
        // flipped, 7 / 8 = 0 makes it '1'.
        rankLabels[i]->setText(QString(QChar('1' + screenSquare(i, 0) / 8)));
        rankLabels[i]->setVisible(coordinates);
        grid->removeWidget(fileLabels[i]);
        grid->addWidget(fileLabels[i], 8, i + 1);
        // The file comes from the top row in the same way: the first column is 56 % 8 = 0, 'a', or
        // flipped 7 % 8 = 7, 'h'.
        fileLabels[i]->setText(QString(QChar('a' + screenSquare(0, i) % 8)));
        fileLabels[i]->setVisible(coordinates);
    }
    // The board takes its new size at once, not at the next pass of the event loop.
    grid->activate();
    thePanel->updateGeometry();
    // The constructor calls this before the panel is put into the content area, so there may be no
    // parent or layout yet.
    if (QWidget* content = thePanel->parentWidget(); content != nullptr && content->layout() != nullptr)
        content->layout()->activate();
    // Once more, because the outer layout may just have given the panel another size.
    grid->activate();
}

// ---------------------------------------------------------------- images and sizes

void GUI::setSquareSize(int side) {
    // A resize can arrive before the squares exist, or leave the side of a square as it was.
    if (side == squareSize || Pos[0] == nullptr) return;
    squareSize = side;
    for (cPanel* square : Pos) square->setFixedSize(side, side);
    // The status and the history grow with the board, never below their start size.
    int extra = std::max(0, 8 * (side - SQUARE_SIZE));
    // The added height is shared between the two areas: squares 5 pixels larger give 40 extra, 20
    // for each.
    theText->setFixedHeight(statusHeight + extra / 2);
    theText2->setFixedHeight(historyHeight + extra - extra / 2);
    // The labels still show pictures of the old size, so they are set afresh.
    updateBoard();
}

const QPixmap& GUI::pieceImage(int piece) {
    // At the start size the shipped images; at any other the glyphs drawn afresh at that size.
    if (squareSize == SQUARE_SIZE) return Pieces[piece];
    // The space between a picture and the edge of its square stays what it is at the start size: a
    // square 10 pixels larger gets a picture 10 pixels larger.
    int size = squareSize - (SQUARE_SIZE - IMAGE_SIZE);
    // One size is kept at a time. Asking for the same size again draws nothing; another size
    // replaces the whole set, so a returned reference should be used or copied at once.
    if (drawnSize != size) {
        drawnPieces.assign(PIECES, QPixmap());
        for (int code = 0; code < PIECES; code++) drawnPieces[code] = QPixmap::fromImage(PieceImages::draw(code, size));
        drawnSize = size;
    }
    return drawnPieces[piece];
}

QString GUI::piecesFolder() {
    // A folder in the working directory comes before the one beside the program.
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
    // Does nothing while there is no window, so messages may come before it is built or after it
    // is gone.
    if (theText != nullptr) appendTo(theText, QString::fromStdString(text + "\n"));
}

void GUI::printText2(const std::string& text) {
    // Unlike printText this adds no line break; the text brings its own.
    if (theText2 != nullptr) appendTo(theText2, QString::fromStdString(text));
}

void GUI::removeText2() {
    if (theText2 != nullptr) theText2->clear();
}

void GUI::updateBoard() {
    for (int s = 0; s < 64; s++) {
        if (theLabel[s] == nullptr) continue;
        // The squares are drawn from the board itself, not from the last move, so one pass is
        // right after a move, a take-back or a set-up.
        int p = Board::piece_in_square[s];
        if (p == NO_PIECE) {
            theLabel[s]->clear();
            theLabel[s]->setPiece(NO_PIECE);
        } else {
            theLabel[s]->setPixmap(pieceImage(p));
            // The label carries the piece code as well as the picture, because the drag reads from
            // it which piece is picked up.
            theLabel[s]->setPiece(p);
        }
    }
    showMarks();
}

// An item that does not exist yet counts as off, so this may be asked before the menus are built.
bool GUI::isOn(const QAction* item) { return item != nullptr && item->isChecked(); }

void GUI::showMarks() {
    bool on = isOn(showMoves);
    int from = -1, to = -1;
    // With no move played since the set-up, from and to stay -1 and match no square.
    if (on && Board::getCount() > Board::setupIndex) {
        int last = Board::boardMoves[Board::getCount() - 1];
        from = MoveFunctions::getFrom(last);
        to = MoveFunctions::getTo(last);
    }
    for (int s = 0; s < 64; s++) {
        if (Pos[s] == nullptr) continue;
        cPanel::Mark mark = cPanel::Mark::None;
        // A square shows one mark: a drop target goes before a hint, and a hint before the last
        // move. Hints do not depend on the setting that shows moves.
        if (on && shownTargets[s]) mark = cPanel::Mark::Target;
        else if (hintSquares[s]) mark = cPanel::Mark::Hint;
        else if (s == from || s == to) mark = cPanel::Mark::LastMove;
        Pos[s]->setMark(mark);
    }
}

void GUI::announceGameEnd() {
    GameEnd end = GameEnd::now();
    if (end.over()) endGame(end);
}

// The board is compared at each call, so the answer turns false once it stands elsewhere, without
// the end having to be withdrawn.
bool GUI::gameOver() { return gameEnd.over() && endedAt == boardNow(); }

void GUI::endGame(const GameEnd& end) {
    // The first end stands: a resignation or a flag after mate neither replaces the result nor
    // announces a second one.
    if (gameOver()) return;
    gameEnd = end;
    // Recorded together with the result, since gameOver needs both; from here on it is true for
    // this position.
    endedAt = boardNow();
    clockView->stop();
    hintSquares.reset();
    showMarks();
    printText(end.announcement());
}

void GUI::moveMade() {
    // The clocks change over before the end is looked for. In the other order a mating move would
    // have its clocks stopped by endGame and then reported to them as a move.
    clockView->moveMade();
    announceGameEnd();
}

bool GUI::computerAnswers() { return isOn(replyAutomatically); }

void GUI::showProgress(int depth, int score, int64_t nodes, int move, int64_t elapsedMs) {
    // Called between iterations, with the board at the position searched.
    std::string text;
    try {
        text = standardMove(move);
    } catch (const std::exception&) {
        // Coordinates take over when the move cannot be written in standard notation, so that a
        // search report does not fail on its text. The target square is passed before the origin.
        text = HistoryWriter::getUCIMove(MoveFunctions::getTo(move), MoveFunctions::getFrom(move),
                                         MoveFunctions::getPiece(move));
    }
    printText(progressLine(depth, score, Board::getTurn(), text, nodes, elapsedMs));
}

std::bitset<64> GUI::convertToBSet(Bitboard bits) { return std::bitset<64>(bits); }

void GUI::update(Board*) {
    // Any change of the game's board: a move, a take-back, a new game. The game goes on from here
    // unless a move that follows says otherwise, and a hint was for the position before.
    gameEnd = GameEnd{"*", ""};
    hintSquares.reset();
    // Back at an empty game (a new game, a set-up, everything taken back): no loaded game's tags apply.
    if (Board::getCount() == Board::setupIndex && HistoryWriter::history.empty()) loadedTags.clear();
    // The history is written out whole each time, so the old text has to go first or the moves
    // would appear twice.
    removeText2();
    printText2(Board::writer->writeHistory());
    // This ends with showMarks, which also takes the marks of the cleared hint off the board.
    updateBoard();
}

// ---------------------------------------------------------------- drag and drop

bool GUI::dragGestureRecognized(aLabel* source) {
    int p = source->getPiece();
    // Only a piece of the side to move is picked up, and never while the computer thinks.
    if (p == NO_PIECE || searching || gameOver()) return false;
    // Compared through the piece's colour, so a piece of the waiting side stays where it is.
    if (sideOf(p) != Board::turn) return false;
    // The label does not say where it stands; its place in the array leads to the panel, and the
    // panel gives the square.
    for (int s = 0; s < 64; s++)
        if (theLabel[s] == source) theInt = Pos[s]->getIndex();
    moveLabel = source;
    legal = convertToBSet(dragTargets(theInt));
    dragging = true;
    movePlayed = false;
    if (isOn(showMoves)) {
        // Only the targets the engine would take: a move may not leave the mover's king in check.
        shownTargets.reset();
        // makeMove takes the target first and then the origin, here the square the piece was
        // picked up from.
        for (int s = 0; s < 64; s++)
            if (legal[s] && Engine::isLegal(MoveFunctions::makeMove(s, theInt))) shownTargets.set(s);
        showMarks();
    }
    return true;
}

// Piece 7 travels as the text "7", both as plain text and under the program's own format. The drag
// takes ownership of the data when runDrag hands it over.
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
    // Copied before the label is cleared below, as the copy is what moves with the pointer.
    QPixmap image = source->pixmap();
    if (!image.isNull()) {
        drag->setPixmap(image);
        // The pointer holds the picture by its middle.
        drag->setHotSpot(QPoint(image.width() / 2, image.height() / 2));
    }
    // The piece travels with the pointer; its square looks empty meanwhile.
    source->clear();
    // This returns once the piece is dropped or the drag is given up; the drop is handled in the
    // meantime and may have played a move.
    Qt::DropAction result = drag->exec(Qt::CopyAction | Qt::MoveAction);
    // Done whatever the result, so that a piece whose drop was refused is back on its square. It
    // comes before dragDropEnd, where the computer's search may start.
    updateBoard();
    dragDropEnd(result != Qt::IgnoreAction);
}

void GUI::dragDropEnd(bool dropSuccess) {
    dragging = false;
    // The target marks go even when the drop failed, which is why this stands before the test of
    // the result.
    if (shownTargets.any()) {
        shownTargets.reset();
        showMarks();
    }
    if (!dropSuccess) return;
    // The hashes the board keeps are printed beside ones computed afresh; each pair should be
    // equal, and a difference points to an error in the board's bookkeeping.
    std::cout << "eval2 black is " << Evaluation2::getEval(1) << '\n'
              << "hash is " << Board::hashValue << '\n'
              << "generated hash is " << Board::generateHash() << '\n'
              << "hash 2 is " << Board::hashValue2 << '\n'
              << "genereated hash2 is " << Board::generateHash2() << '\n'
              << "number of white pieces is " << Board::wPieceNo << '\n'
              << "Number of black pieces is " << Board::bPieceNo << std::endl;
    // The computer answers the person's move at once, unless the move ended the game.
    if (movePlayed && computerAnswers() && !gameOver()) MenuAction::computerMove();
    movePlayed = false;
}
