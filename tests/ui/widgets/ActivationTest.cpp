// What a window does when it becomes active again, with real message boxes.
#include "support/GTestPrinters.h"
#include "support/RecordingOpener.h"
#include "support/ScriptedCommonDialogs.h"
#include "support/TestCards.h"
#include "support/Typing.h"
#include "ui/AppState.h"
#include "ui/editor/ItemEditor.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/widgets/QtPrompter.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Real message boxes, counted.
class CountingPrompter : public QtPrompter {
public:
    void notify(const QString& text, const QString& title = QString()) override {
        texts << text;
        QtPrompter::notify(text, title);
    }
    QStringList texts;
};

// Plays the user and the window manager: presses OK on every message box, then gives the
// activation back to the window that was active before the box, as a window manager does.
class OkPresser {
public:
    explicit OkPresser(int limit) : m_limit(limit) {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            QPointer<QWidget> under = m_under;
            box->accept();
            // Past the limit the redraw is looping; stop feeding it.
            if (++m_pressed <= m_limit && under)
                QTimer::singleShot(0, under, [under] { under->activateWindow(); });
        });
        m_timer.start();
    }
    // The window a closing box hands the activation back to.
    void setUnder(QWidget* w) { m_under = w; }
    int pressed() const { return m_pressed; }

private:
    QTimer m_timer;
    QPointer<QWidget> m_under;
    int m_limit;
    int m_pressed = 0;
};

class Activation : public ::testing::Test {
protected:
    Activation() {
        state.ConfigDirectory = dir.path() + "/";
        state.Document.ResetAllItems();
        AddTestItem(state.Document, 32, 10, 10, dir.filePath("missing.bmp"));
        state.Document.EditPointer = 1;
        window = std::make_unique<MainWindow>(state, prompter, dialogs, opener);
    }

    // The message for the card's picture, which the redraw that finds it missing shows.
    QString missingPicture() const {
        return QStringLiteral("画像ファイルが不正です。(1)\rスキップします。\r") +
               dir.filePath("missing.bmp");
    }

    void activate(QWidget& w) {
        w.show();
        w.activateWindow();
        QTest::qWait(200);
    }

    QTemporaryDir dir;
    AppState state;
    CountingPrompter prompter;
    ScriptedCommonDialogs dialogs;
    RecordingOpener opener;
    std::unique_ptr<MainWindow> window;
};

TEST_F(Activation, TheMainWindowRedrawsOnceWhenAMessageBoxClosesOverIt) {
    OkPresser user(5);
    user.setUnder(window.get());
    activate(*window);
    EXPECT_EQ(prompter.texts, QStringList{missingPicture()});

    // A click from another window of the program is an activation: one more redraw (which
    // reports the picture again once the run has forgotten it).
    state.ReportedPictures = PictureReports();
    QWidget other;
    activate(other);
    activate(*window);
    EXPECT_EQ(prompter.texts, (QStringList{missingPicture(), missingPicture()}));
    EXPECT_EQ(user.pressed(), 2);
}

TEST_F(Activation, TheItemEditorRedrawsOnlyOnItsShowing) {
    OkPresser user(5);
    ItemEditor editor(state, prompter, dialogs, window->positions(), window.get());
    user.setUnder(&editor);
    activate(editor);
    EXPECT_EQ(prompter.texts, QStringList{missingPicture()});
    state.ReportedPictures = PictureReports();
    QWidget other;
    activate(other);
    activate(editor);
    EXPECT_EQ(prompter.texts, QStringList{missingPicture()});
}

// The main window and the editor share the run's memory of a missing picture: one box for
// the whole session, whatever is redrawn after it.
TEST_F(Activation, AMissingPictureIsReportedOnceForTheWholeRun) {
    AddTestItem(state.Document, KindText, 20, 20, QStringLiteral("名前"));
    state.Document.EditPointer = 2;
    OkPresser user(5);
    user.setUnder(window.get());
    activate(*window);
    window->RedrawPreview();
    {
        ItemEditor editor(state, prompter, dialogs, window->positions(), window.get());
        user.setUnder(&editor);
        activate(editor);
        TypeText(editor.findChild<QLineEdit*>(QString::fromLatin1(ItemEditorControls::Text)),
                 QStringLiteral("abc"));
        QTest::qWait(100);
    }
    user.setUnder(window.get());
    activate(*window);
    EXPECT_EQ(prompter.texts, QStringList{missingPicture()});
}

}  // namespace
