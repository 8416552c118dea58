/*
 * Joins SQL fragments together with their bound values, and drops unpaired surrogates from text.
 */
#include "data/Sql.h"

Sql UnisciSql(const QList<Sql>& pezzi, const QString& separatore)
{
    Sql risultato;
    bool primo = true;
    for (const Sql& pezzo : pezzi) {
        if (pezzo.isEmpty())
            continue;
        // A flag rather than the index decides on the separator, so a skipped first piece leaves
        // none in front: "", "a", "b" with "," give "a,b".
        if (!primo)
            risultato += Sql(separatore);
        risultato += pezzo;
        primo = false;
    }
    return risultato;
}

QString SenzaMezziCaratteri(const QString& testo)
{
    const auto solo = [&testo](qsizetype i) {
        const QChar c = testo.at(i);
        if (c.isHighSurrogate())
            return i + 1 >= testo.size() || !testo.at(i + 1).isLowSurrogate();
        return c.isLowSurrogate() && (i == 0 || !testo.at(i - 1).isHighSurrogate());
    };
    qsizetype i = 0;
    while (i < testo.size() && !solo(i))
        ++i;
    if (i == testo.size())
        return testo;
    QString pulito = testo.left(i);
    for (; i < testo.size(); ++i)
        if (!solo(i))
            pulito += testo.at(i);
    return pulito;
}
