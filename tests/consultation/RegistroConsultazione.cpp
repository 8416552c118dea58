/*
 * Fills a test database with a fixed register and gives the tests ways to start from it, read the
 * tree back and tear everything down. RegistroDellaRiga creates the database for the engine of the
 * test's row and has CaricaRegistro fill it through Inserisci, which runs on the shared connection
 * CnPrincipale. DocumentiNellAlbero and Radice read the process-wide tree, so they show what the
 * window last put there. ChiudiConsultazione has to end a test, since the tree, the current user
 * and the connection outlive a single window.
 */
#include "consultation/RegistroConsultazione.h"

#include "consultation/Albero.h"
#include "consultation/ElencoDocumenti.h"
#include "data/FileInTabella.h"
#include "data/Recordset.h"
#include "data/Utente.h"
#include "support/Programma.h"

#include <QFile>
#include <QTest>

namespace {
// mrossi's level is 2: the pairs of level 3 are within reach, "Lettera/Tecnica" (level 1) is not.
const DocumentoProva Documenti[] = {
    {1, "In", QDate(2007, 3, 1), "", "Lettera", "Amministrativa", "Studio l'Arco", "Offerta 50% di sconto",
     "giuseppe verdi", "mario rossi", "pdf", "mrossi", 0},
    {2, "Out", QDate(2007, 3, 10), "0001-2007", "Lettera", "Tecnica", "Alfa & Beta", "Progetto [A] \\ rev. 2",
     "elena ricci", "elena ricci", "doc", "mrossi", 0},
    {3, "In", QDate(2007, 4, 2), "0002-2007", "Fax", "Tecnica", "Gamma_Srl", "x' OR '1'='1", "elena ricci",
     "elena ricci", "tif", "mrossi", 0},
    {4, "In", QDate(2007, 3, 5), "", "Fax", "Tecnica", "Delta", "Richiesta", "elena ricci", "elena ricci", "doc",
     "mrossi", 1},
    {5, "Out", QDate(2007, 3, 20), "", "Lettera", "Amministrativa", "Epsilon", "Solo per altri", "elena ricci",
     "elena ricci", "xls", "lbianchi", 0},
    {6, "In", QDate(2007, 3, 21), "", "Lettera", "Tecnica", "Zeta", "Riservato", "elena ricci", "elena ricci", "pdf",
     "lbianchi", 0},
};

} // namespace

// Values travel as parameters, one "?" each, so an Oggetto such as x' OR '1'='1 is stored
// literally. Table and column names are put into the statement text as they are, and `colonne` and
// `valori` must have the same length and order.
void Inserisci(const QString& tabella, const QStringList& colonne, const QVariantList& valori)
{
    QStringList segnaposto;
    for (qsizetype i = 0; i < valori.size(); ++i)
        segnaposto << QStringLiteral("?");
    Esegui(CnPrincipale, Sql(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(tabella, colonne.join(u','), segnaposto.join(u',')),
                             valori));
}

void CaricaRegistro(const QString& cartella)
{
    const QStringList utenti{QStringLiteral("ID"), QStringLiteral("Identifier"), QStringLiteral("Visibilita")};
    Inserisci(QStringLiteral("Utenti"), utenti, {1, QStringLiteral("mrossi"), 2});
    Inserisci(QStringLiteral("Utenti"), utenti, {2, QStringLiteral("lbianchi"), 1});
    const QStringList entita{QStringLiteral("Tipologia"), QStringLiteral("Attivita"), QStringLiteral("Visibilita")};
    Inserisci(QStringLiteral("Entita"), entita, {QStringLiteral("Lettera"), QStringLiteral("Amministrativa"), 3});
    Inserisci(QStringLiteral("Entita"), entita, {QStringLiteral("Lettera"), QStringLiteral("Tecnica"), 1});
    Inserisci(QStringLiteral("Entita"), entita, {QStringLiteral("Fax"), QStringLiteral("Tecnica"), 3});
    // No document uses this pair; the six documents share the other three.
    Inserisci(QStringLiteral("Entita"), entita, {QStringLiteral("Circolare"), QStringLiteral("Interna"), 3});
    const QStringList commesse{QStringLiteral("NrProtocollo"), QStringLiteral("NrComme"), QStringLiteral("Anno"),
                               QStringLiteral("KeyWord")};
    Inserisci(QStringLiteral("Commesse"), commesse, {1, QStringLiteral("0001"), QStringLiteral("2007"), QStringLiteral("ponte")});
    Inserisci(QStringLiteral("Commesse"), commesse, {2, QStringLiteral("0002"), QStringLiteral("2007"), QStringLiteral("strada")});
    for (const DocumentoProva& d : Documenti) {
        // "0001-2007" gives "0001" and "2007". An empty string splits into one empty part, so the
        // year falls back to the default of value(1).
        const QStringList commessa = QString::fromUtf8(d.commessa).split(u'-');
        Inserisci(QStringLiteral("TbDocumenti"),
                  {QStringLiteral("NrProtocollo"), QStringLiteral("Numero"), QStringLiteral("Anno"),
                   QStringLiteral("InOut"), QStringLiteral("DataRic"), QStringLiteral("NumeroCommessa"),
                   QStringLiteral("AnnoCommessa"), QStringLiteral("Mittente"), QStringLiteral("Oggetto"),
                   QStringLiteral("Tipologia"), QStringLiteral("Attivita"), QStringLiteral("Autore"),
                   QStringLiteral("Redattore")},
                  {100 + d.numero, d.numero, 2007, QString::fromUtf8(d.inOut), d.data, commessa.value(0, QStringLiteral("")),
                   commessa.value(1, QStringLiteral("")), QString::fromUtf8(d.mittente), QString::fromUtf8(d.oggetto),
                   QString::fromUtf8(d.tipologia), QString::fromUtf8(d.attivita), QString::fromUtf8(d.autore),
                   QString::fromUtf8(d.redattore)});
        // Document 1 gets NrProtocollo 101 and Nome "00001-2007", the same five-digit form that
        // the tests look for in node keys and in the names of archive copies.
        Inserisci(QStringLiteral("TbBinary"), {QStringLiteral("NrProtocollo"), QStringLiteral("Nome"), QStringLiteral("TipoDoc")},
                  {100 + d.numero, QStringLiteral("%1").arg(d.numero, 5, 10, QLatin1Char('0')) + QStringLiteral("-2007"),
                   QString::fromUtf8(d.formato)});
        const QString file = QStringLiteral("%1/%2.%3").arg(cartella).arg(d.numero).arg(QString::fromUtf8(d.formato));
        QFile f(file);
        if (f.open(QIODevice::WriteOnly))
            f.write(QByteArray("documento ") + QByteArray::number(d.numero));
        // Closing flushes the bytes to disk before CaricaFileInCampo is given the path.
        f.close();
        CaricaFileInCampo(CnPrincipale, file, QStringLiteral("TbBinary"), 100 + d.numero);
        Inserisci(QStringLiteral("DocInviati"),
                  {QStringLiteral("Utente"), QStringLiteral("Numero"), QStringLiteral("Anno"), QStringLiteral("Tipo"),
                   QStringLiteral("Stato"), QStringLiteral("Eliminato")},
                  {QString::fromUtf8(d.destinatario), d.numero, 2007, QStringLiteral("Urgente"),
                   QStringLiteral("Non letto"), d.eliminato});
    }
}

// QFETCH needs a running data-driven test whose rows have a "motore" column. Callers must check
// for nullptr and return before touching the window or the tree.
std::unique_ptr<DatabaseProva> RegistroDellaRiga()
{
    QFETCH(Motore, motore);
    if (SaltaSenzaServer(motore))
        return nullptr;
    auto db = std::make_unique<DatabaseProva>(motore);
    if (!db->Pronto())
        return nullptr;
    CaricaRegistro(db->Cartella());
    UtenteCorrente = QStringLiteral("mrossi");
    return db;
}

// The order matters: the window goes while the objects and the database it uses still exist.
// Resetting an empty pointer does nothing, so this also serves tests that stopped early or
// released their window.
void ChiudiConsultazione(std::unique_ptr<ElencoDocumenti>& finestra, std::unique_ptr<DatabaseProva>& db)
{
    finestra.reset();
    ReimpostaProgramma();
    db.reset();
}

// The protocol numbers of the documents in the tree, in tree order.
QList<int> DocumentiNellAlbero()
{
    QList<int> numeri;
    const Albero& a = AlberoDocumenti();
    // Nodes are numbered from 1 up to and including NumeroNodi().
    for (int i = 1; i <= a.NumeroNodi(); ++i) {
        const QString chiave = Albero::Chiave(a.Nodo(i));
        const qsizetype doc = chiave.indexOf(QLatin1String("#doc."));
        // Keys without the mark, such as those of folders, are skipped. The mark is five
        // characters long and five digits follow: "#doc.00003-2007" gives 3, the document's
        // Numero, not its NrProtocollo 103.
        if (doc >= 0)
            numeri << chiave.mid(doc + 5, 5).toInt();
    }
    // Sorting lets tests compare with a fixed list wherever the nodes stand in the tree.
    std::sort(numeri.begin(), numeri.end());
    return numeri;
}

QString Radice()
{
    const Albero& a = AlberoDocumenti();
    // An empty tree gives an empty string, and node 1 is not asked for.
    return a.NumeroNodi() > 0 ? a.Nodo(1)->text(0) : QString();
}

