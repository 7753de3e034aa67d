#pragma once

#include <QString>

class QProcess;

// The program started from its folder (the executable's) as a user starts it: offscreen, on a
// screen large enough that no notice stands before the account-set window, with login as its home
// and runtime folder (where its single-instance guard lives). Returns once the account-set window
// has the folder's registry open, its start-up sweep done; false when it never got there.
bool startToTheAccountSetWindow(QProcess &process, const QString &program, const QString &login);

// Sends the signal and waits for the program to end; one that goes on running is killed. False
// then.
bool endBySignal(QProcess &process, int signal);
