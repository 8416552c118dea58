#include "registration/Documento.h"

#include "common/Comuni.h"
#include "config/Configurazione.h"
#include "data/Dati.h"
#include "data/FileInTabella.h"
#include "data/Recordset.h"
#include "data/Schema.h"
#include "platform/Dialoghi.h"
#include "platform/Shell.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QPrinter>
#include <QTimer>

#include <optional>
#include <sys/stat.h>

// The spooler has the file by then: 0.0006 of a day.
int Documento::AttesaStampaMs = 51840;

namespace {

void MessaggioErrore(const QString& testo)
{
    Dialoghi::Corrente().Messaggio(testo, TitoloErrore, Icona::Critica);
}

void NonRipristinato()
{
    MessaggioErrore(QStringLiteral("Non è stato possibile ripristinare il documento.\r\n"
                                   "Contattare l'amministratore di sistema."));
}

// Every page of the image, each fitted to the printer's page.
void StampaImmagine(const QString& percorso)
{
    QPrinter stampante;
    if (!Dialoghi::Corrente().StampanteDialogo(nullptr, stampante))
        return;
    QImageReader lettore(percorso);
    QPainter pittore;
    bool prima = true;
    do {
        const QImage pagina = lettore.read();
        if (pagina.isNull())
            break;
        if (prima) {
            if (!pittore.begin(&stampante))
                return;
            prima = false;
        } else {
            stampante.newPage();
        }
        const QRect area = pittore.viewport();
        const QSize dimensione = pagina.size().scaled(area.size(), Qt::KeepAspectRatio);
        pittore.setViewport(area.x(), area.y(), dimensione.width(), dimensione.height());
        pittore.setWindow(pagina.rect());
        pittore.drawImage(0, 0, pagina);
        pittore.setViewport(area);
    } while (lettore.jumpToNextImage());
    if (!prima)
        pittore.end();
}

// One written copy of a file. Every extraction puts a new file at the name, so a copy written again has
// another identity even with the same size and time.
struct CopiaScritta
{
    dev_t dispositivo;
    ino_t nodo;
    off_t dimensione;
    timespec modifica;

    bool operator==(const CopiaScritta& o) const
    {
        return dispositivo == o.dispositivo && nodo == o.nodo && dimensione == o.dimensione &&
               modifica.tv_sec == o.modifica.tv_sec && modifica.tv_nsec == o.modifica.tv_nsec;
    }
};

std::optional<CopiaScritta> Copia(const QString& percorso)
{
    struct stat s;
    if (::lstat(QFile::encodeName(percorso).constData(), &s) != 0 || !S_ISREG(s.st_mode))
        return std::nullopt;
    return CopiaScritta{s.st_dev, s.st_ino, s.st_size, s.st_mtim};
}

} // namespace

void Documento::Anteprima(const QList<DocumentoSelezionato>& selezione, bool Visualizzazione, bool Stampa)
{
    if (selezione.isEmpty()) {
        Dialoghi::Corrente().Messaggio(QStringLiteral("Bisogna selezionare almeno un documento."), TitoloInformazione,
                                       Icona::Informazione);
        return;
    }
    const QString tabella = IdentificatoreTabella(TabBinaryDoc);
    for (const DocumentoSelezionato& d : selezione) {
        const QString etichetta = d.etichetta.trimmed();
        const qint64 numero =
            ValoreSingolo(CnPrincipale,
                          Sql("SELECT NrProtocollo AS Elem FROM TbDocumenti WHERE ") + SqlEtichetta() + Sql(" = ") +
                              V(etichetta),
                          true)
                .toLongLong();
        Recordset rs;
        ApriRecordset(rs, CnPrincipale,
                      Sql(QStringLiteral("SELECT CAST(Nome AS TEXT) AS Nome, CAST(TipoDoc AS TEXT) AS TipoDoc FROM %1 "
                                         "WHERE NrProtocollo = ")
                              .arg(tabella)) +
                          V(numero));
        if (!rs.Aperto() || rs.Fine()) {
            rs.Chiudi();
            MessaggioErrore(QStringLiteral("Impossibile accedere/recuperare il documento.\r"
                                           "Contattare l'amministratore."));
            continue;
        }
        const QString tipo = rs.Testo(QStringLiteral("TipoDoc"));
        const QString nomeFile = rs.Testo(QStringLiteral("Nome")) + u'.' + tipo;
        rs.Chiudi();
        // The name comes from the database: it may only name a file inside the archive folder.
        const QString percorso = Documents_Path_Dovi + u'/' + nomeFile;
        if (!NomeFileSemplice(nomeFile) || !EstraiFileDaCampo(CnPrincipale, tabella, numero, percorso)) {
            NonRipristinato();
            continue;
        }
        if (!Visualizzazione && !Stampa)
            continue;

        const bool immagine = tipo.left(3).toLower() == QLatin1String("tif") && !ImageViewer_Path.isEmpty();
        if (Visualizzazione) {
            const bool aperto = immagine ? Shell::Corrente().ApriVisualizzatore(ImageViewer_Path, percorso)
                                         : Shell::Corrente().Apri(percorso, NonRipristinato);
            if (!aperto)
                NonRipristinato();
        } else if (immagine) {
            StampaImmagine(percorso);
        } else {
            if (!Shell::Corrente().Stampa(percorso))
                NonRipristinato();
            // The printing program reads the copy in its own time; it goes once that time has passed, unless
            // it was written again meanwhile (the document opened or printed again): that copy is not ours.
            QTimer::singleShot(AttesaStampaMs, [percorso, stampata = Copia(percorso)] {
                if (stampata && Copia(percorso) == stampata)
                    QFile::remove(percorso);
            });
        }
        emit DocumentoLetto(d.indiceNodo, d.immagine);
        AggiornaStato(QStringLiteral("DocInviati"), etichetta, QStringLiteral("Letto"));
    }
}
