#pragma once

#include <QApplication>
#include <QGuiApplication>

// The hourglass pointer for the lifetime of the scope.
class CursoreAttesa
{
public:
    CursoreAttesa() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursoreAttesa() { QApplication::restoreOverrideCursor(); }
    CursoreAttesa(const CursoreAttesa&) = delete;
    CursoreAttesa& operator=(const CursoreAttesa&) = delete;
};
