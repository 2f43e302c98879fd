#pragma once

#include "files/UserSheet.h"

#include <QWidget>

// The live drawing of a user's sheet, to scale: the paper, every card where it will be printed,
// and the cut marks or frames the sheet prints. Cards that overlap their neighbours or leave the
// paper are drawn in red.
class UserSheetDrawing : public QWidget {
    Q_OBJECT
public:
    explicit UserSheetDrawing(QWidget* parent = nullptr);

    void setSheet(const UserSheet& sheet);
    QSize sizeHint() const override { return {240, 330}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    UserSheet m_sheet;
};
