#include "engine/core/AccountSetCheck.h"
#include "engine/core/EmbeddedEngine.h"

#include <QCoreApplication>

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>

// The program's helper that opens an account set in a process of its own (AccountSetCheck):
// velmo-open-check <file> <the program's process id>.
int main(int argc, char *argv[])
{
    // Ends with the program however the program ends: a helper stuck in the engine would
    // otherwise hold the file for good.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3 || QString::number(::getppid()) != arguments[2])
        return 2;
    // As the program does: a helper ended while it holds one of the engine's shared mutexes must
    // not hang the next one.
    EmbeddedEngine::useOwnLockFolder();
    return AccountSetCheck::runHelper(arguments[1]);
}
