#include "data/Dati.h"

#include "data/Recordset.h"
#include "data/Schema.h"
#include "data/Utente.h"
#include "platform/Sistema.h"

Sql SqlEtichetta(const QString& alias)
{
    return Sql(QStringLiteral("(lpad(CAST(%1Numero AS TEXT), 5, '0') || '-' || CAST(%1Anno AS TEXT))").arg(alias));
}

QString TestoPerLike(const QString& testo, bool jolly)
{
    QString t = testo;
    t.replace(u'\\', QStringLiteral("\\\\"));
    if (!jolly)
        t.replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
    return t;
}

QString DataOraCorrente()
{
    return Sistema::Corrente().Adesso().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

void AggiornaStato(const QString& tabella, const QString& etichetta, const QString& stato)
{
    if (stato.isEmpty() || etichetta.isEmpty())
        return;
    Esegui(CnPrincipale, Sql(QStringLiteral("UPDATE %1 SET Stato = ").arg(IdentificatoreTabella(tabella))) +
                             V(stato) + Sql(" WHERE ") + SqlEtichetta() + Sql(" = ") + V(etichetta) +
                             Sql(" AND Utente = ") + V(UtenteCorrente));
}

void AggiornaEliminato(const QString& tabella, const QString& etichetta, const QString& vecchio,
                       const QString& nuovo)
{
    if (etichetta.isEmpty())
        return;
    // Both flags are converted to integers, and text that is not a number counts as 0. Since the
    // old flag is part of the condition, repeating a call that changed the flag matches nothing.
    Esegui(CnPrincipale, Sql(QStringLiteral("UPDATE %1 SET Eliminato = ").arg(IdentificatoreTabella(tabella))) +
                             V(nuovo.toInt()) + Sql(" WHERE ") + SqlEtichetta() + Sql(" = ") + V(etichetta) +
                             Sql(" AND Utente = ") + V(UtenteCorrente) + Sql(" AND Eliminato = ") +
                             V(vecchio.toInt()));
}

namespace {

// Stricter than toInt, which would also accept a sign ("+7"); empty text fails as well.
bool SoloCifre(const QString& testo)
{
    return !testo.isEmpty() && std::all_of(testo.begin(), testo.end(), [](QChar c) {
        return c >= u'0' && c <= u'9';
    });
}

} // namespace

QString NormalizzaNumero(const QString& valore, const QString& tabella)
{
    const QString nomeTabella = tabella.toLower();
    const bool commesse = nomeTabella == QLatin1String("commesse");
    if (!commesse && nomeTabella != QLatin1String("tbdocumenti"))
        return {};
    if (valore.isEmpty() || !valore.contains(u'-'))
        return {};
    const QStringList parti = valore.split(u'-');
    const QString numero = parti.value(0).trimmed();
    const QString anno = parti.value(1).trimmed();
    // The length limits also keep the later toInt calls from overflowing. Anything after a second
    // hyphen is ignored: "12-07-3" reads as "12-07".
    if (numero.size() > 5 || anno.size() > 4 || !SoloCifre(numero) || !SoloCifre(anno))
        return {};
    const QString annoCompleto = AnnoCompleto(anno);
    const int cifre = commesse ? 4 : 5;
    // The width is a minimum: 12 becomes "00012" or, for a job order, "0012", while 12345 keeps
    // its five digits in both.
    const QString numeroFormattato = QStringLiteral("%1").arg(numero.toInt(), cifre, 10, QLatin1Char('0'));
    // Job orders keep number and year as text; documents as integers.
    const Sql ricerca =
        commesse ? Sql("SELECT NrProtocollo AS Elem FROM Commesse WHERE NrComme = ? AND Anno = ?",
                       {QStringLiteral("%1").arg(numero.toInt(), 4, 10, QLatin1Char('0')), annoCompleto})
                 : Sql("SELECT NrProtocollo AS Elem FROM TbDocumenti WHERE Numero = ? AND Anno = ?",
                       {numero.toInt(), annoCompleto.toInt()});
    if (ValoreSingolo(CnPrincipale, ricerca, true).toLongLong() == 0)
        return {};
    return numeroFormattato + u'-' + annoCompleto;
}

QString AnnoCompleto(const QString& anno)
{
    const QString testo = anno.trimmed();
    const int v = testo.toInt();
    if (v >= 90 && v <= 100)
        return QStringLiteral("19") + QString::number(v);
    if (v > 100)
        return QStringLiteral("%1").arg(v, 4, 10, QLatin1Char('0'));
    if (v >= 10)
        return QStringLiteral("20") + QString::number(v);
    // toInt has already dropped a leading zero here: "07" becomes 7, then "2007".
    return QStringLiteral("200") + QString::number(v);
}
