/*
 * Holds the current user names and reads a user's visibility level.
 */
#include "data/Utente.h"

#include "data/Maiuscole.h"
#include "data/Recordset.h"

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
    // The flag stays false for empty text, decimals and overflow: " 3 " gives 3, "2.5" gives none.
    const int livello = valore.toString().trimmed().toInt(&numero);
    return numero ? std::optional<int>(livello) : std::nullopt;
}

std::optional<int> LeggiLivelloVisibilita(const QString& utente)
{
    return LivelloVisibilita(ValoreSingolo(
        CnPrincipale, Sql("SELECT Visibilita AS Elem FROM Utenti WHERE Identifier = ") + V(utente)));
}
