#pragma once

#include <QString>

struct CardItem;

// What the painter and the status lines know about one kind of card item. A kind the program
// does not know (from a card file) has no entry: it stays in the table and is never drawn.
struct ItemKind {
    // Where the layered orders (editor canvas, printed cell) draw the kind: beneath everything,
    // with the placed pictures, or on top. The preview draws backgrounds and pictures in one pass.
    enum class Layer { Background, Picture, Text };

    int number = 0;
    Layer layer = Layer::Text;
    // The main window's second status line: this caption followed by the item's Text (a
    // vertical line's in its own font, a picture's in the status area's). Empty for text items.
    QString statusCaption;
    // The second half of the item editor's status line. Empty for text items (they show their
    // font there).
    QString editorCaption;
    // The editor's status line shows the item's X and Y (a background shows 0 and 0: it is
    // drawn from the card's corner whatever they hold).
    bool showsPosition = true;
};

// The entry of `item`'s kind; nullptr for a kind the program does not know.
const ItemKind* FindItemKind(const CardItem& item);
