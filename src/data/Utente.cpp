#include "data/Utente.h"

#include "data/Maiuscole.h"

QString UtenteCorrente;
QString UtenteWindows;

bool UtenteAmministratore()
{
    return StessoTesto(UtenteCorrente, u"amministratore");
}

std::optional<int> LivelloVisibilita(const QVariant& valore)
{
    if (valore.isNull())
        return std::nullopt;
    bool numero = false;
    const int livello = valore.toString().trimmed().toInt(&numero);
    return numero ? std::optional<int>(livello) : std::nullopt;
}
