#pragma once

// Window tests find a window's controls by their object names.

#include <QObject>
#include <QString>

// The control named `nome` inside `finestra`; a missing one ends the test run with its name, rather
// than a crash on a null pointer further on.
template <typename T>
T* Controllo(const QObject* finestra, const char* nome)
{
    T* c = finestra->findChild<T*>(QString::fromLatin1(nome));
    if (!c)
        qFatal("controllo mancante: %s", nome);
    return c;
}

template <typename T>
T* Controllo(const QObject& finestra, const char* nome)
{
    return Controllo<T>(&finestra, nome);
}
