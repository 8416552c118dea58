/*
 * Joins pieces left to right, so the values stay in the order of their placeholders; a separator
 * goes in only between pieces that are kept.
 */
#include "data/Sql.h"

Sql UnisciSql(const QList<Sql>& pezzi, const QString& separatore)
{
    Sql risultato;
    bool primo = true;
    for (const Sql& pezzo : pezzi) {
        if (pezzo.isEmpty())
            continue;
        if (!primo)
            risultato += Sql(separatore);
        risultato += pezzo;
        primo = false;
    }
    return risultato;
}
