/*
 * Reads back what a file dialog shows and clicks single entries in it. The file and directory
 * lists are found by the object names in FileBrowsingControls, so the helpers work on any dialog
 * that uses those names. Clicks are sent to a list's viewport, because item rectangles are
 * measured from there.
 */
#pragma once

// A user's hands on the file dialogs: clicks on their lists and buttons.
#include "support/Controls.h"
#include "ui/filedialogs/FileBrowsingDialog.h"

#include <QListWidget>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

inline QStringList fileList(QWidget& d) {
    QStringList names;
    auto* list = child<QListWidget>(d, FileBrowsingControls::Files);
    for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
    return names;
}

// The entries of the directory list from top to bottom, each indented by its depth.
inline QStringList directoryList(QWidget& d) {
    QStringList entries;
    auto* tree = child<QTreeWidget>(d, FileBrowsingControls::Directories);
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        // A top-level entry has no parent and stays at depth 0; an entry two levels down comes out
        // with two leading spaces.
        int depth = 0;
        for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent()) ++depth;
        entries << QString(depth, QLatin1Char(' ')) + (*it)->text(0);
    }
    return entries;
}

// The name must match exactly one entry. ASSERT_EQ only leaves this function, so the caller runs
// on without a click.
inline void clickFile(QWidget& d, const QString& name) {
    auto* list = child<QListWidget>(d, FileBrowsingControls::Files);
    const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    list->scrollToItem(found.front());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(found.front()).center());
}

// Takes the bare label, without the indent directoryList adds. The search covers every depth, so a
// label that occurs in two branches fails.
inline void clickFolder(QWidget& d, const QString& label) {
    auto* tree = child<QTreeWidget>(d, FileBrowsingControls::Directories);
    const QList<QTreeWidgetItem*> found =
        tree->findItems(label, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1) << label.toStdString();
    tree->scrollToItem(found.front());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->visualItemRect(found.front()).center());
}
