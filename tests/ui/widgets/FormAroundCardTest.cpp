#include "ui/widgets/FormAroundCard.h"

#include <QWidget>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A form made for a card 100 px tall at (10, 20): what stands above, beside and below it moves
// or grows by what a taller card needs, and comes back for a card no taller than made for.
TEST(FormAroundCard, MovesWhatIsUnderTheCardAndGrowsWhatRunsAlongIt) {
    QWidget form;
    form.setFixedSize(300, 200);
    QWidget card(&form);
    card.setGeometry(10, 20, 150, 100);
    struct Child {
        const char* name;
        QRect made;
        QRect forTaller;  // for a card 140 px tall
    };
    const Child children[] = {
        {"above", {10, 0, 50, 15}, {10, 0, 50, 15}},
        {"beside, above its bottom", {170, 20, 50, 60}, {170, 20, 50, 60}},
        {"along it to its bottom", {0, 20, 8, 100}, {0, 20, 8, 140}},
        {"along it and past", {170, 10, 10, 130}, {170, 10, 10, 170}},
        {"under it", {10, 125, 100, 30}, {10, 165, 100, 30}},
    };
    std::vector<std::unique_ptr<QWidget>> widgets;
    for (const Child& c : children) {
        widgets.push_back(std::make_unique<QWidget>(&form));
        widgets.back()->setGeometry(c.made);
    }
    FormAroundCard around(form, card, 100);

    around.fit(140);
    EXPECT_EQ(around.grown(), 40);
    EXPECT_EQ(form.size(), QSize(300, 240));
    for (std::size_t i = 0; i < std::size(children); ++i)
        EXPECT_EQ(widgets[i]->geometry(), children[i].forTaller) << children[i].name;

    around.fit(90);
    EXPECT_EQ(around.grown(), 0);
    EXPECT_EQ(form.size(), QSize(300, 200));
    for (std::size_t i = 0; i < std::size(children); ++i)
        EXPECT_EQ(widgets[i]->geometry(), children[i].made) << children[i].name;
}

}  // namespace
