#pragma once

#include <QString>

#include <functional>

// The desktop's services: opening a file or a mail link with its default program,
// starting the configured image viewer, printing a file.
class Shell
{
public:
    virtual ~Shell() = default;

    // Opens the file with the desktop's default program without waiting for it; false when nothing
    // could start it. When the desktop's opener starts but soon reports that no program took the file,
    // `nonAperto` is called later, on the calling thread.
    virtual bool Apri(const QString& percorso, std::function<void()> nonAperto = {}) = 0;
    // Opens a "mailto:" link in the default mail program.
    virtual bool ApriMail(const QString& url) = 0;
    // Starts the image viewer program with the file as its argument.
    virtual bool ApriVisualizzatore(const QString& programma, const QString& percorso) = 0;
    // Hands the file to the printer; false when nothing could start.
    virtual bool Stampa(const QString& percorso) = 0;

    static Shell& Corrente();
    static void Imposta(Shell* shell);
};
