#pragma once

#include "ports/FontChoice.h"

#include <QDialog>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The objectNames of the font dialog and its controls.
namespace FontDialogControls {
inline constexpr char Form[] = "fontDialog";
inline constexpr char FontName[] = "fontName";
inline constexpr char FontList[] = "fontList";
inline constexpr char StyleName[] = "styleName";
inline constexpr char StyleList[] = "fontStyle";
inline constexpr char FontSize[] = "fontSize";
inline constexpr char SizeList[] = "sizeList";
inline constexpr char Ok[] = "ok";
inline constexpr char Cancel[] = "cancel";
inline constexpr char Strikethru[] = "strikethru";
inline constexpr char Underline[] = "underline";
inline constexpr char Color[] = "color";
inline constexpr char Sample[] = "sample";
inline constexpr char CustomColor[] = "customColor";  // the colour dialog it opens
}  // namespace FontDialogControls

// The font dialog "フォント": family, style, size, underline, strike-through and colour, with a
// sample in the chosen font. Qt's own font dialog has no colour, hence this one.
//
// Controls by objectName: fontName (the family as typed), fontList, styleName, fontStyle,
// fontSize (points as typed), sizeList, strikethru, underline, color, sample, ok, cancel.
// The colour list holds the sixteen colours of the sheet palette, then a custom colour when one
// is in use, then "その他の色..." which opens a colour dialog (objectName customColor).
class FontDialog : public QDialog {
    Q_OBJECT
public:
    explicit FontDialog(QWidget* parent = nullptr);

    // Shows the seven values as they are. A family the list does not hold, a size it does not
    // list and a colour outside the palette are shown and handed back unchanged. OK takes a
    // family only when the program can draw it (or it is the preset's) and a typed size of 1 to
    // 1638 points.
    void setChoice(const FontChoice& font);
    // The seven values the controls show now.
    FontChoice choice() const;

    // The families offered: the installed ones and the Windows names whose stand-in is
    // installed, in alphabetical order.
    static QStringList families();

private:
    void nameEdited(const QString& text);
    void familyPicked(int row);
    void stylePicked(int row);
    void sizeEdited(const QString& text);
    void sizePicked(int row);
    void colorPicked(int index);

    void showName(const QString& name);
    void showSize(float points);
    void showColor(std::uint32_t bgr);
    int customColorIndex() const;
    int otherColorIndex() const;
    void updateSample();
    void updateOk();

    QLineEdit* m_name;
    QListWidget* m_familyList;
    QLineEdit* m_styleName;
    QListWidget* m_styleList;
    QLineEdit* m_size;
    QListWidget* m_sizeList;
    QCheckBox* m_strikethru;
    QCheckBox* m_underline;
    QComboBox* m_color;
    QLabel* m_sample;
    QPushButton* m_ok;

    QString m_presetName;
    float m_points = 0;
    bool m_sizeValid = true;
    std::uint32_t m_bgr = 0;
    int m_colorIndex = 0;  // the colour entry shown before "その他の色..." was picked
};
