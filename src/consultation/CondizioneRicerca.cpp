/*
 * Turns the values read from the search panel into the SQL condition, root title, tree type and
 * extended flag that the document tree is filled with. A protocol search is settled first and
 * returns at once, so the other filters have no effect on it. Otherwise the condition opens with a
 * test on the user, and each ticked filter appends a piece beginning with AND. The helpers turn an
 * empty value into a search for a blank field.
 */
#include "consultation/CondizioneRicerca.h"

#include "data/Dati.h"

namespace {

// The field equals the value, or is empty when the value is.
Sql Uguale(const QString& colonna, const QString& valore)
{
    if (valore.isEmpty())
        return Sql(QStringLiteral(" AND (%1 IS NULL OR %1 = '')").arg(colonna));
    return Sql(QStringLiteral(" AND %1 = ").arg(colonna)) + V(valore);
}

Sql Contiene(const QString& colonna, const QString& valore)
{
    if (valore.isEmpty())
        return Sql(QStringLiteral(" AND (%1 IS NULL OR %1 = '')").arg(colonna));
    return Sql(QStringLiteral(" AND %1 LIKE ").arg(colonna)) + V(ModelloContiene(valore)) + Sql(" ESCAPE '\\'");
}

} // namespace

QString ModelloContiene(const QString& testo)
{
    // "ponte" becomes "%ponte%". An empty text would give "%%", which matches any value that is
    // not null, so Contiene deals with the empty case before coming here.
    return QLatin1Char('%') + TestoPerLike(testo, true) + QLatin1Char('%');
}

CondizioneAlbero CondizioneRicerca(const PannelloRicerca& p, const QString& utente)
{
    CondizioneAlbero r;
    if (p.protocollo) {
        r.titolo = QStringLiteral("SINGOLO DOCUMENTO");
        r.tipologia = QStringLiteral("singolo documento");
        r.estesa = true;
        // In "00042-2007" the hyphen is at 5: the left part becomes the number 42, the rest the
        // year 2007. An empty label gives -1 and takes the other branch.
        const int trattino = p.etichetta.indexOf(QLatin1Char('-'));
        if (trattino > 0)
            r.condizione = Sql(" T.Numero = ") + V(p.etichetta.left(trattino).toInt()) + Sql(" AND T.Anno = ") +
                           V(p.etichetta.mid(trattino + 1).toInt());
        else
            // Matches no document: number and year are never missing in the register.
            r.condizione = Sql(" T.Numero IS NULL AND T.Anno IS NULL");
        return r;
    }

    Sql c;
    if (p.estesa) {
        c = Sql(" X.Utente <> 'p'");
        r.titolo = QStringLiteral("RICERCA ESTESA");
        r.tipologia = QStringLiteral("restesa");
        r.estesa = true;
    } else {
        c = Sql(" X.Utente = ") + V(utente);
    }
    if (p.data)
        c += Sql(" AND T.DataRic BETWEEN ") + V(p.dal) + Sql(" AND ") + V(p.al);
    if (p.commessa) {
        // Unlike the protocol label, both halves stay text: "0012-2007" is compared as "0012" and
        // "2007", leading zeros included.
        const int trattino = p.codiceCommessa.indexOf(QLatin1Char('-'));
        if (trattino > 0)
            c += Sql(" AND T.NumeroCommessa = ") + V(p.codiceCommessa.left(trattino)) + Sql(" AND T.AnnoCommessa = ") +
                 V(p.codiceCommessa.mid(trattino + 1));
        else
            c += Sql(" AND (T.NumeroCommessa IS NULL OR T.NumeroCommessa = '') "
                     "AND (T.AnnoCommessa IS NULL OR T.AnnoCommessa = '')");
    }
    if (p.tipologia)
        c += Uguale(QStringLiteral("T.Tipologia"), p.tipo);
    if (p.attivita)
        c += Uguale(QStringLiteral("T.Attivita"), p.attivitaTesto);
    if (p.mittente)
        c += Contiene(QStringLiteral("T.Mittente"), p.mittenteTesto);
    if (p.oggetto)
        c += Contiene(QStringLiteral("T.Oggetto"), p.oggettoTesto);
    if (p.estensione) {
        // With doc and pdf ticked the piece reads as AND (doc OR pdf). The brackets keep the OR
        // from loosening the other filters.
        QList<Sql> formati;
        for (size_t i = 0; i < FormatiRicerca.size(); ++i)
            if (p.formati[i])
                formati << Sql(" TB.TipoDoc = ") + V(QString::fromLatin1(FormatiRicerca[i]));
        // Ticked without any format: no format matches.
        c += formati.isEmpty() ? Sql(" AND (1 = 0)") : Sql(" AND (") + UnisciSql(formati, QStringLiteral(" OR")) + Sql(")");
    }
    if (p.redattore)
        c += Contiene(QStringLiteral("T.Redattore"), p.redattoreTesto);
    if (p.autore)
        c += Contiene(QStringLiteral("T.Autore"), p.autoreTesto);
    if (!p.estesa) {
        c += Sql(" AND X.Eliminato = ") + V(p.eliminati ? 1 : 0);
        r.titolo = p.eliminati ? QStringLiteral("ELIMINATI") : QStringLiteral("ATTIVI");
        r.tipologia = p.eliminati ? QStringLiteral("archiviati") : QStringLiteral("ricevuti");
    }
    r.condizione = c;
    return r;
}
