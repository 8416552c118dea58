// Field updates of the current document: every change arrives through Update.

#include "registration/Documento.h"

#include "data/Dati.h"
#include "data/Recordset.h"
#include "registration/Inserimento.h"
#include "registration/QueryRegistrazione.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

using namespace QueryRegistrazione;

// Field names are matched without regard to case: "DataRic" and "dataric" reach the same branch.
// Most fields change only DatiCorrenti in memory, while Stato, Distribuzione and TipoDoc also go
// to the database at once. An unknown name returns before the label refresh and VerifyProcess; a
// known one ends with both.
void Documento::Update(const QString& Campo, const QVariant& Valore)
{
    const QString campo = Campo.toLower();
    const QString testo = Valore.toString();
    DatiDocumento& d = DatiCorrenti;
    DatiControllo& r = ControlloCorrente;

    if (campo == QLatin1String("dataric"))
        d.DataRic = TestoData(Valore);
    else if (campo == QLatin1String("datadoc"))
        d.DataDoc = TestoData(Valore);
    else if (campo == QLatin1String("inout"))
        d.InOut = testo;
    else if (campo == QLatin1String("commessa"))
        AggiornaCommessa(testo);
    else if (campo == QLatin1String("autore"))
        d.Autore = testo;
    else if (campo == QLatin1String("sa"))
        d.SA = testo.toUpper();
    else if (campo == QLatin1String("redattore"))
        d.Redattore = testo;
    else if (campo == QLatin1String("sr"))
        d.SR = testo;
    else if (campo == QLatin1String("mittente"))
        d.Mittente = testo;
    else if (campo == QLatin1String("riferimenti"))
        d.Riferimenti = testo;
    else if (campo == QLatin1String("oggetto"))
        d.Oggetto = testo;
    else if (campo == QLatin1String("tipologia")) {
        // Stored before ColoraVisibilita, so the recolouring starts with the new value in place.
        d.Tipologia = testo;
        ColoraVisibilita();
    } else if (campo == QLatin1String("attivita")) {
        d.Attivita = testo;
        ColoraVisibilita();
    } else if (campo == QLatin1String("annotazioni"))
        d.Annotazioni = testo;
    else if (campo == QLatin1String("notesystemmanager"))
        d.NoteSystemManager = testo;
    else if (campo == QLatin1String("distribuzionetemp"))
        d.Distribuzione = testo;
    else if (campo == QLatin1String("stato")) {
        // The copy in memory changes first, then the stored row found by NrProtocollo; an error
        // from Esegui leaves the new value in memory.
        r.Stato = testo;
        Esegui(CnPrincipale, SqlAggiornaRigaLavoro(r.NrProtocollo, QStringLiteral("Stato"), testo));
    } else if (campo == QLatin1String("distribuzione")) {
        r.Distribuzione = testo;
        Esegui(CnPrincipale, SqlAggiornaRigaLavoro(r.NrProtocollo, QStringLiteral("Distribuzione"), testo));
    } else if (campo == QLatin1String("tipodoc")) {
        r.TipoDoc = testo;
        Esegui(CnPrincipale, SqlAggiornaTipoDocFile(r.NrProtocollo, testo));
    } else
        return;

    // The document can change with no window loaded; then no label is refreshed, but VerifyProcess
    // still runs.
    if (Inserimento* w = Finestra())
        w->Scheda(w->TabCorrente()).lblNrProtocollo->setText(LabelNrProtocollo(true));
    VerifyProcess();
}

void Documento::AggiornaCommessa(const QString& valore)
{
    // Keeps at most the last nine characters: a normalized code of eleven loses its first two, a
    // shorter one stays whole.
    const QString codice = NormalizzaNumero(valore, QStringLiteral("Commesse")).right(9);
    if (Inserimento* w = Finestra()) {
        const ControlliScheda& s = w->Scheda(w->TabCorrente());
        s.lblCommessa->setText(DescrizioneBreveCommessa(codice));
        // The subject's own handling stores it as the subject, as a typed one would be.
        const QString descrizione =
            codice.isEmpty() ? QString() : ValoreSingolo(CnPrincipale, SqlDescrizioneCommessa(codice)).toString();
        s.txtOggetto->setText(descrizione);
    }
    // Stored after the texts. Setting a different subject runs a nested Update("Oggetto") while
    // the previous code is still here; the outer Update then refreshes and verifies with the new
    // one.
    DatiCorrenti.Commessa = codice;
}
