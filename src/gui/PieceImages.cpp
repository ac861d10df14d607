/*
 * Draws a chess piece from a font's outline glyph. The glyph is rasterised into a coverage map, a
 * flood fill from the canvas corner finds what its lines enclose, and a last pass colours every
 * pixel before the canvas is reduced to the wanted size. The maps are row-major arrays of one big
 * by big canvas, indexed y * big + x, so the same index means the same pixel in each of them.
 */
#include "gui/PieceImages.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <vector>

#include "board/Types.h"

namespace {

const char* const FONT_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int SCALE = 4;                 // drawn this many times larger, then reduced
constexpr double GLYPH_SHARE = 0.86;     // the font's size against the image's
constexpr int RIM = 2;                   // a dark piece's dark rim, in pixels of the final image
const QRgb WHITE_FILL = qRgb(255, 255, 255), WHITE_LINE = qRgb(0, 0, 0);
const QRgb BLACK_FILL = qRgb(40, 40, 48), BLACK_DETAIL = qRgb(235, 235, 245);

// The outline glyphs U+2654..U+2659 by kind: rook, knight, bishop, queen, king, pawn.
const char16_t GLYPHS[KINDS] = {0x2656, 0x2658, 0x2657, 0x2655, 0x2654, 0x2659};

// The lookup runs on the first call only and its result is kept, so the font file is registered
// once. That first call must come after the QApplication exists, because the font database needs
// it.
QString fontFamily() {
    static QString family = [] {
        if (QFile::exists(FONT_FILE)) {
            int id = QFontDatabase::addApplicationFont(FONT_FILE);
            QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (!families.isEmpty()) return families.front();
        }
        // Reached when the file is absent or yields no family; the name is then left to Qt's own
        // font matching.
        return QStringLiteral("DejaVu Sans");
    }();
    return family;
}

// Coverage (0..255) of the outline glyph, centred on a big by big canvas.
std::vector<int> outlineCoverage(Kind kind, int big) {
    QFont font(fontFamily());
    // A 40 pixel image has a canvas of 160, so the font is 137 pixels high (137.6 cut down).
    font.setPixelSize(static_cast<int>(big * GLYPH_SHARE));
    QPainterPath path;
    path.addText(0, 0, font, QString(QChar(GLYPHS[kind])));
    QRectF box = path.boundingRect();
    QImage canvas(big, big, QImage::Format_Grayscale8);
    canvas.fill(0);
    {
        // The block ends the painter before the pixels are read back below.
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        // Centring goes by the glyph's drawn box, not its baseline and advance, so tall and low
        // pieces both sit in the middle.
        painter.translate((big - box.width()) / 2 - box.left(), (big - box.height()) / 2 - box.top());
        painter.fillPath(path, Qt::white);
    }
    std::vector<int> coverage(static_cast<size_t>(big) * big);
    for (int y = 0; y < big; y++) {
        const uchar* row = canvas.constScanLine(y);
        for (int x = 0; x < big; x++) coverage[static_cast<size_t>(y) * big + x] = row[x];
    }
    return coverage;
}

// What the outline encloses: every pixel the outside cannot reach past the glyph's lines.
std::vector<bool> inside(const std::vector<int>& coverage, int big) {
    std::vector<bool> outside(coverage.size(), false);
    // The fill starts at the top left corner, which has to lie outside the glyph; the margin left
    // by GLYPH_SHARE and the centring sees to that.
    std::vector<int> todo{0};
    outside[0] = true;
    while (!todo.empty()) {
        int at = todo.back();
        todo.pop_back();
        int x = at % big, y = at / big;
        // Only the four straight neighbours are tried; with diagonals the fill could slip between
        // two line pixels that touch at a corner.
        const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const auto& n : next) {
            if (n[0] < 0 || n[1] < 0 || n[0] >= big || n[1] >= big) continue;
            int i = n[1] * big + n[0];
            // A pixel at least half covered counts as line and stops the fill.
            if (outside[i] || coverage[i] >= 128) continue;
            // Marked when pushed, not when popped, so no pixel enters the stack twice.
            outside[i] = true;
            todo.push_back(i);
        }
    }
    // What was not reached is the body, and that includes the line pixels themselves.
    outside.flip();
    return outside;
}

// The outside grown by radius pixels in every direction (a square neighbourhood), as 0/1.
std::vector<int> grownOutside(const std::vector<bool>& body, int big, int radius) {
    // The square neighbourhood is done as a horizontal pass and then a vertical one over its
    // result, which costs two short scans a pixel instead of a whole square. Places off the canvas
    // count as outside.
    std::vector<int> rows(body.size()), grown(body.size());
    for (int y = 0; y < big; y++)
        for (int x = 0; x < big; x++) {
            int any = 0;
            for (int dx = -radius; dx <= radius && !any; dx++) {
                int xx = x + dx;
                any = xx < 0 || xx >= big || !body[y * big + xx];
            }
            rows[y * big + x] = any;
        }
    for (int y = 0; y < big; y++)
        for (int x = 0; x < big; x++) {
            int any = 0;
            for (int dy = -radius; dy <= radius && !any; dy++) {
                int yy = y + dy;
                any = yy < 0 || yy >= big || rows[yy * big + x];
            }
            grown[y * big + x] = any;
        }
    return grown;
}

// Blends each channel linearly: weight 0 gives a, 255 gives b, and the 127 rounds to the nearest
// value. White to black at weight 128 gives 32512 / 255 = 127.
QRgb mix(QRgb a, QRgb b, int weightOfB) {
    auto channel = [weightOfB](int x, int y) { return (x * (255 - weightOfB) + y * weightOfB + 127) / 255; };
    return qRgb(channel(qRed(a), qRed(b)), channel(qGreen(a), qGreen(b)), channel(qBlue(a), qBlue(b)));
}

}  // namespace

QImage PieceImages::draw(int piece, int size) {
    if (piece < 0 || piece >= PIECES || size <= 0) return QImage();
    int big = size * SCALE;
    std::vector<int> outline = outlineCoverage(kindOf(piece), big);
    std::vector<bool> body = inside(outline, big);
    bool white = colourOf(piece) == COLOUR_WHITE;
    // Filled for dark pieces only, and read below only for them; a light piece leaves it empty.
    std::vector<int> outside;
    if (!white) outside = grownOutside(body, big, RIM * SCALE);

    QImage image(big, big, QImage::Format_ARGB32_Premultiplied);
    bool inked = false;
    for (int y = 0; y < big; y++) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < big; x++) {
            size_t i = static_cast<size_t>(y) * big + x;
            // The body is opaque; beyond it the faint outer edge of the line keeps its own
            // coverage, which makes the contour smooth.
            int alpha = std::max(body[i] ? 255 : 0, outline[i]);
            // A light piece shows its lines dark; a dark one shows only its inner lines, light.
            QRgb colour = white ? mix(WHITE_FILL, WHITE_LINE, outline[i])
                                : mix(BLACK_FILL, BLACK_DETAIL, outside[i] ? 0 : outline[i]);
            // The image's format stores colours already multiplied by alpha, so a plain ARGB value
            // would come out too bright at the edges.
            row[x] = qPremultiply(qRgba(qRed(colour), qGreen(colour), qBlue(colour), alpha));
            inked = inked || alpha > 0;
        }
    }
    // A glyph that left no mark gives a null image rather than a blank one.
    if (!inked) return QImage();
    return image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
