#pragma once

#include <QSizeF>
#include <QString>

// A card paper the user described: the cards' size and places on the paper, in whole mm, and
// what card printing draws around them. The sheet selection, the user sheet file and the sheet
// layout all read this one record.
struct UserSheet {
    enum class Paper { A4, B5, Letter };  // all portrait; B5 is the JIS size, 182 x 257 mm
    enum class Marks { None, CutMarksBlack, CutMarksYellow, FrameLines };

    QString Name;
    Paper PaperSize = Paper::A4;
    int CardWidth = 91;
    int CardHeight = 55;
    int Columns = 2;
    int Rows = 5;
    // From the paper's left and top edge to the first card's left and top edge.
    int MarginLeft = 14;
    int MarginTop = 11;
    // From one card's left (top) edge to the next one's: the card's size plus the gap.
    int PitchX = 91;
    int PitchY = 55;
    Marks PrintedMarks = Marks::None;

    bool operator==(const UserSheet&) const = default;

    // The paper's size in mm, portrait.
    static QSizeF paperMillimetres(Paper paper) {
        switch (paper) {
            case Paper::B5:
                return {182, 257};
            case Paper::Letter:
                return {215.9, 279.4};
            case Paper::A4:
                break;
        }
        return {210, 297};
    }
};
