// The workflow buttons of the registration window and its closing.

#include "registration/Inserimento.h"

#include "config/Configurazione.h"
#include "data/Recordset.h"
#include "registration/AcquisizioneScanner.h"
#include "registration/Documento.h"
#include "registration/QueryRegistrazione.h"

#include <QPushButton>

using namespace QueryRegistrazione;

void Inserimento::CollegaOperazioni()
{
    for (const ControlliScheda& s : m_schede)
        connect(s.cmdChiudi, &QPushButton::clicked, this, &QWidget::close);
    connect(m_passi.cmdScansiona, &QPushButton::clicked, this, &Inserimento::Scansiona);
}

void Inserimento::Scansiona()
{
    EseguiProtetto([this] {
        Documento& doc = DocumentoCorrente();
        if (!doc.AllRight(true, true))
            return;
        const QString percorso = AcquisizioneScanner::Acquisisci(doc.LabelNrProtocollo(false), Documents_Path_Dovi, this);
        if (percorso.isEmpty())
            return;
        // The next association proposes the scanned page.
        Tag = percorso;
        doc.Update(QStringLiteral("Stato"), QStringLiteral("Scansionato"));
    });
}

bool Inserimento::ChiudiDocumento()
{
    const bool documentoArchiviato = TabCorrente() == 1;
    // Nothing of an unfinished registration is kept yet: the user's working row goes, so no
    // document stays locked by a window that is no longer open.
    EseguiProtetto([] {
        if (CnPrincipale.Aperta() && Documento::Caricato())
            Esegui(CnPrincipale, SqlRilasciaRigaLavoro(DocumentoCorrente().NrProtocollo().toLongLong()));
    });
    if (documentoArchiviato)
        Q_EMIT RitornaAllaConsultazione();
    else
        Q_EMIT RitornaAlMenu();
    return true;
}
