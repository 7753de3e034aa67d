#include "engine/shell/DesktopOpener.h"

#include <QDesktopServices>
#include <QProcess>

namespace DesktopOpener {

namespace {

// True unless the desktop says it has no program for the address's scheme. Web and file
// addresses always have one; for others (the messenger's) the desktop's opener would start,
// find nothing and say nothing, so ask first. A desktop that cannot be asked gets the benefit
// of the doubt, and the question has a bound so the window never hangs on it.
bool desktopHandlesScheme(const QUrl &url)
{
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("file"))
        return true;
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/") + scheme});
    if (!query.waitForStarted(2000))
        return true;
    if (!query.waitForFinished(3000)) {
        query.kill();
        query.waitForFinished(1000);
        return true;
    }
    const bool answered = query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0;
    return !answered || !query.readAllStandardOutput().trimmed().isEmpty();
}

bool openOnDesktop(const QUrl &url)
{
    return desktopHandlesScheme(url) && QDesktopServices::openUrl(url);
}

Opener &current()
{
    static Opener opener = openOnDesktop;
    return opener;
}

} // namespace

bool open(const QUrl &url)
{
    try {
        return current()(url);
    } catch (...) {
        return false;
    }
}

Opener replace(Opener opener)
{
    Opener previous = std::move(current());
    current() = opener ? std::move(opener) : Opener(openOnDesktop);
    return previous;
}

} // namespace DesktopOpener
