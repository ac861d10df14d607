#pragma once

#include <QImage>

// The piece images drawn at any size from the chess glyphs of the DejaVu Sans font, the way the
// shipped images were drawn: the outline glyph's inside filled with the side's colour and its lines
// drawn over it (a dark piece keeps a dark rim with light inner lines), drawn four times larger and
// reduced, so every size is sharp and smooth-edged.
namespace PieceImages {

// The image of the piece code at size by size pixels, transparent round the piece; a null image
// when the font is not there.
QImage draw(int piece, int size);

}  // namespace PieceImages
