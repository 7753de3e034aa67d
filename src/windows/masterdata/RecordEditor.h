#pragma once

#include "engine/core/Settings.h"
#include "windows/widgets/UnitBaseBaseInfoInputForm.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

class DataGrid;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class TypingRefuser;
struct MasterRecord;

// The edit dialog of one master record (a warehouse, an account, a partner, an employee, a goods
// item, a lookup entry). Every such dialog takes the same steps in the same order; the dialog
// supplies its own part of each:
//   a new record (AddRecord): the fields emptied, the dialog's defaults (startNew), shown;
//   a stored one (EditRecord): the code box and the recode button readied, the dialog's own
//     readiness (startStored), the record read into the fields (readStored), shown if it was;
//   a save ("保存", after CheckInput): the record stored (insertRecord, updateRecord), a failure
//     told and the dialog kept, then what follows a save (afterSave).
// It also holds what these dialogs share: choice boxes that refuse typing, labels that take the
// titles of the open list's columns, automatic codes and the recode button. The caller creates
// the dialog, calls AddRecord or EditRecord (each returns when the modal dialog closes) and frees
// it.
class RecordEditor : public TfrmBaseBaseInfoInput {
    Q_OBJECT
public:
    explicit RecordEditor(QWidget *parent = nullptr);

    void AddRecord() final;
    void EditRecord(const QString &ACode) final;
    bool SaveNewRecord() final;
    bool SaveEditRecord() final;
    // The next automatic code when the dialog draws them and their setting is on; else empty.
    QString NewAutoCode() final;

    // "修改编码" (or "修改名称"): the stored record takes a new key everywhere; null on a dialog
    // without one.
    QPushButton *btnEditCode = nullptr;
    void btnEditCodeClick();

    // The button at the end of a line edit that opens a picker.
    static QAction *pickerButton(QLineEdit *edit, const QString &name, const QString &toolTip = QString());

protected:
    // The dialog's own steps (see above). readStored returns false, having said why or not, when
    // there is nothing to show; insertRecord false, likewise, when nothing was stored. A failure
    // thrown by insertRecord or updateRecord is told by the save.
    virtual void startNew() {}
    virtual void startStored() {}
    virtual bool readStored(const QString &code) = 0;
    virtual bool insertRecord() = 0;
    virtual void updateRecord() = 0;
    virtual void afterSave() {}

    // For readStored: runs `read`; a failure it throws is told in an "错误提示" box. False then.
    static bool readOrTell(const std::function<void()> &read);

    // What a failed save of a stored record says when the key is taken by another record; a
    // failure otherwise is "错误信息：" and its text. Unset, every failed save says "提示：" and
    // the failure's text.
    void setKeyTakenOnEdit(const QString &text) { m_keyTakenOnEdit = text; }

    // For CheckInput: the record's required fields are filled (CheckRequiredFields) and a new
    // record's code is free (`exists` does not find it; NewCodeIsFree).
    bool requiredFilledAndCodeFree(const MasterRecord &record, const QHash<QString, QWidget *> &controls,
                                   const std::function<bool(const QString &)> &exists);

    // The two states of a record that is used or stopped ("使用状态").
    static inline const QString kInUse = QStringLiteral("启用");
    static inline const QString kStopped = QStringLiteral("停用");

    // A combo box of fixed items in the body, named `name`, that refuses typing.
    QComboBox *choiceBox(const char *name, const QStringList &items);
    // The state box "cbbState": kInUse or kStopped.
    QComboBox *stateBox() { return choiceBox("cbbState", {kInUse, kStopped}); }
    // Makes a control refuse typed characters.
    void refuseTyping(QWidget *control);

    // While the dialog is shown the labels take the titles that the list `list` gives (when it is
    // open) to their columns; a column it does not show leaves its label as designed.
    void followListCaptions(std::function<const DataGrid *()> list, QList<QPair<const char *, QLabel *>> captions);

    // Automatic codes: the box ticks them on and off (the SysSet.ini key `settingKey`, kept in
    // `setting`); while ticked the code box shows the next code `draw` gives and takes no typing.
    void useAutoCodes(QCheckBox *box, const char *settingKey, int Settings::*setting, std::function<QString()> draw);
    // For startNew: a new record starts with an automatic code while the setting is on; when none
    // can be drawn (the user has been told) automatic codes go off and the code is typed.
    void startAutoCode();
    // For insertRecord: the code a new record is stored under, drawn again when automatic (another
    // client may have taken the one shown; empty when none can be drawn, the user told), else
    // the one typed.
    QString codeToStore();

    // The recode button: the texts of its input box and what it says, the change itself (false:
    // the new key is taken), what follows it (the code box shows the new key by then) and how
    // the dialog closes afterwards.
    struct Recode {
        QString title;
        QString prompt;
        QString taken;
        QString done;
        std::function<bool(const QString &from, const QString &to)> rename;
        std::function<void(const QString &from, const QString &to)> renamed = {};
        int closeWith = QDialog::Accepted;

        // A change of the record's code: "编码修改", "请输入一个新的编码" and the taken code's text.
        static Recode ofCode(QString done, std::function<bool(const QString &from, const QString &to)> rename,
                             int closeWith = QDialog::Accepted);
    };
    // Makes btnEditCode (hidden until a stored record is edited, which then keeps its code box
    // closed to typing) and returns it for the layout.
    QPushButton *recodeButton(const QString &caption, Recode recode);

    void showEvent(QShowEvent *event) override;

private:
    void autoCodeToggled(bool checked);

    QString m_keyTakenOnEdit;
    TypingRefuser *m_refuser = nullptr;
    std::function<const DataGrid *()> m_captionList;
    QList<QPair<const char *, QLabel *>> m_captions;
    QCheckBox *m_autoCode = nullptr;
    QString m_autoCodeKey;
    int Settings::*m_autoCodeSetting = nullptr;
    std::function<QString()> m_drawCode;
    Recode m_recode;
};
