#pragma once

#include <QLockFile>
#include <QSize>
#include <QString>

#include <memory>

class QCoreApplication;

// Refuses a second instance of the program for the same user: a lock file named after the
// guard, held for the whole run.
class SingleInstanceGuard {
public:
    explicit SingleInstanceGuard(const QString &name = QStringLiteral("zunoApp"));
    // True when this process now holds the guard; false when another instance does.
    bool tryAcquire();
    void release();
    QString lockPath() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

// The process-wide conventions fixed at start, before any window exists.
namespace Startup {

inline constexpr const char *kAppTitle = "VelmoERP";
inline constexpr const char *kSecondInstanceText = "应用程序已经运行。 ";
inline constexpr const char *kSmallScreenText =
    "您的显示器分辨率较小,为了软件显示效果更佳，建议使用高于该分辨率的显示器";

// Date and time formats used everywhere, whatever the locale says.
inline constexpr const char *kDateFormat = "yyyy-MM-dd";
inline constexpr const char *kTimeFormat = "hh:mm:ss";
inline constexpr const char *kDateTimeFormat = "yyyy-MM-dd hh:mm:ss";
inline constexpr const char *kCurrencySymbol = "￥";

// Qt's own texts (the buttons of its dialogs, its file dialogs) in Chinese, from the Qt
// translations installed with the system; the first thing start-up does. False when none was found.
bool installTranslations(QCoreApplication &app);

// The locale captured at start (later changes are not followed); the windows' own set-up
// (widgets/StartupWindows.h) calls it.
void captureLocale();

// The decimal separator of the locale the program started with.
QChar decimalSeparator();

bool screenTooSmall(const QSize &screen);

// The program folder (the executable's), with a trailing "/".
QString appPath();

} // namespace Startup
