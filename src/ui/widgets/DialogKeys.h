#pragma once

class QDialog;
class QPushButton;

// Enter in a dialog, the same in every dialog of the program. Enter on a focused push button or
// radio button presses it. Elsewhere (a text field, a list, a scroll bar) Enter presses
// `confirm`, the dialog's one confirming button ("OK", "決定", "設定"), which shows as the
// default button while no other button has the focus; a focused button shows as the default
// instead. Without a confirming button, Enter away from a button presses nothing: a dialog
// whose buttons do different things (read, insert, write) guesses none of them.
//
// Call once the dialog's buttons are made and placed in it; captions stay as they are.
void UseEnterKey(QDialog& dialog, QPushButton* confirm);
