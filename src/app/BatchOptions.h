#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The command line of tavrin-print:
//   tavrin-print [options] [CARD]
//     --sheet N  --offset PX,PY  --pdf FILE  --printer NAME  --template  --calibration
//     --export FILE  --format png|bmp  --dpi N  --help  --version
//     --merge TABLE  --rows A-B  --per-person cell|sheet  --condense MIN  --copies-column NAME
//     --table-sheet NAME  --force  --print-shop FILE  --trim WxH  --marks
// An option's value follows it as the next argument or after "="; an option given twice keeps
// its last value, each value checked as it comes.
struct BatchOptions {
    enum class Task { PrintCard, PrintTemplate, PrintCalibration, Export, PrintShop };

    Task task = Task::PrintCard;
    QString cardFile;               // empty: the sample card
    std::optional<int> sheetType;   // 1 ... 7
    std::optional<double> offsetX;  // mm, a multiple of 0.5
    std::optional<double> offsetY;
    QString pdfFile;          // print into this PDF file
    QString printerName;      // print on this printer; both empty: the default printer
    QString exportFile;       // Task::Export: the picture file
    QByteArray exportFormat;  // "BMP" or "PNG", from --format or else the file's extension
    int dpi = 96;             // resolution of the exported picture

    QString mergeFile;            // print the card once for every row of this table
    int firstRow = 0;             // --rows A-B: rows of the table from 1; 0: from the first
    int lastRow = 0;              // 0: to the last
    bool sheetPerPerson = false;  // --per-person sheet: a whole sheet for every row
    int condenseMinimum = 0;      // --condense MIN: percent, 50 ... 100; 0: lines not condensed
    QString copiesColumn;         // the column of TABLE that says how many cards each row wants
    QString tableSheet;           // the sheet of a workbook table; empty: the first
    bool force = false;  // print even what cannot be printed whole, or merged lines that stick out

    // Two-sided cards, read and checked here:
    //   --back CARD  --side front|back|both  --duplex long|short  --back-offset DX,DY
    enum class Side { Front, Back, Both };
    enum class Duplex { Long, Short };
    QString backFile;          // that card's front is the back of every card
    std::optional<Side> side;  // none: both when the card has a back, else the front
    Duplex duplex = Duplex::Long;
    std::optional<double> backOffsetX;  // mm, a multiple of 0.5: right and down as seen on the
    std::optional<double> backOffsetY;  // back page
    // Whether any of the four was given.
    bool twoSided() const { return !backFile.isEmpty() || side || duplexGiven || backOffsetX; }
    bool duplexGiven = false;
    QString printShopFile;            // Task::PrintShop: the print-shop PDF
    std::optional<double> trimWidth;  // --trim WxH in mm; none: the card's own size
    std::optional<double> trimHeight;
    bool marks = false;  // --marks: trim marks around the bleed
    // --calibration --duplex EDGE: the duplex calibration sheet for that edge.
    bool duplexCalibration = false;

    bool help = false;
    bool version = false;

    // Reads `arguments` (without the program name). On a usage error returns nothing and sets
    // `error` to a one-line reason, that of the first mistake in the order of the arguments.
    static std::optional<BatchOptions> parse(const QStringList& arguments, QString& error);

    // The usage text --help prints.
    static QString usage();
    // The line --version prints.
    static QString versionText();
    // What the command line `argv` asks to be told when it is a valid line that asks for
    // --help or --version: the usage or the version text. Nothing for any other line. Needs no
    // Qt application.
    static std::optional<QString> informationAnswer(int argc, const char* const* argv);
};
