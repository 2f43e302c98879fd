/*
 * Runs the program's font, save, open and printer dialogs modally and hands back what the user
 * chose. Filters come in as description and patterns separated by bars, and are turned into Qt's
 * bracketed form before a dialog gets them. A cancelled dialog gives false or nullopt and leaves
 * the caller's choice untouched. The picture save dialog also gets a resolution box, which follows
 * the typed extension and the chosen filter entry.
 */
#include "ui/widgets/QtCommonDialogs.h"

#include "ui/widgets/DialogParent.h"
#include "ui/widgets/FontDialog.h"
#include "ui/widgets/PrinterSetupDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <QPrinterInfo>
#include <algorithm>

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
    if (description.contains(asGiven)) return QString(description).replace(asGiven, bracketed);
    if (description.isEmpty()) return bracketed;
    return description + QLatin1Char(' ') + bracketed;
}

}  // namespace

// Splits at the first bar only: all that follows counts as the patterns of one entry. Lists of
// several pairs go through qtFilters(). Text without a bar is returned as it is.
QString QtCommonDialogs::qtFilter(const QString& filter) {
    const qsizetype bar = filter.indexOf(QLatin1Char('|'));
    if (bar < 0) return filter;
    return filterEntry(filter.left(bar), filter.mid(bar + 1));
}

QStringList QtCommonDialogs::qtFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Steps through whole pairs; a last description without patterns is dropped, and an empty
    // filter gives an empty list.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << filterEntry(parts[i], parts[i + 1]);
    return filters;
}

QString QtCommonDialogs::withDefaultExtension(const QString& name, const QString& ext) {
    // The suffix is what follows the last dot: "card" with "pdf" becomes "card.pdf", while
    // "card.v2" counts as having an extension and stays.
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

std::optional<CommonDialogs::PictureSave> QtCommonDialogs::showPictureSave(
    const PictureSaveRequest& request) {
    const SaveRequest& save = request.save;
    QFileDialog dialog(DialogParent(m_parent), save.title);
    dialog.setObjectName(PictureSaveControls::Form);
    // Qt's own dialog on every desktop: the resolution row goes into its layout.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList filters = qtFilters(save.filter);
    // Runs parallel to `filters`, pair for pair, so that an index found in one is valid in the
    // other.
    QStringList extensions;  // of each entry: its first pattern's, "*.BMP" giving "BMP"
    const QStringList parts = save.filter.split(QLatin1Char('|'));
    for (qsizetype i = 1; i < parts.size(); i += 2)
        extensions << parts[i].section(QLatin1Char(';'), 0, 0).section(QLatin1Char('.'), 1);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(save.defaultExt);
    dialog.selectFile(save.fileName);

    auto* resolution = new QSpinBox(&dialog);
    resolution->setObjectName(PictureSaveControls::Resolution);
    // The range has to come before the value: a new spin box ends at 99 and would cut a value of
    // 300 down to that.
    resolution->setRange(request.leastDotsPerInch, request.greatestDotsPerInch);
    resolution->setValue(request.dotsPerInch);
    resolution->setSuffix(QStringLiteral(" dpi"));
    auto* label = new QLabel(QStringLiteral("PNGの解像度:"), &dialog);
    label->setBuddy(resolution);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        const int row = grid->rowCount();
        grid->addWidget(label, row, 0);
        grid->addWidget(resolution, row, 1);
    }

    // The resolution counts for a PNG file only: by the name's extension as typed, else by
    // the chosen entry. Choosing an entry changes the extension of the name to its own.
    QLineEdit* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // The extension of the chosen filter entry, or the request's default one when the entry is not
    // found in the list. The lambdas here capture locals by reference, which holds because exec()
    // returns before this method does.
    const auto chosenExtension = [&] {
        const qsizetype entry = filters.indexOf(dialog.selectedNameFilter());
        return entry >= 0 && entry < extensions.size() ? extensions[entry] : save.defaultExt;
    };
    // Enables the resolution box for "card.PNG" whatever entry is chosen, and for "card" when the
    // chosen entry's extension is png.
    const auto follow = [&] {
        QString ext = name ? QFileInfo(name->text()).suffix() : QString();
        if (ext.isEmpty()) ext = chosenExtension();
        const bool png = ext.compare(QLatin1String("png"), Qt::CaseInsensitive) == 0;
        resolution->setEnabled(png);
        label->setEnabled(png);
    };
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&] {
        const QString ext = chosenExtension();
        dialog.setDefaultSuffix(ext);
        if (name) {
            const QFileInfo typed(name->text());
            // Only an extension that belongs to one of the entries is exchanged. With entries for
            // bmp and png, choosing png turns "card.bmp" into "card.png", but "card.v2" keeps its
            // ending, which may be part of the name.
            const bool known =
                std::any_of(extensions.begin(), extensions.end(), [&](const QString& e) {
                    return e.compare(typed.suffix(), Qt::CaseInsensitive) == 0;
                });
            if (known)
                name->setText(name->text().left(name->text().size() - typed.suffix().size()) + ext);
        }
        // Needed although a changed name already runs it through textChanged: the name may have
        // stayed as it was while the entry changed.
        follow();
    });
    if (name) QObject::connect(name, &QLineEdit::textChanged, &dialog, follow);
    // Sets the first state, before any signal has come.
    follow();

    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    // The extension is that of the entry chosen last, not the request's default. The resolution is
    // returned for other formats too, where its box is disabled; the caller has to tell by the
    // name whether it counts.
    return PictureSave{withDefaultExtension(dialog.selectedFiles().constFirst(), chosenExtension()),
                       resolution->value()};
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

// `choice` is both the preset and the result, and is written only when the dialog was accepted.
bool QtCommonDialogs::showPrinterSetup(PrinterChoice& choice) {
    QStringList printers;
    const QString defaultPrinter = QPrinterInfo::defaultPrinterName();
    if (!defaultPrinter.isEmpty()) printers << defaultPrinter;
    // The default printer already stands first, so it is left out here and does not appear twice.
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        if (name != defaultPrinter) printers << name;
    PrinterSetupDialog dialog(printers, defaultPrinter, DialogParent(m_parent));
    dialog.setChoice(choice);
    if (dialog.exec() != QDialog::Accepted) return false;
    choice = dialog.choice();
    return true;
}
