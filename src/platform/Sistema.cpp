/*
 * Answers for the user, the clock, pauses and the program's end. Sistema::Corrente() gives the
 * object set by Imposta or else the single real instance; UtenteDelProcesso() bypasses that
 * choice.
 */
#include "platform/Sistema.h"

#include <QCoreApplication>
#include <QThread>

#include <pwd.h>
#include <unistd.h>

namespace {

class SistemaReale final : public Sistema
{
public:
    QString NomeUtente() override { return UtenteDelProcesso(); }
    QDateTime Adesso() override { return QDateTime::currentDateTime(); }
    void Pausa(int millisecondi) override { QThread::msleep(static_cast<unsigned long>(millisecondi)); }
    void Termina() override
    {
        // The flag is needed because quit() does nothing before the event loop runs; Terminato()
        // still tells the caller.
        m_terminato = true;
        QCoreApplication::quit();
    }
    bool Terminato() const override { return m_terminato; }

private:
    bool m_terminato = false;
};

Sistema* g_sostituto = nullptr;

} // namespace

QString UtenteDelProcesso()
{
    const passwd* voce = getpwuid(geteuid());
    return voce ? QString::fromLocal8Bit(voce->pw_name).trimmed() : QString();
}

Sistema& Sistema::Corrente()
{
    static SistemaReale reale;
    return g_sostituto ? *g_sostituto : reale;
}

void Sistema::Imposta(Sistema* sistema) { g_sostituto = sistema; }
