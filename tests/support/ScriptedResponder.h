#pragma once

#include "windows/widgets/ModalSeam.h"
#include "windows/widgets/Unit_MsgDialog.h"

#include <QDialog>
#include <QString>

#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

// A modal dialog as it was shown.
struct ShownDialog {
    QString className;           // e.g. "TfrmMsgDialog"
    QString title;               // window title
    std::optional<MsgKind> kind; // message windows only
    QString text;                // the message of message windows and of Qt's message and input boxes
    int result = QDialog::Rejected;
    bool expected = true; // false when no answer was scripted for it
};

QString describe(const ShownDialog &dialog);
void PrintTo(const ShownDialog &dialog, std::ostream *os);

// Answers the program's modal dialogs from a script while it lives, and records every dialog
// shown. A dialog with nothing left in the script is rejected at once (never waits), recorded as
// unexpected and fails the test; so does a scripted answer that no dialog used.
class ScriptedResponder {
public:
    using Driver = std::function<void(QDialog &dialog)>;

    ScriptedResponder();
    ~ScriptedResponder();
    ScriptedResponder(const ScriptedResponder &) = delete;
    ScriptedResponder &operator=(const ScriptedResponder &) = delete;

    // Accepts the next dialog: "是" of a question, "关闭" of an information box.
    ScriptedResponder &answerYes();
    // Rejects the next dialog: "否", "X" or Escape.
    ScriptedResponder &answerNo();
    ScriptedResponder &answer(int resultCode);
    // Drives the next dialog's widgets (QTest key and mouse functions); its result() is the answer.
    ScriptedResponder &answerBy(Driver driver);

    const std::vector<ShownDialog> &shown() const { return m_shown; }
    std::vector<ShownDialog> unexpected() const;
    int pending() const { return static_cast<int>(m_script.size()); }

private:
    int respond(QDialog &dialog);

    std::deque<ModalSeam::Responder> m_script;
    std::vector<ShownDialog> m_shown;
    ModalSeam::Responder m_previous;
};
