#pragma once

#include <QCursor>
#include <QGuiApplication>

// The hourglass pointer for the lifetime of the scope.
class CursoreAttesa
{
public:
    CursoreAttesa() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursoreAttesa() { QGuiApplication::restoreOverrideCursor(); }
    CursoreAttesa(const CursoreAttesa&) = delete;
    CursoreAttesa& operator=(const CursoreAttesa&) = delete;
};
