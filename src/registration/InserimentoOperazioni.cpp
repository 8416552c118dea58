// The workflow buttons of the registration window and its closing.

#include "registration/Inserimento.h"

#include "data/Recordset.h"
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
    // The scanning window opens here once it is part of the program.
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
