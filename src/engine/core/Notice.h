#pragma once

#include <QString>

// What the program tells the operator and how gravely. The engine decides both; a window only
// shows it, in the box its kind names ("友情提示", "系统警告" or "错误提示").
struct Notice {
    enum class Kind { Info, Warning, Error };

    Kind kind = Kind::Info;
    QString text;

    static Notice info(const QString &text) { return Notice{Kind::Info, text}; }
    static Notice warning(const QString &text) { return Notice{Kind::Warning, text}; }
    static Notice error(const QString &text) { return Notice{Kind::Error, text}; }

    bool operator==(const Notice &) const = default;
};
