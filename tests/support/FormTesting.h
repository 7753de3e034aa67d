#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// Helpers of the tests that drive windows.
namespace FormTesting {

inline QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Keys and focus need the window active again after a dialog was shown over it.
inline void activate(QWidget *widget)
{
    QWidget *window = widget->window();
    if (window->isActiveWindow())
        return;
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

} // namespace FormTesting
