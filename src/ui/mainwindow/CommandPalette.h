#pragma once

#include <QWidget>

class MainWindow;

// The objectNames of the palette and its buttons (each runs the menu command named beside it).
namespace CommandPaletteControls {
inline constexpr char Form[] = "palet";
inline constexpr char PrinterPosition[] = "Command4";  // prtPos
inline constexpr char PrinterSetup[] = "Command6";     // prtSet
inline constexpr char SheetSelect[] = "Command3";      // prtSeet
inline constexpr char Print[] = "Command13";           // prtTavrin
inline constexpr char PrintTemplate[] = "Command14";   // prtKata
inline constexpr char File[] = "Command1";             // File_RW
inline constexpr char New[] = "Command2";              // FileNew
inline constexpr char Delete[] = "Command8";           // EditDel
inline constexpr char Next[] = "Command12";            // EditPlus
inline constexpr char Add[] = "Command9";              // EditAdd
inline constexpr char Previous[] = "Command11";        // EditMinas
inline constexpr char Modify[] = "Command10";          // EditEdit
inline constexpr char Quit[] = "Command15";            // FileEnd
inline constexpr char Side[] = "Command16";            // EditSide
}  // namespace CommandPaletteControls

// The floating window "palet" with large buttons for the most used commands. Each button
// triggers the main window's command of the same meaning and nothing else; the palette has no
// state of its own. Closing it closes only the palette.
class CommandPalette : public QWidget {
    Q_OBJECT
public:
    explicit CommandPalette(MainWindow& main);

protected:
    bool event(QEvent* event) override;
};
