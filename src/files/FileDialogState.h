#pragma once

#include <QString>

// What the card file dialog and the file picker share with the card file operations, besides
// the document's DataDir and DataFileName.
struct FileDialogState {
    // True when the user typed into a name field after the name was last taken from a file
    // list. Read and insert-read take only a picked name.
    bool NameEdited = false;
    // The file picker's remembered folder (ending in a separator) and name; reading a card data
    // file stores the folder and name recorded in it here.
    QString SelFileDir;
    QString SelFileName;
    // The file picker's answer: SelFileDir followed by SelFileName after "確認", empty after
    // "ｷｬﾝｾﾙ".
    QString ChosenPath;
};
