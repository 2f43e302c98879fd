#pragma once

#include <QMainWindow>

#include "QtSurface.h"

#include <functional>

class PictureBox;
class DocumentOpener;
class Prompter;
class QAction;
class QMenu;
class QToolButton;
struct AppState;

// The program's central window "tavrin": the card at real size, the status area under it,
// the menus and the row of ten picture buttons. Every command is one QAction, named after its
// menu entry; the picture buttons and the palette trigger the same actions.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(AppState& state, Prompter& prompter, DocumentOpener& opener,
               QWidget* parent = nullptr);

    static constexpr int kVersionMajor = 1;
    static constexpr int kVersionMinor = 50;

    // The command of a menu entry name ("FileNew", "EditDel", ...), or null.
    QAction* command(const QString& name) const;

    // Called on every quit request before the question: writes the window positions.
    void setBeforeQuit(std::function<void()> hook) { m_beforeQuit = std::move(hook); }
    // How the program ends once quit is confirmed (tests replace it).
    void setEndProgram(std::function<void()> hook) { m_endProgram = std::move(hook); }

    void BeginBusy();
    void EndBusy();

    // Clears and redraws the preview at the card's size.
    void RedrawPreview();
    // Rewrites the status area for the item at EditPointer.
    void ShowStatus();

    // The commands, as the menu entries, buttons and palette run them.
    void FileNew();
    void FileEnd();  // returns after No; ends the program after Yes
    void EditDel();
    void EditPlus();
    void EditMinas();
    void PickAt(Qt::MouseButton button, double xMm, double yMm);
    void etcHelp();
    void etcNewVer();
    // The newest-version page of this version.
    QString newestVersionAddress() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    QAction* addCommand(QMenu* menu, const QString& name, const QString& caption,
                        void (MainWindow::*run)());
    void addSeparator(QMenu* menu, const QString& name);
    void buildMenus();
    void buildToolbar(QWidget* central);
    bool askQuit();
    // LayoutItems on the preview's surface.
    void relayout();

    AppState& m_state;
    Prompter& m_prompter;
    DocumentOpener& m_opener;
    PictureBox* m_preview = nullptr;
    PictureBox* m_status = nullptr;
    QtSurface m_previewSurface;  // measures the card's characters
    std::function<void()> m_beforeQuit;
    std::function<void()> m_endProgram;
    bool m_ending = false;
};
