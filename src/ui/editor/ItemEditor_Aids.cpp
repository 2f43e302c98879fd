// The editor's layout aids: the grid, the safe area, the rulers and the guides are drawn over
// the canvas on the screen only (the canvas's image, which the card painter draws, never holds
// them); the keyboard, the mouse and the 配置 commands move the working item, which the card
// model takes as one change when OK hands it over.
#include "ui/editor/ItemEditor.h"

#include "document/ItemKind.h"
#include "document/PlacementAids.h"
#include "output/CardSize.h"
#include "output/ItemBox.h"
#include "pictures/PictureFinder.h"
#include "ports/Prompter.h"
#include "ui/AppState.h"
#include "ui/StoredPreferences.h"
#include "ui/editor/CanvasRuler.h"
#include "ui/widgets/PictureBox.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

// Within this of a guide the snapped edge still stands on it: the thousandth of a mm a place
// is kept to, and some.
constexpr double kOnGuideMm = 0.002;

// The pixel line through `mm`, for a crisp one-pixel line.
double pixelLine(double mm, double pixelsPerMm) { return std::floor(mm * pixelsPerMm) + 0.5; }

}  // namespace

// Only creates the entries and records them in members; the check marks are set later by
// buildAids, so this has to run first. The choices that stay are driven by QAction::triggered,
// which setChecked does not emit, so loading the stored aids into the menus does not store them
// again.
void ItemEditor::buildAidsMenus(QMenuBar* bar) {
    QMenu* view = bar->addMenu(QStringLiteral("表示"));
    view->setObjectName(QStringLiteral("mnuView"));
    QMenu* grid = view->addMenu(QStringLiteral("グリッド"));
    grid->setObjectName(QStringLiteral("mnuGrid"));
    grid->menuAction()->setObjectName(QStringLiteral("mnuGridMenu"));
    // A QActionGroup is exclusive by default, so checking one spacing clears the one before it.
    // The group also owns the choices, and the editor owns the group.
    auto* gridGroup = new QActionGroup(this);
    const std::pair<double, const char*> spacings[] = {
        {0, "mnuGridOff"}, {1, "mnuGrid1"}, {2.5, "mnuGrid25"}, {5, "mnuGrid5"}};
    for (const auto& [spacing, name] : spacings) {
        const QString caption = spacing == 0 ? QStringLiteral("なし")
                                             : QString::number(spacing) + QStringLiteral(" mm");
        auto* choice = new QAction(caption, gridGroup);
        choice->setObjectName(QString::fromLatin1(name));
        choice->setCheckable(true);
        // The spacing is copied into the lambda because the handler runs long after the loop's
        // variables are gone.
        connect(choice, &QAction::triggered, this, [this, s = spacing] { chooseGrid(s); });
        grid->addAction(choice);
        m_gridChoices.emplace_back(spacing, choice);
    }
    // Every toggle shares one handler that reads all the check marks anew. A checkable action
    // flips its mark before it emits triggered, so the handler sees the new state.
    auto toggle = [this, view](const char* name, const QString& caption) {
        QAction* action = addEntry(view, name, caption, &ItemEditor::takeAidChecks);
        action->setCheckable(true);
        return action;
    };
    m_snapToGrid = toggle("mnuSnapGrid", QStringLiteral("グリッドに合わせる"));
    m_snapToItems = toggle("mnuSnapItems", QStringLiteral("ほかの項目の端に合わせる"));
    view->addSeparator()->setObjectName(QStringLiteral("mnuViewSepa"));
    m_safeArea = toggle("mnuSafeArea", QStringLiteral("安全領域を表示"));
    m_rulers = toggle("mnuRulers", QStringLiteral("定規を表示"));
    m_rulers->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));

    QMenu* place = bar->addMenu(QStringLiteral("配置"));
    place->setObjectName(QStringLiteral("mnuPlace"));
    // Unlike addEntry, this takes any callable, so an entry can carry an argument such as a
    // direction or an edge.
    auto entry = [this](QMenu* menu, const char* name, const QString& caption, auto run) {
        auto* action = new QAction(caption, this);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, run);
        menu->addAction(action);
        return action;
    };
    entry(place, "mnuCentreAcross", QStringLiteral("左右中央に配置"),
          [this] { centre(Qt::Horizontal); });
    entry(place, "mnuCentreDown", QStringLiteral("上下中央に配置"),
          [this] { centre(Qt::Vertical); });
    place->addSeparator()->setObjectName(QStringLiteral("mnuAlignSepa"));
    entry(place, "mnuAlignLeft", QStringLiteral("左端をほかの項目に揃える"),
          [this] { align(AlignedEdge::Left); });
    entry(place, "mnuAlignRight", QStringLiteral("右端をほかの項目に揃える"),
          [this] { align(AlignedEdge::Right); });
    entry(place, "mnuAlignTop", QStringLiteral("上端をほかの項目に揃える"),
          [this] { align(AlignedEdge::Top); });
    place->addSeparator()->setObjectName(QStringLiteral("mnuNudgeSepa"));
    // The arrow keys act only while the canvas has the keyboard (the text box keeps them for
    // its cursor), so they are no shortcuts of the window: the entries name them after a tab,
    // where a menu shows a shortcut, and the canvas triggers the entry (eventFilter).
    QMenu* nudges = place->addMenu(QStringLiteral("移動（キャンバスで矢印キー）"));
    nudges->setObjectName(QStringLiteral("mnuNudge"));
    nudges->menuAction()->setObjectName(QStringLiteral("mnuNudgeMenu"));
    struct Nudge {
        const char* name;
        const char* caption;
        int key;
        bool shift;
        double dx, dy;
    };
    // Y grows down the card, so up is a negative dy. Each step moves along one axis and leaves the
    // other at exactly 0, which nudge takes as "do not touch".
    const Nudge steps[] = {
        {"mnuNudgeLeft", "左へ 0.1 mm\t←", Qt::Key_Left, false, -kNudgeMm, 0},
        {"mnuNudgeRight", "右へ 0.1 mm\t→", Qt::Key_Right, false, kNudgeMm, 0},
        {"mnuNudgeUp", "上へ 0.1 mm\t↑", Qt::Key_Up, false, 0, -kNudgeMm},
        {"mnuNudgeDown", "下へ 0.1 mm\t↓", Qt::Key_Down, false, 0, kNudgeMm},
        {"mnuNudgeLeft1", "左へ 1 mm\tShift+←", Qt::Key_Left, true, -kShiftNudgeMm, 0},
        {"mnuNudgeRight1", "右へ 1 mm\tShift+→", Qt::Key_Right, true, kShiftNudgeMm, 0},
        {"mnuNudgeUp1", "上へ 1 mm\tShift+↑", Qt::Key_Up, true, 0, -kShiftNudgeMm},
        {"mnuNudgeDown1", "下へ 1 mm\tShift+↓", Qt::Key_Down, true, 0, kShiftNudgeMm},
    };
    for (const Nudge& n : steps) {
        // True only for the first of the Shift steps, so a single separator divides the short
        // steps from the long ones.
        if (n.shift && n.dx < 0)
            nudges->addSeparator()->setObjectName(QStringLiteral("mnuNudge1Sepa"));
        QAction* action = entry(nudges, n.name, QString::fromUtf8(n.caption),
                                [this, dx = n.dx, dy = n.dy] { nudge(dx, dy); });
        // Keeps the key beside its action, so that eventFilter can trigger the same entry the menu
        // does and both ways end in nudge.
        m_nudgeKeys.push_back({n.key, n.shift, action});
    }
}

// Needs the canvas and the vertical bar to exist and buildAidsMenus to have run, since it sets the
// check marks of the entries made there.
void ItemEditor::buildAids(QWidget* client) {
    m_topRuler = new CanvasRuler(Qt::Horizontal, client);
    m_topRuler->setObjectName(ItemEditorControls::TopRuler);
    m_sideRuler = new CanvasRuler(Qt::Vertical, client);
    m_sideRuler->setObjectName(ItemEditorControls::SideRuler);
    // The canvas takes the keyboard when clicked or reached with Tab, last after the bars.
    m_picture->setFocusPolicy(Qt::StrongFocus);
    m_picture->installEventFilter(this);
    setTabOrder(m_vscroll, m_picture);
    m_picture->setOverlay(
        [this](QPainter& painter, double pixelsPerMm) { paintAids(painter, pixelsPerMm); });

    m_aids = StoredPreferences(m_state, m_prompter).Aids;
    // An exact comparison is enough because 0, 1, 2.5 and 5 are all exact in a double. A stored
    // spacing that matches none of them leaves every choice unchecked, though the grid is still
    // drawn with it.
    for (const auto& [spacing, choice] : m_gridChoices)
        choice->setChecked(spacing == m_aids.GridMm);
    m_snapToGrid->setChecked(m_aids.SnapToGrid);
    // Without a grid the entry is greyed but keeps its check mark, so the choice comes back when a
    // spacing is picked. placeAt tests the spacing as well and does not rely on the entry's state.
    m_snapToGrid->setEnabled(m_aids.GridMm > 0);
    m_snapToItems->setChecked(m_aids.SnapToItems);
    m_safeArea->setChecked(m_aids.SafeArea);
    m_rulers->setChecked(m_aids.Rulers);
    showAids();
}

void ItemEditor::chooseGrid(double spacingMm) {
    m_aids.GridMm = spacingMm;
    m_snapToGrid->setEnabled(spacingMm > 0);
    storeAids();
}

void ItemEditor::takeAidChecks() {
    m_aids.SnapToGrid = m_snapToGrid->isChecked();
    m_aids.SnapToItems = m_snapToItems->isChecked();
    m_aids.SafeArea = m_safeArea->isChecked();
    m_aids.Rulers = m_rulers->isChecked();
    storeAids();
}

// Reads the stored preferences afresh and replaces only the aids, so that the other settings are
// not overwritten with older values. m_aids already holds the new choice, so it takes effect here
// however the storing goes.
void ItemEditor::storeAids() {
    Preferences changed = StoredPreferences(m_state, m_prompter);
    changed.Aids = m_aids;
    StorePreferences(m_state, m_prompter, changed,
                     QStringLiteral("グリッドや定規の設定はこの実行の間だけ使えます。"));
    showAids();
}

bool ItemEditor::hasPlace() const {
    const ItemKind* kind = FindItemKind(m_state.WorkItem);
    // An item for which no kind is found counts as having a place; only a kind that says it shows
    // no position is held back from moving.
    return !kind || kind->showsPosition;
}

std::optional<QRectF> ItemEditor::workBox() const {
    // Row 0 holds the working line as the canvas laid it out at its last redraw.
    const PictureFinder pictures(m_state.Document.DataDir, m_state.AppDirectory);
    // The working item is measured with row 0 whatever its slot, while otherBoxes uses each item's
    // own slot as its row. After a change to the text the box is therefore current only once row 0
    // has been laid out again.
    return ItemBox(m_state.WorkItem, *m_state.Layout, 0, pictures,
                   CardSizeOf(m_state.Document, m_state.Sheet).Width,
                   CardSizeOf(m_state.Document, m_state.Sheet).Height);
}

std::vector<QRectF> ItemEditor::otherBoxes() const {
    const PictureFinder pictures(m_state.Document.DataDir, m_state.AppDirectory);
    std::vector<QRectF> boxes;
    // The count is held to the table's last slot because it is used to index ItemTable below.
    const int count = std::clamp<int>(m_state.Document.ItemCount, 0, CardDocument::kLastSlot);
    for (int slot = 1; slot <= count; ++slot) {
        const CardItem& item = m_state.Document.ItemTable[static_cast<std::size_t>(slot)];
        // The card's own copy of the edited item is left out, or the working item would snap to
        // where it used to stand. With three items and m_slot 2, slots 1 and 3 remain; a new item
        // has m_slot 4, so all three do.
        if (slot == m_slot || item.isBackground()) continue;
        if (const std::optional<QRectF> box =
                ItemBox(item, *m_state.Layout, slot, pictures,
                        CardSizeOf(m_state.Document, m_state.Sheet).Width,
                        CardSizeOf(m_state.Document, m_state.Sheet).Height))
            boxes.push_back(*box);
    }
    return boxes;
}

// Settles each axis by itself: another item's edge comes first, then the grid, then the exact
// point. It neither sets DialogBusy nor redraws the card; both are left to the caller.
void ItemEditor::placeAt(double xMm, double yMm) {
    const double width = CardSizeOf(m_state.Document, m_state.Sheet).Width;
    const double height = CardSizeOf(m_state.Document, m_state.Sheet).Height;
    // The corner is held to the card, not the whole box, so an item placed near the far edge may
    // still reach beyond it.
    const double x = std::clamp<double>(xMm, 0, width);
    const double y = std::clamp<double>(yMm, 0, height);
    CardItem& work = m_state.WorkItem;
    // Where no aid moves it, the exact point in single precision, as a click has always placed.
    Cell placeX = Cell::single(static_cast<float>(x));
    Cell placeY = Cell::single(static_cast<float>(y));
    // The guides of the last placement must go first, because a guide still set would keep the
    // grid from acting on that axis further down.
    m_guideX.reset();
    m_guideY.reset();
    if (hasPlace() && m_aids.SnapToItems) {
        // The box stands where it is now; its edges lie as far from the corner wherever it goes.
        const std::optional<QRectF> box = workBox();
        // The drawn edge need not lie on the item's corner. With the corner at 10 and the box's
        // left at 9.5 the offset is -0.5: a press at 20 tests the edge at 19.5, and an edge
        // snapped to 20 puts the corner at 20.5. Without a box the corner itself is tested, as a
        // box of no width.
        const double left = box ? box->left() - work.X.value() : 0;
        const double top = box ? box->top() - work.Y.value() : 0;
        const std::vector<QRectF> others = otherBoxes();
        // The guide may have been met by the left or the right edge, but the place returned is in
        // both cases that of the left edge, so taking off the offset gives the corner.
        if (const AxisSnap across = SnapAcross(x + left, box ? box->width() : 0, others);
            across.guide) {
            placeX = PlaceCell(across.place - left);
            m_guideX = across.guide;
        }
        if (const AxisSnap down = SnapDown(y + top, others); down.guide) {
            placeY = PlaceCell(down.place - top);
            m_guideY = down.guide;
        }
    }
    if (hasPlace() && m_aids.SnapToGrid && m_aids.GridMm > 0) {
        // The nearest line on the card: one beyond its far edge gives way to the one before.
        auto onGrid = [spacing = m_aids.GridMm](double mm, double limit) {
            // The point is already within the card, so one step back is enough. On a card 89 mm
            // wide with 5 mm spacing, 88 goes to 90, which is beyond the edge, and so becomes 85.
            const double line = SnapToGrid(mm, spacing);
            return PlaceCell(line > limit ? line - spacing : line);
        };
        // An axis that met another item keeps that place. The grid takes the corner itself, not
        // the drawn edge that snapping to items works with.
        if (!m_guideX) placeX = onGrid(x, width);
        if (!m_guideY) placeY = onGrid(y, height);
    }
    work.X = placeX;
    work.Y = placeY;
    // The scroll bars stand on whole millimetres, while X and Y keep their fractions.
    showPlace(work.X.value(), work.Y.value());
}

// Called between BeginEditorBusy and EndEditorBusy, so that moving the bars here is not taken as
// the user scrolling, which would replace the exact place with a whole millimetre.
void ItemEditor::showMoved() {
    const CardItem& work = m_state.WorkItem;
    showPlace(work.X.value(), work.Y.value());
    RedrawEditorCard();
    ShowEditorStatus();
}

void ItemEditor::nudge(double dxMm, double dyMm) {
    if (m_state.DialogBusy || !hasPlace()) return;
    BeginEditorBusy();
    CardItem& work = m_state.WorkItem;
    // An axis without movement is not written at all, so its value is not rounded again and a
    // guide it stands on remains valid.
    if (dxMm != 0)
        work.X = NudgedPlace(work.X, dxMm, CardSizeOf(m_state.Document, m_state.Sheet).Width);
    if (dyMm != 0)
        work.Y = NudgedPlace(work.Y, dyMm, CardSizeOf(m_state.Document, m_state.Sheet).Height);
    showMoved();
    EndEditorBusy();
}

void ItemEditor::centre(Qt::Orientation direction) {
    if (m_state.DialogBusy || !hasPlace()) return;
    BeginEditorBusy();
    CardItem& work = m_state.WorkItem;
    // The box is measured before the corner changes, since the offset between the two is taken
    // from the present place.
    const std::optional<QRectF> box = workBox();
    if (direction == Qt::Horizontal) {
        const double left = box ? box->left() - work.X.value() : 0;
        // It is the drawn box that is centred, not the corner. If the centred left edge is 30 and
        // the box begins 0.5 left of the corner, X becomes 30.5. An item with no box has its
        // corner centred.
        work.X = PlaceCell(CentredPlace(box ? box->width() : 0,
                                        CardSizeOf(m_state.Document, m_state.Sheet).Width) -
                           left);
    } else {
        const double top = box ? box->top() - work.Y.value() : 0;
        work.Y = PlaceCell(CentredPlace(box ? box->height() : 0,
                                        CardSizeOf(m_state.Document, m_state.Sheet).Height) -
                           top);
    }
    showMoved();
    EndEditorBusy();
}

void ItemEditor::align(AlignedEdge edge) {
    if (m_state.DialogBusy || !hasPlace()) return;
    CardItem& work = m_state.WorkItem;
    // When nothing of the item is drawn, an empty box at its corner stands in, so it can still be
    // aligned.
    const QRectF box = workBox().value_or(QRectF(work.X.value(), work.Y.value(), 0, 0));
    // Despite its name this is where the left or top of the box is to stand, not the item's
    // corner. It is empty when there is nothing to align with.
    const std::optional<double> corner = AlignedPlace(box, edge, otherBoxes());
    if (!corner) {
        // Reported before the editor is made busy, so the message does not appear under the
        // hourglass and the early return has no busy state to undo.
        m_prompter.notify(QStringLiteral("揃える相手の項目がありません。"));
        return;
    }
    BeginEditorBusy();
    if (edge == AlignedEdge::Top) {
        // The corner moves by the same distance as the box's edge: with Y at 10, the box's top at
        // 9.5 and the target at 20, Y becomes 20.5.
        work.Y = PlaceCell(work.Y.value() + (*corner - box.top()));
        m_guideY = *corner;
    } else {
        work.X = PlaceCell(work.X.value() + (*corner - box.left()));
        // The guide marks the edge that was aligned. For the right edge that is the box's new left
        // plus its width: 20 and 15 give a guide at 35.
        m_guideX = edge == AlignedEdge::Left ? *corner : *corner + box.width();
    }
    showMoved();
    EndEditorBusy();
}

// Returning true ends the key's handling here; whatever is not wanted goes on to QDialog, so Tab,
// Escape and Ctrl shortcuts keep their usual meaning.
bool ItemEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_picture || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Arrow keys can arrive with the keypad flag set. The modifiers are compared exactly below, so
    // the flag has to be removed or those arrows would match no entry.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    for (const NudgeKey& n : m_nudgeKeys) {
        if (key->key() == n.key && modifiers == (n.shift ? Qt::ShiftModifier : Qt::NoModifier)) {
            // The key counts as used even when nudge does nothing, as while the editor is busy or
            // for a background.
            n.action->trigger();
            return true;
        }
    }
    // A click on the canvas has taken the keyboard from the text box; what is typed next, and
    // the keys that take characters back, still belong to the item's text.
    const QString typed = key->text();
    // These two need a test of their own because the text they carry, if any, is a control
    // character and not printable.
    const bool editing = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete;
    if ((editing || (!typed.isEmpty() && typed.at(0).isPrint())) &&
        !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        // The focus moves first, then the same key event is passed on, so the first character
        // typed is not lost. This focus reason does not make the line edit select its contents, so
        // the key acts at the cursor instead of replacing the whole text.
        m_text->setFocus(Qt::OtherFocusReason);
        QApplication::sendEvent(m_text, key);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ItemEditor::showAids() {
    if (!m_topRuler) return;  // the menus are being built
    const CardItem& work = m_state.WorkItem;
    // A guide stays while the edge that met it still stands on it.
    if (m_guideX || m_guideY) {
        const std::optional<QRectF> box = workBox();
        const QRectF edges = box.value_or(QRectF(work.X.value(), work.Y.value(), 0, 0));
        // The tolerance absorbs the rounding of a stored place: for a guide at 20, an edge at
        // 20.001 keeps it, while one at 20.1, a single short nudge away, drops it.
        auto on = [](double edge, double guide) { return std::abs(edge - guide) <= kOnGuideMm; };
        // Either side may have met the guide across the card, so it goes only when both have left
        // it. Down the card only the top edge is ever matched.
        if (m_guideX && !on(edges.left(), *m_guideX) && !on(edges.right(), *m_guideX))
            m_guideX.reset();
        if (m_guideY && !on(edges.top(), *m_guideY)) m_guideY.reset();
    }
    const QRect canvas = m_picture->geometry();
    const QRect inside = m_picture->contentsRect();
    // There are 25.4 mm to the inch, so at 96 dots per inch a millimetre is about 3.78 pixels.
    const double pixelsPerMm = m_canvas.dotsPerInch() / 25.4;
    // The canvas's geometry is in its parent's coordinates and the contents rectangle in its own,
    // so they are added to start the scale inside the frame. A height of 17 starting 18 above
    // leaves one pixel free.
    m_topRuler->setGeometry(canvas.x() + inside.x(), canvas.y() - 18, inside.width(), 17);
    // QRect::right() is the last column inside the rectangle, so adding 2 also leaves one pixel
    // free: a canvas from 10 to 109 puts the ruler at 111.
    m_sideRuler->setGeometry(canvas.right() + 2, canvas.y() + inside.y(), 15, inside.height());
    m_topRuler->setScale(CardSizeOf(m_state.Document, m_state.Sheet).Width, pixelsPerMm);
    m_sideRuler->setScale(CardSizeOf(m_state.Document, m_state.Sheet).Height, pixelsPerMm);
    m_topRuler->setMark(hasPlace() ? std::optional(work.X.value()) : std::nullopt);
    m_sideRuler->setMark(hasPlace() ? std::optional(work.Y.value()) : std::nullopt);
    m_topRuler->setVisible(m_aids.Rulers);
    m_sideRuler->setVisible(m_aids.Rulers);
    // Schedules a repaint of the canvas widget, whose overlay then calls paintAids with the
    // present aids and guides.
    m_picture->update();
}

// Works in pixels from places in mm, in the order grid, safe area, guides, so that the guides lie
// on top.
void ItemEditor::paintAids(QPainter& painter, double pixelsPerMm) const {
    const double width = CardSizeOf(m_state.Document, m_state.Sheet).Width;
    const double height = CardSizeOf(m_state.Document, m_state.Sheet).Height;
    if (const double spacing = m_aids.GridMm; spacing > 0) {
        // A dot at every crossing, a faint line every 10 mm where the spacing meets it.
        const int across = static_cast<int>(std::floor(width / spacing + 1e-9));
        const int down = static_cast<int>(std::floor(height / spacing + 1e-9));
        painter.setPen(QPen(QColor(0, 100, 200, 60), 1));
        // The exact test for 0 holds because multiples of 1, 2.5 and 5 are exact in a double. With
        // 2.5 every fourth step gets a line: 0, 10, 20 and so on.
        for (int i = 0; i <= across; ++i)
            if (std::fmod(i * spacing, 10) == 0)
                painter.drawLine(
                    QPointF(pixelLine(i * spacing, pixelsPerMm), 0),
                    QPointF(pixelLine(i * spacing, pixelsPerMm), height * pixelsPerMm));
        for (int j = 0; j <= down; ++j)
            if (std::fmod(j * spacing, 10) == 0)
                painter.drawLine(QPointF(0, pixelLine(j * spacing, pixelsPerMm)),
                                 QPointF(width * pixelsPerMm, pixelLine(j * spacing, pixelsPerMm)));
        // The dots are gathered so that one call draws them all, since a fine grid has thousands.
        std::vector<QPointF> crossings;
        crossings.reserve(static_cast<std::size_t>((across + 1) * (down + 1)));
        for (int i = 0; i <= across; ++i)
            for (int j = 0; j <= down; ++j)
                crossings.emplace_back(pixelLine(i * spacing, pixelsPerMm),
                                       pixelLine(j * spacing, pixelsPerMm));
        // The same blue but more opaque, so the dots stand out from the faint lines they lie on.
        painter.setPen(QPen(QColor(0, 100, 200, 150), 1));
        painter.drawPoints(crossings.data(), static_cast<int>(crossings.size()));
    }
    if (m_aids.SafeArea) {
        const QRectF safe = SafeArea(width, height);
        if (!safe.isEmpty()) {
            painter.setPen(QPen(QColor(220, 0, 120), 1, Qt::DashLine));
            // Each side is put on a pixel centre by itself, so all four are as crisp as the grid
            // lines.
            painter.drawRect(QRectF(
                QPointF(pixelLine(safe.left(), pixelsPerMm), pixelLine(safe.top(), pixelsPerMm)),
                QPointF(pixelLine(safe.right(), pixelsPerMm),
                        pixelLine(safe.bottom(), pixelsPerMm))));
        }
    }
    painter.setPen(QPen(QColor(0, 170, 230), 1));
    // A place across the card is shown as a line running its full height; the guide for the top
    // edge below runs its full width.
    if (m_guideX)
        painter.drawLine(QPointF(pixelLine(*m_guideX, pixelsPerMm), 0),
                         QPointF(pixelLine(*m_guideX, pixelsPerMm), height * pixelsPerMm));
    if (m_guideY)
        painter.drawLine(QPointF(0, pixelLine(*m_guideY, pixelsPerMm)),
                         QPointF(width * pixelsPerMm, pixelLine(*m_guideY, pixelsPerMm)));
}
