/*
 * Turns the support entries of the settings file into addresses, answering an empty QUrl whenever
 * a value fails its check. Values are trimmed first, and a missing key reads as empty, which
 * always fails.
 */
#include "engine/core/SupportContacts.h"

#include "engine/core/IniFile.h"

namespace SupportContacts {

namespace {

QString value(const IniFile &ini, const char *key)
{
    return ini.readString(QLatin1String(kSection), QLatin1String(key), QString()).trimmed();
}

} // namespace

QUrl webSite(const IniFile &ini)
{
    const QUrl url(value(ini, kWebSite), QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url;
}

QUrl supportChat(const IniFile &ini)
{
    const QString number = value(ini, kQQ);
    // Account numbers are far shorter than this; a longer run of digits is no account.
    constexpr int kMaxDigits = 15;
    // Example: "12345" passes and gives uin=12345; "12 34" fails at the space, which trimming does
    // not remove.
    if (number.isEmpty() || number.size() > kMaxDigits)
        return {};
    for (const QChar c : number)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
    return QUrl(QStringLiteral("tencent://message/?uin=%1&Site=&Menu=yes").arg(number));
}

} // namespace SupportContacts
