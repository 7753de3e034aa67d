/*
 * Answers every modal dialog the program routes through ModalSeam while an instance lives, taking
 * answers in order from a queue of responders that answerYes, answerNo, answer and answerBy append
 * to. Construction installs a responder that calls respond and keeps the one it replaced.
 * Destruction puts that one back and fails the test if answers were left unused. respond records
 * each dialog as a ShownDialog, and describe and PrintTo turn a record into the text that failures
 * print.
 */
#include "ScriptedResponder.h"

#include <QInputDialog>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace {

// Gives the kind's name for describe; "?" is returned for a value outside the listed kinds.
const char *kindName(MsgKind kind)
{
    switch (kind) {
    case MsgKind::Info:
        return "Info";
    case MsgKind::Warning:
        return "Warning";
    case MsgKind::Error:
        return "Error";
    case MsgKind::Question:
        return "Question";
    case MsgKind::Prompt:
        return "Prompt";
    }
    return "?";
}

// Takes the class name and title of any dialog, but a kind only from the program's message window,
// and text only from it or from Qt's message and input boxes.
ShownDialog record(QDialog &dialog)
{
    ShownDialog shown;
    shown.className = QString::fromLatin1(dialog.metaObject()->className());
    shown.title = dialog.windowTitle();
    if (auto *box = qobject_cast<TfrmMsgDialog *>(&dialog)) {
        shown.kind = box->kind();
        shown.text = box->message();
    } else if (auto *box = qobject_cast<QMessageBox *>(&dialog)) {
        shown.text = box->text();
    } else if (auto *input = qobject_cast<QInputDialog *>(&dialog)) {
        shown.text = input->labelText();
    }
    return shown;
}

} // namespace

// For example, kind Warning, title "T" and text "x" give: TfrmMsgDialog (Warning) "T": x. The kind
// part is left out when there is no kind, and the text part when the text is empty.
QString describe(const ShownDialog &dialog)
{
    QString text = dialog.className;
    if (dialog.kind)
        text += QStringLiteral(" (%1)").arg(QLatin1String(kindName(*dialog.kind)));
    text += QStringLiteral(" \"%1\"").arg(dialog.title);
    if (!dialog.text.isEmpty())
        text += QStringLiteral(": ") + dialog.text;
    return text;
}

// gtest finds this by argument-dependent lookup, so assertions over ShownDialog values print the
// describe text.
void PrintTo(const ShownDialog &dialog, std::ostream *os)
{
    *os << describe(dialog).toStdString();
}

// The lambda captures this, which is why copying is deleted; m_previous holds whatever responder
// was installed before.
ScriptedResponder::ScriptedResponder()
    : m_previous(ModalSeam::setResponder([this](QDialog &dialog) { return respond(dialog); }))
{
}

ScriptedResponder::~ScriptedResponder()
{
    // The old responder goes back first, so no dialog shown after this point calls into a
    // destroyed object.
    ModalSeam::setResponder(std::move(m_previous));
    if (!m_script.empty())
        ADD_FAILURE() << m_script.size() << " scripted dialog answer(s) were never used";
}

ScriptedResponder &ScriptedResponder::answerYes()
{
    return answer(QDialog::Accepted);
}

ScriptedResponder &ScriptedResponder::answerNo()
{
    return answer(QDialog::Rejected);
}

ScriptedResponder &ScriptedResponder::answer(int resultCode)
{
    m_script.push_back([resultCode](QDialog &) { return resultCode; });
    return *this;
}

ScriptedResponder &ScriptedResponder::answerBy(Driver driver)
{
    // The answer is whatever result() the driver leaves on the dialog.
    m_script.push_back([driver = std::move(driver)](QDialog &dialog) {
        driver(dialog);
        return dialog.result();
    });
    return *this;
}

std::vector<ShownDialog> ScriptedResponder::unexpected() const
{
    std::vector<ShownDialog> result;
    for (const ShownDialog &dialog : m_shown)
        if (!dialog.expected)
            result.push_back(dialog);
    return result;
}

int ScriptedResponder::respond(QDialog &dialog)
{
    // By index: an answer may show further dialogs, which append to the record.
    const std::size_t index = m_shown.size();
    m_shown.push_back(record(dialog));

    // With an empty script the dialog is rejected at once instead of waiting, and is marked as
    // unexpected.
    if (m_script.empty()) {
        m_shown[index].expected = false;
        m_shown[index].result = QDialog::Rejected;
        ADD_FAILURE() << "unexpected dialog: " << describe(m_shown[index]).toStdString();
        return QDialog::Rejected;
    }
    // The answer is popped before it runs, so a dialog it opens itself takes the next scripted
    // answer.
    const ModalSeam::Responder answer = std::move(m_script.front());
    m_script.pop_front();
    const int result = answer(dialog);
    m_shown[index].result = result;
    return result;
}
