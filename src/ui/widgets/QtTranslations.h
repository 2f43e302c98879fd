#pragma once

class QCoreApplication;
class QTranslator;

// Makes Qt's own texts (the buttons of message boxes, the file and print dialogs) Japanese, as
// the rest of the program is, whatever the system's language: installs Qt's Japanese
// translations from where Qt keeps them. The translator belongs to `app`; null when the
// translations are not installed, and Qt's texts stay English.
QTranslator* InstallQtJapanese(QCoreApplication& app);
