#pragma once

// The program's nine windows, in the order the position file stores them; each named by its
// form's name.
enum class PlacedWindow {
    tavrin,
    editmoji,
    file,
    AscIn,
    MojKan,
    PrinterPos,
    SeetSelect,
    Sel_File,
    palet
};

// A window's left and top edge, or the screen's width and height, in twips (1/1440 inch), in
// screen coordinates.
struct TwipsPoint {
    double Left = 0;
    double Top = 0;
    bool operator==(const TwipsPoint&) const = default;
};

// Where a window stands before the position file has placed it.
TwipsPoint FirstPlacement(PlacedWindow w);

// How the position file reaches the windows. The windows implement it; asking for or setting
// the position of a window that does not exist yet creates it, hidden, and runs its creation.
class WindowPlacement {
public:
    virtual ~WindowPlacement() = default;

    virtual TwipsPoint windowPosition(PlacedWindow w) = 0;
    // Places `w` at `p` as stored, even off the present screen.
    virtual void moveWindow(PlacedWindow w, TwipsPoint p) = 0;
    // Width and height of the screen.
    virtual TwipsPoint screenSize() = 0;
};
