// One page from a SANE device, read into memory and written as a TIFF file. Runs in the helper
// program dovi-scansione (see ScannerEsterno.cpp for why).

#include "platform/ScansioneSane.h"

#include <QImage>
#include <QList>
#include <QRgba64>
#include <QScopeGuard>

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <cstring>

namespace {

// SANE's status as the reason shown to the user.
QString MotivoSane(SANE_Status stato)
{
    switch (stato) {
    case SANE_STATUS_UNSUPPORTED:
        return QStringLiteral("operazione non supportata dallo scanner");
    case SANE_STATUS_CANCELLED:
        return QStringLiteral("acquisizione annullata");
    case SANE_STATUS_DEVICE_BUSY:
        return QStringLiteral("lo scanner è occupato");
    case SANE_STATUS_INVAL:
        return QStringLiteral("scanner inesistente o impostazioni non valide");
    case SANE_STATUS_EOF:
        return QStringLiteral("nessun dato ricevuto");
    case SANE_STATUS_JAMMED:
        return QStringLiteral("carta inceppata nell'alimentatore");
    case SANE_STATUS_NO_DOCS:
        return QStringLiteral("nessun documento nell'alimentatore");
    case SANE_STATUS_COVER_OPEN:
        return QStringLiteral("il coperchio dello scanner è aperto");
    case SANE_STATUS_IO_ERROR:
        return QStringLiteral("errore di comunicazione con lo scanner");
    case SANE_STATUS_NO_MEM:
        return QStringLiteral("memoria insufficiente");
    case SANE_STATUS_ACCESS_DENIED:
        return QStringLiteral("accesso allo scanner negato");
    default:
        return QString::fromUtf8(sane_strstatus(stato));
    }
}

EsitoScansione Fallita(const QString& motivo) { return {EsitoScansione::Fallita, motivo}; }

EsitoScansione Annullata()
{
    return {EsitoScansione::Annullata, QStringLiteral("Acquisizione annullata.")};
}

// One pass over the page as SANE delivered it. A grey or interleaved colour page takes one, a page
// sent colour by colour takes three.
struct Fotogramma
{
    SANE_Parameters parametri{};
    QByteArray dati;
    // Complete lines counted from the bytes received, so it can differ from parametri.lines.
    int righe = 0;
};

// One sample, scaled to 16 bits: channel c of pixel x in the line.
quint16 Campione(const uchar* riga, int x, int canale, int canali, int profondita)
{
    // Samples of a pixel lie side by side: with three channels, channel 2 of pixel 4 is sample 14.
    const int indice = x * canali + canale;
    switch (profondita) {
    case 1:
        // The leftmost sample is the highest bit: sample 10 is in byte 1 under mask 0x20.
        return (riga[indice / 8] & (0x80 >> (indice % 8))) ? 0xFFFF : 0;
    case 8:
        // Times 257 repeats the byte in both halves, so 0xFF becomes 0xFFFF and 0x80 becomes
        // 0x8080.
        return static_cast<quint16>(riga[indice] * 257);
    default: {
        quint16 valore;
        std::memcpy(&valore, riga + 2 * indice, 2); // host byte order
        return valore;
    }
    }
}

// Copies the lines unconverted into the QImage format of the same depth, which Componi has already
// limited to 1, 8 or 16.
QImage ImmagineGrigia(const Fotogramma& f)
{
    const SANE_Parameters& p = f.parametri;
    QImage::Format formato = p.depth == 1 ? QImage::Format_Mono
                             : p.depth == 8 ? QImage::Format_Grayscale8
                                            : QImage::Format_Grayscale16;
    QImage immagine(p.pixels_per_line, f.righe, formato);
    if (immagine.isNull())
        return {};
    if (p.depth == 1) // a set bit is black here, unlike in colour frames
        immagine.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    // QImage pads its lines to four bytes: for 10 grey pixels at 8 bits SANE may send 10 bytes
    // while the QImage line has 12. The shorter length keeps the copy inside both lines.
    const int byte = std::min<qsizetype>(p.bytes_per_line, immagine.bytesPerLine());
    for (int y = 0; y < f.righe; ++y)
        std::memcpy(immagine.scanLine(y), f.dati.constData() + qsizetype(y) * p.bytes_per_line, byte);
    return immagine;
}

// A colour page from one interleaved frame or from three single-colour frames.
QImage ImmagineColori(const QList<Fotogramma>& fotogrammi)
{
    // Sources of red, green and blue, in that order; an interleaved frame serves as all three.
    const Fotogramma* bande[3] = {nullptr, nullptr, nullptr};
    if (fotogrammi.size() == 1) {
        bande[0] = bande[1] = bande[2] = &fotogrammi.first();
    } else {
        for (const Fotogramma& f : fotogrammi) {
            const int c = f.parametri.format == SANE_FRAME_RED     ? 0
                          : f.parametri.format == SANE_FRAME_GREEN ? 1
                          : f.parametri.format == SANE_FRAME_BLUE  ? 2
                                                                   : -1;
            if (c < 0)
                return {};
            bande[c] = &f;
        }
    }
    // bande[0] is tested for null on the first turn, before its width is compared with the others.
    // A missing colour or differing widths give a null image.
    for (const Fotogramma* f : bande)
        if (!f || f->parametri.pixels_per_line != bande[0]->parametri.pixels_per_line)
            return {};
    const int larghezza = bande[0]->parametri.pixels_per_line;
    // Passes may end at different lines; the shortest sets the height so that no pass is read past
    // its last line.
    const int altezza = std::min({bande[0]->righe, bande[1]->righe, bande[2]->righe});
    const int profondita = bande[0]->parametri.depth;
    QImage immagine(larghezza, altezza, profondita == 16 ? QImage::Format_RGBX64 : QImage::Format_RGB888);
    if (immagine.isNull())
        return {};
    for (int y = 0; y < altezza; ++y) {
        const uchar* righe[3];
        int canali[3];
        for (int c = 0; c < 3; ++c) {
            const SANE_Parameters& p = bande[c]->parametri;
            righe[c] = reinterpret_cast<const uchar*>(bande[c]->dati.constData()) + qsizetype(y) * p.bytes_per_line;
            canali[c] = p.format == SANE_FRAME_RGB ? 3 : 1;
        }
        uchar* destinazione = immagine.scanLine(y);
        for (int x = 0; x < larghezza; ++x) {
            quint16 v[3];
            for (int c = 0; c < 3; ++c)
                v[c] = Campione(righe[c], x, canali[c] == 3 ? c : 0, canali[c], bande[c]->parametri.depth);
            if (profondita == 16) {
                reinterpret_cast<QRgba64*>(destinazione)[x] = QRgba64::fromRgba64(v[0], v[1], v[2], 0xFFFF);
            } else {
                // The high byte is the 8-bit value: 0x8080 gives 0x80, and a set 1-bit sample
                // gives 255.
                for (int c = 0; c < 3; ++c)
                    destinazione[3 * x + c] = static_cast<uchar>(v[c] >> 8);
            }
        }
    }
    return immagine;
}

// Checks the frames and hands them to the grey or the colour builder. LeggiPagina turns a null
// image into a failure.
QImage Componi(const QList<Fotogramma>& fotogrammi)
{
    if (fotogrammi.isEmpty())
        return {};
    for (const Fotogramma& f : fotogrammi) {
        const int d = f.parametri.depth;
        // Campione reads depths other than 1 and 8 as 16 bits, so unsupported ones have to stop
        // here.
        if ((d != 1 && d != 8 && d != 16) || f.righe <= 0 || f.parametri.pixels_per_line <= 0)
            return {};
    }
    if (fotogrammi.size() == 1 && fotogrammi.first().parametri.format == SANE_FRAME_GRAY)
        return ImmagineGrigia(fotogrammi.first());
    if (fotogrammi.size() == 1 && fotogrammi.first().parametri.format != SANE_FRAME_RGB)
        return {};
    return ImmagineColori(fotogrammi);
}

// The device's scan resolution in dots per inch; 0 when it does not say.
double Risoluzione(SANE_Handle h)
{
    // Option 0 holds the number of options, itself included, so the search starts from 1 and stops
    // below numero.
    SANE_Int numero = 0;
    if (sane_control_option(h, 0, SANE_ACTION_GET_VALUE, &numero, nullptr) != SANE_STATUS_GOOD)
        return 0;
    for (SANE_Int i = 1; i < numero; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(h, i);
        if (!d || !d->name || std::strcmp(d->name, SANE_NAME_SCAN_RESOLUTION) != 0 || !SANE_OPTION_IS_ACTIVE(d->cap))
            continue;
        // SANE writes the whole option value into valore, which is one word long, so an option of
        // another size must not be fetched.
        if (d->size != sizeof(SANE_Word) || (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED))
            return 0;
        SANE_Word valore = 0;
        if (sane_control_option(h, i, SANE_ACTION_GET_VALUE, &valore, nullptr) != SANE_STATUS_GOOD)
            return 0;
        // Fixed-point values carry 16 fractional bits: 19660800 / 65536 is 300 dpi.
        return d->type == SANE_TYPE_FIXED ? SANE_UNFIX(valore) : valore;
    }
    return 0;
}

// Reads the page from the open device and writes the file; the page is left to be ended by the caller.
EsitoScansione LeggiPagina(SANE_Handle h, const QString& scanner, const QString& percorso,
                           const std::function<void(int)>& avanzamento, const std::atomic<bool>& annulla)
{
    const double dpi = Risoluzione(h);
    QList<Fotogramma> fotogrammi;
    // -2 is neither a percentage nor the -1 for unknown length, so the first report gets through;
    // after that, consecutive repeats are dropped.
    int ultimaPercentuale = -2;
    const auto riporta = [&](int percentuale) {
        if (percentuale != ultimaPercentuale && avanzamento)
            avanzamento(percentuale);
        ultimaPercentuale = percentuale;
    };
    riporta(0);
    SANE_Status stato;
    // One turn per frame: start, parameters, then reads until the end of the frame. Early returns
    // leave the scan open, because ScansioneSane calls sane_cancel whatever the result.
    for (;;) {
        if (annulla)
            return Annullata();
        stato = sane_start(h);
        if (stato == SANE_STATUS_CANCELLED)
            return Annullata();
        if (stato != SANE_STATUS_GOOD)
            return Fallita(QStringLiteral("Impossibile avviare l'acquisizione dallo scanner \"%1\": %2.")
                               .arg(scanner, MotivoSane(stato)));
        Fotogramma f;
        stato = sane_get_parameters(h, &f.parametri);
        // bytes_per_line is the divisor when lines are counted below, so zero or less is refused.
        // SANE_STATUS_GOOD would give no reason to show, hence SANE_STATUS_INVAL.
        if (stato != SANE_STATUS_GOOD || f.parametri.bytes_per_line <= 0)
            return Fallita(QStringLiteral("Lo scanner \"%1\" non descrive l'immagine: %2.")
                               .arg(scanner, MotivoSane(stato == SANE_STATUS_GOOD ? SANE_STATUS_INVAL : stato)));
        const SANE_Parameters& p = f.parametri;
        const bool separati = p.format == SANE_FRAME_RED || p.format == SANE_FRAME_GREEN || p.format == SANE_FRAME_BLUE;
        // Bytes this frame should bring, or -1 when the page length is unknown. The minus sign
        // carries over to totale, which makes riporta send -1.
        const qint64 attesi = p.lines > 0 ? qint64(p.bytes_per_line) * p.lines : -1;
        const qint64 totale = attesi * (separati ? 3 : 1);
        // Counts earlier passes at full size. With three passes of 1,000,000 bytes, halfway
        // through the second gives (1,000,000 + 500,000) * 100 / 3,000,000 = 50 percent.
        const qint64 giaLetti = attesi * fotogrammi.size();
        if (attesi > 0)
            f.dati.reserve(attesi);
        QByteArray buffer(65536, Qt::Uninitialized);
        for (;;) {
            if (annulla)
                return Annullata();
            SANE_Int letti = 0;
            stato = sane_read(h, reinterpret_cast<SANE_Byte*>(buffer.data()), SANE_Int(buffer.size()), &letti);
            if (stato == SANE_STATUS_EOF)
                break;
            if (stato == SANE_STATUS_CANCELLED)
                return Annullata();
            if (stato != SANE_STATUS_GOOD)
                return Fallita(QStringLiteral("L'acquisizione dallo scanner \"%1\" si è interrotta: %2.")
                                   .arg(scanner, MotivoSane(stato)));
            // A backend that does not know the page length gives all it has; one that knows it
            // gives no more than announced.
            const qint64 spazio = attesi > 0 ? attesi - f.dati.size() : letti;
            // Bytes past the announced size are dropped, while reading goes on until SANE reports
            // the end of the frame.
            f.dati.append(buffer.constData(), std::min<qint64>(letti, std::max<qint64>(spazio, 0)));
            riporta(totale > 0 ? int((giaLetti + f.dati.size()) * 100 / totale) : -1);
        }
        // The division drops an incomplete last line: 2,550,100 bytes at 2,550 per line are 1000
        // lines. No data gives 0, which Componi refuses.
        f.righe = int(f.dati.size() / p.bytes_per_line);
        fotogrammi << std::move(f);
        if (fotogrammi.last().parametri.last_frame)
            break;
        // Three frames make a full colour page, so a backend that has still not marked the last
        // one is stopped here.
        if (fotogrammi.size() >= 3)
            return Fallita(QStringLiteral("Lo scanner \"%1\" ha inviato più fotogrammi del previsto.").arg(scanner));
    }

    QImage immagine = Componi(fotogrammi);
    fotogrammi.clear();
    if (immagine.isNull())
        return Fallita(QStringLiteral("Lo scanner \"%1\" ha inviato un'immagine vuota o in un formato non gestito.")
                           .arg(scanner));
    if (dpi > 0) {
        // QImage wants dots per metre: 300 / 0.0254 rounds to 11811.
        const int puntiMetro = qRound(dpi / 0.0254);
        immagine.setDotsPerMeterX(puntiMetro);
        immagine.setDotsPerMeterY(puntiMetro);
    }
    QString motivo;
    if (!ScriviTiff(immagine, percorso, &motivo))
        return Fallita(motivo);
    // Matters when the last report was -1 or below 100, as with an unknown page length; after a
    // 100 from the read loop it is dropped as a repeat.
    riporta(100);
    return {EsitoScansione::Riuscita, {}};
}

} // namespace

EsitoScansione ScansioneSane(const QString& dispositivo, const QString& percorso,
                             const std::function<void(int)>& avanzamento, const std::atomic<bool>& annulla,
                             const std::function<void(const EsitoScansione&)>& esitoPronto)
{
    SANE_Int versione = 0;
    SANE_Status stato = sane_init(&versione, nullptr);
    if (stato != SANE_STATUS_GOOD)
        return Fallita(QStringLiteral("Impossibile avviare il sistema di acquisizione: %1.").arg(MotivoSane(stato)));
    // Guards run in reverse order of declaration, so the device is closed before sane_exit on the
    // returns below.
    const auto esci = qScopeGuard([] { sane_exit(); });

    QByteArray nome = dispositivo.trimmed().toUtf8();
    if (nome.isEmpty()) {
        const SANE_Device** elenco = nullptr;
        stato = sane_get_devices(&elenco, SANE_FALSE);
        if (stato != SANE_STATUS_GOOD || !elenco || !elenco[0])
            return Fallita(QStringLiteral("Nessuno scanner disponibile."));
        // The list belongs to SANE, so the name is copied.
        nome = elenco[0]->name;
    }
    const QString scanner = QString::fromUtf8(nome);

    SANE_Handle h = nullptr;
    stato = sane_open(nome.constData(), &h);
    if (stato != SANE_STATUS_GOOD)
        return Fallita(QStringLiteral("Impossibile aprire lo scanner \"%1\": %2.").arg(scanner, MotivoSane(stato)));
    const auto chiudi = qScopeGuard([h] { sane_close(h); });

    const EsitoScansione esito = LeggiPagina(h, scanner, percorso, avanzamento, annulla);
    // Said before the page is ended: a backend may hang there after a cancel.
    if (esitoPronto)
        esitoPronto(esito);
    // SANE wants this after a completed page as well as after a cancelled or failed one, and the
    // handle must still be open.
    sane_cancel(h);
    return esito;
}
