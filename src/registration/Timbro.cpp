/*
 * Builds the stamp for a page in three steps: ScalaTimbro works out a target resolution from the
 * page's width, ScriviTimbro writes the texts on a copy of the picture, and AdattaTimbro resizes
 * and turns the result. The steps share no state; the resolution stored in the picture links them,
 * so it has to be set beforehand. AngoloDopo gives the angle for the next turn.
 */
#include "registration/Timbro.h"

#include <QLocale>
#include <QPainter>
#include <QTransform>
#include <cmath>

QString DataTimbro(const QDate& data)
{
    return QLocale(QLocale::Italian, QLocale::Italy).toString(data, QStringLiteral("d MMM yyyy")).toUpper();
}

namespace {
double Dpi(int puntiMetro) { return puntiMetro * 0.0254; }
} // namespace

int ScalaTimbro(int larghezzaPagina, const QImage& figura, QString* motivo)
{
    const double dpi = Dpi(figura.dotsPerMeterX());
    if (figura.width() <= 0 || dpi <= 0) {
        if (motivo)
            *motivo = QStringLiteral("L'immagine del timbro non ha una larghezza o una risoluzione orizzontale.");
        return 0;
    }
    // A page of 2480 pixels and a picture 200 pixels wide at 200 dpi give 2480 / 4.25, so 583;
    // AdattaTimbro then makes the stamp 583 pixels wide.
    const double scala = std::floor(larghezzaPagina / ((figura.width() / dpi) * 4.25));
    // A page too narrow for any stamp still gets the smallest one.
    return std::max(1, static_cast<int>(scala));
}

QImage ScriviTimbro(const QImage& figura, const QDate& data, const QString& etichetta,
                    const PuntiTimbro& punti)
{
    QImage timbro = figura.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter pittore(&timbro);
    pittore.setRenderHint(QPainter::TextAntialiasing);
    QFont carattere(QStringLiteral("DejaVu Sans"));
    carattere.setPixelSize(12);
    carattere.setBold(true);
    pittore.setFont(carattere);
    pittore.setPen(QColor(255, 0, 0));
    const auto scrivi = [&](QPoint punto, const QString& testo) {
        pittore.drawText(QRect(punto, QPoint(timbro.width() - 1, timbro.height() - 1)),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, testo);
    };
    scrivi(punti.data, DataTimbro(data));
    scrivi(punti.etichetta, etichetta);
    pittore.end();
    return timbro;
}

QImage AdattaTimbro(const QImage& timbro, int scala, int angolo)
{
    const double dpi = Dpi(timbro.dotsPerMeterX());
    if (timbro.isNull() || dpi <= 0 || scala <= 0)
        return {};
    const double fattore = scala / dpi;
    const QSize dimensione(std::max(1, qRound(timbro.width() * fattore)),
                           std::max(1, qRound(timbro.height() * fattore)));
    QImage adattato = timbro.scaled(dimensione, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (angolo % 3600 != 0)
        adattato = adattato.transformed(QTransform().rotate(angolo / 10.0));
    return adattato;
}

int AngoloDopo(int angolo, const QString& verso)
{
    angolo += verso.toUpper() == QLatin1String("SX") ? -900 : 900;
    // 3600 itself is kept: right turns from 0 run 900, 1800, 2700, 3600 and then 900, while a left
    // turn from 0 gives 2700.
    if (angolo > 3600)
        angolo = 900;
    else if (angolo < 0)
        angolo = 2700;
    return angolo;
}
