#include "admin/SysManModelli.h"

#include "ui_SysManModelli.h"

#include "common/Comuni.h"
#include "common/Griglie.h"
#include "common/Obj.h"
#include "config/Configurazione.h"
#include "data/Dati.h"
#include "data/FileInTabella.h"
#include "data/Recordset.h"
#include "platform/CursoreAttesa.h"
#include "platform/Dialoghi.h"
#include "platform/Shell.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QStandardPaths>
#include <QTableWidget>

namespace {

void ModelloNonRiprodotto()
{
    Dialoghi::Corrente().Messaggio(QStringLiteral("Non è stato possibile riprodurre il documento.") + u'\n' +
                                       QStringLiteral("Contattare l'amministratore di sistema."),
                                   TitoloErrore, Icona::Nessuna, Pulsanti::Ok);
}

// Passed to the helpers that take a table name. The statements in this code spell the name out
// themselves, also as TbModelli, which both engines treat as the same table because unquoted names
// ignore case. A renamed table has to be changed in both places.
const QString TabellaModelli = QStringLiteral("tbModelli");
const QString TitoloInserimento = QStringLiteral("Inserimento di un nuovo modello");

// Column widths in pixels; column 0 holds the hidden key.
constexpr int LarghezzaCodice = 100;
constexpr int LarghezzaDescrizione = 133;
constexpr int LarghezzaRevisione = 133;

// The grid's columns that a double click edits, and the table column each one writes.
const QString* ColonnaModificabile(int colonna)
{
    // Static, because the function returns their addresses and these must outlive the call.
    static const QString codice = QStringLiteral("Codice");
    static const QString descrizione = QStringLiteral("Descrizione");
    switch (colonna) {
    case 1:
        return &codice;
    case 2:
        return &descrizione;
    // The hidden key and the revision date are not editable: the caller takes the null pointer as
    // "ignore this double click".
    default:
        return nullptr;
    }
}

// ImpostaTabella reads the result by these four column names, so a change here has to be matched
// there.
Sql ElencoModelli()
{
    // Only the shown columns: a stored file is never read to fill the grid. Templates without a
    // description come first on both engines.
    return Sql("SELECT NrProtocollo, Codice, Descrizione, DataRevisione FROM tbModelli "
               "ORDER BY Descrizione NULLS FIRST");
}

void MostraErrore(const ErroreDatabase& e)
{
    Dialoghi::Corrente().Messaggio(e.Descrizione(), TitoloErrore, Icona::Critica);
}

// Without the main connection every statement would do nothing: the window says so and changes
// nothing, rather than showing an empty list or dropping what was typed.
bool ConnessioneDisponibile()
{
    if (CnPrincipale.Aperta())
        return true;
    Dialoghi::Corrente().Messaggio(QStringLiteral("Impossibile connettersi al database 'Dovi'.") + u'\n' +
                                       MotivoConnessioneChiusa(CnPrincipale),
                                   TitoloErrore, Icona::Critica);
    return false;
}

} // namespace

SysManModelli::SysManModelli(QWidget* parent) : QWidget(parent), m_ui(new Ui::SysManModelli)
{
    m_ui->setupUi(this);
    setWindowTitle(TitoloFinestra(QStringLiteral("Gestione dei modelli dei documenti")));
    m_ui->MSHFModelli->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    connect(m_ui->cmdAggiungi, &QPushButton::clicked, this, &SysManModelli::cmdAggiungi_Click);
    connect(m_ui->cmdAssocia, &QPushButton::clicked, this, &SysManModelli::cmdAssocia_Click);
    connect(m_ui->cmdVisualizza, &QPushButton::clicked, this, &SysManModelli::cmdVisualizza_Click);
    connect(m_ui->cmdElimina, &QPushButton::clicked, this, &SysManModelli::cmdElimina_Click);
    connect(m_ui->cmdChiudi, &QPushButton::clicked, this, &QWidget::close);
    connect(m_ui->MSHFModelli, &QTableWidget::cellDoubleClicked, this, &SysManModelli::MSHFModelli_DblClick);

    // Whatever happens to the query, the grid must end up with headers and a row. ImpostaTabella
    // is therefore also called with an empty statement, both without a connection and after a
    // failed query.
    try {
        if (ConnessioneDisponibile())
            RiempiDiNuovo();
        else
            ImpostaTabella(Sql());
    } catch (const ErroreDatabase& e) {
        // The window still opens, with the empty grid, so the administrator can close it.
        ImpostaTabella(Sql());
        MostraErrore(e);
    }
    Centra();
}

SysManModelli::~SysManModelli() = default;

// Reads all rows, rebuilds the grid from them and puts the cursor back on the template it was on.
// A failing query throws ErroreDatabase to the caller, which decides whether to show it.
void SysManModelli::ImpostaTabella(const Sql& sql)
{
    CursoreAttesa attesa;

    // The rows are read first, so a failing query leaves the grid as it was.
    QList<QStringList> righe;
    Recordset rs;
    ApriRecordset(rs, CnPrincipale, sql);
    for (; !rs.Fine(); rs.Avanti())
        righe << QStringList{rs.Testo(QStringLiteral("NrProtocollo")), rs.Testo(QStringLiteral("Codice")),
                             rs.Testo(QStringLiteral("Descrizione")),
                             rs.Testo(QStringLiteral("DataRevisione"))};
    ChiudiRecordset(rs);
    // An empty table still shows one blank row. Its key is empty, which the handlers treat as no
    // template selected.
    if (righe.isEmpty())
        righe << QStringList{QString(), QString(), QString(), QString()};

    QTableWidget* griglia = m_ui->MSHFModelli;
    // Has to be read before clear(), which deletes the cells and the keys in them. On the first
    // call there is no current row and the result is empty.
    const QString numeroPrima = NumeroSelezionato();
    griglia->clear();
    griglia->setColumnCount(4);
    griglia->setRowCount(int(righe.size()));
    griglia->setHorizontalHeaderLabels({QString(), QStringLiteral("Codice modello"),
                                        QStringLiteral("Descrizione modello"),
                                        QStringLiteral("Ultima revisione")});
    // Hidden only from view: the cells keep their text, and NumeroRiga reads the key from there.
    griglia->setColumnHidden(0, true);
    // The description takes the room there is; a cut text shows itself whole as a tooltip.
    GrigliaLeggibile(griglia, 2);
    // The planned widths, widened where this desktop's font needs more room for a header.
    const int larghezze[] = {0, LarghezzaCodice, LarghezzaDescrizione, LarghezzaRevisione};
    // A header that needs 150 pixels widens the revision column from 133 to 150; one that needs 90
    // leaves it at 133.
    for (int c = 1; c < 4; ++c)
        griglia->setColumnWidth(c, std::max(larghezze[c], griglia->horizontalHeader()->sectionSizeHint(c)));

    // Stays 0 when the earlier template is no longer listed, so after a deletion the cursor goes
    // to the first row.
    int rigaCorrente = 0;
    for (int r = 0; r < righe.size(); ++r) {
        for (int c = 0; c < 4; ++c) {
            // setItem hands the cell over to the table widget, which deletes it on the next
            // clear().
            auto* cella = new QTableWidgetItem(righe[r][c]);
            cella->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            griglia->setItem(r, c, cella);
        }
        // The template that was under the cursor stays there after a change.
        if (!numeroPrima.isEmpty() && righe[r][0] == numeroPrima)
            rigaCorrente = r;
    }
    griglia->setCurrentCell(rigaCorrente, 1);
}

// Lets ErroreDatabase through, since callers differ: most handlers show the error, while
// cmdAssocia_Click keeps the old grid without a message.
void SysManModelli::RiempiDiNuovo()
{
    ImpostaTabella(ElencoModelli());
}

// Compares keys as text and works only on a grid that already lists the template. If no row
// matches, the cursor stays where it was.
void SysManModelli::SelezionaModello(const QString& numero)
{
    QTableWidget* griglia = m_ui->MSHFModelli;
    for (int r = 0; r < griglia->rowCount(); ++r)
        if (NumeroRiga(r) == numero) {
            griglia->setCurrentCell(r, 1);
            griglia->scrollToItem(griglia->item(r, 1));
            return;
        }
}

QString SysManModelli::NumeroRiga(int riga) const
{
    // item() returns null for row -1, so having no selection gives the same empty key as the blank
    // row.
    const QTableWidgetItem* cella = m_ui->MSHFModelli->item(riga, 0);
    return cella ? cella->text() : QString();
}

QString SysManModelli::NumeroSelezionato() const
{
    return NumeroRiga(m_ui->MSHFModelli->currentRow());
}

QString SysManModelli::NomeCopia(const QString& codice, const QString& tipoDoc)
{
    // Code and type come from the table: they name a file in the copies' folder and nothing else.
    QString nome = codice + u'.' + tipoDoc;
    // With the slash replaced, code "AB/12" and type "doc" give "AB_12.doc", a plain name in the
    // folder. The null character goes too, because system calls would end the path there.
    nome.replace(u'/', u'_');
    nome.replace(QChar(u'\0'), u'_');
    // An empty code with an empty type leaves just ".", which names the folder itself; it becomes
    // "_", and ".." becomes "__".
    if (nome == QLatin1String(".") || nome == QLatin1String(".."))
        nome.fill(u'_');
    // The program's own settings live in the same folder.
    for (const char* proprio : {"config.cfg", "installazione.cfg"})
        if (nome.compare(QLatin1String(proprio), Qt::CaseInsensitive) == 0)
            nome.prepend(u'_');
    return nome;
}

// Returns the folder's path without creating it. The result is empty when the platform offers no
// cache location; otherwise the path would become "/modelli" at the root of the file system.
QString SysManModelli::CartellaCopie()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (cache.isEmpty())
        return {};
    return cache + QStringLiteral("/modelli");
}

// Works in two steps: the row is inserted with its code alone, then the description is written by
// a separate update. Leaving the second box empty therefore keeps the new template.
void SysManModelli::cmdAggiungi_Click()
{
    if (!ConnessioneDisponibile())
        return;
    Dialoghi& dialoghi = Dialoghi::Corrente();
    QString codice = dialoghi.InputBox(
        QStringLiteral("E' possibile specificare subito il codice del modello che si vuole inserire."),
        TitoloInserimento);
    // An empty code and a cancelled box are handled alike: nothing has been written yet.
    if (codice.isEmpty()) {
        dialoghi.Messaggio(QStringLiteral("Operazione annullata"), TitoloInformazione, Icona::Esclamazione);
        return;
    }
    try {
        codice = VerificaLunghezza(codice, TabellaModelli, QStringLiteral("Codice"));
        // Null, as distinct from empty, means that the text was not accepted. The same test guards
        // the description below and the edit by double click.
        if (codice.isNull())
            return;
        // The number comes back from the insert itself: another administrator may be adding one too.
        Recordset rs;
        ApriRecordset(rs, CnPrincipale,
                      Sql("INSERT INTO tbModelli (Codice) VALUES (?) RETURNING NrProtocollo", {codice}));
        if (rs.Fine())
            return;
        const qint64 nuovo = rs.Valore(0).toLongLong();
        // Closed before the next box opens, so that the insert's result is not held while the user
        // types.
        ChiudiRecordset(rs);

        QString descrizione = dialoghi.InputBox(
            QStringLiteral(
                "E' possibile specificare subito la descrizione del modello che si vuole inserire."),
            TitoloInserimento);
        // Without a description the column stays as the insert left it.
        if (!descrizione.isEmpty()) {
            descrizione = VerificaLunghezza(descrizione, TabellaModelli, QStringLiteral("Descrizione"));
            if (!descrizione.isNull())
                Esegui(CnPrincipale, Sql("UPDATE tbModelli SET Descrizione = ? WHERE NrProtocollo = ?",
                                         {descrizione, nuovo}));
        }
        dialoghi.Messaggio(QStringLiteral("Modello inserito correttamente."), TitoloInformazione,
                           Icona::Informazione);
        RiempiDiNuovo();
        // The next "Associa" must reach the new template, not the one selected before.
        SelezionaModello(QString::number(nuovo));
    } catch (const ErroreDatabase& e) {
        MostraErrore(e);
    }
}

void SysManModelli::cmdAssocia_Click()
{
    if (!ConnessioneDisponibile())
        return;
    DialogoFile& cd = Obj::Corrente().CD;
    cd.Filter = QStringLiteral("File doc (*.*)|*.*|");
    // Only a file chosen in this dialog counts, not one left from an earlier choice.
    cd.FileName.clear();
    cd.ShowOpen(this);
    const QString file = cd.FileName;
    if (file.isEmpty()) {
        Dialoghi::Corrente().Messaggio(QStringLiteral("Non è stato associato alcun file."), TitoloErrore,
                                       Icona::Esclamazione);
        return;
    }
    const QString numero = NumeroSelezionato();
    if (numero.isEmpty())
        return;

    // The store reports its own failures; without a stored file nothing more is written.
    const QString estensione = UltimoElemento(QFileInfo(file).fileName(), QStringLiteral("."));
    const EsitoSalvataggio esito = SalvaFileInTabella(file, estensione, TabellaModelli, numero);
    if (esito.RigaAssente()) {
        // Deleted from another workstation meanwhile: said as "Visualizza" says it, and the list below
        // shows it gone.
        Dialoghi::Corrente().Messaggio(QStringLiteral("Il modello non esiste."), TitoloErrore,
                                       Icona::Critica);
    } else if (!esito) {
        return;
    } else {
        try {
            Esegui(CnPrincipale, Sql("UPDATE tbModelli SET DataRevisione = ? WHERE NrProtocollo = ?",
                                     {DataOraCorrente(), numero.toLongLong()}));
        } catch (const ErroreDatabase&) {
            // The file is stored; a revision stamp that could not be written is skipped.
        }
    }
    try {
        RiempiDiNuovo();
    } catch (const ErroreDatabase&) {
        // The grid keeps what it showed.
    }
}

// Wraps VisualizzaModello so that one catch covers all its database calls and its several early
// returns.
void SysManModelli::cmdVisualizza_Click()
{
    if (!ConnessioneDisponibile())
        return;
    try {
        VisualizzaModello();
    } catch (const ErroreDatabase& e) {
        MostraErrore(e);
    }
}

void SysManModelli::VisualizzaModello()
{
    Dialoghi& dialoghi = Dialoghi::Corrente();
    const QString numero = NumeroSelezionato();
    if (numero.isEmpty()) {
        dialoghi.Messaggio(QStringLiteral("Selezionare un modello."), TitoloErrore, Icona::Esclamazione);
        return;
    }
    const qint64 n = numero.toLongLong();
    Recordset rs;
    ApriRecordset(rs, CnPrincipale,
                  Sql("SELECT NrProtocollo, Codice, TipoDoc FROM TbModelli WHERE NrProtocollo = ?", {n}));
    if (rs.Fine()) {
        dialoghi.Messaggio(QStringLiteral("Il modello non esiste."), TitoloErrore, Icona::Critica);
        return;
    }
    if (n == ModelloLibero) {
        dialoghi.Messaggio(QStringLiteral("Non esiste un documento associato."), TitoloInformazione,
                           Icona::Informazione);
        return;
    }
    const QString codice = rs.Testo(QStringLiteral("Codice"));
    const QString tipoDoc = rs.Testo(QStringLiteral("TipoDoc"));
    ChiudiRecordset(rs);

    const QString cartella = CartellaCopie();
    const QString copia = cartella + u'/' + NomeCopia(codice, tipoDoc);
    bool riprodotto = !cartella.isEmpty() && QDir().mkpath(cartella) &&
                      EstraiFileDaCampo(CnPrincipale, TabellaModelli, n, copia);
    if (riprodotto) {
        if (!ImageViewer_Path.isEmpty() && tipoDoc.toLower().startsWith(QLatin1String("tif")))
            riprodotto = Shell::Corrente().ApriVisualizzatore(ImageViewer_Path, copia);
        else
            riprodotto = Shell::Corrente().Apri(copia, ModelloNonRiprodotto);
    }
    if (!riprodotto)
        ModelloNonRiprodotto();
}

// Uses the row that the signal reports, not the current one. The column and key are tested before
// the connection, so a double click on the revision date or the blank row does nothing at all, not
// even show a connection message.
void SysManModelli::MSHFModelli_DblClick(int riga, int colonna)
{
    const QString* campo = ColonnaModificabile(colonna);
    const QString numero = NumeroRiga(riga);
    if (!campo || numero.isEmpty() || !ConnessioneDisponibile())
        return;
    Dialoghi& dialoghi = Dialoghi::Corrente();
    const QTableWidgetItem* cella = m_ui->MSHFModelli->item(riga, colonna);
    QString valore = dialoghi.InputBox(QStringLiteral("E' possibile modificare il valore selezionato."),
                                       QStringLiteral("Editing"), cella ? cella->text() : QString());
    // Since an empty answer counts as cancelled, a description can be replaced here but not
    // emptied.
    if (valore.isEmpty()) {
        dialoghi.Messaggio(QStringLiteral("Operazione interrotta."), TitoloInformazione, Icona::Esclamazione);
        return;
    }
    try {
        valore = VerificaLunghezza(valore, TabellaModelli, *campo);
        if (valore.isNull())
            return;
        // A column name cannot be a parameter, so it is put into the text: column 2 gives "SET
        // Descrizione = ". It comes from the fixed names in ColonnaModificabile, never from what
        // the user typed.
        Esegui(CnPrincipale, Sql(QStringLiteral("UPDATE tbModelli SET %1 = ").arg(*campo)) + V(valore) +
                                 Sql(" WHERE NrProtocollo = ") + V(numero.toLongLong()));
        RiempiDiNuovo();
    } catch (const ErroreDatabase& e) {
        MostraErrore(e);
    }
}

void SysManModelli::cmdElimina_Click()
{
    const QString numero = NumeroSelezionato();
    if (!numero.isEmpty() && !ConnessioneDisponibile())
        return;
    Dialoghi& dialoghi = Dialoghi::Corrente();
    if (dialoghi.Messaggio(QStringLiteral("Si desidera effettivamente eliminare il modello selezionato?"),
                           TitoloDomanda, Icona::Domanda, Pulsanti::SiNo) != Risposta::Si) {
        dialoghi.Messaggio(QStringLiteral("Operazione interrotta."), TitoloInformazione, Icona::Informazione);
        return;
    }
    // The empty row of an empty list gets the same question, so the answer reads the same everywhere;
    // there is just nothing behind it to delete.
    if (numero.isEmpty())
        return;
    try {
        Esegui(CnPrincipale, Sql("DELETE FROM tbModelli WHERE NrProtocollo = ?", {numero.toLongLong()}));
        RiempiDiNuovo();
    } catch (const ErroreDatabase& e) {
        MostraErrore(e);
    }
}

// Chiusa is emitted last, once the close has been accepted and Scarica has run, so code connected
// to it must not count on what Scarica releases.
void SysManModelli::closeEvent(QCloseEvent* evento)
{
    evento->accept();
    Scarica();
    emit Chiusa();
}
