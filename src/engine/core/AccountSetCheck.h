#pragma once

#include "engine/core/SqlError.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class QProcess;

// A local account set opened in a process of its own before the program attaches to it. A damaged
// file can keep the embedded engine busy for good in its attach or its first reads, in a thread
// that nothing can cancel, or end the process that reads it (measured on the template with one
// page after its header overwritten: one page in twenty and one in fifty). In a helper process
// that costs only the helper: it is ended, the file is released with it, and the program, whose
// engine never read the file, stays responsive and can still put the set's backup in its place.
//
// The helper (kHelperName, beside the program) attaches as the data module does, reads what the
// program reads of the set before its main window (the settings as the data module opens it, the
// operators as the login reads them, their rights and the state of the movement totals), detaches
// and says how it went on its standard output, with the company the set names. A backup is
// checked the same way before it is offered. The check starts at construction; finished() is
// emitted when it has ended.
class AccountSetCheck : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kHelperName = "velmo-open-check";
    // How long the engine may take to open a set before it counts as damaged. Ample for a sound
    // set on a slow disk, which opens in well under a second.
    static constexpr std::chrono::milliseconds kAnswerLimit{45000};

    enum class State {
        Running,
        Opened,   // attached and read: the program may attach
        Failed,   // the engine refused: failure() is the SqlError the attach would have thrown
        Crashed,  // the engine ended the helper: failure() says the set is damaged
        Unchecked // the helper could not run or said nothing: the program attaches as it did without it
    };

    explicit AccountSetCheck(const QString &file, QObject *parent = nullptr);
    // A helper still running is ended, and waited for, so the file is released.
    ~AccountSetCheck() override;

    State state() const { return m_state; }
    // Of Failed and Crashed.
    const SqlError &failure() const { return *m_failure; }
    // Of Opened: the company the set names (ZLCOMPANY), trimmed.
    const QString &company() const { return m_company; }

    // Ends the helper (the engine inside it may not answer at all); the state becomes Unchecked.
    void stop();

    // How a wait ended.
    enum class Wait { Ended, Unanswered, Stopped };
    // Waits on the calling thread, which needs no event loop, until the check ends, the limit
    // passes or stopped() says so (asked every tenth of a second); the helper is ended at the
    // limit or the stop (state Unchecked).
    Wait wait(std::chrono::milliseconds limit, const std::function<bool()> &stopped = {});

    // The helper's work, in the helper: attaches to the file, reads, detaches and writes the outcome
    // on standard output. Returns the helper's exit code.
    static int runHelper(const QString &file);

signals:
    void finished();

private:
    void helperEnded();

    QProcess *m_process = nullptr;
    State m_state = State::Running;
    std::optional<SqlError> m_failure;
    QString m_company;
};
