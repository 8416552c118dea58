#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// The operating system's facts: who sits at the desk, what time it is, how long to wait, and the
// end of the program.
class Sistema
{
public:
    virtual ~Sistema() = default;

    // Login name of the process owner (from the password database, never from the environment).
    virtual QString NomeUtente() = 0;
    virtual QDateTime Adesso() = 0;
    // The pause after handing a document to the printer.
    virtual void Pausa(int millisecondi) = 0;
    // Ends the program: the event loop stops; asked before the loop runs, the loop is never entered
    // (see Terminato).
    virtual void Termina() = 0;
    // True once Termina() has been called.
    virtual bool Terminato() const = 0;

    static Sistema& Corrente();
    static void Imposta(Sistema* sistema);
};

// The real login name of the process owner, whoever the tests pretend sits at the desk: the identity
// with which the database server is reached.
QString UtenteDelProcesso();
