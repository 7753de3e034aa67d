#pragma once

#include "windows/widgets/UnitBaseForm.h"

#include <QString>

class QPushButton;
class QTreeWidget;

// The class picker: a modal class tree in which the user also adds, renames and deletes
// classes, and chooses one. The caller creates the window, calls ShowMe, then GetClass.
class TfrmClassSelect : public TfrmBase {
    Q_OBJECT
public:
    static constexpr int kWidth = 530;
    static constexpr int kHeight = 667;
    static constexpr int kButtonColumnWidth = 104;
    static constexpr int kButtonWidth = 93;
    static constexpr int kButtonHeight = 33;
    static constexpr int kRowHeight = 22;
    static constexpr int kIndent = 25;

    explicit TfrmClassSelect(QWidget *parent = nullptr);

    // Loads the class table ("ZlSpClass", "ZlCustomClass" or "ZlEmployeeClass") and shows
    // the window modally.
    void ShowMe(const QString &ClassTableName);
    // The chosen class as its id, ")" and its name; empty when none was chosen.
    QString GetClass() const { return FClass; }
    // The chosen class's id; 0 when none was chosen.
    int chosenClassId() const { return m_classId; }

    QTreeWidget *tvClass;
    QPushButton *btnSelect;
    QPushButton *btnAddSibling;
    QPushButton *btnAddChild;
    QPushButton *btnRename;
    QPushButton *btnDelete;

protected:
    // Enter in the tree chooses, as the choose button does.
    bool FormKeyPress(QKeyEvent *event) override;

private:
    void btnSelectClick();
    void btnAddSiblingClick();
    void btnAddChildClick();
    void btnRenameClick();
    void btnDeleteClick();
    void reload();

    QString FTableName;
    QString FClass;
    int m_classId = 0;
};
