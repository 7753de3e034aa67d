#pragma once

#include "engine/core/ListFilter.h"

#include <QList>
#include <QString>

#include <optional>

class DataSet;
class QTreeWidget;
class QTreeWidgetItem;

// Class trees of the goods, partner and employee classes: the tree has one root node
// "所有类别" standing for no class; every other node shows a class name and carries its record.
// The editing routines change the table only; the caller reloads the tree afterwards.

// Node data of a class node.
struct TNoteRecord {
    int MainKey = 0; // the class ID
    QString ClassName;
};

// The record of a class node; none for the root (or no node).
std::optional<TNoteRecord> NodeRecord(const QTreeWidgetItem *node);
void SetNodeRecord(QTreeWidgetItem &node, const TNoteRecord &record);
// The class id of a node and of every node below it, depth first (a class filter includes its
// descendants); the root, which has no record, adds none.
QList<int> ClassIdsBelow(const QTreeWidgetItem *node);
// The list filter of a node: the classes of ClassIdsBelow, no class filter for the root.
ListFilter ClassCondition(const QTreeWidgetItem *node);

// Loads the class table into the tree; a failure is shown in an error box.
void LoadClassTree(const QString &ClassTableName, QTreeWidget &tree);
// Keeps the tree showing the class table while it lives: every change the program announces
// for the table (Tdm::tableChanged) reloads it. The class selected stays selected without a
// signal; when it is gone the root is selected as a load selects it, and currentItemChanged
// tells the window.
void FollowClassTable(const QString &ClassTableName, QTreeWidget &tree);
// Rebuilds the tree from rows with ID, PARENTID and CLASSNAME in id order, expands it and
// selects the root. Throws std::runtime_error when a row's parent has no node yet (a parent
// must come before its children); the nodes added before stay.
void FillClassTree(const DataSet &rows, QTreeWidget &tree);

// Ask for a name and add a class beside / under the selected node.
void AddSiblingClass(const QString &ClassTableName, QTreeWidget &tree);
void AddChildClass(const QString &ClassTableName, QTreeWidget &tree);
// Ask for a new name of the selected class.
void RenameClass(const QString &ClassTableName, QTreeWidget &tree);
// Deletes the selected class unless it has sub-classes or records of the data table use it.
// Asks nothing beforehand.
void DeleteClass(const QString &ClassTableName, const QString &DataTableName, QTreeWidget &tree);
