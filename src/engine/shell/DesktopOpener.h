#pragma once

#include <QUrl>

#include <functional>

// Every address the program hands to the desktop (the manual, the web site, the support chat)
// goes through here, so that a test can stand in for the desktop and no browser is started.
namespace DesktopOpener {

using Opener = std::function<bool(const QUrl &url)>;

// Opens the address with the desktop's program for it. False when the desktop has no program
// for it or the opener failed; never throws.
bool open(const QUrl &url);

// Replaces the opener and returns the one it replaced; an empty opener restores the desktop's.
Opener replace(Opener opener);

} // namespace DesktopOpener
