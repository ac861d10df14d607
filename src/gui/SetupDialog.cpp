/*
 * Lets a person build a position and hands it over as a FEN. The widgets themselves hold the
 * state: show() reads a FEN into them, fen() writes one from them, and accept() closes the dialog
 * only if that text passes the check. The board asks chosenPiece() at each click, so the palette's
 * checked button decides what is put.
 */
#include "gui/SetupDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDrag>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstring>
#include <sstream>

#include "board/Types.h"
#include "gui/FenCommands.h"
#include "gui/SetupBoard.h"

namespace {

const char* const START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// A letter's index is its piece code, in both directions: 'n' stands at 7, so code 7 is the black
// knight. The order must follow the codes.
const char FEN_LETTERS[PIECES + 1] = "RNBQKPrnbqkp";
// In the order of the castling check boxes, which share its index, and of the FEN field.
const char CASTLING_LETTERS[4] = {'K', 'Q', 'k', 'q'};
constexpr int EMPTY_ID = PIECES;   // the palette's empty square

// A palette piece: checked, it is what a click puts; dragged, it goes where it is dropped.
class PaletteButton : public QToolButton {
public:
    explicit PaletteButton(int code) : piece(code) {
        setCheckable(true);
        setAutoRaise(true);
        if (piece < PIECES) {
            setIcon(SetupBoard::image(piece));
            setIconSize(QSize(SetupBoard::CELL - 8, SetupBoard::CELL - 8));
        } else {
            setText("Empty");
        }
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        pressedAt = event->position().toPoint();
        QToolButton::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        // The Empty button cannot be dragged, and a small movement is still part of a click.
        if (piece >= PIECES || !(event->buttons() & Qt::LeftButton) ||
            (event->position().toPoint() - pressedAt).manhattanLength() < QApplication::startDragDistance())
            return QToolButton::mouseMoveEvent(event);
        // The drag takes the button's release event away, so the pressed look is ended by hand.
        setDown(false);
        auto* drag = new QDrag(this);
        auto* data = new QMimeData();
        // The -1 stands where a board drag names the square it left; a palette piece leaves none.
        data->setData(SetupBoard::PIECE_FORMAT, QByteArray::number(piece) + " -1");
        drag->setMimeData(data);
        drag->setPixmap(SetupBoard::image(piece));
        drag->setHotSpot(QPoint(SetupBoard::CELL / 2, SetupBoard::CELL / 2));
        drag->exec(Qt::CopyAction | Qt::MoveAction);
    }

private:
    int piece;
    QPoint pressedAt;
};

}  // namespace

SetupDialog::SetupDialog(QWidget* parent, const std::string& fen)
    : QDialog(parent), palette(new QButtonGroup(this)), side(new QComboBox()), message(new QLabel()) {
    setWindowTitle("Set Up Position");
    board = new SetupBoard([this] { return chosenPiece(); });
    auto* pieces = new QGridLayout();
    for (int code = 0; code <= PIECES; code++) {
        auto* button = new PaletteButton(code);
        // The button's id is the piece code, and PIECES for the empty square, so a checked id
        // converts directly.
        palette->addButton(button, code);
        // One row for each colour and one column for each kind; the Empty button stands after them
        // across both rows.
        if (code < PIECES) pieces->addWidget(button, colourOf(code), kindOf(code));
        else pieces->addWidget(button, 0, KINDS, 2, 1);
    }
    // One button is checked from the start, so the first click already has a piece to put.
    palette->button(W_PAWN)->setChecked(true);
    side->addItems({"White to move", "Black to move"});
    auto* rights = new QHBoxLayout();
    const char* names[4] = {"White O-O", "White O-O-O", "Black O-O", "Black O-O-O"};
    for (int i = 0; i < 4; i++) {
        castling[i] = new QCheckBox(names[i]);
        rights->addWidget(castling[i]);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // Buttons with the reset role do not close the dialog, unlike Ok and Cancel.
    QPushButton* start = buttons->addButton("Start Position", QDialogButtonBox::ResetRole);
    QPushButton* clear = buttons->addButton("Clear", QDialogButtonBox::ResetRole);
    connect(start, &QPushButton::clicked, this, [this] { show(START_FEN); });
    connect(clear, &QPushButton::clicked, this, [this] {
        // Only the pieces go; the side to move and the castling boxes stay as they are.
        for (int s = 0; s < 64; s++) put(s, NO_PIECE);
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &SetupDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SetupDialog::reject);
    message->setWordWrap(true);
    message->setStyleSheet("color: #a00000;");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Drag pieces onto the board, or click a square to put the chosen piece there; "
                                 "a right click empties a square."));
    auto* middle = new QHBoxLayout();
    middle->addWidget(board);
    auto* paletteColumn = new QVBoxLayout();
    paletteColumn->addLayout(pieces);
    paletteColumn->addStretch();
    middle->addLayout(paletteColumn);
    layout->addLayout(middle);
    layout->addWidget(side);
    layout->addLayout(rights);
    layout->addWidget(message);
    layout->addWidget(buttons);
    // Comes last, since it writes to the board, the side box, the castling boxes and the message.
    show(fen);
}

// Fills the dialog from a FEN; despite the name it does not open the window. Only the first three
// fields are read, and a missing one stays empty, which means no pieces, White to move or no
// castling.
void SetupDialog::show(const std::string& fen) {
    std::istringstream in(fen);
    std::string placement, turn, rights;
    in >> placement >> turn >> rights;
    int rank = 7, file = 0;
    // The placement writes occupied squares only, so whatever stood there before has to go first.
    for (int s = 0; s < 64; s++) put(s, NO_PIECE);
    // Ranks run from the eighth down. In "4P3" the 4 moves to file 4, the pawn goes there, and the
    // 3 brings the file to 8. Unknown letters and pieces beyond the board's edge are skipped.
    for (char c : placement) {
        if (c == '/') rank--, file = 0;
        else if (c >= '1' && c <= '8') file += c - '0';
        else if (const char* at = std::strchr(FEN_LETTERS, c); at != nullptr && file < 8 && rank >= 0)
            put(makeSquare(file++, rank), static_cast<int>(at - FEN_LETTERS));
    }
    setWhiteToMove(turn != "b");
    for (char right : CASTLING_LETTERS) setCastling(right, rights.find(right) != std::string::npos);
    message->clear();
}

std::string SetupDialog::fen() const {
    std::string text;
    for (int rank = 7; rank >= 0; rank--) {
        // Counts the empty squares since the last piece; the count is written before the next
        // piece or at the rank's end, so a lone pawn on file 4 gives "4P3" and an empty rank "8".
        int empty = 0;
        for (int file = 0; file < 8; file++) {
            int piece = board->pieceOn(makeSquare(file, rank));
            if (piece == NO_PIECE) {
                empty++;
                continue;
            }
            if (empty > 0) text += std::to_string(empty);
            empty = 0;
            text += FEN_LETTERS[piece];
        }
        if (empty > 0) text += std::to_string(empty);
        if (rank > 0) text += '/';
    }
    text += side->currentIndex() == 0 ? " w " : " b ";
    std::string rights;
    for (int i = 0; i < 4; i++)
        if (castling[i]->isChecked()) rights += CASTLING_LETTERS[i];
    // The en passant field and the move counters are fixed, whatever the FEN given to show() said.
    return text + (rights.empty() ? "-" : rights) + " - 0 1";
}

void SetupDialog::put(int square, int piece) { board->put(square, piece); }
int SetupDialog::pieceOn(int square) const { return board->pieceOn(square); }

int SetupDialog::chosenPiece() const {
    // The id is -1 when no button is checked; that counts as the empty square too.
    int id = palette->checkedId();
    return id < 0 || id == EMPTY_ID ? NO_PIECE : id;
}

// The reverse of chosenPiece(). The piece must be a valid code or NO_PIECE, as no other number has
// a button.
void SetupDialog::choosePiece(int piece) { palette->button(piece == NO_PIECE ? EMPTY_ID : piece)->setChecked(true); }
void SetupDialog::setWhiteToMove(bool white) { side->setCurrentIndex(white ? 0 : 1); }

// A letter outside "KQkq" changes nothing.
void SetupDialog::setCastling(char right, bool allowed) {
    for (int i = 0; i < 4; i++)
        if (CASTLING_LETTERS[i] == right) castling[i]->setChecked(allowed);
}

// Empty until accept() turns a position down; show() clears it again.
QString SetupDialog::refusal() const { return message->text(); }

void SetupDialog::accept() {
    // The same checks as a pasted FEN; a refused position stays in the dialog to be mended.
    std::string why = FenCommands::refusal(fen());
    // Returning without the base class's accept() is what keeps the dialog open.
    if (!why.empty()) {
        message->setText(QString::fromStdString("Not a position to play from: " + why));
        return;
    }
    QDialog::accept();
}
