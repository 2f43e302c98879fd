// The helper that answers a command's modal dialog: it must fail a test rather than hang it or
// answer a later test's dialog.
#include "support/ModalDialogs.h"

#include <QDialog>
#include <QTimer>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

TEST(ModalAnswer, ADialogThatNeverComesFailsTheTest) {
    // The answer's whole life lies inside the statement, because the failure is reported when it
    // goes out of scope and must be caught there.
    EXPECT_NONFATAL_FAILURE(
        { const ModalAnswer answer = WhenShown<QDialog>("nowhere", [](QDialog&) {}); },
        "the dialog nowhere was never shown");
}

TEST(ModalAnswer, AnotherModalDialogIsRejectedWhenTheAwaitedOneDoesNotCome) {
    QDialog other;
    other.setObjectName(QStringLiteral("other"));
    // -1 is neither Accepted nor Rejected, so the check at the end proves that exec() returned
    // through a rejection.
    int result = -1;
    EXPECT_NONFATAL_FAILURE(
        {
            const ModalAnswer answer = WhenShown<QDialog>(
                "awaited", [](QDialog&) {}, 100);
            result = other.exec();  // would wait for ever without the time limit
        },
        "did not appear within 100 ms");
    EXPECT_EQ(result, QDialog::Rejected);
}

// The dialog has the awaited name and is answered, but the answer does nothing, so only the time
// limit can end exec().
TEST(ModalAnswer, ADialogLeftOpenByItsAnswerIsClosedAndFailsTheTest) {
    QDialog stays;
    stays.setObjectName(QStringLiteral("stays"));
    int result = -1;
    EXPECT_NONFATAL_FAILURE(
        {
            const ModalAnswer answer = WhenShown<QDialog>(
                "stays", [](QDialog&) {}, 100);
            result = stays.exec();
        },
        "was still open 100 ms after it was answered");
    EXPECT_EQ(result, QDialog::Rejected);
}

TEST(ModalAnswer, NothingIsLeftToAnswerALaterDialog) {
    int answered = 0;
    EXPECT_NONFATAL_FAILURE(
        {
            const ModalAnswer answer =
                WhenShown<QDialog>("later", [&answered](QDialog&) { ++answered; });
        },
        "never shown");
    QDialog later;
    later.setObjectName(QStringLiteral("later"));
    // The dialog bears the awaited name and stays open for 200 ms, which gives a leftover timer
    // the chance to fire and count up `answered`.
    QTimer::singleShot(200, &later, &QDialog::accept);
    later.exec();
    EXPECT_EQ(answered, 0);
}

}  // namespace
