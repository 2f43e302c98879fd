/*
 * Runs the font, file and printer choices as modal Qt dialogs, each built for one call over
 * m_parent. Requests are put into Qt's terms before exec, and a result goes back only if the user
 * accepts: the font and printer calls overwrite their argument, while the file calls return a path
 * or nullopt. Filters written as description|patterns go through filterEntry on the way to the
 * file dialogs.
 */
#include "QtCommonDialogs.h"

#include "DialogParent.h"
#include "FontDialog.h"
#include "PrinterSetupDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPrinterInfo>

bool QtCommonDialogs::showFont(FontChoice& font) {
    FontDialog dialog(DialogParent(m_parent));
    dialog.setChoice(font);
    if (dialog.exec() != QDialog::Accepted) return false;
    font = dialog.choice();
    return true;
}

namespace {

// One entry of a file dialog's filter: the description, then its patterns in brackets unless
// the description shows them already. The dialog reads patterns separated by blanks.
QString filterEntry(const QString& description, const QString& patterns) {
    const QString bracketed = QLatin1Char('(') +
                              QString(patterns).replace(QLatin1Char(';'), QLatin1Char(' ')) +
                              QLatin1Char(')');
    const QString asGiven = QLatin1Char('(') + patterns + QLatin1Char(')');
    // "Text (*.txt;*.csv)" with patterns "*.txt;*.csv" becomes "Text (*.txt *.csv)", while a bare
    // "Text" gets the same brackets appended.
    if (description.contains(asGiven)) return QString(description).replace(asGiven, bracketed);
    if (description.isEmpty()) return bracketed;
    return description + QLatin1Char(' ') + bracketed;
}

}  // namespace

// Handles a single pair, splitting at the first bar only; text without a bar passes through
// unchanged.
QString QtCommonDialogs::qtFilter(const QString& filter) {
    const qsizetype bar = filter.indexOf(QLatin1Char('|'));
    if (bar < 0) return filter;
    return filterEntry(filter.left(bar), filter.mid(bar + 1));
}

QStringList QtCommonDialogs::qtFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts are taken two at a time, so "A|*.a|B|*.b" gives two entries. The i + 1 bound drops a
    // last description that has no patterns.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << filterEntry(parts[i], parts[i + 1]);
    return filters;
}

QString QtCommonDialogs::withDefaultExtension(const QString& name, const QString& ext) {
    // Only a name without a suffix is extended: with ext "png", "card" becomes "card.png" but
    // "card.jpg" stays. The dot is added here, so ext comes without one.
    if (ext.isEmpty() || !QFileInfo(name).suffix().isEmpty()) return name;
    return name + QLatin1Char('.') + ext;
}

std::optional<QString> QtCommonDialogs::showSave(const SaveRequest& request) {
    QFileDialog dialog(DialogParent(m_parent), request.title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(qtFilter(request.filter));
    dialog.setDefaultSuffix(request.defaultExt);
    dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return withDefaultExtension(dialog.selectedFiles().constFirst(), request.defaultExt);
}

std::optional<QString> QtCommonDialogs::showOpen(const OpenRequest& request) {
    QFileDialog dialog(DialogParent(m_parent), request.title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(qtFilters(request.filter));
    // "*.*" is the pattern the dialog starts with, not a name to offer.
    if (!request.fileName.contains(QLatin1Char('*'))) dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath();
}

bool QtCommonDialogs::showPrinterSetup(PrinterChoice& choice) {
    QStringList printers;
    const QString defaultPrinter = QPrinterInfo::defaultPrinterName();
    // The default printer heads the list, and the loop skips it so that it isn't listed twice.
    if (!defaultPrinter.isEmpty()) printers << defaultPrinter;
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        if (name != defaultPrinter) printers << name;
    PrinterSetupDialog dialog(printers, defaultPrinter, DialogParent(m_parent));
    dialog.setChoice(choice);
    if (dialog.exec() != QDialog::Accepted) return false;
    choice = dialog.choice();
    return true;
}
