#pragma once

#include <QList>
#include <QPair>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

class TerminationSignals;

// How a child test process ended.
struct ChildEnd {
    QString output;       // its standard output
    bool ended = false;   // false: still running two minutes after its start or the act, then killed
    bool crashed = false; // ended by a signal it did not take (a kill)
    int exitCode = -1;
};

// What a child test process starts with: this process's environment without gtest's report and
// shard settings (the child runs exactly its test and writes no report over the parent's), with
// the variables added; and the arguments that run exactly the test, then the ones given.
QProcessEnvironment testChildEnvironment(const QList<QPair<QString, QString>> &environment);
QStringList testChildArguments(const QString &test, const QStringList &arguments = {});

// Runs one disabled test of this test program (e.g. "Suite.DISABLED_Name") as a child process,
// with the environment variables added and the arguments after gtest's own; the child may start
// as the program does, with its own termination signals. act, when given, is asked with the
// output so far and the child's process id every 50 ms until it returns true (it signals or kills
// the child); the two minutes then start again. launcher, when given, is a program and its
// arguments that the child is started through (e.g. a namespace of its own).
ChildEnd runTestChild(const QString &test, const QList<QPair<QString, QString>> &environment,
                      const QStringList &arguments = {},
                      const std::function<bool(const QString &output, qint64 processId)> &act = {},
                      const QStringList &launcher = {});

// A child's start as the program's, once it has made termination (after blocking the signals
// first of all): a termination signal ends every event loop, and the settings name the account
// set "Test" of the folder.
void startAsTheProgram(TerminationSignals &termination, const QString &folder);
