#include "registration/Documento.h"

#include "common/Comuni.h"
#include "config/Configurazione.h"
#include "data/Dati.h"
#include "data/FileInTabella.h"
#include "data/Recordset.h"
#include "data/Schema.h"
#include "platform/Dialoghi.h"
#include "platform/Shell.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QPointer>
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

// Serves both a failed extraction and a program that could not open or print the extracted file.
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
    // The painter is started only once a first page has been read, so an unreadable image ends the
    // loop without starting a print job.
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
        // Keeps the proportions: a 1000 x 2000 image on an 800 x 1000 area is drawn at 500 x 1000.
        const QSize dimensione = pagina.size().scaled(area.size(), Qt::KeepAspectRatio);
        pittore.setViewport(area.x(), area.y(), dimensione.width(), dimensione.height());
        pittore.setWindow(pagina.rect());
        pittore.drawImage(0, 0, pagina);
        // Back to the whole page, because the next turn takes its area from the viewport;
        // otherwise each page would be fitted into the rectangle of the one before.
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

// Copies handed to the desktop's printer, each removed once its own pause has ended, or at the end of
// the program when that comes first, so that the program leaves none of them behind. A copy written
// again meanwhile (opened or printed again, here or by another instance on the same folder) is not the
// printed one and stays.
class CopieInStampa final : public QObject
{
public:
    static CopieInStampa& Tutte()
    {
        static QPointer<CopieInStampa> tutte;
        if (!tutte)
            tutte = new CopieInStampa;
        return *tutte;
    }

    void Aggiungi(const QString& percorso, int millisecondi)
    {
        const std::optional<CopiaScritta> scritta = Copia(percorso);
        if (!scritta)
            return;
        const quint64 chiave = ++m_ultima;
        m_copie.insert(chiave, {percorso, *scritta});
        QTimer::singleShot(millisecondi, Qt::PreciseTimer, this, [this, chiave] { Rimuovi(chiave); });
    }

    ~CopieInStampa() override { RimuoviTutte(); }

private:
    // Owned by the application, so it goes with it even when the event loop never ended.
    CopieInStampa() : QObject(QCoreApplication::instance())
    {
        if (QCoreApplication* applicazione = QCoreApplication::instance())
            connect(applicazione, &QCoreApplication::aboutToQuit, this, &CopieInStampa::RimuoviTutte);
    }

    void Rimuovi(quint64 chiave)
    {
        const auto copia = m_copie.constFind(chiave);
        if (copia == m_copie.constEnd())
            return;
        if (Copia(copia->percorso) == copia->scritta)
            QFile::remove(copia->percorso);
        m_copie.erase(copia);
    }

    void RimuoviTutte()
    {
        for (const quint64 chiave : m_copie.keys())
            Rimuovi(chiave);
    }

    struct InStampa
    {
        QString percorso;
        CopiaScritta scritta;
    };
    QHash<quint64, InStampa> m_copie;
    quint64 m_ultima = 0;
};

} // namespace

SeguitoAnteprima Documento::Anteprima(const QList<DocumentoSelezionato>& selezione, bool Visualizzazione,
                                      bool Stampa)
{
    if (selezione.isEmpty()) {
        Dialoghi::Corrente().Messaggio(QStringLiteral("Bisogna selezionare almeno un documento."), TitoloInformazione,
                                       Icona::Informazione);
        return {};
    }
    const QString tabella = IdentificatoreTabella(TabBinaryDoc);
    for (qsizetype i = 0; i < selezione.size(); ++i) {
        const DocumentoSelezionato& d = selezione[i];
        bool pausa = false;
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
            // The printing program reads the copy in its own time: the copy goes, and the next document
            // comes, once that time has passed.
            CopieInStampa::Tutte().Aggiungi(percorso, AttesaStampaMs);
            pausa = true;
        }
        emit DocumentoLetto(d.indiceNodo, d.immagine);
        AggiornaStato(QStringLiteral("DocInviati"), etichetta, QStringLiteral("Letto"));
        if (pausa)
            return {true, selezione.mid(i + 1)};
    }
    return {};
}
