#pragma once

#include <QPixmap>
#include <QString>
#include <bitset>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "board/Board.h"
#include "board/Global.h"
#include "record/GameEnd.h"

class Engine;
class MenuAction;
class QAction;
class QLabel;
class QMainWindow;
class QMenu;
class QMenuBar;
class QMimeData;
class QPlainTextEdit;
class QWidget;
class aLabel;
class ClockView;
class cPanel;

// The board window: a board the person plays on by dragging pieces, the status
// and move-history areas, and the menus. Observes the game's board and redraws
// after every game move, take-back and new game. One window per process, so its
// state is static like the board's.
class GUI : public BoardObserver {
public:
    // The drag data of a piece picked up on the board; nothing else is a move.
    static const char* const PIECE_FORMAT;
    static constexpr int IMAGE_SIZE = 52;      // the piece images' size in pixels
    static constexpr int SQUARE_SIZE = IMAGE_SIZE + 4;
    static constexpr int COORDINATE_SIZE = 20;   // width of the rank numbers, height of the file letters

    // ---- settings ----
    static int searchDepth;
    static int searchTime;       // milliseconds
    static int computerPlayer;   // WHITE or BLACK

    // ---- the game ----
    static Board* Tolvik;
    static Engine* theSearch;
    static bool searching;       // the engine searches: a computer move, a hint or a draw offer
    static GameEnd gameEnd;      // how the game ended; result "*" while it goes on
    // The tag pairs of the loaded game, kept for its export; none when the game was not loaded
    // from a file that had them.
    static std::vector<std::pair<std::string, std::string>> loadedTags;

    // ---- widgets ----
    static QMainWindow* theFrame;
    static QWidget* thePanel;    // the 8 by 8 board
    static QWidget* thePanel2;   // the right-hand column
    static QWidget* thePanel3;   // its lower half
    static QLabel* label;
    static QLabel* label2;
    static QPlainTextEdit* theText;   // status area
    static QPlainTextEdit* theText2;  // move-history area
    static QMenuBar* menu;
    static QMenu* file;
    static QMenu* options;
    static QMenu* difficulty;
    static QMenu* transTable;
    static QAction *newGame, *save, *load, *exit, *undo, *white, *black;
    static QAction *ply4, *ply5, *ply6, *ply7, *second1, *second2, *second5, *second10;
    static QAction *mb8, *mb16, *mb32, *mb64, *mb128, *mb256;
    // The engine's weaker levels after the specified Difficulty items, weakest first.
    static constexpr int ELO_LEVELS[] = {1200, 1400, 1600, 1800, 2000, 2200};
    static QAction* eloItems[std::size(ELO_LEVELS)];
    // The View menu: check items, all off at start, then the commands.
    static QMenu* view;
    static QAction *replyAutomatically, *flipBoard, *showMoves, *showThinking, *showCoordinates, *choosePromotion;
    static QAction* selectiveSearch;  // the engine's stronger, selective search for the computer's moves
    static QAction* markSettings;     // Difficulty and TransTable mark the setting in force
    static QAction *moveNow, *hint, *resign, *offerDraw;
    static QMenu* clockMenu;          // the time controls, the one in force marked
    static QAction *copyFen, *pasteFen, *setUpPosition, *exportPgn;
    static bool moveNowChosen;   // "Move Now" was chosen during the search under way
    static MenuAction* menuListener;

    // ---- board view ----
    static cPanel* Pos[64];
    static aLabel* theLabel[64];
    static std::vector<QPixmap> Pieces;  // 64 slots, filled when the window is built
    static aLabel* moveLabel;       // the label the last drag began on
    static int theInt;              // its square: the from-square of the move being dragged
    static std::bitset<64> legal;   // where that piece may be dropped
    static bool dragging;           // a drag that began on the board is under way
    static bool movePlayed;         // the drop of that drag played its move
    static std::bitset<64> shownTargets;   // marked as the dragged piece's legal targets
    // Coordinates beside the board, by screen row (rank numbers) and screen column (file letters).
    static QLabel* rankLabels[8];
    static QLabel* fileLabels[8];
    static int squareSize;          // the side of a square in pixels, as the window's size gives it
    static ClockView* clockView;    // the clocks beside the board
    static std::bitset<64> hintSquares;    // the from and to square of the hint shown

    // Where Save and Load get their file; an empty name is a cancelled dialog.
    // Tests answer in place of the dialogs.
    static QString (*chooseFile)(QWidget* parent, bool forSaving);
    // How Exit ends the process.
    static void (*exitProcess)(int status);
    // The piece a pawn reaching the last rank becomes when "Choose Promotion" is on, as a move type
    // (PROMOTE_QUEEN, _ROOK, _BISHOP or _KNIGHT), or 0 when the person takes the move back.
    // Tests answer in place of the dialog.
    static int (*askPromotion)(QWidget* parent, bool white);

    GUI();
    ~GUI() override;
    GUI(const GUI&) = delete;
    GUI& operator=(const GUI&) = delete;

    static void printText(const std::string& text);
    static void printText2(const std::string& text);
    static void removeText2();
    static void updateBoard();
    static void getImages();
    static std::bitset<64> convertToBSet(Bitboard bits);
    // The piece images' folder: ./pieces/ when it is there, else the one beside the program.
    static QString piecesFolder();

    void update(Board* subject) override;

    // The item is there and checked.
    static bool isOn(const QAction* item);
    // The square shown in the board's cell at the row (0 at the top) and column (0 at the left).
    static int screenSquare(int row, int column);
    // Puts the squares and the coordinates into the board's grid as the view is set.
    static void placeSquares();
    // Tints the last move's squares and the dragged piece's targets while "Show Moves" is on.
    static void showMarks();
    // One status line when the game on the board has ended by the rules, saying why.
    static void announceGameEnd();
    // The game is over as the rules, the clock or the players decide: no clock runs, no drag is taken
    // and no computer move made until a take-back, a new game or a load, and the status says why.
    static void endGame(const GameEnd& end);
    static bool gameOver();
    // A move was played on the game's board, by the person or the computer: the clocks turn and a
    // move that ends the game is announced.
    static void moveMade();
    // The computer plays its colour: it answers each move of the person at once.
    static bool computerAnswers();
    // Gives the squares the side and redraws the pieces at the size that fits them.
    static void setSquareSize(int side);
    // The image shown for the piece at the current square size.
    static const QPixmap& pieceImage(int piece);
    // With "Show Thinking" on, the search reports each iteration here: one status line.
    static void showProgress(int depth, int score, int64_t nodes, int move, int64_t elapsedMs);

    // A drag gesture on the label; true when it picks up a piece and a drag starts.
    bool dragGestureRecognized(aLabel* source);
    // The drag data for the piece being dragged.
    static QMimeData* dragData(int piece);
    // Runs the drag the gesture started, until its drop or cancel, then ends it.
    void runDrag(aLabel* source);
    // The drag is over; a successful drop prints the position diagnostics.
    void dragDropEnd(bool dropSuccess);

private:
    void buildWindow();
    void buildMenus();
    void buildSquares();
    void buildCoordinates();
};
